// Our local layer of the attribution-analytics service: one shared client per key, which connects on
// request. It sends nothing anywhere; it records its calls as `analytics` trace events (service
// "attribution") and stays off, with a warning at each connect, when its key is not 32 upper-case
// letters and digits.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "game/services/api_key.h"

class AttributionClient {
public:
    static constexpr std::size_t kKeyLength = 32;

    // The shared client for `apiKey`, created at its first request.
    static AttributionClient& SharedInstance(std::string_view apiKey);

    void Connect();
    bool IsOn() const { return _on; }
    int Connections() const { return _connections; }

    ~AttributionClient();
    AttributionClient(const AttributionClient&) = delete;
    AttributionClient& operator=(const AttributionClient&) = delete;

private:
    explicit AttributionClient(std::string apiKey);

    std::string _apiKey;  // kept only to find the client again; never logged or traced
    ApiKeyProblem _problem;
    bool _on;
    int _connections = 0;
};
