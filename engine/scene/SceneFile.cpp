/*
 * Turns JSON documents into live object trees and writes live trees back as JSON. ParseFile reads
 * a file, then Builder::Node walks the document recursively, creating objects, components and
 * children while a ReadContext carries the current path for error messages and gathers ids.
 * BuildAllOrNothing wraps that walk, running the fixups once the tree stands and destroying the
 * new roots when something throws. Templates take the same route through LoadTemplate, which Node
 * can reach again by way of Resources, so a process-wide TemplateState records the paths being
 * loaded. Dumping makes two passes, first ids and then nodes.
 */
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/LayerMask.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/QuickJson.h"

namespace engine {

namespace {

constexpr const char *kTemplateHolderName = "<templates>";
/// Deepest nesting of objects in one file ("children" in "children"); shipped content goes 8 deep.
constexpr int kMaxObjectDepth = 64;
/// Longest chain of templates built inside one another while loading; together with kMaxObjectDepth this bounds the
/// builder's recursion.
constexpr size_t kMaxTemplateNesting = 8;
// Members of a component entry with a meaning of their own; another key beside them counts as a
// field value of the component.
constexpr std::string_view kComponentMembers[] = {"type", "id", "enabled", "fields"};
// The whole vocabulary of an object node: Node fails on a key not listed here, so a new member
// must be added here as well as read there.
constexpr std::string_view kNodeMembers[] = {"name",      "id",         "tag",      "layer",    "active",
                                             "transform", "components", "children", "template", "existing"};

/// True when `key` is one of `names` (a short list: compared in place).
template <std::size_t N> bool OneOf(const std::string &key, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), key) != std::end(names);
}

/// Builds one file's objects; on any error the caller destroys `roots`.
class Builder {
  public:
    explicit Builder(ReadContext &ctx) : ctx_(ctx) {}

    // Checks one node, makes or finds its object, then applies the members in a fixed order: id,
    // tag, layer, components, transform, children, active. The code after a Fail call relies on it
    // not returning; a missing template, for instance, would otherwise be dereferenced. An empty
    // parentPath marks a top node of the file.
    GameObject &Node(const Json &node, const std::string &parentPath, Transform *parent, Scene *scene, int depth = 1) {
        // A top node has depth 1, so level 64 still builds and level 65 fails. The parent's path
        // is reported because this node's name has not been read yet.
        if (depth > kMaxObjectDepth) {
            ctx_.SetObjectPath(parentPath);
            ctx_.SetComponent("");
            ctx_.Fail(fmt::format("objects are nested deeper than {} levels", kMaxObjectDepth));
        }
        if (!node.is_object()) {
            ctx_.SetObjectPath(parentPath);
            ctx_.SetComponent("");
            ctx_.Fail(fmt::format("an object must be a JSON object, found {}", fields::KindOf(node)));
        }
        std::string name = "GameObject";
        bool named = false;
        if (auto it = node.find("name"); it != node.end()) {
            ctx_.SetObjectPath(parentPath);
            if (!it->is_string())
                ctx_.Fail("\"name\" must be a string");
            name = it->get<std::string>();
            named = true;
        }
        // A node "Icon" under "Canvas/Panel" gets the path "Canvas/Panel/Icon"; a node without a
        // name shows up in errors as "GameObject".
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx_.SetObjectPath(path);
        ctx_.SetComponent("");
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (!OneOf(it.key(), kNodeMembers))
                ctx_.Fail(fmt::format("unknown member \"{}\"", it.key()));
        }

        GameObject *go = nullptr;
        bool existing = false;
        if (auto it = node.find("existing"); it != node.end()) {
            if (!it->is_boolean())
                ctx_.Fail("\"existing\" must be true or false");
            existing = it->get<bool>();
        }
        if (existing) {
            // A child the parent already has (from its template), named to give it an id or change it.
            if (!parent || !named)
                ctx_.Fail("\"existing\" names a child of a templated parent by its \"name\"");
            if (node.contains("template"))
                ctx_.Fail("\"existing\" and \"template\" do not go together");
            // Takes the first direct child with that name; later siblings of the same name cannot
            // be reached this way.
            Transform *found = nullptr;
            for (int i = 0; i < parent->childCount() && !found; ++i) {
                if (parent->GetChild(i).gameObject().name() == name)
                    found = &parent->GetChild(i);
            }
            if (!found)
                ctx_.Fail(fmt::format("no existing child \"{}\" to change", name));
            go = &found->gameObject();
        } else if (auto it = node.find("template"); it != node.end()) {
            if (!it->is_string())
                ctx_.Fail("\"template\" must be a resource path");
            std::string res = it->get<std::string>();
            // Must come before the load. If A uses B and B uses A, the inner build of B finds A
            // still marked as loading and fails here instead of starting to load A again.
            if (IsTemplateLoading(res))
                ctx_.Fail(fmt::format("the template \"{}\" uses itself", res));
            GameObject *source = Resources::Load<GameObject>(res).Get();
            ctx_.SetObjectPath(path);
            if (!source)
                ctx_.Fail(fmt::format("no template \"{}\"", res));
            // The table passes from the clone call to RemapTree, so the two belong together in
            // this order. An instance without a "name" keeps the name the clone came with.
            RemapTable table;
            go = &detail::CloneTree(*source, parent, table);
            detail::RemapTree(table);
            if (named)
                go->SetName(name);
        } else {
            go = parent || !scene ? &GameObject::Create(name, parent) : &GameObject::Create(name, *scene);
        }
        // Recorded before the remaining members are read, so that a failure in one of them still
        // gets this object destroyed. Nested objects are left out because they go with their
        // parent.
        if (parentPath.empty())
            roots.emplace_back(go); // the top of what this file adds

        if (auto it = node.find("id"); it != node.end()) {
            std::string id = ReadContext::IdKey(*it);
            if (id.empty())
                ctx_.Fail("\"id\" must be a number or a string");
            ctx_.AddId(id, *go);
        }
        if (auto it = node.find("tag"); it != node.end()) {
            if (!it->is_string())
                ctx_.Fail("\"tag\" must be a string");
            go->SetTag(it->get<std::string>());
        }
        if (auto it = node.find("layer"); it != node.end())
            go->SetLayer(Layer(*it));
        // Components come before the transform and the children, so that both of those use the
        // transform the object has once its components are added.
        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array())
                ctx_.Fail("\"components\" must be an array");
            for (const auto &entry : *it)
                AddComponent(*go, entry);
            ctx_.SetComponent("");
        }
        if (auto it = node.find("transform"); it != node.end())
            ReadTransform(*it, go->transform());
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array())
                ctx_.Fail("\"children\" must be an array");
            for (const auto &child : *it)
                Node(child, path, &go->transform(), nullptr, depth + 1);
            // The children have moved the context to their own paths; this puts it back so that an
            // error in "active" names this object.
            ctx_.SetObjectPath(path);
        }
        if (auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean())
                ctx_.Fail("\"active\" must be true or false");
            if (!it->get<bool>())
                go->SetActive(false);
        }
        return *go;
    }

    std::vector<Ref<GameObject>> roots;

  private:
    int Layer(const Json &j) {
        if (j.is_number_integer()) {
            // Read as long long so that the range check sees the real number: 4294967299 cut to 32
            // bits would pass as layer 3.
            long long index = j.get<long long>();
            if (index < 0 || index >= LayerMask::kCount)
                ctx_.Fail(fmt::format("layer {} is out of range 0-31", index));
            return static_cast<int>(index);
        }
        if (!j.is_string())
            ctx_.Fail("\"layer\" must be a layer name or index");
        int index = LayerMask::NameToLayer(j.get<std::string>());
        if (index < 0)
            ctx_.Fail(fmt::format("unknown layer \"{}\"", j.get<std::string>()));
        return index;
    }

    // Fills and checks the component while it is still loose, and attaches it after its fields and
    // "enabled" have passed. Until then the unique_ptr frees it when something fails; afterwards
    // it belongs to the object and is destroyed with it.
    void AddComponent(GameObject &go, const Json &entry) {
        ctx_.SetComponent("");
        // The presence of "type" is tested first because [] on a const Json must not be given a
        // missing key.
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx_.Fail("a component must be an object with a \"type\"");
        }
        std::string typeName = entry["type"].get<std::string>();
        ctx_.SetComponent(typeName);
        if (typeName == "Transform")
            ctx_.Fail("the plain transform is set by the object's \"transform\" member");
        const ComponentType *type = ComponentRegistry::Find(typeName);
        if (!type)
            ctx_.Fail(fmt::format("unknown component type \"{}\"", typeName));
        if (!type->create)
            ctx_.Fail("this type cannot be created from a file");
        // Field values sit in the entry itself or under "fields" (where a field may be called type, id, ...). Either
        // is read where it stands; only an entry with fields in both places has them gathered into one object.
        auto fieldsMember = entry.find("fields");
        // {"type":"T","a":1} is read from the entry itself, {"type":"T","fields":{"id":2}} from
        // the inner object, and {"type":"T","a":1,"fields":{"id":2}} from a gathered
        // {"a":1,"id":2}.
        bool beside = false;
        for (auto it = entry.begin(); it != entry.end() && !beside; ++it)
            beside = !OneOf(it.key(), kComponentMembers);
        const Json *values = &entry;
        std::span<const std::string_view> skipped = kComponentMembers;
        // Declared at this level because values may point to it until the fields have been read.
        Json gathered;
        if (fieldsMember != entry.end()) {
            if (!fieldsMember->is_object())
                ctx_.Fail("\"fields\" must be an object");
            if (beside) {
                gathered = Json::object();
                for (auto it = entry.begin(); it != entry.end(); ++it) {
                    if (!OneOf(it.key(), kComponentMembers))
                        gathered[it.key()] = *it;
                }
                for (auto f = fieldsMember->begin(); f != fieldsMember->end(); ++f) {
                    // {"a":1,"fields":{"a":2}} ends here, since neither place takes precedence
                    // over the other.
                    if (gathered.contains(f.key()))
                        ctx_.Fail(fmt::format("field \"{}\" is given twice", f.key()));
                    gathered[f.key()] = *f;
                }
                values = &gathered;
            } else {
                values = &*fieldsMember;
            }
            // What values points to now holds field values alone, so a key such as "id" or "type"
            // in it must not be passed over.
            skipped = {};
        }
        std::unique_ptr<Component> made = type->create();
        type->read(*made, *values, ctx_, skipped);
        auto enabled = entry.find("enabled");
        if (enabled != entry.end()) {
            if (!enabled->is_boolean())
                ctx_.Fail("\"enabled\" must be true or false");
            // Besides rejecting the entry before it is attached, this check makes the static_cast
            // to Behaviour further down valid.
            if (!dynamic_cast<Behaviour *>(made.get()))
                ctx_.Fail("only behaviours have \"enabled\"");
        }
        Component &c = go.AddComponent(std::move(made));
        if (enabled != entry.end())
            static_cast<Behaviour &>(c).SetEnabled(enabled->get<bool>());
        if (auto it = entry.find("id"); it != entry.end()) {
            std::string id = ReadContext::IdKey(*it);
            if (id.empty())
                ctx_.Fail("\"id\" must be a number or a string");
            ctx_.AddId(id, c);
        }
    }

    // Starts from the transform's current values, so a member left out keeps what a template or
    // component gave it: with a template scale of 2, {"position": ...} moves the object and leaves
    // the scale at 2. Unknown members are reported before anything is set.
    void ReadTransform(const Json &j, Transform &t) {
        ctx_.SetComponent("Transform");
        if (!j.is_object())
            ctx_.Fail("\"transform\" must be an object");
        Vector3 position = t.localPosition();
        Quaternion rotation = t.localRotation();
        Vector3 scale = t.localScale();
        fields::FieldReader reader(j, ctx_);
        reader("position", position);
        reader("rotation", rotation);
        reader("scale", scale);
        reader.CheckUnknown();
        t.SetLocalPositionAndRotation(position, rotation);
        t.SetLocalScale(scale);
        ctx_.SetComponent("");
    }

    ReadContext &ctx_;
};

/// Runs a build; on failure destroys everything it made (no Awake has run: the build scope is still open).
template <class F> void BuildAllOrNothing(ReadContext &ctx, Builder &builder, F &&build) {
    try {
        // The fixups run inside the same try, after the last node, when the ids of the whole file
        // have been added. They therefore don't depend on the order of nodes, and a failing one
        // undoes the tree as well.
        build();
        ctx.RunFixups();
    } catch (...) {
        // Goes from the newest root to the oldest. A root that is already gone gives null and is
        // skipped.
        for (auto it = builder.roots.rbegin(); it != builder.roots.rend(); ++it) {
            if (GameObject *go = it->Get())
                Object::DestroyImmediate(go);
        }
        throw;
    }
}

// Tries the quick reader first and falls back to the general parser for texts it declines. Read
// and syntax errors leave as a SceneFileError that starts with the file's path.
Json ParseFile(const std::filesystem::path &file) {
    std::string bytes;
    try {
        bytes = ResourceSource{{}, file}.ReadBytes();
    } catch (const std::exception &e) {
        throw SceneFileError(file.string() + ": " + e.what());
    }
    if (std::optional<Json> quick = ReadQuickJson(TextAsset::WithoutByteOrderMark(bytes), kMaxJsonDepth))
        return std::move(*quick);
    bool tooDeep = false;
    Json doc = ParseJsonBounded<Json>(TextAsset::WithoutByteOrderMark(bytes), tooDeep);
    // Tested before the discarded case, so a document that is too deep gets its own message and
    // does not reach the second parse, which has no depth limit.
    if (tooDeep)
        throw SceneFileError(fmt::format("{}: nested deeper than {} levels", file.string(), kMaxJsonDepth));
    if (doc.is_discarded()) {
        // The bounded parse reports failure without a reason, so the text is parsed once more just
        // to get the exception's message. This costs time for broken files alone.
        try {
            [[maybe_unused]] const Json again =
                Json::parse(TextAsset::WithoutByteOrderMark(bytes)); // the parser's reason
        } catch (const Json::exception &e) {
            throw SceneFileError(file.string() + ": not valid JSON: " + e.what());
        }
        throw SceneFileError(file.string() + ": not valid JSON");
    }
    return doc;
}

// Gives ids to the whole tree before DumpNode writes any of it, so that a field can refer to an
// object or component that comes later in the tree.
void AssignIds(const GameObject &go, WriteContext &ctx) {
    std::string id = ctx.Assign(&go);
    for (Component *c : go.GetAllComponents()) {
        // A plain Transform gets no component entry in the dump, so references to it use its
        // object's id. The exact typeid comparison leaves derived transforms with an id of their
        // own.
        if (typeid(*c) == typeid(Transform)) {
            ctx.Alias(c, id);
        } else {
            ctx.Assign(c);
        }
    }
    for (Transform *child : go.transform().children())
        AssignIds(child->gameObject(), ctx);
}

// Writes one object and, recursively, its children, in the form Builder::Node reads. Tag, layer,
// active and enabled are left out at their defaults. A template instance is written in full, since
// no "template" or "existing" member is produced.
Json DumpNode(const GameObject &go, WriteContext &ctx) {
    Json node = Json::object();
    node["name"] = go.name();
    node["id"] = ctx.IdOf(&go);
    if (go.tag() != "Untagged")
        node["tag"] = go.tag();
    if (go.layer() != 0) {
        // A layer without a name is written as its index, which Builder::Layer accepts too.
        std::string layer = LayerMask::LayerToName(go.layer());
        node["layer"] = layer.empty() ? Json(go.layer()) : Json(layer);
    }
    if (!go.activeSelf())
        node["active"] = false;
    const Transform &t = go.transform();
    node["transform"] = Json{{"position", fields::Write(t.localPosition(), ctx)},
                             {"rotation", fields::Write(t.localRotation(), ctx)},
                             {"scale", fields::Write(t.localScale(), ctx)}};
    Json components = Json::array();
    auto all = go.GetAllComponents();
    for (size_t i = 0; i < all.size(); ++i) {
        Component *c = all[i];
        // The plain transform is covered by "transform" above, and AddComponent refuses it as a
        // component. A derived transform in first place is still written as an entry.
        if (i == 0 && typeid(*c) == typeid(Transform))
            continue;
        // A component whose type is not registered is still listed under its TypeName, but without
        // field values.
        const ComponentType *type = ComponentRegistry::Find(*c);
        Json entry = Json::object();
        entry["type"] = type ? type->name : std::string(c->TypeName());
        entry["id"] = ctx.IdOf(c);
        if (auto *b = dynamic_cast<Behaviour *>(c); b && !b->enabled())
            entry["enabled"] = false;
        if (type) {
            Json fields = Json::object();
            type->write(*c, fields, ctx);
            // Kept under "fields" so that a field called "type" or "id" cannot clash with the
            // entry's own members.
            if (!fields.empty())
                entry["fields"] = std::move(fields);
        }
        components.push_back(std::move(entry));
    }
    if (!components.empty())
        node["components"] = std::move(components);
    Json children = Json::array();
    for (Transform *child : t.children())
        children.push_back(DumpNode(child->gameObject(), ctx));
    if (!children.empty())
        node["children"] = std::move(children);
    return node;
}

// Template state shared by the whole process: the holder object, the resource paths whose build is
// still running, and whether the unload handler has been added.
struct TemplateState {
    Ref<GameObject> holder;
    std::set<std::string> loading;
    bool installed = false;
};

TemplateState &Templates() {
    static TemplateState state;
    return state;
}

// Loader for templates: marks the path as loading, parses the file and builds its tree under the
// holder. It can be re-entered when the template itself uses templates.
Ref<GameObject> LoadTemplate(const ResourceSource &src) {
    TemplateState &s = Templates();
    // The outermost load sees a size of 0 and the eighth sees 7, so a ninth load inside the others
    // fails. Throwing before the insert leaves nothing to undo.
    if (s.loading.size() >= kMaxTemplateNesting) {
        throw SceneFileError(fmt::format("{}: templates are built inside one another deeper than {} levels",
                                         src.file.string(), kMaxTemplateNesting));
    }
    s.loading.insert(src.path);
    // Erases the path on return and on exceptions alike. If a failed load left it behind, later
    // uses of the template would be refused as using themselves.
    struct Done {
        std::string path;
        ~Done() { Templates().loading.erase(path); }
    } done{src.path};
    Json doc = ParseFile(src.file);
    GameObject &root = SceneFile::BuildTree(doc, src.file.string(), &SceneFile::TemplateHolder().transform());
    return Ref<GameObject>(root);
}

} // namespace

// True from before the file is parsed until its tree is finished or has failed.
bool IsTemplateLoading(const std::string &path) { return Templates().loading.count(path) > 0; }

// Checks the document's outer shape before opening the build scope, so a malformed document
// creates no objects. An empty "objects" array is valid and gives an empty list.
std::vector<GameObject *> SceneFile::BuildScene(const Json &document, const std::string &file, Scene &scene) {
    ReadContext ctx(file);
    if (!document.is_object())
        ctx.Fail("a scene file must be a JSON object with \"objects\"");
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "objects")
            ctx.Fail(fmt::format("unknown member \"{}\"", it.key()));
    }
    auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array())
        ctx.Fail("\"objects\" must be an array of objects");
    // Opened before the build and closed when the function returns, which keeps it open while
    // BuildAllOrNothing cleans up after a failure.
    BuildScope scope;
    Builder builder(ctx);
    BuildAllOrNothing(ctx, builder, [&] {
        for (const auto &node : *objects)
            builder.Node(node, "", nullptr, &scene);
    });
    std::vector<GameObject *> roots;
    for (auto &r : builder.roots) {
        if (GameObject *go = r.Get())
            roots.push_back(go);
    }
    return roots;
}

// Passes no scene to Node, so the parent alone decides where the root goes. root is set whenever
// the final line is reached, because a failed build throws.
GameObject &SceneFile::BuildTree(const Json &node, const std::string &file, Transform *parent) {
    ReadContext ctx(file);
    BuildScope scope;
    Builder builder(ctx);
    GameObject *root = nullptr;
    BuildAllOrNothing(ctx, builder, [&] { root = &builder.Node(node, "", parent, nullptr); });
    return *root;
}

// Keeps scene names directly inside the Scenes folder: "Level1" gives "Scenes/Level1.json", while
// "a/b", ".." and an empty name give an empty path.
std::string SceneFile::ScenePath(const std::string &name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        return {};
    }
    return "Scenes/" + name + ".json";
}

bool SceneFile::LoadScene(const std::string &name, Scene &into) {
    std::string path = ScenePath(name);
    if (path.empty()) {
        Debug::LogErrorf("Scene '{}': not a valid scene name", name);
        return false;
    }
    std::filesystem::path file = Resources::Root() / path;
    // The error_code overload makes a failed file query count as no file instead of throwing. A
    // missing file returns false without a log entry.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    BuildScene(ParseFile(file), file.string(), into);
    return true;
}

// Uses a fresh WriteContext, so ids belong to this one dump and have no meaning across dumps.
Json SceneFile::Dump(const GameObject &root) {
    WriteContext ctx;
    AssignIds(root, ctx);
    return DumpNode(root, ctx);
}

// Creates the holder on first use, and again if it has been destroyed since, which the Ref shows
// by giving null. It is made inactive before a template can be placed under it.
GameObject &SceneFile::TemplateHolder() {
    TemplateState &s = Templates();
    if (GameObject *holder = s.holder.Get())
        return *holder;
    GameObject &holder = GameObject::Create(kTemplateHolderName, SceneManager::PersistentScene());
    holder.SetActive(false);
    s.holder = Ref<GameObject>(holder);
    return holder;
}

void SceneFile::Install() {
    TemplateState &s = Templates();
    SceneManager::SetSceneBuilder([](const std::string &name, Scene &into) { return LoadScene(name, into); });
    Resources::RegisterLoader<GameObject>({".json"}, LoadTemplate);
    // The builder and loader are registered on each call, but the handler is added once, so
    // repeated calls do not add further ones.
    if (!s.installed) {
        s.installed = true;
        SceneManager::AddUnloadUnusedAssetsHandler([] { Resources::UnloadUnused(); });
    }
}

} // namespace engine
