/*
 * Fills the engine's shared component registry with one name-to-type entry per service component.
 */
#include "game/services/service_components.h"

#include "engine/core/component_registry.h"
#include "game/services/attribution_connector.h"
#include "game/services/effect_cues.h"
#include "game/services/haptic.h"
#include "game/services/music_player.h"
#include "game/services/usage_analytics_starter.h"

void RegisterServiceComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // Scene files refer to these strings, so a renamed class must keep its string or existing
    // scenes lose the component.
    registry.Register<Haptic>("Haptic");
    registry.Register<AttributionConnector>("AttributionConnector");
    registry.Register<UsageAnalyticsStarter>("UsageAnalyticsStarter");
    registry.Register<EffectCues>("EffectCues");
    registry.Register<MusicPlayer>("MusicPlayer");
}
