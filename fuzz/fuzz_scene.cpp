// A scene file as the loader reads it, with every engine and game component type registered so that
// the real component fields are parsed. Input: the file's text.
//
// Checks beyond "no crash": the text parses as the JSON library parses it; a load that fails says why
// and leaves the world as it was; a load that succeeds can be dumped, and the dump loads again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/json_doc_check.h"
#include "game/game_components.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckJsonDocReadsAsTheLibrary(text);
    engine::SetPreferences(engine::OpenMemoryStore());
    {
        engine::World world;
        engine::InstallEngine(world);
        RegisterGameComponents();
        const std::size_t before = world.Objects().size();
        engine::SceneLoadResult result = engine::LoadSceneText(world, text, "fuzz.json");
        if (!result) {
            FUZZ_CHECK(!result.error.empty() && result.roots.empty(), "a failed load says why");
            FUZZ_CHECK(IsOneShortLine(result.error), "the error is one short line of UTF-8");
            FUZZ_CHECK(world.Objects().size() == before, "a failed load leaves the world as it was");
        } else {
            // What the scene became, as the debug dump writes it, is a scene file the loader takes.
            const std::string dump = engine::DumpScene(world).dump();
            engine::World again;
            engine::InstallEngine(again);
            engine::SceneLoadResult reload = engine::LoadSceneText(again, dump, "dump.json");
            FUZZ_CHECK(reload.Ok(), reload.error.c_str());
        }
    }
    engine::SetPreferences(nullptr);
    return 0;
}
