/*
 * Checks that, once registered, the three service components can be found by name in the shared
 * component registry and added to an object.
 */
#include "game/services/service_components.h"

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "game/services/attribution_connector.h"
#include "game/services/haptic.h"
#include "game/services/usage_analytics_starter.h"

namespace {

// Tests for null before calling add, so an unknown name fails the check without a crash; the
// pointer dynamic_cast gives null for a wrong type.
template <typename T>
bool AddsA(const char* name, engine::GameObject& object) {
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find(name);
    return type != nullptr && dynamic_cast<T*>(&type->add(object)) != nullptr;
}

TEST(ServiceComponents, SceneFilesCanNameThem) {
    RegisterServiceComponents();
    engine::World world;
    engine::GameObject& object = world.CreateGameObject("Services");
    EXPECT_TRUE(AddsA<Haptic>("Haptic", object));
    EXPECT_TRUE(AddsA<AttributionConnector>("AttributionConnector", object));
    EXPECT_TRUE(AddsA<UsageAnalyticsStarter>("UsageAnalyticsStarter", object));
}

}  // namespace
