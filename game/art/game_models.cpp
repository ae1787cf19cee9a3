/*
 * Turns each GameModel value into an engine model definition and hands back the shape the engine
 * gave for it. RegisterGameModels fills one process-wide table, indexed by the enum's value, and
 * GameShape reads it, filling it first if need be. The ball, the figure and the held ball have
 * build functions here that fetch the looks of the world they are drawn in. The other models go
 * through Sized, which reduces the renderer to scale, colour, texture offset and sway before
 * calling a plain builder.
 */
#include "game/art/game_models.h"

#include <array>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/graphics/model_registry.h"
#include "game/art/ball_model.h"
#include "game/art/court_models.h"
#include "game/art/looks.h"
#include "game/art/net_sway.h"
#include "game/art/road_models.h"
#include "game/art/roadside_scenery.h"
#include "game/art/runner_figure.h"

namespace {

using engine::ModelDefinition;
using engine::render::ModelInput;
using engine::render::ModelPlacement;
using engine::render::PartSink;

// In the enum's order, because GameModelName indexes it by value. The array's size is fixed, so a
// left-out last name would still compile, as an empty one.
constexpr std::array<std::string_view, kGameModelCount> kModelNames = {
    "Basketball", "Character", "Hoop", "Net",  "Backboard", "BasketPole",
    "VacuumMachine", "Belt",   "Rack", "OilPuddle", "Barrier", "HeldBall"};

struct Shapes {
    std::array<engine::MeshShape, kGameModelCount> shapes{};
    bool registered = false;
};

// The table is built on the first call, so it can be used from another file's static
// initialisation.
Shapes& RegisteredShapes() {
    static Shapes shapes;
    return shapes;
}

// A model sized by its object's scale, in the material's colour (the belt scrolls by its texture
// offset, the net gives by its NetSway).
engine::ModelBuilder Sized(SizedModelBuilder build) {
    // The builder's pointer is captured by value, since the lambda is called long after Sized has
    // returned.
    return [build](const ModelInput& input, PartSink& sink) {
        const engine::MeshRenderer& renderer = input.Renderer();
        SizedModelInput sized{input.Scale(), renderer.GetMaterial().color, renderer.GetMaterial().textureOffset, {}};
        // Looked up at each build, so the current offset is drawn; an object without a NetSway
        // keeps the default sway.
        if (const auto* sway = renderer.GetGameObject().GetComponent<NetSway>()) sized.sway = sway->Offset();
        build(sized, sink);
    };
}

const engine::Color kUntinted{1, 1, 1, 1};

void BuildCharacter(const ModelInput& input, PartSink& sink) {
    const engine::MeshRenderer& renderer = input.Renderer();
    // A copy, so that one figure's tint doesn't leak into the look shared by the whole run.
    RunnerLook look = ShownRunnerLook(renderer.GetWorld());
    // White means no tint here, so a white shirt has to come from the look and can't be asked for
    // through the material.
    if (renderer.GetMaterial().color != kUntinted) look.shirt = renderer.GetMaterial().color;
    BuildFigure(FigureFor(renderer.GetGameObject()), look, sink);
}

void BuildBasketball(const ModelInput& input, PartSink& sink) {
    sink.Add(BallPart(input.Shown(), input.Renderer().GetMaterial().color, ShownBallLook(input.Renderer().GetWorld())));
}

// The ball in the figure's hands: drawn where the parent figure's pose puts the hands, turned and sized
// by its own transform. Without a figure above it, it is an ordinary basketball.
void BuildHeldBall(const ModelInput& input, PartSink& sink) {
    const engine::MeshRenderer& renderer = input.Renderer();
    engine::render::Mat4 model = input.Shown();
    const engine::Transform& t = renderer.GetTransform();
    // Only the direct parent is checked, and it must be drawn with the Character shape. In all
    // other cases the model stays at the ball's own shown pose.
    if (const engine::Transform* parent = t.Parent()) {
        const auto* figure = parent->GetGameObject().GetComponent<engine::MeshRenderer>();
        if (figure && figure->Shape() == GameShape(GameModel::Character)) {
            const engine::render::Mat4 base = input.ShownOf(*parent);
            // The hands' point is in the figure's frame and base carries it out. Just that point
            // is taken from the figure: rotation and scale are the ball's own, and the order of
            // the product scales and turns the ball about its centre before moving it there.
            model = engine::render::Mat4::Translation(base.TransformPoint(HeldBallCentre(FigureFor(parent->GetGameObject())))) *
                    engine::render::Mat4::Rotation(t.Rotation()) * engine::render::Mat4::Scale(t.LossyScale());
        }
    }
    sink.Add(BallPart(model, renderer.GetMaterial().color, ShownBallLook(renderer.GetWorld())));
}

// Starts from the sized placement and lets the three special models override it. The build
// functions run later, when the model is drawn, so they may call GameShape although registration
// is still under way here.
ModelDefinition Definition(GameModel model) {
    ModelDefinition d;
    d.name = std::string(GameModelName(model));
    d.placement = ModelPlacement::Sized;
    switch (model) {
        case GameModel::Basketball:
            d.build = &BuildBasketball;
            d.placement = ModelPlacement::World;  // its one part is the object's own shown pose
            d.viewRadius = 0.51f;
            break;
        case GameModel::Character:
            d.build = &BuildCharacter;
            d.placement = ModelPlacement::Shown;
            d.viewCentre = {0, 0.9f, 0};
            d.viewRadius = 1.4f;  // around its middle, arms raised included
            d.standsOnOrigin = true;
            break;
        case GameModel::HeldBall:
            d.build = &BuildHeldBall;
            d.placement = ModelPlacement::World;
            d.viewRadius = 2.5f;  // drawn in the figure's hands, away from its own place
            break;
        // Each model that reaches this needs its own case in SizedBuilderOf: for the others that
        // returns nullptr, which Sized would wrap and then call.
        default: d.build = Sized(SizedBuilderOf(model)); break;
    }
    return d;
}

}  // namespace

SizedModelBuilder SizedBuilderOf(GameModel model) {
    switch (model) {
        case GameModel::Hoop: return &BuildHoop;
        case GameModel::Net: return &BuildNet;
        case GameModel::Backboard: return &BuildBackboard;
        case GameModel::BasketPole: return &BuildBasketPole;
        case GameModel::VacuumMachine: return &BuildVacuumMachine;
        case GameModel::Belt: return &BuildBelt;
        case GameModel::Rack: return &BuildRack;
        case GameModel::OilPuddle: return &BuildOilPuddle;
        case GameModel::Barrier: return &BuildBarrier;
        default: return nullptr;
    }
}

std::string_view GameModelName(GameModel model) {
    const int index = static_cast<int>(model);
    return index >= 0 && index < kGameModelCount ? kModelNames[static_cast<std::size_t>(index)] : std::string_view("?");
}

void RegisterGameModels() {
    // Once: a renderer may be compiling the surface kinds on another thread by a later call.
    if (RegisteredShapes().registered) return;
    RegisterBallSurfaces();
    Shapes& shapes = RegisteredShapes();
    // The index is both the enum value and the slot, which is what lets GameShape look a shape up
    // by casting.
    for (int i = 0; i < kGameModelCount; ++i)
        shapes.shapes[static_cast<std::size_t>(i)] = engine::RegisterModel(Definition(static_cast<GameModel>(i)));
    // Set last, once each slot holds its shape, because GameShape trusts the table as soon as this
    // is true.
    shapes.registered = true;
}

// A value outside the list falls back to slot 0, so 12 gives the Basketball's shape instead of
// reading past the array.
engine::MeshShape GameShape(GameModel model) {
    if (!RegisteredShapes().registered) RegisterGameModels();
    const int index = static_cast<int>(model);
    return RegisteredShapes().shapes[static_cast<std::size_t>(index >= 0 && index < kGameModelCount ? index : 0)];
}

void RegisterArtComponents() {
    engine::ComponentRegistry::Instance().Register<NetSway>("NetSway");
    engine::ComponentRegistry::Instance().Register<RoadsideScenery>("RoadsideScenery");
}
