// The file backend: DIR/preferences.json, one JSON object of strings, replaced atomically on Save
// (temporary file in the same folder, fsync, rename, fsync of the folder). The writing store holds the
// folder's lock for as long as it is open.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/backend.h"
#include "engine/store/folder_lock.h"

namespace engine {
namespace detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "preferences.json";
constexpr const char* kTempMark = ".tmp-";

BeforeRenameHook& Hook() {
    static BeforeRenameHook hook;
    return hook;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// 0 on success, else the errno. Folders whose file system cannot sync them (EINVAL) count as synced.
int SyncDirectory(const fs::path& dir) {
    int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

// What reading the store file gave.
struct FileBytes {
    enum class Outcome { Read, Absent, Failed, TooLarge } outcome = Outcome::Absent;
    std::string bytes;
    std::string problem;  // Failed: why, without the file's name
};

// Reads at most kMaxStoreFileBytes of a regular file. A folder in its place, a device or a pipe fails
// (opening without blocking, so a pipe cannot hang the game).
FileBytes ReadFile(const fs::path& path) {
    FileBytes result;
    int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            result.outcome = FileBytes::Outcome::Failed;
            result.problem = ErrnoText(errno);
        }
        return result;
    }
    auto finish = [&](FileBytes::Outcome outcome, std::string problem = {}) {
        ::close(fd);
        result.outcome = outcome;
        result.problem = std::move(problem);
        if (outcome != FileBytes::Outcome::Read) result.bytes.clear();
        return std::move(result);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return finish(FileBytes::Outcome::Failed, ErrnoText(errno));
    if (S_ISDIR(info.st_mode)) return finish(FileBytes::Outcome::Failed, "it is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return finish(FileBytes::Outcome::Failed, "it is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxStoreFileBytes) return finish(FileBytes::Outcome::TooLarge);
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return finish(FileBytes::Outcome::Failed, ErrnoText(errno));
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (result.bytes.size() > kMaxStoreFileBytes) return finish(FileBytes::Outcome::TooLarge);
    }
    return finish(FileBytes::Outcome::Read);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves `file` to a damaged-<time> name next to it without ever replacing an existing file (two
// damaged files in the same second get -2, -3, ...). Empty path with the errno on failure.
fs::path MoveAside(const fs::path& file, int& error) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        fs::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (::link(file.c_str(), target.c_str()) == 0) {
            if (::unlink(file.c_str()) != 0) {
                error = errno;
                ::unlink(target.c_str());
                return {};
            }
            return target;
        }
        if (errno == EEXIST) continue;
        // File systems without hard links: a plain rename, after checking that the name is free.
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) return target;
        error = errno;
        return {};
    }
    error = EEXIST;
    return {};
}

// Writes `bytes` to a new damaged-<time> file next to `file`, leaving `file` where it is. Empty path
// with the errno on failure.
fs::path CopyAside(const fs::path& file, std::string_view bytes, int& error) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        fs::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        int fd = OpenRetrying(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return {};
        }
        const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        error = written ? 0 : errno;
        ::close(fd);
        if (!written) {
            ::unlink(target.c_str());
            return {};
        }
        return target;
    }
    error = EEXIST;
    return {};
}

// Temporaries are named preferences.json.tmp-<pid>-<16 hex digits>: the random part makes the name
// unguessable, so nobody can plant a file or link there in advance (it is also created exclusively).
std::string RandomHex() {
    std::uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
        static std::mt19937_64 fallback(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ static_cast<std::uint64_t>(::getpid())));
        bits = fallback();
    }
    char text[17];
    for (int i = 15; i >= 0; --i, bits >>= 4) text[i] = "0123456789abcdef"[bits & 0xF];
    text[16] = '\0';
    return text;
}

// The process id a temporary's name carries: preferences.json.tmp-<pid>-<hex>, or the older
// preferences.json.tmp-<pid>. Nullopt for any other name.
std::optional<pid_t> TemporaryOwner(const std::string& name) {
    const std::string prefix = std::string(kFileName) + kTempMark;
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string rest = name.substr(prefix.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    const std::size_t pidLength = digits == std::string::npos ? rest.size() : digits;
    if (pidLength == 0 || pidLength > 9) return std::nullopt;
    if (pidLength < rest.size()) {
        const std::string tail = rest.substr(pidLength);
        if (tail.size() < 2 || tail[0] != '-' || tail.find_first_not_of("0123456789abcdef", 1) != std::string::npos)
            return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(rest.substr(0, pidLength)));
}

// A Save killed between writing its temporary file and the rename leaves a temporary behind. Once no
// process of that id runs, nobody will finish it; this process's own id can only be a leftover of an
// earlier process, since no Save of ours is under way while the store opens. Only the holder of the
// folder's lock clears them.
void RemoveStaleTemporaries(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const std::optional<pid_t> pid = TemporaryOwner(name);
        if (!pid) continue;
        const bool running = *pid != ::getpid() && (::kill(*pid, 0) == 0 || errno == EPERM);
        if (!running && ::unlink(entry.path().c_str()) != 0 && errno != ENOENT)
            LogWarning("cannot remove leftover " + entry.path().string() + ": " + ErrnoText(errno));
    }
}

// The file is JSON, which holds only UTF-8: a key or value that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes, and a warning names it so that the change is not silent.
bool IsUtf8(const std::string& text) {
    // The JSON writer is the authority on what it accepts; asking it avoids a second decoder.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// The file's text: indented for a person to read, or compact when that would pass the size the store
// reads back. Nullopt when even the compact form is too large.
std::optional<std::string> Serialise(const PreferencesStore::Values& values) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (!IsUtf8(key) || !IsUtf8(value)) {
            LogWarning("preferences key " +
                       nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                       " holds bytes that are not UTF-8; they are saved as U+FFFD");
        }
        json[key] = value;
    }
    for (const int indent : {2, -1}) {
        std::string text = json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
        if (text.size() <= kMaxStoreFileBytes) return text;
    }
    return std::nullopt;
}

// What reading the file lost or set aside, for a message; empty when it was read whole.
std::string DescribeLoss(const StoreText& text);

std::string TooLargeText() { return "it is larger than " + std::to_string(kMaxStoreFileBytes >> 20) + " MiB"; }

class FileBackend final : public PreferencesBackend {
public:
    // `blocked`: why the file must not be replaced (its bytes could be neither read nor kept aside, it
    // is a link, the folder is unusable); `lock` is null only when blocked.
    FileBackend(fs::path dir, std::string blocked, std::shared_ptr<FolderLock> lock)
        : _dir(std::move(dir)), _file(_dir / kFileName), _blocked(std::move(blocked)), _lock(std::move(lock)) {}

    // Reads the file as it is now. The lock keeps other copies of the game out, but not other programs
    // (a copy from a backup, an editor), and their bytes are newer than ours.
    std::optional<PreferencesStore::Values> ChangedBehindUs() override {
        _onDisk.reset();
        _refusal.clear();
        if (!_blocked.empty()) return std::nullopt;
        struct stat info {};
        if (::lstat(_file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            _refusal = "another program put something that is not a plain file in its place; not saving over it";
            return std::nullopt;
        }
        FileBytes read = ReadFile(_file);
        if (read.outcome == FileBytes::Outcome::Absent) return std::nullopt;
        if (read.outcome != FileBytes::Outcome::Read) {
            _refusal = "another program changed it and it cannot be read back (" +
                       (read.outcome == FileBytes::Outcome::TooLarge ? TooLargeText() : read.problem) +
                       "); not saving over it";
            return std::nullopt;
        }
        _onDisk = std::move(read.bytes);
        if (_lock->knownBytes == _onDisk) return std::nullopt;
        std::optional<StoreText> text = ReadStoreText(*_onDisk);
        if (!text || !text->Whole()) {
            // What cannot be merged is kept as it was before the save replaces it.
            int copyError = 0;
            const fs::path aside = CopyAside(_file, *_onDisk, copyError);
            if (aside.empty()) {
                _refusal = "another program changed it, and what it wrote can be neither read nor kept aside (" +
                           ErrnoText(copyError) + "); not saving over it";
                return std::nullopt;
            }
            LogWarning("preferences file " + _file.string() + " was changed by another program into a file that " +
                       "cannot be read whole; it is kept in " + aside.string());
        }
        LogInfo("preferences file " + _file.string() + " was changed by another program while the game ran; " +
                "its entries are merged into this save");
        if (!text) return PreferencesStore::Values{};
        return std::move(text->values);
    }

    bool Write(const PreferencesStore::Values& values, std::string& error) override {
        if (!_blocked.empty()) return Fail(error, _blocked);
        if (!_refusal.empty()) return Fail(error, _refusal);
        const std::optional<std::string> text = Serialise(values);
        if (!text) {
            return Fail(error, "the preferences would take more than " + std::to_string(kMaxStoreFileBytes >> 20) +
                                   " MiB, which the game does not read back; the file is left as it was");
        }
        // The same bytes again would change nothing but wear the disk.
        if (_onDisk == text) {
            _lock->knownBytes = _onDisk;
            return Succeeded();
        }

        fs::path temp;
        int fd = -1;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            temp = _dir / (std::string(kFileName) + kTempMark + std::to_string(::getpid()) + "-" + RandomHex());
            fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
        auto fail = [&](const char* step, int err) {
            if (fd >= 0) ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, std::string(step) + ": " + ErrnoText(err));
        };
        if (fd < 0) {
            const int err = errno;
            fd = -1;
            temp.clear();
            return fail(("cannot create a temporary file in " + _dir.string()).c_str(), err);
        }
        if (!WriteAll(fd, *text)) return fail("writing the temporary file", errno);
        if (::fsync(fd) != 0) return fail("syncing the temporary file", errno);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0 && errno != EINTR) return fail("closing the temporary file", errno);

        if (const BeforeRenameHook& hook = Hook(); hook && !hook(temp)) return false;

        if (::rename(temp.c_str(), _file.c_str()) != 0) return fail("renaming the temporary file over it", errno);
        _lock->knownBytes = *text;
        _onDisk = *text;
        // The file has landed; a folder that cannot be synced (one the game may write but not read)
        // costs only the certainty that the rename survives a power cut, so it is said, not failed.
        if (int err = SyncDirectory(_dir); err != 0) {
            if (!_syncWarned) LogWarning("preferences are saved to " + _file.string() + ", but folder " + _dir.string() +
                                         " cannot be synced (" + ErrnoText(err) + ")");
            _syncWarned = true;
        }
        return Succeeded();
    }

private:
    bool Succeeded() {
        if (!_lastError.empty()) LogInfo("preferences are saved to " + _file.string() + " again");
        _lastError.clear();
        return true;
    }

    // One log line per spell of the same trouble: a folder that stays read-only fails every save alike.
    bool Fail(std::string& error, const std::string& reason) {
        error = "cannot save preferences to " + _file.string() + ": " + reason;
        if (error != _lastError) LogError(error);
        _lastError = error;
        return false;
    }

    fs::path _dir;
    fs::path _file;
    std::string _blocked;
    std::shared_ptr<FolderLock> _lock;
    std::string _lastError;
    // Set by ChangedBehindUs for the Write that follows: the file's bytes, and why not to replace them.
    std::optional<std::string> _onDisk;
    std::string _refusal;
    bool _syncWarned = false;
};

// A store opened to look, never to change: every Save fails.
class ReadOnlyBackend final : public PreferencesBackend {
public:
    bool Write(const PreferencesStore::Values&, std::string& error) override {
        error = "the preferences store was opened read-only";
        return false;
    }
};

// The entries that could not be read, named for a message (at most a few).
std::string ListUnreadable(const std::vector<std::string>& unreadable) {
    constexpr std::size_t kListed = 5;
    std::string list;
    for (std::size_t i = 0; i < unreadable.size() && i < kListed; ++i) list += (i ? ", " : "") + unreadable[i];
    if (unreadable.size() > kListed) list += " and " + std::to_string(unreadable.size() - kListed) + " more";
    return list;
}

std::string DescribeLoss(const StoreText& text) {
    std::string lost;
    auto add = [&](const std::string& part) { lost += (lost.empty() ? "" : "; ") + part; };
    if (!text.unreadable.empty()) add("could not read " + ListUnreadable(text.unreadable));
    if (!text.repeated.empty()) {
        std::vector<std::string> keys;
        for (const std::string& key : text.repeated) keys.push_back("\"" + key + "\"");
        add("found key " + ListUnreadable(keys) + " more than once (the last one is used, an earlier value is "
            "kept under \"<key>.duplicate\")");
    }
    if (text.brokenAt) {
        add("it breaks off at byte " + std::to_string(*text.brokenAt) + " (cut short or damaged; " +
            std::to_string(text.values.size()) + " complete entries before it are read)");
    }
    return lost;
}

}  // namespace

void SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }

}  // namespace detail

namespace {

namespace fs = std::filesystem;

std::unique_ptr<PreferencesStore> Blocked(const fs::path& dir, std::string reason) {
    return std::make_unique<PreferencesStore>(std::make_unique<detail::FileBackend>(dir, std::move(reason), nullptr),
                                              PreferencesStore::Values{});
}

}  // namespace

std::unique_ptr<PreferencesStore> OpenFileStore(const fs::path& dir, std::string& error) {
    // An empty folder means none could be resolved; writing into whatever the working folder is
    // would scatter saves, so such a store keeps its values in memory and every Save reports it.
    if (dir.empty()) return Blocked(dir, "no data directory given");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return Blocked(dir, "data folder " + dir.string() + " cannot be used: " +
                                (ec ? ec.message() : std::string("it is not a folder")));
    }
    std::shared_ptr<detail::FolderLock> lock = detail::FolderLock::Acquire(dir, error);
    if (!lock) return nullptr;
    detail::RemoveStaleTemporaries(dir);

    const fs::path file = dir / detail::kFileName;
    std::string blocked;
    struct stat link {};
    if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replacing the file by a rename would replace the link with it; the link is the player's.
        std::error_code linkError;
        const fs::path target = fs::read_symlink(file, linkError);
        blocked = "it is a symbolic link (to " + target.string() +
                  "), which a save would replace; put the file itself in the data folder";
    }

    PreferencesStore::Values values;
    const detail::FileBytes read = detail::ReadFile(file);
    using Outcome = detail::FileBytes::Outcome;
    std::optional<detail::StoreText> text;
    if (read.outcome == Outcome::Read) {
        lock->knownBytes = read.bytes;
        text = detail::ReadStoreText(read.bytes);
        // A file that breaks off before its first entry holds nothing to give back.
        if (text && text->brokenAt && text->values.empty() && text->unreadable.empty()) text.reset();
    }
    if (read.outcome == Outcome::Failed) {
        blocked = "the existing file could not be read (" + read.problem + ")";
        LogError("cannot read preferences file " + file.string() + ": " + read.problem +
                 "; started empty and will not overwrite it");
    } else if (text) {
        const std::string lost = detail::DescribeLoss(*text);
        values = std::move(text->values);
        if (!lost.empty() && blocked.empty()) {
            int copyError = 0;
            const fs::path aside = detail::CopyAside(file, read.bytes, copyError);
            if (!aside.empty()) {
                detail::SyncDirectory(dir);
                LogWarning("preferences file " + file.string() + ": " + lost + "; the file as it was is kept in " +
                           aside.string() + " and every other entry is loaded");
            } else {
                blocked = "entries that could not be read could not be kept aside: " + detail::ErrnoText(copyError);
                LogError("preferences file " + file.string() + ": " + lost + ", and no copy could be kept (" +
                         detail::ErrnoText(copyError) + "); will not overwrite it");
            }
        } else if (!lost.empty()) {
            LogWarning("preferences file " + file.string() + ": " + lost);
        }
    } else if (read.outcome != Outcome::Absent && blocked.empty()) {
        const std::string why = read.outcome == Outcome::TooLarge ? detail::TooLargeText() : "it is not a JSON object";
        int moveError = 0;
        const fs::path aside = detail::MoveAside(file, moveError);
        if (!aside.empty()) {
            lock->knownBytes = std::nullopt;
            detail::SyncDirectory(dir);
            LogWarning("preferences file " + file.string() + " could not be read (" + why + "); moved it to " +
                       aside.string() + " and started empty");
        } else {
            blocked = "damaged file could not be moved aside: " + detail::ErrnoText(moveError);
            LogError("preferences file " + file.string() + " could not be read (" + why + ") nor moved aside (" +
                     detail::ErrnoText(moveError) + "); started empty and will not overwrite it");
        }
    } else if (read.outcome != Outcome::Absent) {
        LogError("preferences file " + file.string() + " could not be read (" +
                 (read.outcome == Outcome::TooLarge ? detail::TooLargeText() : std::string("it is not a JSON object")) +
                 ")");
    }
    return std::make_unique<PreferencesStore>(
        std::make_unique<detail::FileBackend>(dir, std::move(blocked), std::move(lock)), std::move(values));
}

std::unique_ptr<PreferencesStore> OpenFileStore(const fs::path& dir) {
    std::string inUse;
    if (std::unique_ptr<PreferencesStore> store = OpenFileStore(dir, inUse)) return store;
    LogError(inUse);
    return Blocked(dir, inUse);
}

std::unique_ptr<PreferencesStore> OpenFileStoreReadOnly(const fs::path& dir, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = fs::exists(dir, ec) ? "data folder " + dir.string() + " is not a folder"
                                    : "data folder " + dir.string() + " does not exist";
        return nullptr;
    }
    const fs::path file = dir / detail::kFileName;
    const detail::FileBytes read = detail::ReadFile(file);
    using Outcome = detail::FileBytes::Outcome;
    PreferencesStore::Values values;
    if (read.outcome == Outcome::Failed) {
        error = "cannot read preferences file " + file.string() + ": " + read.problem;
        return nullptr;
    }
    if (read.outcome == Outcome::TooLarge) {
        error = "cannot read preferences file " + file.string() + ": " + detail::TooLargeText();
        return nullptr;
    }
    if (read.outcome == Outcome::Read) {
        std::optional<detail::StoreText> text = detail::ReadStoreText(read.bytes);
        if (!text || (text->brokenAt && text->values.empty() && text->unreadable.empty())) {
            error = "preferences file " + file.string() + " is not a JSON object";
            return nullptr;
        }
        if (const std::string lost = detail::DescribeLoss(*text); !lost.empty())
            LogWarning("preferences file " + file.string() + ": " + lost);
        values = std::move(text->values);
    }
    return std::make_unique<PreferencesStore>(std::make_unique<detail::ReadOnlyBackend>(), std::move(values));
}

namespace {

// `path` with every symbolic link on the way resolved, as far as the parts exist; a final link that
// points nowhere yet is followed too, since writing through it would create its target.
fs::path Resolved(fs::path path) {
    std::error_code ec;
    path = fs::absolute(path, ec);
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
        path = (ec ? path.parent_path() : parent) / path.filename();
        if (!fs::is_symlink(fs::symlink_status(path, ec))) break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.lexically_normal();
}

}  // namespace

std::string StoreFileConflict(const fs::path& dataDir, const fs::path& output) {
    const fs::path out = Resolved(output);
    const std::string name = out.filename().string();
    const std::string storeName = detail::kFileName;
    const bool storeNamed = name == storeName || name.rfind(storeName + ".", 0) == 0;
    if (!dataDir.empty() && storeNamed && out.parent_path() == Resolved(dataDir))
        return "it is a file of the saved progress in " + dataDir.string();
    // Any folder's store: the player's own one while a test runs on another, say.
    if (storeNamed) return "it is named like a file of saved progress (" + name + "), which an output never replaces";
    // A hard link, or the target of a linked store file, is the store under another name.
    struct stat outInfo {};
    struct stat storeInfo {};
    if (!dataDir.empty() && ::stat(out.c_str(), &outInfo) == 0 &&
        ::stat((dataDir / detail::kFileName).c_str(), &storeInfo) == 0 && outInfo.st_dev == storeInfo.st_dev &&
        outInfo.st_ino == storeInfo.st_ino)
        return "it is the saved progress file " + (dataDir / detail::kFileName).string();
    if (detail::FolderLock::HeldElsewhere(out.parent_path()))
        return "its folder " + out.parent_path().string() + " holds the saved progress of a running copy of the game";
    // A store file under any other name: a copy of the saved progress is worth more than an output.
    if (const detail::FileBytes read = detail::ReadFile(out); read.outcome == detail::FileBytes::Outcome::Read) {
        const std::optional<detail::StoreText> text = detail::ReadStoreText(read.bytes);
        if (text && text->Whole() && !text->values.empty())
            return "it holds saved progress (a JSON object of strings, as the store file does), which an output never replaces";
    }
    return {};
}

}  // namespace engine
