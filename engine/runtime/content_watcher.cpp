#include "engine/runtime/content_watcher.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {

std::vector<std::string> ContentWatcher::TakeChanges() {
    std::vector<std::string> changes = std::move(_changes);
    _changes.clear();
    return changes;
}

void ContentWatcher::Note(std::string file) {
    if (std::find(_changes.begin(), _changes.end(), file) == _changes.end()) _changes.push_back(std::move(file));
    _fresh = true;
}

const ContentWatcher::Watch* ContentWatcher::FindWatch(int descriptor) const {
    for (const Watch& watch : _watches)
        if (watch.descriptor == descriptor) return &watch;
    return nullptr;
}

#if defined(__linux__)

namespace {

// A content file, not an editor's swap, backup or lock file beside it.
bool IsContentFile(std::string_view name) {
    return name.size() > 5 && name.ends_with(".json") && name.front() != '.' && name.front() != '#';
}

std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path = folder;
    path += '/';
    path += name;
    return path;
}

// A folder's own changes: files written and closed, renamed in or out, deleted; folders made inside it.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ONLYDIR;

}  // namespace

ContentWatcher::~ContentWatcher() {
    if (_fd >= 0) ::close(_fd);
}

bool ContentWatcher::Start(const std::filesystem::path& root, std::string& error) {
    if (_fd >= 0) return error = "the content watcher has already started", false;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return error = "cannot watch " + root.string() + ": not a folder", false;
    _root = root;
    _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_fd < 0) return error = std::string("cannot watch the content folder: ") + std::strerror(errno), false;
    return AddTree("", &error);
}

bool ContentWatcher::AddTree(const std::string& folder, std::string* error) {
    if (!AddFolder(folder, error)) return false;
    const std::filesystem::path top = folder.empty() ? _root : _root / folder;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(top, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !AddFolder(it->path().lexically_relative(_root).generic_string(), error)) return false;
    }
    if (ec && error) *error = "cannot list " + top.string() + ": " + ec.message();
    return !ec;
}

void ContentWatcher::DropTree(const std::string& folder) {
    std::erase_if(_watches, [&](const Watch& watch) {
        const bool inside = watch.folder == folder || watch.folder.starts_with(folder + "/");
        if (inside) ::inotify_rm_watch(_fd, watch.descriptor);
        return inside;
    });
}

void ContentWatcher::LoseRoot() {
    DropTree("");
    _watches.clear();
    _rootGone = true;
    _pollsSinceLook = 0;
    Note("");
}

void ContentWatcher::LookForRoot() {
    std::error_code ec;
    if (!std::filesystem::is_directory(_root, ec)) return;
    _rootGone = false;
    if (!AddTree("", nullptr)) return LoseRoot();
    Note("");
}

bool ContentWatcher::AddFolder(const std::string& folder, std::string* error) {
    const std::filesystem::path path = folder.empty() ? _root : _root / folder;
    // The root's own moves and deletion end its tree's watch: the folder of that name is the content.
    const std::uint32_t events = folder.empty() ? kFolderEvents | IN_MOVE_SELF | IN_DELETE_SELF : kFolderEvents;
    const int descriptor = ::inotify_add_watch(_fd, path.c_str(), events);
    if (descriptor < 0) {
        if (error) *error = "cannot watch " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // A folder renamed within the tree keeps its descriptor: only its name changes.
    for (Watch& watch : _watches)
        if (watch.descriptor == descriptor) return watch.folder = folder, true;
    _watches.push_back({descriptor, folder});
    return true;
}

void ContentWatcher::Read() {
    // On the stack: a poll that finds nothing touches no other memory.
    alignas(inotify_event) char buffer[8192];
    while (true) {
        const ssize_t length = ::read(_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) return;  // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::string_view name = event.len > 0 ? std::string_view(buffer + at + sizeof event) : "";
            at += static_cast<ssize_t>(sizeof event + event.len);

            if (event.mask & IN_Q_OVERFLOW) {
                // Lost events may have made folders: watch whatever is there now.
                AddTree("", nullptr);
                Note("");
                continue;
            }
            if (event.mask & IN_IGNORED) {
                const int gone = event.wd;
                const Watch* watch = FindWatch(gone);
                if (watch && watch->folder.empty()) {
                    LoseRoot();
                    continue;
                }
                std::erase_if(_watches, [gone](const Watch& w) { return w.descriptor == gone; });
                continue;
            }
            const Watch* watch = FindWatch(event.wd);
            if (!watch) continue;
            if (watch->folder.empty() && (event.mask & (IN_MOVE_SELF | IN_DELETE_SELF))) {
                LoseRoot();
                continue;
            }
            const std::string path = name.empty() ? watch->folder : Join(watch->folder, name);
            if (event.mask & IN_ISDIR) {
                // A folder that arrives may already hold files and folders, made before its watch
                // existed; one that leaves takes its files with it, and what happens to it outside the
                // tree is none of the content's business. Either way, anything below may have changed.
                if (event.mask & (IN_CREATE | IN_MOVED_TO)) AddTree(path, nullptr);
                if (event.mask & IN_MOVED_FROM) DropTree(path);
                Note("");
                continue;
            }
            if ((event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) && IsContentFile(name))
                Note(path);
        }
    }
}

#else

ContentWatcher::~ContentWatcher() = default;

bool ContentWatcher::Start(const std::filesystem::path&, std::string& error) {
    error = "watching the content folder needs Linux inotify";
    return false;
}

bool ContentWatcher::AddFolder(const std::string&, std::string*) { return false; }
void ContentWatcher::LoseRoot() {}
void ContentWatcher::LookForRoot() {}
bool ContentWatcher::AddTree(const std::string&, std::string*) { return false; }
void ContentWatcher::DropTree(const std::string&) {}
void ContentWatcher::Read() {}

#endif

bool ContentWatcher::Poll() {
    if (_fd < 0) return false;
    _fresh = false;
    Read();
    // A look on disk is dearer than a read of the queue: a few times a second is enough.
    constexpr int kPollsPerLook = 15;
    if (_rootGone && ++_pollsSinceLook >= kPollsPerLook) {
        _pollsSinceLook = 0;
        LookForRoot();
    }
    if (_fresh) {
        _pending = true;
        return false;
    }
    if (!_pending) return false;
    _pending = false;
    return true;
}

}  // namespace engine
