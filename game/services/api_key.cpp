/*
 * Sorts a key into missing, malformed or well formed by its shape, and turns a bad verdict into a
 * log warning that is not repeated while its text stays in a list held by the current engine
 * services.
 */
#include "game/services/api_key.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"

ApiKeyProblem CheckApiKey(std::string_view key, std::size_t length) {
    // Tested before the length, so an empty key is Missing even when `length` is 0.
    if (key.empty()) return ApiKeyProblem::Missing;
    // With length 4, "AB12" passes, while "AB1" fails on size and "Ab12" on its 'b'.
    bool wellFormed = key.size() == length && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    return wellFormed ? ApiKeyProblem::None : ApiKeyProblem::Malformed;
}

namespace {

// The warnings already given in this run.
struct GivenWarnings final : engine::Services::Part {
    std::vector<std::string> list;
};

std::vector<std::string>& Warned() { return engine::Services::Current().Of<GivenWarnings>().list; }

}  // namespace

void WarnAboutApiKey(std::string_view serviceName, ApiKeyProblem problem, std::size_t length) {
    if (problem == ApiKeyProblem::None) return;
    std::string message(serviceName);
    message += problem == ApiKeyProblem::Missing ? " analytics key is not set" : " analytics key is malformed";
    message += " (expected " + std::to_string(length) + " upper-case letters and digits); the service stays off";
    // The key is a build setting: it will not have changed at the next level load.
    std::vector<std::string>& warned = Warned();
    // The whole text is compared, so one service can warn again if its problem or expected length
    // differs.
    if (std::find(warned.begin(), warned.end(), message) != warned.end()) return;
    warned.push_back(message);
    engine::LogWarning(message);
}

void ForgetApiKeyWarnings() { Warned().clear(); }
