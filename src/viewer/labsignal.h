#pragma once
// The laboratory signal file <data root>/maximiza.txt ("hola"): written
// when absent, never through a link, and removed only when it is still the
// file this window wrote.
#include <QString>
#include <sys/types.h>

namespace tarsel::viewer {

class LabSignal {
public:
    // Creates the file when absent (never follows a link); true when this
    // call wrote it. An existing file is left untouched.
    bool create(const QString& dataRoot);
    // Removes the file when it is the one create() wrote; true when removed.
    bool remove();

private:
    QString path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    long long changed_ = 0;  // status change time in nanoseconds
    bool ours_ = false;
};

}  // namespace tarsel::viewer
