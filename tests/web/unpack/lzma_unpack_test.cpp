// The page's unpacker (web/unpack/lzma_unpack.cpp), natively: what xz packs it unpacks to the same bytes,
// whatever xz's settings; a file that is damaged, cut short or of another kind is refused with the reason,
// never unpacked into something else. The page runs the same code as a wasm (cmake/Web.cmake).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "web/unpack/lzma_unpack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `bytes` packed by Debian's xz with `settings`, the size written into the header as the build does.
Bytes Pack(const Bytes& bytes, const std::string& settings) {
    // mkdtemp writes the folder's real name over the six X's, so it needs a writable string;
    // dirName holds that name only after the call.
    std::string dirName = (std::filesystem::temp_directory_path() / "lzma-unpack-XXXXXX").string();
    EXPECT_NE(::mkdtemp(dirName.data()), nullptr);
    const std::filesystem::path dir(dirName);
    const std::filesystem::path plain = dir / "plain";
    {
        // The stream must be destroyed at the end of this block, before xz runs: only then is its
        // last buffered data sure to be in the file.
        std::ofstream out(plain, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string command = "xz --format=lzma --lzma1=";
    command.append(settings).append(" -c '").append(plain.string()).append("'");
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    Bytes packed;
    if (pipe) {
        std::uint8_t buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) packed.insert(packed.end(), buffer, buffer + n);
        // pclose waits for xz and returns its exit status, so a setting xz rejects fails the test
        // here with the command shown.
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }
    std::filesystem::remove_all(dir);
    EXPECT_GE(packed.size(), 13u) << command;
    // Bytes 5 to 12 of the 13-byte header hold the unpacked size, lowest byte first. 300000 is
    // 0x493E0, so they become E0 93 04 and five zeros. The length check keeps the loop inside the
    // vector when xz gave too little.
    for (int k = 0; k < 8 && packed.size() >= 13; ++k) packed[5 + k] = static_cast<std::uint8_t>(std::uint64_t{bytes.size()} >> (8 * k));
    return packed;
}

// Returns the unpacker's result code. `size` is what the caller expects, which a test may set
// apart from the size in the header. An empty output may pass a null pointer with length 0.
int Unpack(const Bytes& packed, std::size_t size, Bytes& out) {
    out.assign(size, 0);
    return lzma_unpack(packed.data(), packed.size(), out.data(), out.size());
}

// The standard fixes mt19937's sequence, so a seed gives the same bytes on every run and a failure
// can be repeated.
Bytes Noise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes ShippedScene() {
    std::ifstream in(std::filesystem::path(HOOPSTACK_SOURCE_DIR) / "content" / "scenes" / "game.json", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

const std::string kPageSettings = "preset=9e,lc=4,lp=0,pb=0,nice=273";  // web/tools/lzma.mjs

}  // namespace

TEST(LzmaUnpack, UnpacksWhatXzPacksToTheSameBytes) {
    const std::string phrase = R"({"type":"Collider","size":[1,2,3],"isTrigger":true})";
    Bytes phrases;
    // The phrase is 51 bytes, so 20 of them make 1020. With 100000 bytes of noise between the two
    // groups, the second lies 101020 bytes after the first, while gzip looks back only 32768.
    for (int i = 0; i < 20; ++i) phrases.insert(phrases.end(), phrase.begin(), phrase.end());
    const Bytes scene = ShippedScene();
    ASSERT_GT(scene.size(), 10000u);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0xA5}},
        {"noise", Noise(70000, 1)},
        {"a repeat far beyond gzip's window", Join({phrases, Noise(100000, 2), phrases})},
        {"one byte over and over (copies overlapping themselves)", Bytes(300000, 7)},
        {"the shipped game scene", scene},
    };
    for (const auto& c : cases) {
        const Bytes packed = Pack(c.bytes, kPageSettings);
        Bytes out;
        EXPECT_EQ(Unpack(packed, c.bytes.size(), out), kLzmaOk) << c.what;
        EXPECT_TRUE(out == c.bytes) << c.what;
        EXPECT_EQ(lzma_unpacked_size(packed.data(), packed.size()), static_cast<std::int64_t>(c.bytes.size())) << c.what;
    }
}

// Each of xz's literal context, literal position and position state settings is another path through the
// probability tables.
TEST(LzmaUnpack, UnpacksXzsOtherSettings) {
    const Bytes scene = ShippedScene();
    // The scene must reach 60000 bytes for these slices. Its bytes 20000 to 50000 occur twice,
    // 35000 apart, so there are long distant copies as well as literals and noise.
    const Bytes bytes = Join({Bytes(scene.begin(), scene.begin() + 50000), Noise(5000, 3), Bytes(scene.begin() + 20000, scene.begin() + 60000)});
    // The header's first byte packs these as (pb * 5 + lp) * 9 + lc: lc=0, lp=2, pb=2 gives 108.
    // xz accepts lc + lp up to 4.
    for (const char* settings : {"preset=0", "preset=6", "preset=9e,lc=0,lp=2,pb=2", "preset=6,lc=4,lp=0,pb=4", "preset=6,lc=1,lp=3,pb=1"}) {
        Bytes out;
        EXPECT_EQ(Unpack(Pack(bytes, settings), bytes.size(), out), kLzmaOk) << settings;
        EXPECT_TRUE(out == bytes) << settings;
    }
}

TEST(LzmaUnpack, RefusesDamagedCutOrForeignFilesWithTheReason) {
    const Bytes bytes = Join({ShippedScene(), Noise(3000, 4)});
    const Bytes packed = Pack(bytes, kPageSettings);
    // Changes only the header's size field; the packed data stays as xz wrote it.
    const auto withSize = [&](std::uint64_t size) {
        Bytes copy = packed;
        for (int k = 0; k < 8; ++k) copy[5 + k] = static_cast<std::uint8_t>(size >> (8 * k));
        return copy;
    };
    Bytes badProperties = packed;
    // The largest valid value is (4 * 5 + 4) * 9 + 8 = 224, so 230 stands for no settings at all.
    badProperties[0] = 230;
    Bytes tooManyLiteralBits = packed;
    tooManyLiteralBits[0] = 8;  // lc 8: more than xz writes, more than the tables hold
    Bytes firstByte = packed;
    // Byte 13 is the first after the header, and the range coder always starts with a zero there.
    firstByte[13] = 1;
    const std::string page = "<!doctype html><html><body>Not found</body></html>";
    // Keeping 14 bytes keeps that zero too, so the noise gets past the header and first-byte
    // checks and reaches the decoding itself.
    const Bytes noiseAfterHeader = Join({Bytes(packed.begin(), packed.begin() + 14), Noise(400, 5)});
    // Each file is meant to fail for one reason. The page's text starts with '<', 60, which reads
    // as lc 6, lp 1, pb 1; its size field is text as well, so the expected code relies on the
    // properties being checked first. The oversized case raises both header and output by 100, so
    // they agree and only the data falls short.
    const struct {
        const char* what;
        Bytes file;
        std::size_t size;
        int result;
    } cases[] = {
        {"shorter than a header", Bytes(packed.begin(), packed.begin() + 10), bytes.size(), kLzmaTooShort},
        {"a page's text", Bytes(page.begin(), page.end()), 0, kLzmaBadProperties},
        {"bad properties", badProperties, bytes.size(), kLzmaBadProperties},
        {"more literal bits than the tables hold", tooManyLiteralBits, bytes.size(), kLzmaBadProperties},
        {"the size left unknown, as xz streams", withSize(~std::uint64_t{0}), bytes.size(), kLzmaSizeUnknown},
        {"a size past the 256 MiB a page takes", withSize(300u << 20), bytes.size(), kLzmaSizeUnknown},
        {"an output of another size than the header's", packed, bytes.size() - 1, kLzmaWrongSize},
        {"cut in half", Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2)), bytes.size(), kLzmaEndsEarly},
        {"a size larger than what was packed", withSize(bytes.size() + 100), bytes.size() + 100, kLzmaEndsBeforeSize},
        {"a first byte that is not the range coder's", firstByte, bytes.size(), kLzmaFirstByte},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(Unpack(c.file, c.size, out), c.result) << c.what;
    }
    // Noise after a good header is refused, for one reason or another, but never unpacked.
    Bytes out;
    // Which code comes back depends on what the noise happens to decode to, so four are accepted;
    // kLzmaOk and the header's errors are not.
    const int noise = Unpack(noiseAfterHeader, bytes.size(), out);
    EXPECT_TRUE(noise == kLzmaEndsEarly || noise == kLzmaCopyBeforeStart || noise == kLzmaCopyPastEnd || noise == kLzmaEndsBeforeSize)
        << noise;
}
