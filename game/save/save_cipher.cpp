// The save codec on top of a crypto library (cipher_backend.h): the strict Base64 rules, the block
// length check and the error texts are the same in every build.
#include "game/save/save_cipher.h"

#include <cstdlib>

#include "game/build_settings.h"
#include "game/save/cipher_backend.h"

namespace {

void SetError(std::string* error, const char* reason) {
    if (error) *error = reason;
}

bool IsBase64Symbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string ResolveSavePassphrase() {
    const char* fromEnvironment = std::getenv("HOOPSTACK_SAVE_PASSPHRASE");
    // A variable that is set but empty counts as unset.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return build_settings::kSavePassphrase;
}

std::string EncodeBase64(std::string_view bytes) { return cipher_backend::EncodeBase64(bytes); }

bool DecodeBase64Strict(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    if (text.empty()) {
        out.clear();
        return true;
    }
    // "QUJD" gives 0, "QUI=" gives 1 and "QQ==" gives 2. The length checks above guarantee at
    // least four characters, so looking at the last two stays in range.
    const std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    // Covers everything before the padding, so an '=' further forward, as in "Q===", is refused.
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Symbol(text[i])) return false;
    // "QR==" decodes to the same byte as "QQ==", but encoding that byte again gives "QQ==", so the
    // comparison below turns it down.
    std::optional<std::string> bytes = cipher_backend::DecodeBase64(text, padding);
    // Non-zero bits after the last byte would let two texts decode alike; only the canonical one counts.
    if (!bytes || EncodeBase64(*bytes) != text) return false;
    out = std::move(*bytes);
    return true;
}

std::optional<std::string> EncryptSaveText(std::string_view text, std::string_view passphrase) {
    bool setupFailed = false;
    std::optional<std::string> cipherText = cipher_backend::RunTripleDes(text, passphrase, true, setupFailed);
    if (!cipherText) return std::nullopt;
    return EncodeBase64(*cipherText);
}

std::optional<std::string> DecryptSaveText(std::string_view text, std::string_view passphrase, std::string* error) {
    std::string cipherText;
    if (!DecodeBase64Strict(text, cipherText)) {
        SetError(error, "not valid Base64");
        return std::nullopt;
    }
    // Empty text counts as valid Base64, so it is stopped here. With the length settled first, a
    // backend failure is left to mean setup or padding, as the messages below assume.
    if (cipherText.empty() || cipherText.size() % cipher_backend::kBlockBytes != 0) {
        SetError(error, "cipher text length is not a positive multiple of 8 bytes");
        return std::nullopt;
    }
    bool setupFailed = false;
    std::optional<std::string> plain = cipher_backend::RunTripleDes(cipherText, passphrase, false, setupFailed);
    if (!plain) {
        SetError(error, setupFailed ? "the crypto library could not set up Triple DES"
                                    : "padding check failed (wrong pass phrase or damaged text)");
    }
    // A wrong key can by chance leave bytes that look like padding, roughly once in 256 tries, so
    // a result does not prove the pass phrase right; callers still have to check that it is JSON.
    return plain;
}
