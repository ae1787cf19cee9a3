// One writer per data folder: an advisory lock (flock) on the folder, held while any store of this run
// (the current world's services) has it open. Stores of the same run share the one lock, so a run may
// open its own folder twice; another run asking for it, in another process or in this one, is told
// that the folder is in use (each run opens the folder for itself, and flock tells the two apart).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
    // Whether another run holds the lock of `dir` now (a running copy of the game plays there).
    static bool HeldElsewhere(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The store file's bytes as this run last read or wrote them (nullopt: there was none), shared by
    // every store of this run on the folder. Other bytes there came from another program.
    std::optional<std::string> knownBytes;

    struct Table;

private:
    FolderLock(int fd, FileIdentity folder, std::shared_ptr<Table> table)
        : _fd(fd), _folder(folder), _table(std::move(table)) {}

    int _fd;
    FileIdentity _folder;
    std::shared_ptr<Table> _table;
};

}  // namespace engine::detail
