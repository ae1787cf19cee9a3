// Surface kinds of the mesh shader: how a part's colour is worked on the surface before it is lit. The
// engine's own are the plain colour, lane stripes, bands (kerbs), the shadow blob and the sky; a game
// registers more by name at start-up, each a few lines of GLSL, before a renderer starts (it compiles one
// program per kind then). A registered kind keeps its id for the process's life; registering a name
// again replaces its text under the same id.
//
// A kind's text runs inside the fragment shader's main() and changes `vec4 color` (the part's colour).
// It may read vLocalNormal (the unit shape's normal), vUv, uAccent (the part's second colour),
// uTextureOffset, uTextureScale and call seam(distanceToLine, width), 1 on a line fading to 0 off it.
#pragma once

#include <string>
#include <string_view>

namespace engine::render {

using SurfaceKind = int;

inline constexpr SurfaceKind kPlainSurface = 0;
inline constexpr SurfaceKind kStripedSurface = 1;  // lane stripes along V, with edge lines
inline constexpr SurfaceKind kBandedSurface = 2;   // bands of the colour and white along V, one per unit
inline constexpr SurfaceKind kShadowBlobSurface = 3;
inline constexpr SurfaceKind kSkySurface = 4;
inline constexpr int kBuiltInSurfaceCount = 5;
inline constexpr int kMaxSurfaceKinds = 12;

struct SurfaceDefinition {
    std::string name;
    std::string shader;  // GLSL statements, see above
    // Solid parts are drawn kind by kind in rising order: small detailed things before the large
    // surfaces under them, which then skip the pixels already covered. The plain kind is 20.
    int drawOrder = 0;
};

// The kind's id; -1 (with an error logged) once kMaxSurfaceKinds are taken.
SurfaceKind RegisterSurface(SurfaceDefinition definition);
// -1 when no kind has the name.
SurfaceKind FindSurface(std::string_view name);
int SurfaceCount();
// The kind's definition (the built-in ones too); nullptr for an id that names none.
const SurfaceDefinition* SurfaceOf(SurfaceKind kind);

}  // namespace engine::render
