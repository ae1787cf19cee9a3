/*
 * Checks the PNG writer by reading its output back, and checks that a wrong size or an unwritable
 * path gives false and an error that names the file.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "tests/engine/render/png_reader.h"

namespace {

namespace fs = std::filesystem;

TEST(PngWriter, WritesTopRowFirstAndRefusesBadInput) {
    const fs::path dir = fs::path(HOOPSTACK_BINARY_DIR) / "render-artifacts";
    fs::create_directories(dir);
    // 2x2: red, green / blue, white.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(engine::WritePng(dir / "tiny.png", 2, 2, rgba, error)) << error;
    render_test::Picture p;
    ASSERT_TRUE(p.Load(dir / "tiny.png"));
    // PNG is lossless, so the bytes must match exactly; with the rows swapped, blue would come
    // first.
    EXPECT_EQ(p.rgba, rgba);

    // A 3x2 picture needs 3 * 2 * 4 = 24 bytes and rgba holds 16.
    EXPECT_FALSE(engine::WritePng(dir / "short.png", 3, 2, rgba, error));
    EXPECT_NE(error.find("short.png"), std::string::npos) << error;
    EXPECT_FALSE(engine::WritePng("/nonexistent-folder/a.png", 2, 2, rgba, error));
    EXPECT_NE(error.find("cannot write /nonexistent-folder/a.png"), std::string::npos) << error;
}

}  // namespace
