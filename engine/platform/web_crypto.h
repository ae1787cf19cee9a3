// The two ciphers' building blocks of the browser build, from the page's JavaScript crypto library
// (js-md5 and des.js, bundled into the page's script). Same results as libcrypto for the same bytes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine::web {

using Md5Digest = std::array<unsigned char, 16>;

// Empty only if the library fails.
std::optional<Md5Digest> Md5(std::string_view bytes);

enum class CipherFailure { None, Setup, Padding };

// Two-key Triple DES (K1 | K2, with K3 = K1), ECB, PKCS#7 padding, in the direction `encrypt` says.
// Empty with `failure` Setup when the library refuses to start, Padding when decrypting ends in a last
// block whose padding is wrong.
std::optional<std::string> TripleDesEcb(const Md5Digest& key, std::string_view input, bool encrypt,
                                        CipherFailure& failure);

}  // namespace engine::web
