#pragma once
// The configuration periods a change of the period listed (the recorder's
// config.mdb dates, a Minaro site's networks) and the one chosen, for which
// the probe list is built. Its setters are its only writers; a change tells
// the one listener (the window's controller, which has the configuration
// period box show it) once, also when the list and the choice change
// together.
#include "viewer/told.h"

#include <QString>
#include <QStringList>

namespace tarsel::viewer {

class ConfigPeriodList {
public:
    void setListener(std::function<void()> listener) { v_.setListener(std::move(listener)); }

    // The listed periods, "yyyy/mm/dd HH:MM:SS" (a Minaro site: its networks).
    const QStringList& entries() const { return v_.get().entries; }
    // The chosen one; it need not be listed (a profile's, a command line's).
    const QString& chosen() const { return v_.get().chosen; }

    void setChosen(const QString& chosen) { v_.set({entries(), chosen}); }
    void set(const QStringList& entries, const QString& chosen) { v_.set({entries, chosen}); }

private:
    struct Values {
        QStringList entries;
        QString chosen;
        bool operator==(const Values&) const = default;
    };
    Told<Values> v_;
};

}  // namespace tarsel::viewer
