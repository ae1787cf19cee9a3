#include "engine/scene/scene_loader.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/json_text.h"
#include "engine/core/quote.h"
#include "engine/core/text_file.h"

namespace engine {
namespace {

// Knows where in the file the loader is, so that every error names the file, the object path, the
// component and the field; keeps the first error and the references to bind once every object exists.
class SceneReader final : public FieldReader {
public:
    explicit SceneReader(std::string file) : _file(std::move(file)) {}

    void AtObject(std::string path) {
        _object = std::move(path);
        _component.clear();
        _fields.clear();
    }
    void AtComponent(std::string type) {
        _component = std::move(type);
        _fields.clear();
    }

    void Error(std::string message) override {
        if (_error.empty()) _error = Where() + ": " + message;
    }
    void DeferReference(std::string path, void* slot, BindReference bind) override {
        _references.push_back({std::move(path), slot, bind, Where()});
    }
    void PushField(std::string_view name) override { _fields.emplace_back(name); }
    void PopField() override { _fields.pop_back(); }

    bool Failed() const { return !_error.empty(); }
    // A step that failed without saying why still fails with a message.
    void EnsureError() { Error("could not be read"); }
    std::string TakeError() { return std::move(_error); }

    bool BindReferences(const World& world);

private:
    struct Reference {
        std::string path;
        void* slot;
        BindReference bind;
        std::string where;
    };

    std::string Where() const;

    std::string _file;
    std::string _object;
    std::string _component;
    std::vector<std::string> _fields;
    std::string _error;
    std::vector<Reference> _references;
};

std::string SceneReader::Where() const {
    std::string where = _file;
    if (!_object.empty()) where += ": object " + Quoted(_object);
    if (!_component.empty()) where += ", component " + Quoted(_component);
    if (!_fields.empty()) {
        std::string field;
        for (std::size_t i = 0; i < _fields.size(); ++i) {
            if (i > 0 && _fields[i].front() != '[') field += '.';
            field += _fields[i];
        }
        where += ", field " + Quoted(field);
    }
    return where;
}

bool HasComponentOfType(const GameObject& object, std::type_index type) {
    for (const auto& c : object.Components()) {
        const Component& component = *c;  // a plain reference: typeid of it has no side effects
        if (std::type_index(typeid(component)) == type) return true;
    }
    return false;
}

bool SceneReader::BindReferences(const World& world) {
    for (Reference& ref : _references) {
        std::string_view path = ref.path;
        std::string_view typeName;
        if (std::size_t colon = path.rfind(':'); colon != std::string_view::npos) {
            typeName = path.substr(colon + 1);
            path = path.substr(0, colon);
        }
        GameObject* target = path.empty() ? nullptr : world.FindByPath(path);
        std::string problem;
        if (!target) {
            problem = "no object at this path";
        } else if (!typeName.empty()) {
            const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
            if (!type) problem = "unknown component type " + Quoted(typeName);
            else if (!HasComponentOfType(*target, type->type)) problem = "the object has no " + std::string(typeName);
        }
        if (problem.empty()) problem = ref.bind(ref.slot, target);
        if (!problem.empty()) {
            _error = ref.where + ": reference " + Quoted(ref.path) + ": " + problem;
            return false;
        }
    }
    return true;
}

constexpr std::array kObjectKeys{"name", "tag", "layer", "active", "transform", "components", "children"};
constexpr std::array kTransformKeys{"position", "rotation", "scale"};
constexpr int kLayerCount = 32;

template <std::size_t N>
bool IsOneOf(const std::string& key, const std::array<const char*, N>& keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Builds the objects of one file; every root it creates is recorded at once so that a failure can
// take back exactly what was made.
class ObjectBuilder {
public:
    ObjectBuilder(World& world, SceneReader& reader) : _world(world), _reader(reader) {}

    bool LoadRoots(const Json& file);
    std::vector<GameObject*>& Roots() { return _roots; }

private:
    bool LoadObject(const Json& json, Transform* parent, const std::string& parentPath, std::size_t index);
    bool LoadTransform(const Json& json, Transform& transform);
    bool LoadComponent(const Json& json, GameObject& object, std::size_t index);

    template <typename T>
    bool ReadField(const Json& value, std::string_view key, T& out) {
        _reader.PushField(key);
        bool ok = FieldTraits<T>::Load(out, value, _reader);
        _reader.PopField();
        return ok;
    }
    bool Fail(std::string_view key, std::string message) {
        if (!key.empty()) _reader.PushField(key);
        _reader.Error(std::move(message));
        if (!key.empty()) _reader.PopField();
        return false;
    }

    World& _world;
    SceneReader& _reader;
    std::vector<GameObject*> _roots;
};

bool ObjectBuilder::LoadRoots(const Json& file) {
    if (!file.is_object()) return Fail({}, "expected an object with \"objects\", got " + JsonTypeName(file));
    for (const auto& [key, value] : file.items())
        if (key != "objects") return Fail(key, "unknown key");
    auto objects = file.find("objects");
    if (objects == file.end()) return Fail({}, "missing \"objects\"");
    if (!objects->is_array()) return Fail("objects", "expected an array, got " + JsonTypeName(*objects));
    for (std::size_t i = 0; i < objects->size(); ++i)
        if (!LoadObject((*objects)[i], nullptr, {}, i)) return false;
    return true;
}

bool ObjectBuilder::LoadObject(const Json& json, Transform* parent, const std::string& parentPath, std::size_t index) {
    _reader.AtObject(parentPath.empty() ? "objects[" + std::to_string(index) + "]"
                                        : parentPath + "/children[" + std::to_string(index) + "]");
    if (!json.is_object()) return Fail({}, "expected an object, got " + JsonTypeName(json));
    auto nameIt = json.find("name");
    if (nameIt == json.end()) return Fail({}, "missing \"name\"");
    std::string name;
    if (!ReadField(*nameIt, "name", name)) return false;
    if (name.find('/') != std::string::npos) return Fail("name", "a name may not contain '/'");
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    _reader.AtObject(path);
    for (const auto& [key, value] : json.items())
        if (!IsOneOf(key, kObjectKeys)) return Fail(key, "unknown key");

    GameObject& object = _world.CreateGameObject(name, parent);
    if (!parent) _roots.push_back(&object);

    if (auto it = json.find("tag"); it != json.end()) {
        std::string tag;
        if (!ReadField(*it, "tag", tag)) return false;
        object.Tag(std::move(tag));
    }
    if (auto it = json.find("layer"); it != json.end()) {
        int layer = 0;
        if (!ReadField(*it, "layer", layer)) return false;
        if (layer < 0 || layer >= kLayerCount) return Fail("layer", "expected a layer in 0..31, got " + std::to_string(layer));
        object.Layer(layer);
    }
    if (auto it = json.find("transform"); it != json.end()) {
        _reader.PushField("transform");
        bool ok = LoadTransform(*it, object.GetTransform());
        _reader.PopField();
        if (!ok) return false;
    }
    // Before any component exists, so that an inactive object wakes nothing.
    if (auto it = json.find("active"); it != json.end()) {
        bool active = true;
        if (!ReadField(*it, "active", active)) return false;
        object.SetActive(active);
    }
    if (auto it = json.find("components"); it != json.end()) {
        if (!it->is_array()) return Fail("components", "expected an array, got " + JsonTypeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!LoadComponent((*it)[i], object, i)) return false;
    }
    if (auto it = json.find("children"); it != json.end()) {
        if (!it->is_array()) return Fail("children", "expected an array, got " + JsonTypeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!LoadObject((*it)[i], &object.GetTransform(), path, i)) return false;
    }
    return true;
}

bool ObjectBuilder::LoadTransform(const Json& json, Transform& transform) {
    if (!json.is_object()) return Fail({}, "expected an object, got " + JsonTypeName(json));
    for (const auto& [key, value] : json.items())
        if (!IsOneOf(key, kTransformKeys)) return Fail(key, "unknown key");
    if (auto it = json.find("position"); it != json.end()) {
        Vector3 position;
        if (!ReadField(*it, "position", position)) return false;
        transform.LocalPosition(position);
    }
    if (auto it = json.find("rotation"); it != json.end()) {
        Quaternion rotation;
        if (!ReadField(*it, "rotation", rotation)) return false;
        transform.LocalRotation(rotation);
    }
    if (auto it = json.find("scale"); it != json.end()) {
        Vector3 scale = Vector3::One();
        if (!ReadField(*it, "scale", scale)) return false;
        transform.LocalScale(scale);
    }
    return true;
}

bool ObjectBuilder::LoadComponent(const Json& json, GameObject& object, std::size_t index) {
    _reader.AtComponent("components[" + std::to_string(index) + "]");
    if (!json.is_object()) return Fail({}, "expected an object, got " + JsonTypeName(json));
    auto typeIt = json.find("type");
    if (typeIt == json.end()) return Fail({}, "missing \"type\"");
    std::string typeName;
    if (!ReadField(*typeIt, "type", typeName)) return false;
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) return Fail("type", "unknown component type " + Quoted(typeName));
    _reader.AtComponent(typeName);

    bool enabled = true;
    if (auto it = json.find("enabled"); it != json.end())
        if (!ReadField(*it, "enabled", enabled)) return false;

    Component& component = type->add(object);
    // Before Awake: a component loaded disabled never sees OnEnable.
    component.Enabled(enabled);
    // Field declarations address the component through its Component base, as template copies do.
    return LoadFields(*type->fields, &component, json, _reader, {"type", "enabled"});
}

// Builds the objects of `file` in `world` and puts them to `check`; with `keep` false, or on an error,
// takes them back again before any of them woke. The error, or empty.
std::string BuildScene(World& world, const Json& file, std::string_view fileName, const SceneCheck& check, bool keep,
                       std::vector<GameObject*>& roots) {
    SceneReader reader{std::string(fileName)};
    ObjectBuilder builder(world, reader);
    world.BeginDeferAwake();
    bool ok = builder.LoadRoots(file) && reader.BindReferences(world);
    if (ok && check) {
        if (std::string problem = check(builder.Roots()); !problem.empty()) {
            reader.AtObject({});
            reader.Error(std::move(problem));
            ok = false;
        }
    }
    if (!ok || !keep) {
        // Nothing has woken yet, so the built objects go without a single callback.
        auto& built = builder.Roots();
        for (auto it = built.rbegin(); it != built.rend(); ++it) world.DiscardUnawakened(**it);
        built.clear();
    }
    std::string error;
    if (!ok) {
        reader.EnsureError();
        error = reader.TakeError();
    }
    world.EndDeferAwake();
    if (ok && keep) roots = std::move(builder.Roots());
    return error;
}

}  // namespace

SceneLoadResult LoadSceneText(World& world, std::string_view text, std::string_view fileName, const SceneCheck& check) {
    SceneLoadResult result;
    Json file;
    if (!detail::ParseJsonText(text, fileName, file, result.error)) return result;
    result.error = BuildScene(world, file, fileName, check, true, result.roots);
    return result;
}

std::string CheckSceneText(std::string_view text, std::string_view fileName, const SceneCheck& check) {
    std::string error;
    Json file;
    if (!detail::ParseJsonText(text, fileName, file, error)) return error;
    // A world of its own: nothing is added to the running one, not even for the moment of the check.
    World scratch;
    std::vector<GameObject*> roots;
    return BuildScene(scratch, file, fileName, check, false, roots);
}

SceneLoadResult LoadSceneFile(World& world, const std::filesystem::path& file, const SceneCheck& check) {
    SceneLoadResult result;
    std::string text;
    if (!ReadTextFile(file, kMaxSceneFileBytes, text, result.error)) return result;
    return LoadSceneText(world, text, file.string(), check);
}

void InstallSceneBuilder(World& world, std::vector<SceneEntry> scenes, std::filesystem::path contentDir,
                         SceneCheck gameSceneCheck) {
    InstallSceneBuilder(world, std::move(scenes), std::move(contentDir), std::move(gameSceneCheck), -1, {});
}

namespace {

// A scene file as last parsed, kept while the file keeps its size and modification time: every level
// load builds the same game scene, and reading and parsing it again cost more than building it.
struct ParsedSceneFile {
    bool valid = false;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    Json json;
};

SceneLoadResult LoadSceneFileKept(World& world, const std::filesystem::path& file, const SceneCheck& check,
                                  ParsedSceneFile& kept) {
    std::error_code timeError, sizeError;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, timeError);
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    const bool known = !timeError && !sizeError;
    SceneLoadResult result;
    if (!(known && kept.valid && kept.modified == modified && kept.size == size)) {
        kept.valid = false;
        std::string text;
        if (!ReadTextFile(file, kMaxSceneFileBytes, text, result.error)) return result;
        if (!detail::ParseJsonText(text, file.string(), kept.json, result.error)) return result;
        kept = {known, modified, size, std::move(kept.json)};
    }
    result.error = BuildScene(world, kept.json, file.string(), check, true, result.roots);
    return result;
}

}  // namespace

void InstallSceneBuilder(World& world, std::vector<SceneEntry> scenes, std::filesystem::path contentDir,
                         SceneCheck gameSceneCheck, int stagedIndex, std::string stagedText) {
    std::vector<std::string> names;
    names.reserve(scenes.size());
    for (const SceneEntry& entry : scenes) names.push_back(entry.name);
    std::vector<ParsedSceneFile> parsed(scenes.size());
    world.SetSceneBuilder(
        [scenes = std::move(scenes), contentDir = std::move(contentDir), gameSceneCheck = std::move(gameSceneCheck),
         stagedIndex, stagedText = std::move(stagedText), parsed = std::move(parsed)](World& target, int buildIndex) mutable {
            const SceneEntry& entry = scenes[static_cast<std::size_t>(buildIndex)];
            const std::filesystem::path file = contentDir / entry.file;
            const SceneCheck& check = buildIndex == 0 ? gameSceneCheck : SceneCheck{};
            SceneLoadResult result;
            if (buildIndex == stagedIndex) {
                stagedIndex = -1;
                result = LoadSceneText(target, std::exchange(stagedText, {}), file.string(), check);
            } else {
                result = LoadSceneFileKept(target, file, check, parsed[static_cast<std::size_t>(buildIndex)]);
            }
            if (!result) LogError(result.error);
            return result.Ok();
        },
        std::move(names));
}

}  // namespace engine
