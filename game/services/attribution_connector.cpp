/*
 * Looks the client up by key at every connect instead of holding a reference, so connectors with
 * the same key share one client and its connection count.
 */
#include "game/services/attribution_connector.h"

#include "game/build_settings.h"
#include "game/services/attribution_client.h"

AttributionConnector::AttributionConnector() : _attributionApiKey(build_settings::kAttributionApiKey) {}

AttributionConnector::AttributionConnector(std::string attributionApiKey)
    : _attributionApiKey(std::move(attributionApiKey)) {}

void AttributionConnector::ConnectAttribution() { AttributionClient::SharedInstance(_attributionApiKey).Connect(); }

void AttributionConnector::Start() { ConnectAttribution(); }

void AttributionConnector::OnApplicationPause(bool paused) {
    // Going to the background does nothing; only the return connects.
    if (!paused) ConnectAttribution();
}
