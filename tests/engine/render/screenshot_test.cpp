// The program's --screenshot run on the sample scene, as a user would start it. The pictures stay in the
// build folder (render-artifacts/) to look at.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/render/png_reader.h"
#include "tests/engine/render/virtual_display.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using engine::Color;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        artifacts = fs::path(HOOPSTACK_BINARY_DIR) / "render-artifacts";
        fs::create_directories(artifacts);
        data = artifacts / "data";
        fs::remove_all(data);
    }
    // A content folder whose only scene is the sample scene, next to the real content.
    fs::path SampleContent() {
        const fs::path dir = artifacts / "sample-content";
        const fs::path content = fs::path(HOOPSTACK_SOURCE_DIR) / "content";
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directory_symlink(content / "scenes", dir / "scenes");
        fs::create_directory_symlink(content / "anim", dir / "anim");
        std::ofstream(dir / "scenes.json") << R"({"scenes": [{"index": 0, "name": "sample", "file": "scenes/sample.json"}]})";
        return dir;
    }
    int Run(const std::string& arguments, std::string* output = nullptr, const fs::path& content = {}) {
        const fs::path out = artifacts / "out.txt";
        // Built piece by piece: GCC 12 misreads chained string additions at -O2.
        std::string command;
        if (!content.empty()) command.append("HOOPSTACK_CONTENT_DIR='").append(content.string()).append("' ");
        command.append("'");
        command.append(HOOPSTACK_EXE).append("' ").append(arguments).append(" --data-dir '").append(data.string());
        command.append("' >'").append(out.string()).append("' 2>&1");
        const int status = std::system(command.c_str());
        if (output) {
            std::ifstream in(out);
            output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path artifacts, data;
};

TEST_F(ScreenshotTest, TheSampleSceneIsDrawnWithItsHud) {
    const fs::path shot = artifacts / "sample.png";
    fs::remove(shot);
    std::string output;
    ASSERT_EQ(Run("--screenshot '" + shot.string() + "' --frames 30", &output, SampleContent()), 0) << output;
    Picture p;
    ASSERT_TRUE(p.Load(shot)) << shot;
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    EXPECT_GT(p.DistinctColours(), 200u) << "not blank";
    bool opaque = true;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) opaque = opaque && p.rgba[i] == 255;
    EXPECT_TRUE(opaque) << "see-through layers blend into the colour, not the picture's alpha";
    EXPECT_TRUE(Near(p.At(20, 20), {0.45f, 0.7f, 0.95f, 1})) << "the camera's sky at the top";
    // The bar sits at canvas y -700 (800 x 60, half full) on the 1080x1920 canvas drawn at half size.
    EXPECT_TRUE(Near(p.At(170, 830), {1, 0.8f, 0.1f, 1})) << "the filled half";
    EXPECT_TRUE(Near(p.At(370, 830), {0.15f, 0.15f, 0.2f, 1})) << "the empty half shows the back";
    bool titleText = false;
    for (int x = 130; x < 410 && !titleText; ++x)
        titleText = Near(p.At(x, 130), {1, 1, 1, 1}, 0.05f);
    EXPECT_TRUE(titleText) << "the title's white letters";
}

TEST_F(ScreenshotTest, ThePictureFollowsTheScreenAspectAndABadScriptIsReported) {
    const fs::path shot = artifacts / "landscape.png";
    std::string output;
    ASSERT_EQ(Run("--screenshot '" + shot.string() + "' --frames 2 --screen 1920x1080", &output, SampleContent()), 0) << output;
    Picture p;
    ASSERT_TRUE(p.Load(shot));
    EXPECT_EQ(p.width, 960);
    EXPECT_EQ(p.height, 540);

    const fs::path script = artifacts / "bad-script.txt";
    std::ofstream(script) << "0.1 down 10 10\n0.2 sideways\n";
    EXPECT_EQ(Run("--screenshot '" + (artifacts / "never.png").string() + "' --script '" + script.string() + "'", &output), 1);
    EXPECT_NE(output.find("bad-script.txt:2"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(artifacts / "never.png"));
}

// The game's first level played by the autoplay, pictured at the start screen, during the run, at the
// basket and on the win screen. A headless run of the same play (frames and input are the same) says
// when each moment comes.
class LevelPicturesTest : public ScreenshotTest {
protected:
    // The frame of the first trace line with `needle`, or -1.
    static long FrameOf(const fs::path& trace, const std::string& needle) {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos) return std::stol(line.substr(line.find(':') + 1));
        return -1;
    }
    Picture At(long frame, const std::string& name) {
        fs::remove_all(data);  // each picture starts from a new player's save, as the headless run did
        const fs::path file = artifacts / (name + ".png");
        std::string output;
        EXPECT_EQ(Run("--screenshot '" + file.string() + "' --autoplay --frames " + std::to_string(frame), &output), 0) << output;
        Picture p;
        EXPECT_TRUE(p.Load(file)) << file;
        return p;
    }
    // A canvas element's centre in picture pixels (the 1080x1920 canvas drawn at half size) and its size,
    // read from the scene file by its path under the canvas.
    struct Element {
        float x = 0, y = 0, width = 0, height = 0;
        Color color;
    };
    static Element Find(const std::string& path) {
        std::ifstream in(fs::path(HOOPSTACK_SOURCE_DIR) / "content/scenes/game.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        const nlohmann::json* objects = &scene["objects"];
        Element e;
        std::size_t from = 0;
        float cx = 0, cy = 0;
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            const nlohmann::json* found = nullptr;
            for (const auto& o : *objects)
                if (o["name"] == name) found = &o;
            if (!found) throw std::runtime_error("no " + name + " in game.json");
            if (found->contains("transform") && (*found)["transform"].contains("position")) {
                cx += (*found)["transform"]["position"][0].get<float>();
                cy += (*found)["transform"]["position"][1].get<float>();
            }
            for (const auto& c : (*found)["components"]) {
                if (c["type"] == "UIElement") e.width = c["_size"][0].get<float>() / 2, e.height = c["_size"][1].get<float>() / 2;
                if (c["type"] == "Image" && c.contains("_color"))
                    e.color = {c["_color"][0].get<float>(), c["_color"][1].get<float>(), c["_color"][2].get<float>(), 1};
            }
            objects = found->contains("children") ? &(*found)["children"] : objects;
            from = slash + 1;
        }
        e.x = 270 + cx / 2;
        e.y = 480 - cy / 2;
        return e;
    }
};

TEST_F(LevelPicturesTest, StartRunBasketAndWinShowWhatTheyMust) {
    const fs::path trace = artifacts / "level.jsonl";
    std::string output;
    ASSERT_EQ(Run("--headless --autoplay --levels 1 --trace '" + trace.string() + "'", &output), 0) << output;
    const long playing = FrameOf(trace, "\"value\":\"Playing\"");
    const long basket = FrameOf(trace, "\"name\":\"FillBarIn\"");
    const long won = FrameOf(trace, "\"name\":\"WIN\"");
    ASSERT_GT(playing, 0) << output;
    ASSERT_GT(basket, playing);
    ASSERT_GT(won, basket);

    const Picture start = At(10, "level-start");
    const Picture run = At(playing + 120, "level-run");
    const Picture atBasket = At(basket + 50, "level-basket");
    const Picture win = At(won + 60, "level-win");
    for (const Picture* p : {&start, &run, &atBasket, &win}) EXPECT_GT(p->DistinctColours(), 200u) << "not blank";

    int moved = 0;
    for (std::size_t i = 0; i < start.rgba.size(); i += 4)
        if (std::abs(start.rgba[i] - run.rgba[i]) + std::abs(start.rgba[i + 1] - run.rgba[i + 1]) > 30) ++moved;
    EXPECT_GT(moved, start.width * start.height / 50) << "the run has moved on from the start screen";

    // The shooting bar is a dark strip (or its fill) over the road; the road just beside it is lighter.
    const Element bar = Find("Canvas/ShootPanel/Bar");
    const Element fill = Find("Canvas/ShootPanel/Bar/Fill");
    int barPixels = 0, total = 0;
    for (int y = static_cast<int>(bar.y - bar.height / 2) + 3; y < static_cast<int>(bar.y + bar.height / 2) - 3; y += 4) {
        const int x = static_cast<int>(bar.x);
        const Color inside = atBasket.At(x, y), beside = atBasket.At(x - static_cast<int>(bar.width), y);
        if (Near(inside, fill.color, 0.1f) || inside.r + inside.g + inside.b < beside.r + beside.g + beside.b - 0.25f) ++barPixels;
        ++total;
    }
    EXPECT_GT(barPixels, total * 3 / 4) << "the shooting bar is on screen at the basket";

    // The win screen's button, beside its label.
    const Element next = Find("Canvas/WinPanel/NextButton");
    EXPECT_TRUE(Near(win.At(static_cast<int>(next.x - next.width * 0.4f), static_cast<int>(next.y)), next.color)) << "next-level button";
    EXPECT_FALSE(Near(run.At(static_cast<int>(next.x - next.width * 0.4f), static_cast<int>(next.y)), next.color)) << "only once won";
}

TEST_F(ScreenshotTest, AnUnwritablePictureIsAnError) {
    std::string output;
    EXPECT_EQ(Run("--screenshot /nonexistent-folder/x.png --frames 1", &output), 1);
    EXPECT_NE(output.find("cannot write /nonexistent-folder/x.png"), std::string::npos) << output;
}

}  // namespace
}  // namespace render_test
