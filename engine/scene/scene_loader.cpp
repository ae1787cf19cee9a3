#include "engine/scene/scene_loader.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/deferred_children.h"
#include "engine/core/json_doc.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/text_file.h"

namespace engine {
namespace {

// Knows where in the file the loader is, so that every error names the file, the object path, the
// component and the field; keeps the first error and the references to bind once every object exists.
// Its strings are reused from object to object: a load that goes well builds no message at all.
class SceneReader final : public FieldReader {
public:
    explicit SceneReader(std::string file) : _file(std::move(file)) {}

    void AtObject(std::string_view path) {
        _object.assign(path);
        _component.clear();
        ClearFields();
    }
    void AtComponent(std::string_view type) {
        _component.assign(type);
        ClearFields();
    }

    void Error(std::string message) override {
        if (_error.empty()) _error = Where(_object, _component, _field) + ": " + message;
    }
    void DeferReference(std::string_view path, void* slot, BindReference bind) override {
        // The place goes into one shared buffer, to be worded only if the reference fails.
        const auto at = static_cast<std::uint32_t>(_places.size());
        _places += _object;
        _places += _component;
        _places += _field;
        _references.push_back({path, slot, bind, at, static_cast<std::uint32_t>(_object.size()),
                               static_cast<std::uint32_t>(_component.size()), static_cast<std::uint32_t>(_field.size())});
    }
    void PushField(std::string_view name) override {
        const bool first = _fieldEnds.empty();
        _fieldEnds.push_back(_field.size());
        if (!first && !name.starts_with('[')) _field += '.';
        _field += name;
    }
    void PopField() override {
        _field.resize(_fieldEnds.back());
        _fieldEnds.pop_back();
    }

    bool Failed() const { return !_error.empty(); }
    const std::string& File() const { return _file; }
    // A step that failed without saying why still fails with a message.
    void EnsureError() { Error("could not be read"); }
    std::string TakeError() { return std::move(_error); }

    bool BindReferences(const World& world);

private:
    struct Reference {
        std::string_view path;
        void* slot;
        BindReference bind;
        std::uint32_t place;  // in _places: the object path, the component and the field, one after the other
        std::uint32_t objectLength, componentLength, fieldLength;
    };

    void ClearFields() {
        _field.clear();
        _fieldEnds.clear();
    }
    std::string Where(std::string_view object, std::string_view component, std::string_view field) const;

    std::string _file;
    std::string _object;
    std::string _component;
    std::string _field;
    std::vector<std::size_t> _fieldEnds;
    std::string _error;
    std::vector<Reference> _references;
    std::string _places;
};

std::string SceneReader::Where(std::string_view object, std::string_view component, std::string_view field) const {
    std::string where = _file;
    if (!object.empty()) where += ": object " + Quoted(object);
    if (!component.empty()) where += ", component " + Quoted(component);
    if (!field.empty()) where += ", field " + Quoted(field);
    return where;
}

bool HasComponentOfType(const GameObject& object, std::type_index type) {
    for (const auto& c : object.Components()) {
        const Component& component = *c;  // a plain reference: typeid of it has no side effects
        if (std::type_index(typeid(component)) == type) return true;
    }
    return false;
}

// World::FindByPath for many paths at once: the live roots listed once instead of a walk over every
// object per path, and a path asked for again answered from memory. Nothing changes in the world
// while references are bound, so the answers are the world's own.
class PathFinder {
public:
    explicit PathFinder(const World& world) {
        for (const auto& o : world.Objects())
            if (!o->IsDestroyed() && !o->GetTransform().Parent()) _roots.push_back(o.get());
    }

    GameObject* Find(std::string_view path) {
        auto [it, added] = _found.try_emplace(path, nullptr);
        if (added) it->second = Search(path);
        return it->second;
    }

private:
    GameObject* Search(std::string_view path) const {
        const std::size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        for (GameObject* root : _roots) {
            if (root->Name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
        }
        return nullptr;
    }

    std::vector<GameObject*> _roots;
    std::unordered_map<std::string_view, GameObject*> _found;
};

bool SceneReader::BindReferences(const World& world) {
    PathFinder finder(world);
    for (const Reference& ref : _references) {
        std::string_view path = ref.path;
        std::string_view typeName;
        if (std::size_t colon = path.rfind(':'); colon != std::string_view::npos) {
            typeName = path.substr(colon + 1);
            path = path.substr(0, colon);
        }
        GameObject* target = path.empty() ? nullptr : finder.Find(path);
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
            const std::string_view places = _places;
            const std::string_view object = places.substr(ref.place, ref.objectLength);
            const std::string_view component = places.substr(ref.place + ref.objectLength, ref.componentLength);
            const std::string_view field = places.substr(ref.place + ref.objectLength + ref.componentLength, ref.fieldLength);
            _error = Where(object, component, field) + ": reference " + Quoted(ref.path) + ": " + problem;
            return false;
        }
    }
    return true;
}

// The keys an object may have ("name", "tag", "layer", "active", "transform", "components", "children").
enum ObjectKey { kName, kTag, kLayer, kActive, kTransform, kComponents, kChildren, kObjectKeyCount };
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "rotation", "scale"};
constexpr int kLayerCount = 32;

template <std::size_t N>
int IndexOf(std::string_view key, const std::array<std::string_view, N>& keys) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == keys[i]) return static_cast<int>(i);
    return -1;
}

// An object's key, or -1 for one it may not have: each has a length of its own, so one comparison of a
// known length decides.
int ObjectKeyOf(std::string_view key) {
    auto is = [key](const char* name, std::size_t length) { return std::memcmp(key.data(), name, length) == 0; };
    switch (key.size()) {
        case 4: return is("name", 4) ? kName : -1;
        case 3: return is("tag", 3) ? kTag : -1;
        case 5: return is("layer", 5) ? kLayer : -1;
        case 6: return is("active", 6) ? kActive : -1;
        case 9: return is("transform", 9) ? kTransform : -1;
        case 10: return is("components", 10) ? kComponents : -1;
        case 8: return is("children", 8) ? kChildren : -1;
        default: return -1;
    }
}

// "objects[3]" or "<parent>/children[3]": an object's place before its name is known.
void AppendIndexed(std::string& out, std::string_view list, std::size_t index) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    out += list;
    out += '[';
    out.append(digits, static_cast<std::size_t>(end - digits));
    out += ']';
}

// How many objects and components a list of children holds, all the way down.
void CountSubtrees(JsonView children, std::size_t& objects, std::size_t& components) {
    for (std::size_t i = 0; i < children.Size(); ++i) {
        const JsonView object = children.Item(i);
        if (!object.IsObject()) continue;
        ++objects;
        JsonView value;
        if (object.Find("components", value) && value.IsArray()) components += value.Size();
        if (object.Find("children", value) && value.IsArray()) CountSubtrees(value, objects, components);
    }
}

// Builds the objects of one file; every root it creates is recorded at once so that a failure can
// take back exactly what was made. Given the document to keep, it leaves the children of objects that
// start inactive in the hierarchy to be built when first needed (a file that has loaded once, so that
// what it defers is known to load).
class ObjectBuilder {
public:
    ObjectBuilder(World& world, SceneReader& reader, std::shared_ptr<const JsonDoc> deferFrom = nullptr)
        : _world(world), _reader(reader), _deferFrom(std::move(deferFrom)) {}

    bool LoadRoots(JsonView file);
    // The children of `parent`, whose path is `parentPath`; they are recorded as the roots are.
    bool LoadChildren(JsonView children, GameObject& parent, std::string_view parentPath);
    std::vector<GameObject*>& Roots() { return _roots; }

private:
    void Defer(GameObject& object, JsonView children);
    bool LoadObject(JsonView json, Transform* parent, std::size_t index);
    bool LoadTransform(JsonView json, Transform& transform);
    bool LoadComponent(JsonView json, GameObject& object, std::size_t index);
    const ComponentType* FindType(std::string_view name);

    template <typename T>
    bool ReadField(JsonView value, std::string_view key, T& out) {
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
    std::shared_ptr<const JsonDoc> _deferFrom;
    GameObject* _parent = nullptr;  // what LoadChildren builds under
    std::vector<GameObject*> _roots;
    // The path of the object being loaded ("Runner/Stack"), grown and cut back as the walk goes.
    std::string _path;
    std::string _place;
    // Component types by the names this file uses, each looked up in the registry once.
    std::unordered_map<std::string_view, const ComponentType*> _types;
};

bool ObjectBuilder::LoadRoots(JsonView file) {
    if (!file.IsObject()) return Fail({}, "expected an object with \"objects\", got " + JsonTypeName(file));
    for (std::size_t i = 0; i < file.Size(); ++i)
        if (file.KeyAt(i) != "objects") return Fail(file.KeyAt(i), "unknown key");
    JsonView objects;
    if (!file.Find("objects", objects)) return Fail({}, "missing \"objects\"");
    if (!objects.IsArray()) return Fail("objects", "expected an array, got " + JsonTypeName(objects));
    for (std::size_t i = 0; i < objects.Size(); ++i)
        if (!LoadObject(objects.Item(i), nullptr, i)) return false;
    return true;
}

bool ObjectBuilder::LoadObject(JsonView json, Transform* parent, std::size_t index) {
    const std::size_t parentLength = _path.size();
    _place.assign(_path);
    AppendIndexed(_place, _path.empty() ? "objects" : "/children", index);
    _reader.AtObject(_place);
    if (!json.IsObject()) return Fail({}, "expected an object, got " + JsonTypeName(json));
    // One pass over the members (in key order): each known one in its slot, the first unknown one kept
    // to be reported once the name has been checked.
    JsonView values[kObjectKeyCount];
    bool present[kObjectKeyCount] = {};
    std::string_view unknown;
    for (std::size_t i = 0; i < json.Size(); ++i) {
        const std::string_view key = json.KeyAt(i);
        const int slot = ObjectKeyOf(key);
        if (slot < 0) {
            if (unknown.data() == nullptr) unknown = key;
            continue;
        }
        values[slot] = json.ValueAt(i);
        present[slot] = true;
    }
    if (!present[kName]) return Fail({}, "missing \"name\"");
    std::string name;
    if (!ReadField(values[kName], "name", name)) return false;
    if (name.find('/') != std::string::npos) return Fail("name", "a name may not contain '/'");
    if (!_path.empty()) _path += '/';
    _path += name;
    _reader.AtObject(_path);
    if (unknown.data() != nullptr) return Fail(unknown, "unknown key");

    GameObject& object = _world.CreateGameObject(std::move(name), parent);
    if (!parent || (_parent && parent == &_parent->GetTransform())) _roots.push_back(&object);

    if (present[kTag]) {
        std::string tag;
        if (!ReadField(values[kTag], "tag", tag)) return false;
        object.Tag(std::move(tag));
    }
    if (present[kLayer]) {
        int layer = 0;
        if (!ReadField(values[kLayer], "layer", layer)) return false;
        if (layer < 0 || layer >= kLayerCount) return Fail("layer", "expected a layer in 0..31, got " + std::to_string(layer));
        object.Layer(layer);
    }
    if (present[kTransform]) {
        _reader.PushField("transform");
        bool ok = LoadTransform(values[kTransform], object.GetTransform());
        _reader.PopField();
        if (!ok) return false;
    }
    // Before any component exists, so that an inactive object wakes nothing.
    if (present[kActive]) {
        bool active = true;
        if (!ReadField(values[kActive], "active", active)) return false;
        object.SetActive(active);
    }
    if (present[kComponents]) {
        const JsonView components = values[kComponents];
        if (!components.IsArray()) return Fail("components", "expected an array, got " + JsonTypeName(components));
        for (std::size_t i = 0; i < components.Size(); ++i)
            if (!LoadComponent(components.Item(i), object, i)) return false;
    }
    if (present[kChildren]) {
        const JsonView children = values[kChildren];
        if (!children.IsArray()) return Fail("children", "expected an array, got " + JsonTypeName(children));
        if (_deferFrom && !object.ActiveInHierarchy() && children.Size() > 0) {
            Defer(object, children);
        } else {
            for (std::size_t i = 0; i < children.Size(); ++i)
                if (!LoadObject(children.Item(i), &object.GetTransform(), i)) return false;
        }
    }
    _path.resize(parentLength);
    return true;
}

bool ObjectBuilder::LoadChildren(JsonView children, GameObject& parent, std::string_view parentPath) {
    _parent = &parent;
    _path.assign(parentPath);
    for (std::size_t i = 0; i < children.Size(); ++i)
        if (!LoadObject(children.Item(i), &parent.GetTransform(), i)) return false;
    return true;
}

// Children of a file that has loaded before, built the first time they are needed.
class FileChildren final : public DeferredChildren {
public:
    FileChildren(std::shared_ptr<const JsonDoc> doc, JsonView children, std::string parentPath, std::string file,
                 World::SerialBlock serials)
        : _doc(std::move(doc)), _children(children), _parentPath(std::move(parentPath)), _file(std::move(file)),
          _serials(serials) {}

    bool Build(World& world, GameObject& parent) override {
        SceneReader reader{_file};
        ObjectBuilder builder(world, reader, _doc);
        world.BeginDeferAwake();
        world.BeginCreatingIn(_serials);
        bool ok = builder.LoadChildren(_children, parent, _parentPath);
        world.EndCreatingIn();
        ok = ok && reader.BindReferences(world);
        if (!ok) {
            // A reference whose target the game has since removed: the children stay away, said once.
            for (GameObject* child : builder.Roots()) world.DiscardUnawakened(*child);
            reader.EnsureError();
            LogError(reader.TakeError());
        }
        world.EndDeferAwake();
        return ok;
    }

private:
    std::shared_ptr<const JsonDoc> _doc;  // _children points into it
    JsonView _children;
    std::string _parentPath;
    std::string _file;
    World::SerialBlock _serials;
};

void ObjectBuilder::Defer(GameObject& object, JsonView children) {
    std::size_t objects = 0, components = 0;
    CountSubtrees(children, objects, components);
    const World::SerialBlock serials = _world.ReserveSerials(objects, components);
    object.DeferChildren(std::make_unique<FileChildren>(_deferFrom, children, _path, _reader.File(), serials));
}

bool ObjectBuilder::LoadTransform(JsonView json, Transform& transform) {
    if (!json.IsObject()) return Fail({}, "expected an object, got " + JsonTypeName(json));
    for (std::size_t i = 0; i < json.Size(); ++i)
        if (IndexOf(json.KeyAt(i), kTransformKeys) < 0) return Fail(json.KeyAt(i), "unknown key");
    JsonView value;
    if (json.Find("position", value)) {
        Vector3 position;
        if (!ReadField(value, "position", position)) return false;
        transform.LocalPosition(position);
    }
    if (json.Find("rotation", value)) {
        Quaternion rotation;
        if (!ReadField(value, "rotation", rotation)) return false;
        transform.LocalRotation(rotation);
    }
    if (json.Find("scale", value)) {
        Vector3 scale = Vector3::One();
        if (!ReadField(value, "scale", scale)) return false;
        transform.LocalScale(scale);
    }
    return true;
}

const ComponentType* ObjectBuilder::FindType(std::string_view name) {
    auto [it, added] = _types.try_emplace(name, nullptr);
    if (added) it->second = ComponentRegistry::Instance().Find(name);
    return it->second;
}

bool ObjectBuilder::LoadComponent(JsonView json, GameObject& object, std::size_t index) {
    _place.clear();
    AppendIndexed(_place, "components", index);
    _reader.AtComponent(_place);
    if (!json.IsObject()) return Fail({}, "expected an object, got " + JsonTypeName(json));
    JsonView typeValue;
    if (!json.Find("type", typeValue)) return Fail({}, "missing \"type\"");
    if (!typeValue.IsString()) {
        std::string ignored;
        return ReadField(typeValue, "type", ignored);
    }
    const std::string_view typeName = typeValue.AsString();
    const ComponentType* type = FindType(typeName);
    if (!type) return Fail("type", "unknown component type " + Quoted(typeName));
    _reader.AtComponent(typeName);

    bool enabled = true;
    if (JsonView value; json.Find("enabled", value))
        if (!ReadField(value, "enabled", enabled)) return false;

    Component& component = type->add(object);
    // Before Awake: a component loaded disabled never sees OnEnable.
    component.Enabled(enabled);
    // Field declarations address the component through its Component base, as template copies do.
    return LoadFields(*type->fields, &component, json, _reader, {"type", "enabled"});
}

// Builds the objects of `file` in `world` and puts them to `check`; with `keep` false, or on an error,
// takes them back again before any of them woke. The error, or empty.
std::string BuildScene(World& world, JsonView file, std::string_view fileName, const SceneCheck& check, bool keep,
                       std::vector<GameObject*>& roots, std::shared_ptr<const JsonDoc> deferFrom = nullptr) {
    SceneReader reader{std::string(fileName)};
    ObjectBuilder builder(world, reader, std::move(deferFrom));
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
    JsonDoc file;
    if (!file.Parse(text, fileName, result.error)) return result;
    result.error = BuildScene(world, file.Root(), fileName, check, true, result.roots);
    return result;
}

std::string CheckSceneText(std::string_view text, std::string_view fileName, const SceneCheck& check) {
    std::string error;
    JsonDoc file;
    if (!file.Parse(text, fileName, error)) return error;
    // A world of its own: nothing is added to the running one, not even for the moment of the check.
    World scratch;
    std::vector<GameObject*> roots;
    return BuildScene(scratch, file.Root(), fileName, check, false, roots);
}

SceneLoadResult LoadSceneFile(World& world, const std::filesystem::path& file, const SceneCheck& check) {
    SceneLoadResult result;
    std::string text;
    if (!ReadContentFile(file, kMaxSceneFileBytes, text, result.error)) return result;
    return LoadSceneText(world, text, file.string(), check);
}

void InstallSceneBuilder(World& world, std::vector<SceneEntry> scenes, std::filesystem::path contentDir,
                         SceneCheck gameSceneCheck) {
    InstallSceneBuilder(world, std::move(scenes), std::move(contentDir), std::move(gameSceneCheck), -1, {});
}

namespace {

// A scene file as last parsed, kept while the file keeps its size and modification time: every level
// load builds the same game scene, and reading and parsing it again cost more than building it. Once
// the file has loaded whole and passed the check, a load builds what starts active and leaves the rest
// (the other levels, the templates) to be built if and when it is needed; the check, which reads only
// what the file says, passes again.
struct ParsedSceneFile {
    bool valid = false;
    bool loadedWhole = false;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<JsonDoc> doc;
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
        kept.loadedWhole = false;
        std::string text;
        if (!ReadContentFile(file, kMaxSceneFileBytes, text, result.error)) return result;
        // A new document each time: children deferred by an earlier load may still point into the old one.
        kept.doc = std::make_shared<JsonDoc>();
        if (!kept.doc->Parse(text, file.string(), result.error)) return result;
        kept.valid = known;
        kept.modified = modified;
        kept.size = size;
    }
    if (kept.loadedWhole) {
        result.error = BuildScene(world, kept.doc->Root(), file.string(), {}, true, result.roots, kept.doc);
    } else {
        result.error = BuildScene(world, kept.doc->Root(), file.string(), check, true, result.roots);
        kept.loadedWhole = kept.valid && result.Ok();
    }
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
