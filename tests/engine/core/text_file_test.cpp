// Reading outside files whole: the size cap, and what a message says about a file that is not text.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/text_file.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
    // Declared before dir because members are initialised in declaration order: the directory has
    // to exist before its path is copied.
    test_support::TempDir _temp{"hoopstack-text"};
    const fs::path dir = _temp.Path();
};

TEST_F(TextFileTest, ReadsAFileUpToTheLimitWhole) {
    // The explicit length of 7 keeps the NUL and the 0xff byte; without it the string would end at
    // the NUL. Together with the kKiB - 7 filler the content is exactly at the limit, the largest
    // size that must still be accepted.
    const std::string bytes = std::string("line\n\0\xff", 7) + std::string(kKiB - 7, 'x');
    // The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before it is read.
    std::ofstream(dir / "exact.txt", std::ios::binary) << bytes;
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(dir / "exact.txt", kKiB, text, error)) << error;
    EXPECT_EQ(text, bytes);
    EXPECT_TRUE(error.empty());
}

TEST_F(TextFileTest, RefusesWhatIsNotATextFileOfItsSizeNamingTheFile) {
    std::ofstream(dir / "one-over.txt", std::ios::binary) << std::string(kKiB + 1, 'x');
    // Sparse: the size alone must refuse it, without reading a byte of it.
    std::ofstream(dir / "huge.txt").close();
    ASSERT_EQ(::truncate((dir / "huge.txt").c_str(), 8LL * 1024 * 1024 * 1024), 0);
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "locked.txt") << "secret";
    fs::permissions(dir / "locked.txt", fs::perms::none);
    struct Case {
        fs::path file;
        std::string message;
    };
    // The two devices have no meaningful size to ask for beforehand, so refusing them means
    // holding the cap while bytes arrive.
    const Case cases[] = {
        {dir / "one-over.txt", "larger than 1 KiB"},
        {dir / "huge.txt", "larger than 1 KiB"},
        {"/dev/zero", "larger than 1 KiB"},  // never ends
        {"/dev/urandom", "larger than 1 KiB"},
        {dir / "folder", "is a directory"},
        {dir / "missing.txt", "cannot be read (No such file or directory)"},
    };
    for (const Case& c : cases) {
        std::string text = "kept", error;
        EXPECT_FALSE(ReadTextFile(c.file, kKiB, text, error)) << c.file;
        EXPECT_EQ(error, c.file.string() + ": " + c.message);
        EXPECT_EQ(text, "kept") << "a refused file leaves the text as it was";
    }
    // Permission bits do not stop root, so this case would fail when the tests run as root, as
    // they may in a container.
    if (::geteuid() != 0) {  // root reads anything
        std::string text, error;
        EXPECT_FALSE(ReadTextFile(dir / "locked.txt", kKiB, text, error));
        EXPECT_EQ(error, (dir / "locked.txt").string() + ": cannot be read (Permission denied)");
    }
}

// A larger unit is used only when it divides the size evenly: 640 KiB is no whole number of MiB
// and stays in KiB, while 1500 is no multiple of 1024 and is spelled out in bytes.
TEST(ByteSizeText, NamesWholeUnits) {
    EXPECT_EQ(ByteSizeText(16 * kMiB), "16 MiB");
    EXPECT_EQ(ByteSizeText(640 * kKiB), "640 KiB");
    EXPECT_EQ(ByteSizeText(1500), "1500 bytes");
    EXPECT_EQ(ByteSizeText(1), "1 byte");
}

}  // namespace
}  // namespace engine
