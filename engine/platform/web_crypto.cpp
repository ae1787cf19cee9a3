/*
 * Runs MD5 and Triple DES in the page's JavaScript, through two C functions that fill buffers
 * allocated here and return 0 on success. An MD5 digest has the type TripleDesEcb takes as its
 * key, so one result can feed the other.
 */
#include "engine/platform/web_crypto.h"

#include <cstddef>

// In web/glue/library_hoopstack.js.
extern "C" {
int hoopstack_md5(const unsigned char* bytes, std::size_t length, unsigned char* digest);
int hoopstack_des_ede(const unsigned char* key, const unsigned char* input, std::size_t length, int encrypt,
                      unsigned char* output, std::size_t* outputLength);
}

namespace engine::web {
namespace {

constexpr std::size_t kBlockBytes = 8;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::optional<Md5Digest> Md5(std::string_view bytes) {
    Md5Digest digest{};
    if (hoopstack_md5(Bytes(bytes), bytes.size(), digest.data()) != 0) return std::nullopt;
    return digest;
}

std::optional<std::string> TripleDesEcb(const Md5Digest& key, std::string_view input, bool encrypt,
                                        CipherFailure& failure) {
    failure = CipherFailure::None;
    // Padding adds at most one block; decryption only shrinks.
    std::string output(input.size() + kBlockBytes, '\0');
    std::size_t written = 0;
    const int result = hoopstack_des_ede(key.data(), Bytes(input), input.size(), encrypt ? 1 : 0,
                                         reinterpret_cast<unsigned char*>(output.data()), &written);
    // A reported length beyond the buffer counts as a Setup failure, since resize would otherwise
    // pad the result with zero bytes.
    if (result != 0 || written > output.size()) {
        failure = result == 2 ? CipherFailure::Padding : CipherFailure::Setup;
        return std::nullopt;
    }
    // Encrypting 5 bytes allocates 13 and keeps 8, the one padded block.
    output.resize(written);
    return output;
}

}  // namespace engine::web
