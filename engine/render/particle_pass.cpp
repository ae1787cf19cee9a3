/*
 * Turns live particles into quads and draws the two groups that need a pass of their own.
 * QueueParticles runs while the scene's objects are walked: it picks one batch for a whole system,
 * then sizes and turns a quad for each particle by the system's look. The scene pass flushes the
 * ordinary batch itself and then calls FlushSceneParticles for the light-adding one.
 * DrawParticlesOverUi comes later in the frame and relies on the matrix that FlushSceneParticles
 * left in the state.
 */
#include "engine/render/particle_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/fx.h"
#include "engine/render/shaders.h"

namespace engine::render {
namespace {

// The two half-axes of a quad centred on the particle.
struct QuadAxes {
    Vector3 across, along;
};

// The corners go round the outline, starting at minus both axes; the quad spans twice each
// half-axis.
void PutQuad(SpriteBatch& batch, Vector3 centre, QuadAxes q, Color color, int kind) {
    const Vector3 corners[4] = {centre - q.across - q.along, centre + q.across - q.along, centre + q.across + q.along,
                                centre - q.across + q.along};
    batch.Quad(corners, 0, 0, 1, 1, color, kind);
}

// Stretched along the flight as seen on screen, so a fast spark reads as a line.
QuadAxes StreakAxes(const Particle& p, const ViewAxes& view, float seconds, Vector3& centre) {
    const float half = p.size * 0.5f;
    const float x = Vector3::Dot(p.velocity, view.right), y = Vector3::Dot(p.velocity, view.up);
    const float speed = std::sqrt(x * x + y * y);
    const float length = speed * seconds;
    // Too slow or too short to stretch: a plain square. This also keeps the divisions by speed
    // below away from zero.
    if (speed < 1e-4f || length <= p.size) return {view.right * half, view.up * half};
    const Vector3 way = (view.right * x + view.up * y) * (1.0f / speed);
    const Vector3 side = view.up * (x / speed) - view.right * (y / speed);
    // With size 0.1, speed 10 and 0.05 seconds the length is 0.5: the centre moves back 0.2 and
    // the half-length is 0.25, so the head ends 0.05 ahead of the particle, where a plain dot's
    // edge would be.
    centre = centre - way * (length * 0.5f - half);  // the head leads, the tail trails behind
    return {side * half, way * (length * 0.5f)};
}

// A paper square turning in the view's plane and flipping over: its width swings with the flip.
QuadAxes ConfettiAxes(const Particle& p, Vector3 right, Vector3 up, float& flip) {
    // startSize shifts the phase, so pieces of different sizes flip out of step.
    flip = std::fabs(std::cos(p.rotation * 1.7f + p.startSize * 13.0f));
    const float c = std::cos(p.rotation), s = std::sin(p.rotation);
    const Vector3 a = right * c + up * s, b = up * c - right * s;
    // The width stops at 0.12 of its full value, so an edge-on piece does not vanish.
    return {a * (p.size * 0.5f * std::max(flip, 0.12f)), b * (p.size * 0.32f)};
}

}  // namespace

void QueueParticles(Renderer::State& s, const ParticleSystem& system, const ViewAxes& view) {
    if (system.ParticleCount() == 0) return;
    // Over-UI is tested first: a system that is also additive goes there and gets ordinary
    // blending.
    SpriteBatch& batch = system.OverUi() ? s.overUiSprites : system.Additive() ? s.glowSprites : s.sprites;
    const Vector3 origin = system.SimulationOrigin() - view.forward * system.NearerBy();
    // Flat particles lie in the ground plane, their "up" along the world's forward.
    const Vector3 right = system.Flat() ? Vector3{1, 0, 0} : view.right;
    const Vector3 up = system.Flat() ? Vector3{0, 0, 1} : view.up;
    for (const Particle& p : system.Particles()) {
        Vector3 centre = origin + p.position;
        Color color = p.color;
        const float half = p.size * 0.5f;
        switch (system.Look()) {
            case ParticleLook::Dot: PutQuad(batch, centre, {right * half, up * half}, color, kSoftDot); break;
            case ParticleLook::Streak: {
                // Needs its own statement before PutQuad, because it may move `centre`.
                const QuadAxes q = StreakAxes(p, view, system.StreakSeconds(), centre);
                PutQuad(batch, centre, q, color, kSoftDot);
                break;
            }
            case ParticleLook::Ring: PutQuad(batch, centre, {right * half, up * half}, color, kRing); break;
            case ParticleLook::Confetti: {
                float flip = 1;
                const QuadAxes q = ConfettiAxes(p, right, up, flip);
                const float shade = 0.6f + 0.4f * flip;  // the paper darkens as it turns edge-on
                color.r *= shade;
                color.g *= shade;
                color.b *= shade;
                PutQuad(batch, centre, q, color, kFlat);
                break;
            }
        }
        ++s.stats.particles;
    }
}

void FlushSceneParticles(Renderer::State& s, const Mat4& viewProjection) {
    // Saved before the early return, since over-HUD particles need it even when nothing glows.
    s.overUiViewProjection = viewProjection;
    if (s.glowSprites.Empty()) return;
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    s.glowSprites.Flush(s.spriteProgram, viewProjection, s.font.Texture());
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

void DrawParticlesOverUi(Renderer::State& s) {
    if (s.overUiSprites.Empty()) return;
    // The scene's depth values would otherwise hide particles meant to lie over the HUD.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    s.overUiSprites.Flush(s.spriteProgram, s.overUiViewProjection, s.font.Texture());
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render
