// The save codec, callable from the page's scripts: lets a player's tools (and the browser test) check
// stored texts against the desktop build's. Bytes that need not be text travel as hex.
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "game/save/helper.h"
#include "game/save/save_cipher.h"

namespace {

std::string& Reply() {
    static std::string text;
    return text;
}

const char* Answer(const nlohmann::json& json) {
    Reply() = json.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    return Reply().c_str();
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string FromHex(const char* hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2) bytes += static_cast<char>(nibble(p[0]) << 4 | nibble(p[1]));
    return bytes;
}

}  // namespace

// {"ok":true,"text":"<Base64>"} for the UTF-8 text given in hex.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopstack_save_encrypt(const char* plainHex) {
    std::optional<std::string> text = Helper::Encrypt(FromHex(plainHex));
    if (!text) return Answer({{"ok", false}});
    return Answer({{"ok", true}, {"text", *text}});
}

// {"ok":true,"hex":"<plain bytes>"} or {"ok":false,"error":"<why>"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopstack_save_decrypt(const char* text) {
    std::string error;
    std::optional<std::string> plain = Helper::Decrypt(text, &error);
    if (!plain) return Answer({{"ok", false}, {"error", error}});
    return Answer({{"ok", true}, {"hex", Hex(*plain)}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopstack_base64_decode(const char* text) {
    std::string bytes;
    if (!DecodeBase64Strict(text, bytes)) return Answer({{"ok", false}});
    return Answer({{"ok", true}, {"hex", Hex(bytes)}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopstack_base64_encode(const char* hex) {
    return Answer({{"ok", true}, {"text", EncodeBase64(FromHex(hex))}});
}
