#include "game/services/attribution_client.h"

#include <vector>

#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "game/services/api_key.h"

namespace {

constexpr std::string_view kAttributionService = "attribution";

// The shared clients live as long as the run's services, as a service's shared client lives as long as
// the application.
struct AttributionClients final : engine::Services::Part {
    std::vector<std::unique_ptr<AttributionClient>> list;
};

std::vector<std::unique_ptr<AttributionClient>>& SharedClients() {
    return engine::Services::Current().Of<AttributionClients>().list;
}

}  // namespace

// The members are initialized in declaration order, each from the one before; the check reads
// _apiKey because the parameter has already been moved from.
AttributionClient::AttributionClient(std::string apiKey)
    : _apiKey(std::move(apiKey)), _problem(CheckApiKey(_apiKey, kKeyLength)), _on(_problem == ApiKeyProblem::None) {}

AttributionClient::~AttributionClient() = default;

AttributionClient& AttributionClient::SharedInstance(std::string_view apiKey) {
    AttributionClient* client = nullptr;
    for (const auto& existing : SharedClients())
        if (existing->_apiKey == apiKey) client = existing.get();
    if (client == nullptr) {
        // The constructor is private, so std::make_unique could not call it.
        SharedClients().push_back(std::unique_ptr<AttributionClient>(new AttributionClient(std::string(apiKey))));
        client = SharedClients().back().get();
    }
    // Traced at every request, not only when a client is created.
    if (engine::Trace::Enabled())
        engine::Trace::Event("analytics")
            .Field("service", kAttributionService)
            .Field("call", "shared_instance")
            .Field("active", client->_on);
    return *client;
}

// An off client says why (once per run: WarnAboutApiKey) and traces every attempt.
void AttributionClient::Connect() {
    if (_on) ++_connections;
    if (engine::Trace::Enabled())
        engine::Trace::Event("analytics").Field("service", kAttributionService).Field("call", "connect").Field("active", _on);
    WarnAboutApiKey(kAttributionService, _problem, kKeyLength);
}
