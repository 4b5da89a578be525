#pragma once
// The simulator's configuration file. Documented in tools/sim/README.md;
// examples in tools/sim/examples/.
#include <QString>
#include <optional>
#include <vector>

#include "sim/device.h"

namespace tarsel::sim {

class Simulator;

struct EndpointSpec {
    QString kind;  // "tcp", "udp", "pty"
    QString host;  // tcp, udp
    quint16 port = 0;
    QString link;  // pty: symbolic link to publish ("" for none)
};

struct SimConfig {
    std::vector<EndpointSpec> endpoints;
    std::vector<Device> devices;
    QString logFile;
};

// Parses the text of a configuration file. Relative block file paths are
// taken from `baseDir`. On error, nullopt and "line <n>: <reason>".
std::optional<SimConfig> parseConfig(const QString& text, const QString& baseDir, QString* error);
std::optional<SimConfig> loadConfig(const QString& path, QString* error);

// "host:port" with port 0..65535 (missing: 0).
std::optional<EndpointSpec> parseEndpoint(const QString& kind, const QString& value, QString* error);

// Adds the devices and opens the endpoints and the log of `config`.
bool applyConfig(Simulator& sim, const SimConfig& config, QString* error);

}  // namespace tarsel::sim
