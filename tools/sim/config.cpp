/*
 * Reads the simulator's configuration text into a SimConfig and applies it to a Simulator.
 * parseConfig first splits the text into sections (the lines before any header, [endpoints] and
 * [device <addr>]), each holding its key lines, and then reads each section in order. Endpoint
 * lines go through parseEndpoint. For a device section, the family line is found first, a device
 * is built with that family's defaults, and then every line is applied in file order through
 * applyDeviceLine. loadConfig passes the file's folder as the base for relative block files, and
 * applyConfig adds the devices before it opens the log and the endpoints.
 */
#include "sim/config.h"

#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "sim/simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tarsel::sim {
namespace {

// One key line: its 1-based line number in the file for error messages, the lowercased first word
// left of '=', the rest of the left side as the argument, and the trimmed text after the '='.
struct Line {
    int number;
    QString key, arg, value;
};

// Drops whitespace and commas, then accepts only an even count of hexadecimal digits, so "0a, FF"
// gives the two bytes 0A FF and "ABC" gives nullopt.
std::optional<QByteArray> hexBytes(const QString& text) {
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[\\s,]")));
    if (digits.size() % 2 || digits.contains(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")))) return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

// Parses the trimmed text in the given base; for base 16 a leading 0x or 0X is dropped first, so
// "0x4C" and "4c" both give 76. Returns nullopt whenever QString::toInt reports failure.
std::optional<int> number(const QString& text, int base = 10) {
    bool ok = false;
    QString t = text.trimmed();
    if (base == 16 && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t = t.mid(2);
    const int v = t.toInt(&ok, base);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Reads space-separated key=value words in any order over the defaults of Parameter, and readonly
// takes no value. The name is padded with spaces and cut to four bytes, so name=AB gives "AB  ".
// The first unknown key or unparsable number stops parsing, with that word in `why`.
std::optional<Parameter> parseParameter(const QString& value, QString* why) {
    Parameter p;
    for (const QString& word : value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = word.section(QLatin1Char('='), 0, 0).toLower();
        const QString v = word.section(QLatin1Char('='), 1);
        bool ok = true;
        if (key == QLatin1String("readonly")) p.writable = false;
        else if (key == QLatin1String("name")) p.name = (v.toLatin1() + "    ").left(4);
        else if (key == QLatin1String("raw")) p.raw = static_cast<quint16>(v.toUInt(&ok));
        else if (key == QLatin1String("word1")) p.word1 = static_cast<quint16>(v.toUInt(&ok));
        else if (key == QLatin1String("word2")) p.word2 = static_cast<quint16>(v.toUInt(&ok));
        else if (key == QLatin1String("offset")) p.offset = v.toDouble(&ok);
        else if (key == QLatin1String("scale")) p.scale = v.toDouble(&ok);
        else ok = false;
        if (!ok) {
            *why = QStringLiteral("bad parameter setting \"%1\"").arg(word);
            return std::nullopt;
        }
    }
    return p;
}

// Applies one "key [arg] = value" line of a device section.
bool applyDeviceLine(Device& d, const Line& l, const QString& baseDir, QString* why) {
    const QString& k = l.key;
    // parseConfig has already read family to choose the device defaults, so here the line is only
    // accepted.
    if (k == QLatin1String("family")) return true;  // read first
    // "host" keeps the recorder in step with the host clock. Otherwise the given time becomes an
    // offset from now through setClock, so the recorder clock keeps running on from it.
    if (k == QLatin1String("clock")) {
        if (l.value.compare(QLatin1String("host"), Qt::CaseInsensitive) == 0) {
            d.clockOffsetSecs = 0;
            return true;
        }
        const QDateTime t = QDateTime::fromString(l.value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Sets the reason and yields false in one expression; every rejection below uses the same
        // form.
        if (!t.isValid()) return *why = QStringLiteral("clock must be yyyy-MM-dd HH:mm:ss or host"), false;
        d.setClock(t);
        return true;
    }
    if (k == QLatin1String("clock_offset")) {
        bool ok = false;
        d.clockOffsetSecs = l.value.toLongLong(&ok);
        return ok || (*why = QStringLiteral("clock_offset must be a number of seconds"), false);
    }
    // A Tarsel NT takes one decimal number, which sets serialLow only. A Tarsel 1000 takes two
    // hexadecimal halves, so "0012 3456" sets serialHigh 0x0012 and serialLow 0x3456. The family
    // is already final here because the device was built from it.
    if (k == QLatin1String("serial")) {
        if (d.family == Family::TarselNT) {
            const auto v = number(l.value);
            if (!v || *v < 0 || *v > 0xFFFF) return *why = QStringLiteral("serial must be 0..65535"), false;
            d.serialLow = static_cast<quint16>(*v);
            return true;
        }
        // simplified collapses runs of spaces, so "12   3456" still splits into exactly two
        // halves.
        const QStringList halves = l.value.simplified().split(QLatin1Char(' '));
        const auto hi = halves.size() == 2 ? number(halves[0], 16) : std::nullopt;
        const auto lo = halves.size() == 2 ? number(halves[1], 16) : std::nullopt;
        if (!hi || !lo || *hi > 0xFFFF || *lo > 0xFFFF || *hi < 0 || *lo < 0)
            return *why = QStringLiteral("serial must be HHHH LLLL"), false;
        d.serialHigh = static_cast<quint16>(*hi);
        d.serialLow = static_cast<quint16>(*lo);
        return true;
    }
    if (k == QLatin1String("version1") || k == QLatin1String("version2")) {
        const auto v = number(l.value);
        if (!v || *v < 0 || *v > 0xFFFF) return *why = QStringLiteral("%1 must be 0..65535").arg(k), false;
        (k == QLatin1String("version1") ? d.version1 : d.version2) = static_cast<quint16>(*v);
        return true;
    }
    // The argument is the variable name, turned into name bytes. A later line with the same name
    // replaces the value.
    if (k == QLatin1String("var")) {
        bool ok = false;
        const double v = l.value.toDouble(&ok);
        if (l.arg.isEmpty() || !ok) return *why = QStringLiteral("var needs a name and a number"), false;
        d.variables[tarsel::variableNameBytes(l.arg)] = v;
        return true;
    }
    // Both parts are decimal 0..255. The line replaces the whole entry with a Parameter built from
    // defaults rather than merging with the existing one, so "param 1.73 = raw=5" drops the
    // default name CYCL unless name= is given.
    if (k == QLatin1String("param")) {
        const auto table = number(l.arg.section(QLatin1Char('.'), 0, 0));
        const auto param = number(l.arg.section(QLatin1Char('.'), 1));
        if (!table || !param || *table < 0 || *table > 255 || *param < 0 || *param > 255)
            return *why = QStringLiteral("param needs <table>.<parameter>"), false;
        const auto p = parseParameter(l.value, why);
        if (!p) return false;
        d.parameters[{*table, *param}] = *p;
        return true;
    }
    if (k == QLatin1String("block")) {
        const auto block = number(l.arg);
        if (!block || *block < 0 || *block > 255) return *why = QStringLiteral("block needs a number 0..255"), false;
        if (l.value.startsWith(QLatin1String("file:"))) {
            // The path is resolved against the configuration file's folder; QDir::filePath keeps
            // an absolute path unchanged.
            const QString path = QDir(baseDir).filePath(l.value.mid(5).trimmed());
            return d.storage.loadBlockFile(*block, path, why);
        }
        if (l.value.startsWith(QLatin1String("fill:"))) {
            const auto b = hexBytes(l.value.mid(5));
            if (!b || b->size() != 1) return *why = QStringLiteral("fill needs one hexadecimal byte"), false;
            // Fills all 64 KB of the block with the one given byte.
            d.storage.setBlock(*block, QByteArray(BlockStorage::kBlockSize, (*b)[0]));
            return true;
        }
        if (l.value.startsWith(QLatin1String("hex:"))) {
            const auto b = hexBytes(l.value.mid(4));
            if (!b) return *why = QStringLiteral("bad hexadecimal bytes"), false;
            // setBlock pads shorter data with FF up to a whole block and cuts longer data.
            d.storage.setBlock(*block, *b);
            return true;
        }
        return *why = QStringLiteral("block value must be file:, fill: or hex:"), false;
    }
    // The register is hexadecimal (with or without 0x) and the value decimal. holdingRegister
    // gives these hand-set values precedence over the computed registers.
    if (k == QLatin1String("register")) {
        const auto reg = number(l.arg, 16);
        const auto v = number(l.value);
        if (!reg || !v || *reg < 0 || *reg > 0xFFFF || *v < 0 || *v > 0xFFFF)
            return *why = QStringLiteral("register needs a hexadecimal register and a value 0..65535"), false;
        d.registers[static_cast<quint16>(*reg)] = static_cast<quint16>(*v);
        return true;
    }
    // The argument is the decimal record number. Data shorter than 32 bytes is padded with zero
    // bytes by NtRecordStore::set.
    if (k == QLatin1String("record")) {
        bool ok = false;
        const quint32 pf = l.arg.toUInt(&ok);
        const auto b = l.value.startsWith(QLatin1String("hex:")) ? hexBytes(l.value.mid(4)) : std::nullopt;
        if (!ok || !b || b->size() > NtRecordStore::kRecordSize)
            return *why = QStringLiteral("record needs a number and hex: with up to 32 bytes"), false;
        d.ntRecords.set(pf, *b);
        return true;
    }
    if (k == QLatin1String("fault")) {
        const auto f = parseFault(l.value, why);
        if (!f) return false;
        // Faults accumulate in the order of their lines.
        d.faults.push_back(*f);
        return true;
    }
    // Keys not handled above go to applyNtStoreLine; only when it gives no result is the key
    // reported as unknown.
    if (const auto applied = applyNtStoreLine(d, k, l.value, baseDir, why)) return *applied;  // sim_ntstore.h
    *why = QStringLiteral("unknown key \"%1\"").arg(k);
    return false;
}

}  // namespace

std::optional<EndpointSpec> parseEndpoint(const QString& kind, const QString& value, QString* error) {
    EndpointSpec e;
    e.kind = kind;
    if (kind == QLatin1String("pty")) {
        e.link = value.trimmed();
        return e;
    }
    const QString v = value.trimmed();
    const qsizetype colon = v.lastIndexOf(QLatin1Char(':'));
    e.host = colon < 0 ? v : v.left(colon);
    if (e.host.isEmpty()) e.host = QStringLiteral("127.0.0.1");
    if (colon >= 0) {
        bool ok = false;
        const uint port = v.mid(colon + 1).toUInt(&ok);
        if (!ok || port > 0xFFFF) {
            if (error) *error = QStringLiteral("bad port in \"%1\"").arg(value);
            return std::nullopt;
        }
        e.port = static_cast<quint16>(port);
    }
    return e;
}

std::optional<SimConfig> parseConfig(const QString& text, const QString& baseDir, QString* error) {
    SimConfig config;
    // Every error reads "line N: reason" with 1-based line numbers; `error` may be null.
    auto fail = [error](int line, const QString& why) -> std::optional<SimConfig> {
        if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    // Sections in order: "" / "endpoints" / "device <addr>", each with its lines.
    struct Section {
        int number;
        QString name;
        std::vector<Line> lines;
    };
    // Section 0 collects the lines before any header. Any line there is reported below as a
    // setting outside a section.
    std::vector<Section> sections{{0, QString(), {}}};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString l = lines[i].trimmed();
        // Blank lines and lines starting with # or ; are skipped.
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')) || l.startsWith(QLatin1Char(';'))) continue;
        if (l.startsWith(QLatin1Char('['))) {
            if (!l.endsWith(QLatin1Char(']'))) return fail(i + 1, QStringLiteral("unclosed section"));
            // The name is lowercased with inner spaces collapsed, so "[Device  D2]" becomes
            // "device d2". Repeated sections are kept and read separately.
            sections.push_back({i + 1, l.mid(1, l.size() - 2).simplified().toLower(), {}});
            continue;
        }
        // Splits at the first '=', so values may contain '='. For example, "param 1.17 = raw=128
        // scale=0.1" gives key param, argument 1.17 and value "raw=128 scale=0.1".
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq < 0) return fail(i + 1, QStringLiteral("expected key = value"));
        const QString left = l.left(eq).simplified();
        sections.back().lines.push_back(
            {i + 1, left.section(QLatin1Char(' '), 0, 0).toLower(), left.section(QLatin1Char(' '), 1), l.mid(eq + 1).trimmed()});
    }
    for (const Section& s : sections) {
        if (s.name.isEmpty() && s.lines.empty()) continue;
        if (s.name == QLatin1String("endpoints")) {
            for (const Line& l : s.lines) {
                // When several log lines are given, the last one wins.
                if (l.key == QLatin1String("log")) {
                    config.logFile = l.value;
                    continue;
                }
                if (l.key != QLatin1String("tcp") && l.key != QLatin1String("udp") && l.key != QLatin1String("pty"))
                    return fail(l.number, QStringLiteral("unknown endpoint \"%1\"").arg(l.key));
                QString why;
                const auto e = parseEndpoint(l.key, l.value, &why);
                if (!e) return fail(l.number, why);
                config.endpoints.push_back(*e);
            }
            continue;
        }
        if (!s.name.startsWith(QLatin1String("device "))) {
            // The error points at the header line when the section has no lines, and otherwise at
            // its first line; that first line is the only usable number for the headerless section
            // 0.
            return fail(s.lines.empty() ? s.number : s.lines.front().number,
                        s.name.isEmpty() ? QStringLiteral("setting outside a section")
                                         : QStringLiteral("unknown section [%1]").arg(s.name));
        }
        // mid(7) drops the leading "device " and leaves the address text.
        const auto address = tarsel::addressByte(s.name.mid(7).trimmed());
        if (!address) return fail(s.number, QStringLiteral("device address must be one or two hexadecimal digits"));
        Family family = Family::Tarsel1000;
        // This pass runs before any other line is applied, because defaultDevice and the serial
        // rule depend on the family. A family line can therefore stand anywhere in the section,
        // and the last one wins.
        for (const Line& l : s.lines)
            if (l.key == QLatin1String("family")) {
                const auto f = parseFamily(l.value);
                if (!f) return fail(l.number, QStringLiteral("family must be tarsel1000 or tarselnt"));
                family = *f;
            }
        Device d = defaultDevice(*address, family);
        // Lines are applied in file order, so a later line overrides an earlier one; of two clock
        // lines, for example, the second sets the clock.
        for (const Line& l : s.lines) {
            QString why;
            if (!applyDeviceLine(d, l, baseDir, &why)) return fail(l.number, why);
        }
        config.devices.push_back(std::move(d));
    }
    return config;
}

// Text mode turns CRLF into LF before the split. Relative block files are resolved against the
// configuration's absolute folder, and every error is prefixed with the path.
std::optional<SimConfig> loadConfig(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QString why;
    auto c = parseConfig(QString::fromUtf8(f.readAll()), QFileInfo(path).absolutePath(), &why);
    if (!c && error) *error = path + QStringLiteral(": ") + why;
    return c;
}

// Devices are added first, then the log, then the endpoints in order. The function stops at the
// first failure without undoing what is already open, and any kind other than tcp or udp opens a
// pty.
bool applyConfig(Simulator& sim, const SimConfig& config, QString* error) {
    for (const Device& d : config.devices) sim.addDevice(d);
    if (!config.logFile.isEmpty() && !sim.setLogFile(config.logFile, error)) return false;
    for (const EndpointSpec& e : config.endpoints) {
        const bool ok = e.kind == QLatin1String("tcp")   ? sim.listenTcp(e.host, e.port, error)
                        : e.kind == QLatin1String("udp") ? sim.listenUdp(e.host, e.port, error)
                                                         : sim.openPty(e.link, error);
        if (!ok) return false;
    }
    return true;
}

}  // namespace tarsel::sim
