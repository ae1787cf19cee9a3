// The file backend: DIR/preferences.json, one JSON object of strings, replaced atomically on Save
// (temporary file in the same folder, fsync, rename, fsync of the folder).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/backend.h"

namespace engine {
namespace detail {
namespace {

constexpr const char* kFileName = "preferences.json";

BeforeRenameHook& Hook() {
    static BeforeRenameHook hook;
    return hook;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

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
int SyncDirectory(const std::filesystem::path& dir) {
    int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

// Reads the whole file. nullopt when it (or its folder) does not exist; error set (and nullopt) when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path, int& error) {
    error = 0;
    int fd = OpenRetrying(path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<PreferencesStore::Values> ParseValues(const std::string& bytes) {
    const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;  // also the parse-error (discarded) value
    PreferencesStore::Values values;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) return std::nullopt;
        values.emplace(key, value.get<std::string>());
    }
    return values;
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
std::filesystem::path MoveAside(const std::filesystem::path& file, int& error) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::filesystem::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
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

// A Save killed between writing its temporary file and the rename leaves preferences.json.tmp-<pid>
// behind. Once no process of that id runs, nobody will finish it; this process's own id can only be a
// leftover of an earlier process, since no Save of ours is under way while the store opens.
void RemoveStaleTemporaries(const std::filesystem::path& dir) {
    const std::string prefix = std::string(kFileName) + ".tmp-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        const bool running = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!running && ::unlink(entry.path().c_str()) != 0 && errno != ENOENT)
            LogWarning("cannot remove leftover " + entry.path().string() + ": " + ErrnoText(errno));
    }
}

class FileBackend final : public PreferencesBackend {
public:
    // `blocked`: why the file must not be replaced (its bytes could be neither read nor moved aside).
    FileBackend(std::filesystem::path dir, std::string blocked)
        : _dir(std::move(dir)), _file(_dir / kFileName), _blocked(std::move(blocked)) {}

    bool Write(const PreferencesStore::Values& values) override {
        if (!_blocked.empty()) {
            LogError("cannot save preferences to " + _file.string() + ": " + _blocked);
            return false;
        }
        const std::filesystem::path temp = _dir / (std::string(kFileName) + ".tmp-" + std::to_string(::getpid()));
        int fd = -1;
        auto fail = [&](const char* step, int err) {
            if (fd >= 0) ::close(fd);
            ::unlink(temp.c_str());
            LogError("cannot save preferences to " + _file.string() + ": " + step + " " + temp.string() + ": " +
                     ErrnoText(err));
            return false;
        };

        const std::string text = Serialise(values);
        fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return fail("open", errno);
        if (!WriteAll(fd, text)) return fail("write", errno);
        if (::fsync(fd) != 0) return fail("fsync", errno);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0 && errno != EINTR) return fail("close", errno);

        if (const BeforeRenameHook& hook = Hook(); hook && !hook(temp)) return false;

        if (::rename(temp.c_str(), _file.c_str()) != 0) return fail("rename", errno);
        if (int err = SyncDirectory(_dir); err != 0) {
            LogError("cannot save preferences to " + _file.string() + ": fsync folder " + _dir.string() + ": " +
                     ErrnoText(err));
            return false;
        }
        return true;
    }

private:
    // The file is JSON, which holds only UTF-8: a key or value that is not valid UTF-8 is written with
    // U+FFFD in place of the bad bytes, and a warning names it so that the change is not silent.
    static std::string Serialise(const PreferencesStore::Values& values) {
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : values) {
            if (!IsUtf8(key) || !IsUtf8(value)) {
                LogWarning("preferences key " + nlohmann::json(key).dump(-1, ' ', false,
                                                                         nlohmann::json::error_handler_t::replace) +
                           " holds bytes that are not UTF-8; they are saved as U+FFFD");
            }
            json[key] = value;
        }
        std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
        return text;
    }

    static bool IsUtf8(const std::string& text) {
        // The JSON writer is the authority on what it accepts; asking it avoids a second decoder.
        try {
            (void)nlohmann::json(text).dump();
            return true;
        } catch (const nlohmann::json::type_error&) {
            return false;
        }
    }

    std::filesystem::path _dir;
    std::filesystem::path _file;
    std::string _blocked;
};

}  // namespace

void SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }

}  // namespace detail

std::unique_ptr<PreferencesStore> OpenFileStore(const std::filesystem::path& dir) {
    // An empty folder means none could be resolved; writing into whatever the working folder is
    // would scatter saves, so such a store keeps its values in memory and every Save reports it.
    if (dir.empty()) {
        LogError("no data directory given; preferences will not be saved");
        return std::make_unique<PreferencesStore>(
            std::make_unique<detail::FileBackend>(dir, "no data directory given"), PreferencesStore::Values{});
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) LogError("cannot create data directory " + dir.string() + ": " + ec.message());
    detail::RemoveStaleTemporaries(dir);

    const std::filesystem::path file = dir / detail::kFileName;
    PreferencesStore::Values values;
    std::string blocked;
    int readError = 0;
    if (std::optional<std::string> bytes = detail::ReadFile(file, readError)) {
        if (std::optional<PreferencesStore::Values> parsed = detail::ParseValues(*bytes)) {
            values = std::move(*parsed);
        } else {
            int moveError = 0;
            std::filesystem::path aside = detail::MoveAside(file, moveError);
            if (!aside.empty()) {
                detail::SyncDirectory(dir);
                LogWarning("preferences file " + file.string() + " could not be parsed; moved it to " +
                           aside.string() + " and started empty");
            } else {
                blocked = "damaged file could not be moved aside: " + detail::ErrnoText(moveError);
                LogError("preferences file " + file.string() + " could not be parsed nor moved aside (" +
                         detail::ErrnoText(moveError) + "); started empty and will not overwrite it");
            }
        }
    } else if (readError != 0) {
        blocked = "existing file could not be read: " + detail::ErrnoText(readError);
        LogError("cannot read preferences file " + file.string() + ": " + detail::ErrnoText(readError) +
                 "; started empty and will not overwrite it");
    }
    return std::make_unique<PreferencesStore>(std::make_unique<detail::FileBackend>(dir, std::move(blocked)),
                                              std::move(values));
}

}  // namespace engine
