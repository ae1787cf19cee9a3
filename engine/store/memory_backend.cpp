#include "engine/store/backend.h"

namespace engine::detail {
namespace {

// The store itself already holds the values; there is nowhere else to put them.
class MemoryBackend final : public PreferencesBackend {
public:
    bool Write(const PreferencesStore::Values&, std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<PreferencesBackend> MakeMemoryBackend() { return std::make_unique<MemoryBackend>(); }

}  // namespace engine::detail
