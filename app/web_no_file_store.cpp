// The page keeps progress in localStorage (engine/store/web_store.h) and has no files of its own, so the
// desktop's file store is left out of it; these stand in for it and say so. The headless program for node
// links the real one.
#include "engine/store/preferences_store.h"

namespace engine {

std::unique_ptr<PreferencesStore> OpenFileStore(const std::filesystem::path&, std::string& error) {
    error = "the browser keeps no data folder";
    return nullptr;
}

std::string StoreFileConflict(const std::filesystem::path&, const std::filesystem::path&) { return {}; }

}  // namespace engine
