#include "platform/tempcleanup.h"

#include <QFile>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::tempcleanup {
namespace {

constexpr int kSlots = 32;
constexpr size_t kPathBytes = 4096;

// A slot is free (0), being filled (1) or holds a path to remove (2). The
// handler reads only slots in state 2, whose path is complete.
struct Slot {
    std::atomic<int> state{0};
    bool checked = false;  // removed only while it is the file dev/ino
    dev_t dev = 0;
    ino_t ino = 0;
    char path[kPathBytes];
};

Slot g_slots[kSlots];

void onStop(int sig) {
    for (Slot& s : g_slots) {
        if (s.state.load(std::memory_order_acquire) != 2) continue;
        struct stat st {};
        if (s.checked && (::lstat(s.path, &st) != 0 || st.st_dev != s.dev || st.st_ino != s.ino)) continue;
        ::unlink(s.path);
    }
    // End as the signal would have ended the process.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGTERM, SIGINT}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction act {};
            act.sa_handler = onStop;
            sigemptyset(&act.sa_mask);
            ::sigaction(sig, &act, nullptr);
        }
    });
}

}  // namespace

int add(const QString& path) { return add(path, 0, 0); }

int add(const QString& path, dev_t dev, ino_t ino) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || size_t(native.size()) >= kPathBytes) return -1;
    installHandlers();
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
        std::memcpy(g_slots[i].path, native.constData(), size_t(native.size()) + 1);
        g_slots[i].checked = dev != 0 || ino != 0;
        g_slots[i].dev = dev;
        g_slots[i].ino = ino;
        g_slots[i].state.store(2, std::memory_order_release);
        return i;
    }
    return -1;
}

void forget(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    g_slots[slot].state.store(0, std::memory_order_release);
}

}  // namespace tarsel::tempcleanup
