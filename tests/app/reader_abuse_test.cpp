// The real hoopstack program given the inputs an unlucky or hostile user gives it: every reader has a
// size cap and names the file, limits stay in range (time_limit_option_test.cpp), a lost trace fails the run, and a scene missing
// what the game needs is refused at load. Each ends with a clear error and a failing exit code.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/utf8.h"
#include "tests/support/program_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class ReaderAbuseTest : public test_support::ProgramFolderTest {
protected:
    using Outcome = test_support::ProgramOutcome;

    // The data folder of the machine running the tests stays out of it.
    Outcome Run(const std::vector<std::string>& args, const std::string& contentDir = "") {
        return ExecInFolder(args, contentDir);
    }
    // A copy of the game's content, in the folder `name`, with game.json or scenes.json changed by `edit`.
    std::string Content(const std::string& file, const std::function<void(Json&)>& edit, const std::string& name = "content") {
        const fs::path content = dir / name;
        // A test may ask for the same name several times. Clearing the folder keeps earlier edits
        // from piling up, and fs::copy without an overwrite option would fail on files that
        // already exist.
        fs::remove_all(content);
        // The edit is made on a copy, so the content in the source tree stays as it is.
        fs::copy(fs::path(HOOPSTACK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        Json json = Json::parse(Read(content / file));
        // The edit works on parsed JSON, so it can make values wrong or missing but leaves the
        // syntax valid.
        edit(json);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the program starts.
        std::ofstream(content / file, std::ios::binary) << json.dump();
        return content.string();
    }

};

// The first component of `type` on the object at `path` ("Game", "Canvas/Spark") of game.json.
Json& ComponentIn(Json& scene, const std::string& path, const std::string& type) {
    // `objects` is the list in which the next name is looked up: the top level first, then the
    // children of the object just found. For "Canvas/Spark" the loop finds Canvas at the top and
    // then Spark among its children.
    Json* objects = &scene.at("objects");
    Json* object = nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        object = nullptr;
        for (Json& candidate : *objects)
            if (candidate.at("name") == name) object = &candidate;
        // The exception fails the test, so an object renamed in game.json shows up at once instead
        // of leaving the scene unedited.
        if (!object) throw std::runtime_error("no object " + path);
        if (object->contains("children")) objects = &object->at("children");
    }
    for (Json& component : object->at("components"))
        if (component.at("type") == type) return component;
    // The result is a reference into `scene`, so what the caller assigns to it changes the scene
    // itself.
    throw std::runtime_error("no " + type + " on " + path);
}

// The object at `path` of game.json.
Json& ComponentParent(Json& scene, const std::string& path) {
    // The same walk as in ComponentIn, but it hands back the object, which a caller needs in order
    // to remove a component from its list. The path must hold at least one name, since `object` is
    // set only inside the loop.
    Json* objects = &scene.at("objects");
    Json* object = nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        object = nullptr;
        for (Json& candidate : *objects)
            if (candidate.at("name") == name) object = &candidate;
        if (!object) throw std::runtime_error("no object " + path);
        if (object->contains("children")) objects = &object->at("children");
    }
    return *object;
}

// The path of the first object of game.json carrying a component of `type`.
std::string FirstWith(const Json& objects, const std::string& type, const std::string& parent = "") {
    // Depth first: an object is checked before its children, and its whole subtree before the next
    // sibling. Looking components up by type this way spares the tests a fixed path into the
    // scene.
    for (const Json& object : objects) {
        const std::string path = parent.empty() ? object.at("name").get<std::string>() : parent + "/" + object.at("name").get<std::string>();
        // An object without a component list counts as having an empty one.
        for (const Json& component : object.value("components", Json::array()))
            if (component.at("type") == type) return path;
        if (object.contains("children"))
            if (std::string found = FirstWith(object.at("children"), type, path); !found.empty()) return found;
    }
    // Inside the recursion an empty result means "not in this subtree", and the caller goes on
    // with the next sibling.
    return "";
}

TEST_F(ReaderAbuseTest, BadInputFilesAndLimitsEndWithAnErrorNamingThem) {
    fs::create_directory(dir / "folder");
    // Five million bytes stay under the 16 MiB cap (16777216 bytes), so the file is read and the
    // refusal has to come from the script parser. Its message quotes the first 80 digits and gives
    // the full length.
    const std::string bigToken = std::string(5'000'000, '9');
    const fs::path bigTokenScript = Write("token.txt", "0 down 1 1\n" + bigToken + " up\n");
    // The bytes ff and fe never occur in UTF-8, and 1b starts a terminal control sequence. The
    // error must show all three as visible \x escapes instead of passing them on.
    const fs::path rawScript = Write("raw.txt", "0 down \xff\xfe\x1b[2J 1\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // /dev/zero and /dev/urandom never end, so only a size cap can stop the reading. The bad
    // --seed is the one row with exit code 2, because it is an error of the command line; the
    // others concern files and give 1. The trace rows expect the system's own reason after the
    // path.
    const Case cases[] = {
        {{"--headless", "--script", "/dev/zero"}, 1, "hoopstack: /dev/zero: larger than 16 MiB"},
        {{"--headless", "--script", "/dev/urandom"}, 1, "hoopstack: /dev/urandom: larger than 16 MiB"},
        {{"--headless", "--script", (dir / "folder").string()}, 1, (dir / "folder").string() + ": is a directory"},
        {{"--headless", "--script", bigTokenScript.string()}, 1,
         bigTokenScript.string() + ":2: bad time \"" + std::string(80, '9') + "\"... (5000000 bytes)"},
        {{"--headless", "--script", rawScript.string()}, 1, rawScript.string() + ":1: bad X coordinate \"\\xff\\xfe\\x1b[2J\""},
        {{"--headless", "--seed", "\xff\x01"}, 2, "bad value \"\\xff\\x01\" for --seed"},
        {{"--headless", "--max-seconds", "1", "--trace", "/dev/full"}, 1,
         "hoopstack: cannot write the trace file /dev/full: No space left on device\n"},
        {{"--headless", "--max-seconds", "1", "--trace", (dir / "folder").string()}, 1,
         "hoopstack: cannot write the trace file " + (dir / "folder").string() + ": Is a directory\n"},
        {{"--headless", "--max-seconds", "1", "--trace", (dir / "none" / "trace.jsonl").string()}, 1,
         "hoopstack: cannot write the trace file " + (dir / "none" / "trace.jsonl").string() + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err.substr(0, 500);
        // With a token of five million digits among the inputs, this bound holds only if messages
        // shorten what they quote.
        EXPECT_LT(o.err.size(), 2000u) << "no input is echoed whole";
        // Must hold even for the rows whose script or argument contains bytes that are not UTF-8.
        EXPECT_TRUE(engine::IsValidUtf8(o.err)) << o.err.substr(0, 500);
    }
}

TEST_F(ReaderAbuseTest, BrokenContentIsRefusedAtLoadNamingFileObjectAndField) {
    struct Case {
        const char* file;
        std::function<void(Json&)> edit;
        std::string message;
    };
    // Each row changes one content file in one way, and its message must lead to the spot: the
    // file or its entry, or the object, component and field, down to an index such as "levels[0]".
    const Case cases[] = {
        {"scenes.json", [](Json& list) { list["scenes"][0]["file"] = "../../outside.json"; },
         "scenes[0]: \"file\" \"../../outside.json\" must name a file inside the content folder"},
        {"scenes.json", [](Json& list) { list["scenes"][0]["file"] = "scenes"; }, "/content/scenes: is a directory"},
        {"scenes/game.json", [](Json& s) { ComponentIn(s, "Game", "GameManager")["levels"] = Json::array(); },
         "game.json: object \"Game\", component \"GameManager\", field \"levels\": lists no level"},
        {"scenes/game.json", [](Json& s) { ComponentIn(s, "Game", "GameManager")["levels"][0] = nullptr; },
         "game.json: object \"Game\", component \"GameManager\", field \"levels[0]\": is null"},
        {"scenes/game.json",
         [](Json& s) {
             Json& objects = s.at("objects");
             // Only the top level is searched, so this relies on Canvas being a root object.
             // size() is read again on each pass, so the bound follows the list when it gets
             // shorter.
             for (std::size_t i = 0; i < objects.size(); ++i)
                 if (objects[i].at("name") == "Canvas") objects.erase(i);
         },
         "game.json: a scene of the game needs an active object with an enabled CanvasController"},
        {"scenes/game.json",
         [](Json& s) {
             const std::string path = FirstWith(s.at("objects"), "ParticleSystem");
             // Two billion still fits a signed 32-bit integer (at most 2147483647), so the refusal
             // must come from the range 0..10000 and not from a failed conversion.
             ComponentIn(s, path, "ParticleSystem")["_maxParticles"] = 2000000000;
         },
         "component \"ParticleSystem\", field \"_maxParticles\": expected 0..10000, got 2000000000"},
        // Scenes that load but that the game cannot play or save.
        {"scenes/game.json", [](Json& s) { s = Json{{"objects", Json::array()}}; }, "game.json: the scene holds no object"},
        {"scenes/game.json",
         [](Json& s) {
             // The object stays in the scene and loses only its SaveManager, so the check has to
             // look for the component, not the object.
             Json& components = ComponentParent(s, FirstWith(s.at("objects"), "SaveManager")).at("components");
             for (std::size_t i = 0; i < components.size(); ++i)
                 if (components[i].at("type") == "SaveManager") components.erase(i);
         },
         "game.json: a scene of the game needs an active object with an enabled SaveManager"},
        {"scenes/game.json",
         [](Json& s) {
             // Zero is the edge of the rule "above 0"; the next row goes below it.
             ComponentIn(s, FirstWith(s.at("objects"), "ForwardsMovement"), "ForwardsMovement")["_forwardsMovementSpeed"] = 0;
         },
         "component \"ForwardsMovement\", field \"_forwardsMovementSpeed\": is 0; the runner needs a speed above 0"},
        {"scenes/game.json",
         [](Json& s) {
             ComponentIn(s, FirstWith(s.at("objects"), "ForwardsMovement"), "ForwardsMovement")["_forwardsMovementSpeed"] = -3;
         },
         "field \"_forwardsMovementSpeed\": is -3;"},
        {"scenes/game.json",
         [](Json& s) {
             ComponentIn(s, FirstWith(s.at("objects"), "StackController"), "StackController")["_stackObjects"] = Json::array();
         },
         "component \"StackController\", field \"_stackObjects\": lists no slot"},
    };
    for (const Case& c : cases) {
        // The folder is built anew for each row, so a row sees only its own edit.
        const std::string content = Content(c.file, c.edit);
        // One simulated second keeps the test short even if a broken scene is accepted by mistake.
        const Outcome o = Run({"--headless", "--max-seconds", "1"}, content);
        EXPECT_EQ(o.exitCode, 1) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // A finished headless run prints a summary containing "headless:", so its absence shows
        // that the scene was refused before play.
        EXPECT_EQ(o.out.find("headless:"), std::string::npos) << "nothing ran: " << o.out;
    }
}

// A warning, not a refusal: a collider of size 0 may be meant, but it never touches anything.
TEST_F(ReaderAbuseTest, AColliderOfSizeZeroIsWarnedOf) {
    const std::string content = Content("scenes/game.json", [](Json& s) {
        ComponentIn(s, FirstWith(s.at("objects"), "SphereCollider"), "SphereCollider")["_radius"] = 0;
    });
    const Outcome o = Run({"--headless", "--max-seconds", "0.1"}, content);
    // The run must still succeed, which is what separates this case from the refused scenes above.
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("has a collider of size 0, which never touches anything"), std::string::npos) << o.err;
}

// A FIFO in place of a content file is refused at once, naming it; opening it would wait for a writer.
TEST_F(ReaderAbuseTest, ContentFilesThatArePipesAreRefusedNamingThem) {
    // Covers both steps of loading: the scene list, and the scene file it leads to.
    for (const char* file : {"scenes/game.json", "scenes.json"}) {
        // The empty edit makes this a plain copy of the content.
        const std::string content = Content("scenes.json", [](Json&) {});
        // The regular file has to go first, because mkfifo fails when the name is taken.
        fs::remove(fs::path(content) / file);
        // Without the pipe in place the checks below would prove nothing, so the test stops here.
        // Nothing ever opens it for writing, so a program that simply opened it to read would
        // hang.
        ASSERT_EQ(::mkfifo((fs::path(content) / file).c_str(), 0600), 0);
        const Outcome o = Run({"--headless", "--max-seconds", "1"}, content);
        EXPECT_EQ(o.exitCode, 1) << file;
        EXPECT_NE(o.err.find(file + std::string(": is a FIFO (named pipe), not a regular file")), std::string::npos) << o.err;
    }
}

TEST_F(ReaderAbuseTest, TraceLinesStayValidJsonWhenALogLineCarriesRawPathBytes) {
    // The content folder's name is not UTF-8; the scene's error, logged with its path, goes to the trace.
    const std::string content = Content(
        "scenes/game.json", [](Json& s) { ComponentIn(s, "Game", "GameManager")["_bogus"] = 1; }, "content-\xff\xfe-\x1b");
    const fs::path trace = dir / "trace.jsonl";
    // The unknown field "_bogus" makes loading fail, which is what brings the folder's path into a
    // log line.
    const Outcome o = Run({"--headless", "--max-seconds", "1", "--trace", trace.string()}, content);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    const std::string text = Read(trace);
    EXPECT_TRUE(engine::IsValidUtf8(text)) << text;
    std::istringstream lines(text);
    // Other log lines may be in the trace too, so one match among them is enough.
    bool logged = false;
    for (std::string line; std::getline(lines, line);) {
        const Json event = Json::parse(line);  // throws on a line that is not JSON
        // The two bytes that are not UTF-8 must each arrive as the replacement character U+FFFD,
        // ef bf bd in UTF-8. The byte 1b is valid UTF-8 and must survive: JSON text has to write
        // it as an escape, and parsing turns it back into the single byte compared here.
        if (event.at("event") == "log")
            logged = logged || event.at("message").get<std::string>().find("content-\xef\xbf\xbd\xef\xbf\xbd-\x1b/") !=
                                   std::string::npos;
    }
    EXPECT_TRUE(logged) << text;
}

}  // namespace
