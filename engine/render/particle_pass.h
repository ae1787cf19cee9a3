// Particles as camera-facing (or ground-flat) quads: soft dots and streaks, rings and tumbling paper.
// Ordinary ones join the scene's sprite batch; light-adding ones are drawn after it with additive
// blending; those marked to go over the HUD wait until the HUD is drawn.
#pragma once

#include "engine/core/math.h"
#include "engine/render/renderer_state.h"

namespace engine {
class ParticleSystem;
}

namespace engine::render {

// The view's axes in world space.
struct ViewAxes {
    Vector3 right, up, forward;
};

void QueueParticles(Renderer::State& s, const ParticleSystem& system, const ViewAxes& view);
// After the scene's sprites: draws the light-adding particles, keeps `viewProjection` for the over-HUD ones.
void FlushSceneParticles(Renderer::State& s, const Mat4& viewProjection);
// After the HUD: the particles that go over it, seen by the scene's camera.
void DrawParticlesOverUi(Renderer::State& s);

}  // namespace engine::render
