#include "platform/dbfilelayer.h"

#include "platform/commitcrash.h"
#include "platform/filefaults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarsel::dbfiles {
namespace {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_layer;      // every connection's
sqlite3_vfs g_readLayer;  // the layer of connections that only read

constexpr char kJournalSuffix[] = "-journal";
// The extended attribute that marks a journal as its file's own.
constexpr char kOwnerMark[] = "user.tarsel.file";
// The longest super-journal name the library reads (its path limit).
constexpr quint32 kLongestName = 512;

bool isJournalName(const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    const size_t s = sizeof kJournalSuffix - 1;
    return n > s && std::strcmp(name + n - s, kJournalSuffix) == 0;
}

// A file's identity as a journal's mark keeps it: its inode number and,
// where the file system keeps it, its birth time (a file made anew at a
// freed inode number is another file); "" when it can't be read.
QByteArray identity(const QByteArray& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_INO | STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_INO))
        return {};
    QByteArray id = QByteArray::number(qulonglong(sx.stx_ino));
    if (sx.stx_mask & STATX_BTIME)
        id += ':' + QByteArray::number(qlonglong(sx.stx_btime.tv_sec)) + '.' + QByteArray::number(sx.stx_btime.tv_nsec);
    return id;
}

// A journal's name (a file's own, a super-journal, a super-journal's
// child) is opened only where it is one regular file with one name or
// nothing yet; a database never where it has other names.
int openChecked(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const bool named = (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_MAIN_DB)) != 0;
    if (name && named && nameFault(QByteArray(name)) != NameFault::None) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    // A journal a writer makes (none there, or an empty one) is marked with
    // its file's inode number.
    struct stat was {};
    const bool journal = name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && isJournalName(name);
    const bool making = journal && (::lstat(name, &was) != 0 || was.st_size == 0);
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc == SQLITE_OK && making && (flags & SQLITE_OPEN_READWRITE)) {
        const QByteArray mark = identity(QByteArray(name, int(std::strlen(name) - (sizeof kJournalSuffix - 1))));
        if (!mark.isEmpty()) ::lsetxattr(name, kOwnerMark, mark.constData(), size_t(mark.size()), 0);
    }
    return rc;
}

int removeName(sqlite3_vfs*, const char* name, int syncDir) {
    if (isJournalName(name)) reachJournalRemoval(name);
    return g_base->xDelete(g_base, name, syncDir);
}

// A connection that only reads can't roll a journal back; a journal whose
// commit across files is complete needs none: such a connection reads the
// file as it stands.
int accessAsCommitted(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = g_base->xAccess(g_base, name, flags, out);
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_EXISTS && *out && isJournalName(name) &&
        commitComplete(QByteArray(name)))
        *out = 0;
    return rc;
}

// Puts the layers in place once; whether they are.
bool installOnce() {
    static const bool installed = [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base) return false;
        g_layer = *g_base;
        g_layer.pNext = nullptr;
        g_layer.zName = "tarsel";
        g_layer.xOpen = openChecked;
        g_layer.xDelete = removeName;
        g_readLayer = g_layer;
        g_readLayer.zName = "tarsel-read";
        g_readLayer.xAccess = accessAsCommitted;
        return sqlite3_vfs_register(&g_layer, 1) == SQLITE_OK && sqlite3_vfs_register(&g_readLayer, 0) == SQLITE_OK;
    }();
    return installed;
}

}  // namespace

void install() { (void)installOnce(); }

const char* readOnlyLayer() { return installOnce() ? g_readLayer.zName : nullptr; }

const char* baseLayer() {
    install();
    return g_base ? g_base->zName : nullptr;
}

NameFault nameFault(const QByteArray& path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0) return NameFault::None;
    if (S_ISLNK(st.st_mode)) return NameFault::Link;
    if (S_ISDIR(st.st_mode)) return NameFault::Folder;
    if (S_ISFIFO(st.st_mode)) return NameFault::Pipe;
    if (S_ISSOCK(st.st_mode)) return NameFault::Socket;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return NameFault::Device;
    if (!S_ISREG(st.st_mode)) return NameFault::NotRegular;
    return st.st_nlink > 1 ? NameFault::HardLinked : NameFault::None;
}

QString nameFaultText(NameFault fault) {
    using filefault::Reason;
    switch (fault) {
    case NameFault::None: return QString();
    case NameFault::Link: return filefault::text(Reason::SymbolicLink);
    case NameFault::HardLinked: return filefault::text(Reason::LockHardLinked);
    case NameFault::Folder: return filefault::text(Reason::Folder);
    case NameFault::Pipe: return filefault::text(Reason::Pipe);
    case NameFault::Socket: return filefault::text(Reason::Socket);
    case NameFault::Device: return filefault::text(Reason::Device);
    case NameFault::NotRegular: return filefault::text(Reason::NotRegular);
    }
    return QString();
}

JournalOwner ownerOf(int journalFd, const QByteArray& database) {
    char mark[64];
    const ssize_t n = ::fgetxattr(journalFd, kOwnerMark, mark, sizeof mark);
    if (n < 0) return errno == ENODATA ? JournalOwner::Unmarked : JournalOwner::Unknown;
    const QByteArray id = identity(database);
    return !id.isEmpty() && QByteArray(mark, int(n)) == id ? JournalOwner::Own : JournalOwner::Other;
}

quint32 bigEndian32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The journal's end, when its commit spans files: the super-journal's
// name, its length and checksum (both 32-bit, most significant byte
// first), and the journal's 8-byte magic number.
QByteArray superJournalOf(int journalFd) {
    struct stat st {};
    if (::fstat(journalFd, &st) != 0 || st.st_size < 16) return {};
    unsigned char tail[16];
    if (::pread(journalFd, tail, sizeof tail, st.st_size - 16) != ssize_t(sizeof tail)) return {};
    if (std::memcmp(tail + 8, kJournalMagic, sizeof kJournalMagic) != 0) return {};
    const quint32 length = bigEndian32(tail);
    quint32 sum = bigEndian32(tail + 4);
    if (length == 0 || length > kLongestName || qint64(length) > qint64(st.st_size) - 16) return {};
    QByteArray name(int(length), '\0');
    if (::pread(journalFd, name.data(), length, st.st_size - 16 - qint64(length)) != ssize_t(length)) return {};
    // The checksum is the sum of the name's bytes, as the library adds them.
    for (const char c : name) sum -= static_cast<quint32>(c);
    return sum == 0 ? name : QByteArray();
}

bool commitComplete(const QByteArray& journal) {
    install();
    if (nameFault(journal) != NameFault::None) return false;
    const int fd = ::open(journal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool single = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    const QByteArray super = single ? superJournalOf(fd) : QByteArray();
    ::close(fd);
    if (super.isEmpty() || !g_base) return false;
    int exists = 1;
    return g_base->xAccess(g_base, super.constData(), SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && !exists;
}

}  // namespace tarsel::dbfiles
