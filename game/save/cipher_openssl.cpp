// The save codec's crypto on the desktop: MD5, Triple DES and Base64 from libcrypto, through its
// block-level functions. EVP gives the same bytes, but its first call in a process reads OpenSSL's
// configuration and builds the default provider's algorithm tables, about 2 ms of every start-up spent
// on one record; these functions start at once. OpenSSL 3 marks them deprecated in favour of EVP.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include "game/save/cipher_backend.h"

namespace {

constexpr std::size_t kKeyBytes = 16;  // K1 | K2, with K3 = K1
static_assert(kKeyBytes == MD5_DIGEST_LENGTH);

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The two key schedules, wiped when they go.
struct TripleDesKeys {
    explicit TripleDesKeys(std::string_view passphrase) {
        unsigned char key[kKeyBytes];
        MD5(Bytes(passphrase), passphrase.size(), key);
        // As EVP's DES-EDE: the parity bits are not checked.
        DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key), &first);
        DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key + 8), &second);
        OPENSSL_cleanse(key, sizeof key);
    }
    ~TripleDesKeys() {
        OPENSSL_cleanse(&first, sizeof first);
        OPENSSL_cleanse(&second, sizeof second);
    }
    TripleDesKeys(const TripleDesKeys&) = delete;
    TripleDesKeys& operator=(const TripleDesKeys&) = delete;

    DES_key_schedule first;
    DES_key_schedule second;
};

// The PKCS#7 pad's length at the end of decrypted `text`, or 0 when the pad is not one.
std::size_t PadLength(const std::string& text) {
    const auto pad = static_cast<unsigned char>(text.back());
    if (pad == 0 || pad > cipher_backend::kBlockBytes) return 0;
    for (std::size_t i = text.size() - pad; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) != pad) return 0;
    return pad;
}

}  // namespace

namespace cipher_backend {

std::optional<std::string> RunTripleDes(std::string_view input, std::string_view passphrase, bool encrypt,
                                        bool& setupFailed) {
    // Nothing here can fail to start.
    setupFailed = false;
    if (!encrypt && (input.empty() || input.size() % kBlockBytes != 0)) return std::nullopt;
    // The text padded to whole blocks: a whole block of pad when it fits exactly.
    const std::size_t pad = encrypt ? kBlockBytes - input.size() % kBlockBytes : 0;
    std::string text(input.size() + pad, static_cast<char>(pad));
    input.copy(text.data(), input.size());

    TripleDesKeys keys(passphrase);
    for (std::size_t at = 0; at < text.size(); at += kBlockBytes) {
        auto* block = reinterpret_cast<DES_cblock*>(text.data() + at);
        DES_ecb3_encrypt(block, block, &keys.first, &keys.second, &keys.first, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    }
    if (encrypt) return text;
    const std::size_t padRead = PadLength(text);
    if (padRead == 0) return std::nullopt;
    text.erase(text.size() - padRead);
    return text;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), Bytes(bytes), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text, std::size_t padding) {
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), Bytes(text),
                                       static_cast<int>(text.size()));
    if (length < 0 || static_cast<std::size_t>(length) != bytes.size()) return std::nullopt;
    bytes.resize(bytes.size() - padding);  // the decoder counts the padding as zero bytes
    return bytes;
}

}  // namespace cipher_backend
