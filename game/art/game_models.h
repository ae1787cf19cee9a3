// The game's models, registered into the engine's model registry by name at start-up; scene files name
// them in a MeshRenderer's `_shape` ("Basketball", "Hoop", ...). The engine draws what the builders
// compose (game/art/court_models.h, road_models.h, runner_figure.h, ball_model.cpp) and knows none of them.
#pragma once

#include <string_view>

#include "engine/graphics/graphics.h"
#include "game/art/model_kit.h"

enum class GameModel : int {
    Basketball, Character, Hoop, Net, Backboard, BasketPole, VacuumMachine, Belt, Rack, OilPuddle, Barrier, HeldBall
};
inline constexpr int kGameModelCount = 12;

// "Basketball", "Character", ...; "?" for a value outside the list.
std::string_view GameModelName(GameModel model);

// Registers every model and surface kind of the game, once for the process (a later call does nothing).
// A program calls it before its renderer begins and before any scene is read; GameShape calls it too,
// so a test world that never started the game draws them.
void RegisterGameModels();
engine::MeshShape GameShape(GameModel model);

// The builder of a model sized by its object's scale (the basket's and the road's); nullptr for the
// ball, the held ball and the figure, which are drawn at their object's own scale.
using SizedModelBuilder = void (*)(const SizedModelInput& input, engine::render::PartSink& sink);
SizedModelBuilder SizedBuilderOf(GameModel model);

// The game's own components of the art: the net's sway and the roadside scenery.
void RegisterArtComponents();
