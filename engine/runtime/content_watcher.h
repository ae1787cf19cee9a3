// Tells when the content files under a folder change, for reloading the scene while the game runs.
// It watches the folder and every folder below it with Linux inotify: a file written in place is seen
// when it is closed, and an editor that saves by writing a new file and renaming it over the old one is
// seen by the rename. Only "*.json" names count; editors' swap, backup and lock files (".name.swp",
// "name~", ".#name", "4913") do not.
//
//   ContentWatcher watcher;
//   if (!watcher.Start(ContentDir(), error)) ...
//   every frame:  if (watcher.Poll()) Reload(watcher.TakeChanges());
//
// The content folder itself moved away or deleted (mv content old && cp -r old content) is reported as
// "anything may have changed"; the watcher then looks every few polls for a folder under the same name
// and watches that one from when it appears, reporting it the same way.
//
// Poll costs one non-blocking read while nothing changes and allocates nothing then.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ContentWatcher {
public:
    ContentWatcher() = default;
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // Watches `root` and its subfolders (folders made later are watched as they appear). False with the
    // reason when the folder cannot be watched.
    bool Start(const std::filesystem::path& root, std::string& error);

    // True when changes have been seen and this poll found no further ones, so that a save made of
    // several writes and renames is reported once, after its last step.
    bool Poll();
    // The files changed since the last call, relative to the root ("scenes/game.json"), each once, in
    // the order first seen. After the kernel's event queue overflowed, the list also holds "" : anything
    // may have changed.
    std::vector<std::string> TakeChanges();

private:
    struct Watch {
        int descriptor;
        std::string folder;  // relative to the root; "" is the root itself
    };

    void Read();
    bool AddFolder(const std::string& folder, std::string* error);
    // The folder and every folder below it.
    bool AddTree(const std::string& folder, std::string* error);
    // Stops watching the folder and every folder below it.
    void DropTree(const std::string& folder);
    void Note(std::string file);
    // The root folder went: nothing under the old one is content any more.
    void LoseRoot();
    // Starts watching a folder that has appeared under the root's name.
    void LookForRoot();
    const Watch* FindWatch(int descriptor) const;

    std::filesystem::path _root;
    int _fd = -1;
    std::vector<Watch> _watches;
    std::vector<std::string> _changes;
    bool _pending = false;  // changes seen, not yet reported by Poll
    bool _fresh = false;    // changes seen by the current poll
    bool _rootGone = false;  // the folder watched moved or went; waiting for one under its name
    int _pollsSinceLook = 0;
};

}  // namespace engine
