/*
 * Keeps a scene node's components, active flag and place in the tree, and answers lookups by type,
 * name, path and tag. Creation, activation and build scopes are handed to Lifecycle, which reads
 * the state written here, so flags and links are set before it is called. The transform sits in
 * slot 0 of components_ and is also cached in transform_ and in the other components. VisitTree
 * gives the hierarchy order that broadcasts and searches share; FindAttached starts from per-class
 * lists instead and then restores that order.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name) { SetFirstName(std::move(name)); }

GameObject::~GameObject() {
    // Components go first (the transform last), each marked destroyed before it is freed.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        it->reset();
    // The loop above frees from the back because a vector promises no order when it destroys its
    // elements; only null slots are left to drop here.
    components_.clear();
}

GameObject &GameObject::Create(std::string name, Transform *parent) {
    // A child starts in its parent's scene even while another scene is active, because a tree
    // shares one scene.
    Scene &scene = parent ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    return Lifecycle::NewObject(std::move(name), scene, parent);
}

GameObject &GameObject::Create(std::string name, Scene &scene) {
    return Lifecycle::NewObject(std::move(name), scene, nullptr);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerMask::kCount) {
        Debug::LogErrorf("GameObject '{}': layer {} is outside 0..31", name(), layer);
        return;
    }
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    // Nothing is cached: the walk up the parents is repeated on each call, so switching off a
    // parent needs no write to its descendants.
    for (const GameObject *go = this; go; go = go->ParentObject()) {
        if (!go->activeSelf_)
            return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // The flag must change before Refresh, which compares activeInHierarchy with what is live now.
    // Under an inactive ancestor the flag is still stored, but no behaviour wakes.
    activeSelf_ = active;
    Lifecycle::Refresh(*this);
}

GameObject *GameObject::ParentObject() const {
    // transform_ is null between construction and the first AddComponent, which NewObject calls to
    // attach the Transform.
    Transform *p = transform_ ? transform_->parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// Rewrites the scene pointer through the whole subtree but leaves the scenes' root lists alone;
// the caller has to move the root entry itself.
void GameObject::MoveTreeToScene(Scene *scene) {
    scene_ = scene;
    for (Transform *c : transform_->children())
        c->gameObject().MoveTreeToScene(scene);
}

Component &GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component *c = component.get();
    if (auto *t = dynamic_cast<Transform *>(c)) {
        if (transform_) {
            if (typeid(*t) == typeid(*transform_)) {
                Debug::LogWarningf("GameObject '{}' already has a {}", name(), t->TypeName());
                return *transform_;
            }
            // A Transform subclass takes the plain one's place and everything attached to it.
            Transform *old = transform_;
            t->gameObject_ = this;
            t->TakeOverFrom(*old);
            transform_ = t;
            // The cached pointers move to the new transform while the old one is still alive in
            // slot 0.
            t->transform_ = t;
            for (auto &other : components_)
                other->transform_ = t;
            old->MarkDestroyed();
            // This assignment frees the old transform, so nothing on the object may still point to
            // it by now.
            components_[0] = std::move(component);
            t->List();
            return *t;
        }
        t->gameObject_ = this;
        t->transform_ = t;
        transform_ = t;
        // Goes to the front even if components exist already, since slot 0 is where the
        // replacement branch above expects the transform.
        components_.insert(components_.begin(), std::move(component));
        t->List();
        return *t;
    }
    c->gameObject_ = this;
    c->transform_ = transform_;
    components_.push_back(std::move(component));
    c->List();
    // Comes last because it can run Awake and OnEnable before AddComponent returns, and those may
    // look up this component or its object.
    if (auto *b = dynamic_cast<Behaviour *>(c))
        Lifecycle::RefreshBehaviour(*b);
    return *c;
}

std::vector<Component *> GameObject::GetAllComponents() const {
    std::vector<Component *> out;
    out.reserve(components_.size());
    for (auto &c : components_)
        out.push_back(c.get());
    return out;
}

void GameObject::VisitTree(bool includeInactive, const std::function<bool(const GameObject &)> &visit) const {
    // Depth first, pre-order; stops as soon as visit returns false.
    std::vector<const GameObject *> stack{this};
    while (!stack.empty()) {
        const GameObject *go = stack.back();
        stack.pop_back();
        // Skipping here also skips the descendants, as they are never pushed. A walk that starts
        // below an inactive parent visits nothing.
        if (!includeInactive && !go->activeInHierarchy())
            continue;
        if (!visit(*go))
            return;
        const auto &children = go->transform_->children();
        // Pushed in reverse so that the first child is popped first: with children A and B, A and
        // its whole subtree come before B. The stack holds plain pointers, so visit must not free
        // objects that are still waiting on it.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

void GameObject::SendMessage(const std::string &message, const MessageArg &arg, SendMessageOptions options) {
    // Handlers may add or destroy components; walk a snapshot and skip the dead.
    std::vector<Ref<Component>> targets;
    for (auto &c : components_) {
        if (c->FindMessageHandler(message))
            targets.emplace_back(c.get());
    }
    if (targets.empty()) {
        if (options == SendMessageOptions::RequireReceiver) {
            Debug::LogErrorf("SendMessage '{}' has no receiver on '{}'", message, name());
        }
        return;
    }
    for (auto &ref : targets) {
        Component *c = ref.Get();
        if (!c)
            continue;
        // Looked up again because a handler that ran earlier in this loop may have removed this
        // one.
        const MessageHandler *handler = c->FindMessageHandler(message);
        if (!handler)
            continue;
        MessageHandler call = *handler; // the handler may replace itself
        Lifecycle::Call(*c, message.c_str(), [&] { call(arg); });
    }
}

void GameObject::BroadcastMessage(const std::string &message, const MessageArg &arg, SendMessageOptions options) {
    std::vector<Ref<GameObject>> objects;
    // Inactive objects receive the message too. The tree is gathered before the first handler
    // runs, so objects added by handlers are left out and destroyed ones are skipped through their
    // Ref.
    VisitTree(true, [&](const GameObject &go) {
        objects.emplace_back(const_cast<GameObject *>(&go));
        return true;
    });
    bool any = false;
    for (auto &ref : objects) {
        if (GameObject *go = ref.Get()) {
            // Receivers are noted before the send, while the handlers of this object have not yet
            // run. The send itself is told not to complain, which leaves at most one error for the
            // whole tree.
            for (auto &c : go->components_)
                any = any || c->FindMessageHandler(message);
            go->SendMessage(message, arg, SendMessageOptions::DontRequireReceiver);
        }
    }
    if (!any && options == SendMessageOptions::RequireReceiver) {
        Debug::LogErrorf("BroadcastMessage '{}' has no receiver below '{}'", message, name());
    }
}

void GameObject::ForEachActiveObject(const std::function<bool(GameObject &)> &visit) {
    for (Scene *scene : SceneManager::GetLoadedScenes()) {
        for (GameObject *root : scene->GetRootGameObjects()) {
            // VisitTree returns nothing, so this flag carries the stop out of it and also ends the
            // loops over roots and scenes.
            bool go_on = true;
            root->VisitTree(false, [&](const GameObject &go) {
                go_on = visit(const_cast<GameObject &>(go));
                return go_on;
            });
            if (!go_on)
                return;
        }
    }
}

namespace {

// Past this many finds, one walk of every object is cheaper than a key per find.
constexpr size_t kKeyedFinds = 64;

} // namespace

// Filters the per-class lists first, then puts the matches in walk order: by a full walk when
// there are many, by a sort key per match otherwise.
std::vector<Component *> GameObject::FindAttached(bool (*isA)(Component *)) {
    std::vector<Component *> found;
    std::vector<Scene *> scenes;
    const auto &lists = typecast::Attached();
    for (const auto &list : lists) {
        // Every component of a list has the same class: the first answers for all.
        if (list.empty() || !isA(list.front()))
            continue;
        if (scenes.empty())
            scenes = SceneManager::GetLoadedScenes();
        for (Component *c : list) {
            const GameObject &go = c->gameObject();
            // The lists are not split by scene or activity, so both are checked for each
            // component.
            if (!c->IsDestroyed() && go.activeInHierarchy() &&
                std::find(scenes.begin(), scenes.end(), go.scene_) != scenes.end())
                found.push_back(c);
        }
    }
    if (found.size() <= 1)
        return found;
    if (found.size() > kKeyedFinds) {
        // With 65 matches or more the list is thrown away and rebuilt by the walk, which yields
        // the right order by itself.
        found.clear();
        ForEachActiveObject([&](GameObject &go) {
            for (auto &c : go.components_) {
                if (!c->IsDestroyed() && isA(c.get()))
                    found.push_back(c.get());
            }
            return true;
        });
        return found;
    }
    // Where a component stands in the walk of every loaded scene: the scene's place, the root's, each child's place
    // below (one up, so that 0 can mean "on this object": an object's components come before its children's), then
    // 0 and the component's place on its object.
    auto walkKey = [&scenes](const Component *c) {
        // Built from the component upwards and reversed at the end. Component 2 on the second
        // child of root 0 in scene 0 pushes 2, 0, 2, 0, 0 and ends as 0,0,2,0,2; component 1 of
        // the root itself gives 0,0,0,1 and sorts before it.
        std::vector<size_t> key;
        const auto &components = c->gameObject().components_;
        key.push_back(static_cast<size_t>(
            std::find_if(components.begin(), components.end(), [c](const auto &p) { return p.get() == c; }) -
            components.begin()));
        key.push_back(0);
        const Transform *t = &c->gameObject().transform();
        for (const Transform *parent = t->parent(); parent; t = parent, parent = t->parent()) {
            const auto &siblings = parent->children();
            key.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()) + 1);
        }
        // The loop leaves t at the topmost transform, the one whose object stands in the scene's
        // root list.
        const GameObject &root = t->gameObject();
        const auto &roots = root.scene_->roots_;
        key.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &root) - roots.begin()));
        key.push_back(static_cast<size_t>(std::find(scenes.begin(), scenes.end(), root.scene_) - scenes.begin()));
        std::reverse(key.begin(), key.end());
        return key;
    };
    std::vector<std::pair<std::vector<size_t>, Component *>> keyed;
    keyed.reserve(found.size());
    for (Component *c : found)
        keyed.emplace_back(walkKey(c), c);
    // Vectors compare element by element, and two components never share a key, so an unstable
    // sort is enough.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        found[i] = keyed[i].second;
    return found;
}

namespace {

// True when `go` is named like the last part of `parts` and its ancestors match the parts before, nearest first.
bool MatchesPath(GameObject &go, const std::vector<std::string_view> &parts, bool fromRoot) {
    Transform *t = &go.transform();
    for (size_t i = parts.size(); i-- > 0;) {
        // A null t means the path has more parts than the object has ancestors.
        if (!t || t->name() != parts[i])
            return false;
        t = t->parent();
    }
    // Without a leading slash the path may begin at any depth: "a/b" also matches r/a/b, while
    // "/a/b" needs a to have no parent.
    return !fromRoot || t == nullptr;
}

} // namespace

GameObject *GameObject::Find(std::string_view nameOrPath) {
    bool fromRoot = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (fromRoot)
        nameOrPath.remove_prefix(1);
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = nameOrPath.find('/', start);
        // For "a/b" the first round takes "a" and sets start to 2, the second finds no slash and
        // takes "b". An object whose own name contains a slash cannot be matched, as the name is
        // split here.
        parts.push_back(nameOrPath.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    GameObject *found = nullptr;
    ForEachActiveObject([&](GameObject &go) {
        if (MatchesPath(go, parts, fromRoot))
            found = &go;
        // Returning false on the first match ends the walk, so among equal names the earliest in
        // walk order wins.
        return found == nullptr;
    });
    return found;
}

GameObject *GameObject::FindWithTag(std::string_view tag) {
    GameObject *found = nullptr;
    ForEachActiveObject([&](GameObject &go) {
        if (go.CompareTag(tag))
            found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject *> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject *> out;
    ForEachActiveObject([&](GameObject &go) {
        if (go.CompareTag(tag))
            out.push_back(&go);
        return true;
    });
    return out;
}

void GameObject::DontDestroyOnLoad(Object *obj) {
    // Accepts an object or one of its components; a null pointer passes through both casts as null
    // and returns below.
    GameObject *go = dynamic_cast<GameObject *>(obj);
    if (!go) {
        if (auto *c = dynamic_cast<Component *>(obj))
            go = &c->gameObject();
    }
    if (!go || go->IsDestroyed() || go->destroying_)
        return;
    GameObject &root = go->transform().root().gameObject();
    Scene &persistent = SceneManager::PersistentScene();
    // A second call must stop here, or the root would be moved to the end of the persistent list.
    if (&root.scene() == &persistent)
        return;
    // The old root list is reached through the root's scene pointer, so the root is unlinked
    // before MoveTreeToScene overwrites that pointer.
    auto &roots = root.scene().roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    persistent.roots_.push_back(&root);
    root.MoveTreeToScene(&persistent);
    // Leaving a scene that is still being built must not leave the tree without its Awake.
    Lifecycle::Refresh(root);
}

BuildScope::BuildScope() { Lifecycle::BeginBuild(); }
// Scopes nest by a counter; the close that brings it to zero can run Awake and OnEnable from
// inside this destructor.
BuildScope::~BuildScope() { Lifecycle::EndBuild(); }

} // namespace engine
