#pragma once
// A disk that fills: a small file system (tmpfs) mounted over a folder for
// one test, which the test fills once its files are in place, so the next
// write there fails with "No space left on device". Mounting needs root;
// where it can't be done on() is false and the test says it was skipped.
#include <QString>

namespace tarsel::test {

class FullDisk {
public:
    // Mounts a file system of `bytes` over `folder` (an empty folder).
    explicit FullDisk(const QString& folder, qint64 bytes = 1024 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool on() const { return mounted_; }
    // Writes a filler file until no more than `room` bytes are left.
    void fill(qint64 room = 0);

private:
    QString folder_;
    bool mounted_ = false;
};

}  // namespace tarsel::test
