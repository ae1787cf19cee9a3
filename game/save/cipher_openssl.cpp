// The save codec's crypto on the desktop: MD5, Triple DES and Base64 from libcrypto. Every call derives
// the key and builds its cipher afresh; each OpenSSL object is owned by a unique_ptr so that it is
// released on every path out.
#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

#include "game/save/cipher_backend.h"

namespace {

struct OpenSslFree {
    void operator()(EVP_MD* p) const { EVP_MD_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, OpenSslFree>;

constexpr int kKeyBytes = 16;  // K1 | K2, with K3 = K1

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::optional<std::array<unsigned char, kKeyBytes>> DeriveKey(std::string_view passphrase) {
    Owned<EVP_MD> md(EVP_MD_fetch(nullptr, "MD5", nullptr));
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    std::array<unsigned char, kKeyBytes> key{};
    unsigned int length = 0;
    if (!md || !ctx || EVP_MD_get_size(md.get()) != kKeyBytes || EVP_DigestInit_ex(ctx.get(), md.get(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), passphrase.data(), passphrase.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), key.data(), &length) != 1 || length != kKeyBytes) {
        return std::nullopt;
    }
    return key;
}

}  // namespace

namespace cipher_backend {

std::optional<std::string> RunTripleDes(std::string_view input, std::string_view passphrase, bool encrypt,
                                        bool& setupFailed) {
    setupFailed = false;
    std::optional<std::array<unsigned char, kKeyBytes>> key = DeriveKey(passphrase);
    Owned<EVP_CIPHER> cipher(EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr));
    Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!key || !cipher || !ctx || EVP_CIPHER_get_key_length(cipher.get()) != kKeyBytes ||
        EVP_CipherInit_ex2(ctx.get(), cipher.get(), key->data(), nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 1) != 1) {
        if (key) OPENSSL_cleanse(key->data(), key->size());
        ERR_clear_error();
        setupFailed = true;
        return std::nullopt;
    }
    std::string output(input.size() + kBlockBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    const bool ok = EVP_CipherUpdate(ctx.get(), out, &written, Bytes(input), static_cast<int>(input.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) == 1;
    OPENSSL_cleanse(key->data(), key->size());
    if (!ok) {
        ERR_clear_error();
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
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
