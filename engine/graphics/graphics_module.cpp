/*
 * Gives the two scene components their registry names and lists which of their members, and of the
 * material's, are reflected. Registration is a plain call, so it has to run before a component is
 * looked up by name. Each Reflect pairs a text name with a member pointer and, being a member
 * itself, can reach private fields.
 */
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/graphics/graphics.h"

namespace engine {

void RegisterGraphicsComponents() {
    ComponentRegistry::Instance().Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Instance().Register<Environment>("Environment");
}

void Material::Reflect(Fields<Material>& fields) {
    fields.Add("color", &Material::color);
    fields.Add("textureOffset", &Material::textureOffset);
    fields.Add("textureScale", &Material::textureScale);
    fields.Add("striped", &Material::striped);
    fields.Add("banded", &Material::banded);
}

void MeshRenderer::Reflect(Fields<MeshRenderer>& fields) {
    // The enum's names come from MeshShapeNames(), which grows as models register, so a model's
    // name is missing there until then.
    fields.Add("_shape", &MeshRenderer::_shape);
    fields.Add("_material", &MeshRenderer::_material);
    fields.Add("_castShadow", &MeshRenderer::_castShadow);
}

void Environment::Reflect(Fields<Environment>& fields) {
    fields.Add("_skyTop", &Environment::_skyTop);
    fields.Add("_horizon", &Environment::_horizon);
    fields.Add("_ambientSky", &Environment::_ambientSky);
    fields.Add("_ambientGround", &Environment::_ambientGround);
    fields.Add("_lightColor", &Environment::_lightColor);
    fields.Add("_fogStart", &Environment::_fogStart);
    fields.Add("_fogEnd", &Environment::_fogEnd);
}

}  // namespace engine
