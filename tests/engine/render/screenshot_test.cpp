// The program's --screenshot run on the sample scene, as a user would start it. The pictures stay in the
// build folder (render-artifacts/) to look at.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/render/png_reader.h"
#include "tests/engine/render/virtual_display.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;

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

// The game's own first scene: the start screen, then a few seconds of the run after a tap on start.
TEST_F(ScreenshotTest, TheGameMovesOnAfterATapOnStart) {
    const fs::path script = artifacts / "tap-start.txt";
    // The start button sits in the lower middle of the 1080x1920 screen.
    std::ofstream(script) << "0.5 down 540 460\n0.6 up\n";
    const fs::path start = artifacts / "game-start.png", run = artifacts / "game-run.png";
    std::string output;
    ASSERT_EQ(Run("--screenshot '" + start.string() + "' --frames 20", &output), 0) << output;
    ASSERT_EQ(Run("--screenshot '" + run.string() + "' --frames 240 --script '" + script.string() + "'", &output), 0) << output;
    Picture first, later;
    ASSERT_TRUE(first.Load(start));
    ASSERT_TRUE(later.Load(run));
    EXPECT_GT(first.DistinctColours(), 200u) << "not blank";
    EXPECT_GT(later.DistinctColours(), 200u) << "not blank";
    int differing = 0;
    for (std::size_t i = 0; i < first.rgba.size(); i += 4)
        if (std::abs(first.rgba[i] - later.rgba[i]) + std::abs(first.rgba[i + 1] - later.rgba[i + 1]) > 30) ++differing;
    EXPECT_GT(differing, first.width * first.height / 50) << "the run has moved the scene on";
}

TEST_F(ScreenshotTest, AnUnwritablePictureIsAnError) {
    std::string output;
    EXPECT_EQ(Run("--screenshot /nonexistent-folder/x.png --frames 1", &output), 1);
    EXPECT_NE(output.find("cannot write /nonexistent-folder/x.png"), std::string::npos) << output;
}

}  // namespace
}  // namespace render_test
