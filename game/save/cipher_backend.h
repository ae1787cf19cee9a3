// What the save codec needs from a crypto library: libcrypto on the desktop (cipher_openssl.cpp), the
// page's JavaScript library in the browser (web_cipher.cpp). save_cipher.cpp builds the codec on these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cipher_backend {

inline constexpr std::size_t kBlockBytes = 8;  // Triple DES

// The whole input through two-key Triple DES (ECB, PKCS#7) under the MD5 of `passphrase`, in the
// direction `encrypt` says. Empty on any failure: `setupFailed` tells the library refusing to start
// apart from the data failing (the padding check of the last block when decrypting).
std::optional<std::string> RunTripleDes(std::string_view input, std::string_view passphrase, bool encrypt,
                                        bool& setupFailed);

std::string EncodeBase64(std::string_view bytes);
// `text` is already known to be well-formed Base64 with `padding` '=' at its end (0, 1 or 2).
std::optional<std::string> DecodeBase64(std::string_view text, std::size_t padding);

}  // namespace cipher_backend
