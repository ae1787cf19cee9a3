// Connects the attribution service before the first frame and again each time the application comes
// back from the background.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class AttributionConnector final : public engine::Component {
public:
    // The key from the build settings.
    AttributionConnector();
    // Another key (tests, tools); it is never logged or traced.
    explicit AttributionConnector(std::string attributionApiKey);

    void ConnectAttribution();

    void OnApplicationPause(bool paused) override;

    // No scene fields: the key is configuration, not scene content.
    static void Reflect(engine::Fields<AttributionConnector>& /*fields*/) {}

protected:
    void Start() override;

private:
    std::string _attributionApiKey;
};
