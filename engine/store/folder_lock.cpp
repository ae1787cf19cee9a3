/*
 * Keeps two running copies of the game from writing the same data folder, using an exclusive flock
 * on the folder itself. Stores of one run that open the same folder share one FolderLock, found
 * through a table of weak pointers under a mutex. The last store to let go runs the destructor,
 * which clears the table entry and closes the descriptor.
 */
#include "engine/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/store/backend.h"

namespace engine::detail {
namespace {

}  // namespace

// The locks of one run's stores. A lock keeps its table alive: a store may go after the services' parts.
struct FolderLock::Table {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FolderLock>> locks;
};

namespace {

struct FolderLocks final : Services::Part {
    std::shared_ptr<FolderLock::Table> table = std::make_shared<FolderLock::Table>();
};

std::shared_ptr<FolderLock::Table> Locks() { return Services::Current().Of<FolderLocks>().table; }

}  // namespace

std::shared_ptr<FolderLock> FolderLock::Acquire(const std::filesystem::path& dir, std::string& error) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) {
        error = "cannot look at data folder " + dir.string() + ": " + ErrnoText(errno);
        return nullptr;
    }
    const FileIdentity folder{info.st_dev, info.st_ino};

    std::shared_ptr<Table> tablePointer = Locks();
    Table& table = *tablePointer;
    std::lock_guard guard(table.mutex);
    // Keyed by device and inode, so two paths to one folder meet in the same slot. When locking
    // fails below, the slot stays behind empty, which counts as not held.
    auto& slot = table.locks[{folder.device, folder.inode}];
    // flock conflicts between separate opens even within one process, so a second open here would
    // look like another copy. Sharing the object also shares knownBytes, so one store's save is
    // not taken by another for a foreign change.
    if (std::shared_ptr<FolderLock> held = slot.lock()) return held;

    int fd;
    do {
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // Stays -1 when the open failed, so errno below is then the one from open.
    int locked = -1;
    if (fd >= 0) {
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        const int err = errno;
        if (fd >= 0 && err == EWOULDBLOCK) {
            ::close(fd);
            error = "data folder " + dir.string() +
                    " is in use by another running copy of the game; close it first or choose another --data-dir";
            return nullptr;
        }
        // A folder that cannot be opened for reading, or a file system that refuses locks (some network
        // ones): the game still runs, unguarded.
        LogWarning("cannot lock data folder " + dir.string() + " (" + ErrnoText(err) +
                   "); another copy of the game on this folder would not be noticed");
    }
    // The lock now owns the table, which keeps the reference and the guarded mutex valid after the
    // move.
    std::shared_ptr<FolderLock> lock(new FolderLock(fd, folder, std::move(tablePointer)));
    slot = lock;
    return lock;
}

bool FolderLock::HeldElsewhere(const std::filesystem::path& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return false;
    const std::shared_ptr<Table> tablePointer = Locks();
    Table& table = *tablePointer;
    std::lock_guard guard(table.mutex);
    if (auto it = table.locks.find({info.st_dev, info.st_ino}); it != table.locks.end() && !it->second.expired())
        return false;  // this run's own
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int locked;
    do {
        // A shared request fails against a holder's exclusive lock, but two such probes do not
        // block each other.
        locked = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    const bool elsewhere = locked != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return elsewhere;
}

FolderLock::~FolderLock() {
    Table& table = *_table;
    std::lock_guard guard(table.mutex);
    auto it = table.locks.find({_folder.device, _folder.inode});
    // Another thread may have put a live lock in this slot before the mutex was taken; that one
    // must stay.
    if (it != table.locks.end() && it->second.expired()) table.locks.erase(it);
    if (_fd >= 0) ::close(_fd);  // closing the last descriptor releases the lock
}

}  // namespace engine::detail
