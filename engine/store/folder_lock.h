// One writer per data folder: an advisory lock (flock) on the folder, held while any store of this
// process has it open. Stores of the same process share the one lock, so a process may open its own
// folder twice; another process asking for it is told that the folder is in use.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine::detail {

// Which file a name pointed at: a save replaces the file by a rename, so a new (device, inode) there
// means that someone else has written it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FolderLock {
public:
    // The lock of `dir` (which must exist). Null with `error` set when another process holds it (or the
    // folder is gone). Where the folder cannot be opened or its file system cannot lock, a warning says
    // so and the lock holds nothing.
    static std::shared_ptr<FolderLock> Acquire(const std::filesystem::path& dir, std::string& error);
    // Whether another process holds the lock of `dir` now (a running copy of the game plays there).
    static bool HeldElsewhere(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The store file's bytes as this process last read or wrote them (nullopt: there was none), shared
    // by every store of this process on the folder. Other bytes there came from another program.
    std::optional<std::string> knownBytes;

private:
    FolderLock(int fd, FileIdentity folder) : _fd(fd), _folder(folder) {}

    int _fd;
    FileIdentity _folder;
};

}  // namespace engine::detail
