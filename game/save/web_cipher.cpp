// The save codec's crypto in the browser build: MD5 and Triple DES from the page's crypto library
// (engine/platform/web_crypto.h), Base64 done here. The texts match the desktop build's byte for byte.
#include <algorithm>

#include "engine/platform/web_crypto.h"
#include "game/save/cipher_backend.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63; the caller has checked the alphabet.
unsigned int SymbolValue(char c) {
    // The three ranges follow the order of kAlphabet: 'A' is 0, 'a' is 26, '0' is 52.
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned int>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned int>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned int>(c - '0' + 52);
    // Whatever is not '+' counts as '/', which is why the alphabet must be checked beforehand.
    return c == '+' ? 62u : 63u;
}

}  // namespace

namespace cipher_backend {

// The key is the MD5 digest of the pass phrase. An empty result means failure, and setupFailed
// tells the caller whether the crypto could not be set up or the operation itself failed.
std::optional<std::string> RunTripleDes(std::string_view input, std::string_view passphrase, bool encrypt,
                                        bool& setupFailed) {
    setupFailed = false;
    std::optional<engine::web::Md5Digest> key = engine::web::Md5(passphrase);
    if (!key) {
        setupFailed = true;
        return std::nullopt;
    }
    engine::web::CipherFailure failure = engine::web::CipherFailure::None;
    std::optional<std::string> output = engine::web::TripleDesEcb(*key, input, encrypt, failure);
    // The digest is overwritten as soon as the cipher call is done with it, whether that call
    // succeeded or not.
    key->fill(0);
    setupFailed = failure == engine::web::CipherFailure::Setup;
    return output;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    // Four symbols for each started group of three bytes: 4 bytes need 4 * ((4 + 2) / 3) = 8.
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned int group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = (group << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // n bytes fill n + 1 symbols and '=' takes the rest. The single byte "M" (77) gives the
        // values 19 and 16, so the text is "TQ==".
        for (std::size_t j = 0; j < 4; ++j) text += j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 63] : '=';
    }
    return text;
}

// Expects a length that is a multiple of four, checked symbols, and padding equal to the number of
// trailing '=' signs.
std::optional<std::string> DecodeBase64(std::string_view text, std::size_t padding) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // Only the last group can be short; its '=' signs are never passed to SymbolValue.
        const std::size_t symbols = i + 4 == text.size() ? 4 - padding : 4;
        unsigned int group = 0;
        for (std::size_t j = 0; j < 4; ++j) group = (group << 6) | (j < symbols ? SymbolValue(text[i + j]) : 0u);
        // A group yields one byte fewer than its symbols: "TQ==" with padding 2 has two symbols
        // and gives back the one byte "M".
        for (std::size_t j = 0; j + 1 < symbols; ++j) bytes += static_cast<char>((group >> (16 - 8 * j)) & 0xff);
    }
    return bytes;
}

}  // namespace cipher_backend
