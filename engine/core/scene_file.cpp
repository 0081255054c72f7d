/*
 * Turns JSON scene files and templates into game objects. A document is parsed, its template
 * members are expanded in place, and then Build creates objects and components depth first.
 * References met on the way are stored as fixups in the load context, since their targets may not
 * exist yet: those starting with "@./" are settled when the template copy they belong to is
 * complete, the others once the whole file or copy is built. Copying a live object takes the same
 * road, by describing it as JSON and building that.
 */
#include "engine/core/scene_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/describe.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace zk {

namespace fs = std::filesystem;
using nlohmann::json;

// Parses with comments allowed. Syntax errors arrive as nlohmann exceptions and become the error
// text; excess depth is noted by the callback and checked after the parse. With maxDepth 2, [[1]]
// passes because the 1 sits at depth 2, and [[[1]]] is refused.
std::optional<json> ParseJsonText(std::string_view text, std::string& error, int maxDepth) {
    // nlohmann's lexer takes a NUL as the end of the input, so text after one would be dropped
    // without an error.
    if (text.find('\0') != std::string_view::npos) {
        error = "the file holds a NUL byte";
        return std::nullopt;
    }
    bool tooDeep = false;
    json::parser_callback_t cb = [&](int depth, json::parse_event_t, json&) {
        if (depth > maxDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        json j = json::parse(text.begin(), text.end(), cb, true, true);
        if (tooDeep) {
            error = "nested deeper than " + std::to_string(maxDepth) + " levels";
            return std::nullopt;
        }
        return j;
    } catch (const json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<json> ReadJsonFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), error);
}

namespace {

std::string g_contentDir;

// A new object member needs an entry here as well as code in BuildObject, which refuses names it
// does not find. The internal "__templateRoot" is let through there separately.
const char* const kObjectMembers[] = {"name", "tag", "layer", "active", "position", "rotation",
                                      "scale", "template", "components", "children"};

bool IsObjectMember(const std::string& k) {
    return std::find(std::begin(kObjectMembers), std::end(kObjectMembers), k) != std::end(kObjectMembers);
}

bool ReadVec3(const json& v, Vector3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// Template members are overridden by the object that names the template: plain members
// replace, components merge by type, children merge by name.
void MergeInto(json& base, const json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        if (k == "template") continue;
        // Lists are merged when both sides have an array; otherwise the override's value replaces
        // the base's whole. Template children [A, B] overridden by [B, C] give A, the merged B,
        // then C: template order is kept and newcomers go last.
        if (k == "components" && base.contains("components") && base["components"].is_array() && it->is_array()) {
            for (const json& c : *it) {
                bool merged = false;
                // The first base component of the same type takes the override. Its members are
                // replaced one level deep, so a list or record in a field is swapped whole, not
                // merged.
                if (c.is_object() && c.contains("type"))
                    for (json& bc : base["components"])
                        if (bc.is_object() && bc.value("type", json()) == c["type"]) {
                            for (auto m = c.begin(); m != c.end(); ++m) bc[m.key()] = m.value();
                            merged = true;
                            break;
                        }
                if (!merged) base["components"].push_back(c);
            }
        } else if (k == "children" && base.contains("children") && base["children"].is_array() && it->is_array()) {
            for (const json& ch : *it) {
                bool merged = false;
                if (ch.is_object() && ch.contains("name"))
                    for (json& bch : base["children"])
                        if (bch.is_object() && bch.value("name", json()) == ch["name"]) {
                            MergeInto(bch, ch);
                            merged = true;
                            break;
                        }
                if (!merged) base["children"].push_back(ch);
            }
        } else {
            base[k] = it.value();
        }
    }
}

}  // namespace

void SetContentDir(std::string dir) { g_contentDir = std::move(dir); }
const std::string& ContentDir() { return g_contentDir; }

SceneFiles::SceneFiles(std::string contentDir) : contentDir_(std::move(contentDir)) {}

// Names from build.json come first, in its order, then the remaining files by name: files A, B, C
// with ["C"] in build.json give C, A, B. Without build.json the order is the sorted one. A listed
// name with no file is an error, and a missing scenes directory yields no files.
std::vector<std::string> SceneFiles::SceneNames(std::string* error) const {
    std::vector<std::string> found;
    std::error_code ec;
    fs::path dir = fs::path(contentDir_) / "scenes";
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") found.push_back(it->path().stem().string());
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    fs::path build = fs::path(contentDir_) / "build.json";
    if (fs::exists(build, ec)) {
        std::string why;
        auto j = ReadJsonFile(build.string(), why);
        if (!j || !j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
            if (error) *error = build.string() + ": " + (why.empty() ? "expected {\"scenes\": [NAME, ...]}" : why);
            return {};
        }
        for (const json& n : (*j)["scenes"]) {
            if (!n.is_string() || std::find(found.begin(), found.end(), n.get<std::string>()) == found.end()) {
                if (error) *error = build.string() + ": no scene file for " + n.dump();
                return {};
            }
            order.push_back(n.get<std::string>());
        }
    }
    for (const std::string& n : found)
        if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    return order;
}

bool SceneFiles::RegisterAll(World& world, std::string& error) {
    // Cleared first because an empty list is also a valid answer from SceneNames: the error text
    // alone tells a failure from a directory without scenes.
    error.clear();
    std::vector<std::string> names = SceneNames(&error);
    if (!error.empty()) return false;
    for (const std::string& n : names) {
        std::string path = (fs::path(contentDir_) / "scenes" / (n + ".json")).string();
        // The file is read when the world runs the builder, not now. The lambda keeps this, so the
        // SceneFiles must outlive the registrations.
        world.RegisterScene(n, [this, path](Scene& scene, std::string& err) { return BuildSceneFile(path, scene, err); });
    }
    world.SetBuildOrder(names);
    return true;
}

std::optional<json> SceneFiles::LoadTemplate(std::string_view name, std::string& error, int depth) {
    // Depth grows by one per template loaded inside another. A template that names itself is not
    // in the cache until its own expansion has succeeded, so it recurses to depth 17 and stops
    // here.
    if (depth > 16) {
        error = "templates nest deeper than 16 (a template that names itself?)";
        return std::nullopt;
    }
    auto it = templateCache_.find(name);
    // What is cached is already expanded, so a hit costs no file access, and an edited file is not
    // read again by the same SceneFiles.
    if (it != templateCache_.end()) return it->second;
    std::string n(name);
    if (n.empty() || n.find_first_of("/\\") != std::string::npos || n.find("..") != std::string::npos) {
        error = "bad template name \"" + n + "\"";
        return std::nullopt;
    }
    std::string path = (fs::path(contentDir_) / "templates" / (n + ".json")).string();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "no template \"" + n + "\" (" + path + ")";
        return std::nullopt;
    }
    std::string why;
    auto j = ReadJsonFile(path, why);
    if (!j) {
        error = path + ": " + why;
        return std::nullopt;
    }
    if (!j->is_object()) {
        error = path + ": a template is one object";
        return std::nullopt;
    }
    if (!Expand(*j, path, j->value("name", std::string("?")), error, depth + 1)) return std::nullopt;
    templateCache_[n] = *j;
    return *j;
}

// Replaces "template" members by the template's content with this object's overrides, all
// the way down.
bool SceneFiles::Expand(json& obj, const std::string& file, const std::string& objPath, std::string& error, int depth) {
    if (!obj.is_object()) {
        error = file + ": " + objPath + ": an object must be a JSON object";
        return false;
    }
    // A copy of the template is the base and this object's members go over it. The child loop runs
    // afterwards, so children the object adds with templates of their own are expanded too.
    if (obj.contains("template")) {
        if (!obj["template"].is_string()) {
            error = file + ": " + objPath + ": template: expected a template name";
            return false;
        }
        std::string why;
        auto t = LoadTemplate(obj["template"].get<std::string>(), why, depth);
        if (!t) {
            error = file + ": " + objPath + ": template: " + why;
            return false;
        }
        json merged = *t;
        MergeInto(merged, obj);
        // MergeInto skips this member, and the template's root may itself name another template,
        // so the name this object asked for is put back. The mark set next makes BuildObject
        // resolve "@./" references against this object.
        merged["template"] = obj["template"];
        merged["__templateRoot"] = true;
        obj = std::move(merged);
    }
    if (obj.contains("children")) {
        if (!obj["children"].is_array()) {
            error = file + ": " + objPath + ": children: expected an array";
            return false;
        }
        for (json& ch : obj["children"]) {
            std::string childName = ch.is_object() && ch.contains("name") && ch["name"].is_string() ? ch["name"].get<std::string>() : "?";
            if (!Expand(ch, file, objPath + "/" + childName, error, depth)) return false;
        }
    }
    return true;
}

// State for building one file or one copy. ctx.fixups collects unresolved references in build
// order; error holds the message once a step returns false or nullptr.
struct SceneFiles::Build {
    std::string file;
    LoadContext ctx;
    std::string error;

    bool Fail(const std::string& where, const std::string& why) {
        error = file + ": " + where + ": " + why;
        return false;
    }

    // Builds an object with its subtree and hands it over without a scene; nullptr with error set
    // on the first problem, which also drops what was built below it. A children member must
    // already be an array: Expand checks that for files, and Describe writes one for copies.
    std::unique_ptr<GameObject> BuildObject(const json& j, const std::string& parentPath) {
        if (!j.is_object()) {
            Fail(parentPath.empty() ? "objects" : parentPath, "an object must be a JSON object");
            return nullptr;
        }
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            Fail(parentPath.empty() ? "objects" : parentPath + "/?", "name: every object needs a name");
            return nullptr;
        }
        std::string name = j["name"].get<std::string>();
        if (name.find('/') != std::string::npos || name.find(':') != std::string::npos) {
            Fail(parentPath + name, "name: an object name holds no \"/\" or \":\"");
            return nullptr;
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!IsObjectMember(it.key()) && it.key() != "__templateRoot") {
                Fail(path, it.key() + ": unknown member");
                return nullptr;
            }
        auto obj = std::make_unique<GameObject>(name);
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Nope(path, "tag: expected a string");
            obj->tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) {
            // Compared as int64_t before narrowing: 4294967296 is refused here, where a 32-bit int
            // would turn it into 0.
            if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 || j["layer"].get<int64_t>() > 31)
                return Nope(path, "layer: expected a whole number 0 to 31");
            obj->layer = j["layer"].get<int>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Nope(path, "active: expected true or false");
            obj->SetActive(j["active"].get<bool>());
        }
        Vector3 v;
        if (j.contains("position")) {
            if (!ReadVec3(j["position"], v)) return Nope(path, "position: expected [x, y, z]");
            obj->transform()->SetLocalPosition(v);
        }
        if (j.contains("rotation")) {
            if (!ReadVec3(j["rotation"], v)) return Nope(path, "rotation: expected Euler angles [x, y, z]");
            obj->transform()->SetLocalEulerAngles(v);
        }
        if (j.contains("scale")) {
            if (!ReadVec3(j["scale"], v)) return Nope(path, "scale: expected [x, y, z]");
            obj->transform()->SetLocalScale(v);
        }
        // Fixups from this index on belong to this object and its descendants. If 3 were stored
        // already, ResolveLocal starts at 3 and leaves the earlier ones alone. A nested template
        // settles its own first, so its "@./" points at the inner copy.
        size_t firstFixup = ctx.fixups.size();
        if (j.contains("components")) {
            if (!j["components"].is_array()) return Nope(path, "components: expected an array");
            for (const json& c : j["components"])
                if (!AddComponent(*obj, c, path)) return nullptr;
        }
        if (j.contains("children")) {
            for (const json& ch : j["children"]) {
                auto child = BuildObject(ch, path);
                if (!child) return nullptr;
                obj->AddChild(std::move(child));
            }
        }
        // A template's own references ("@./...") point into this copy of it.
        if (j.contains("__templateRoot") && !ResolveLocal(*obj, firstFixup)) return nullptr;
        return obj;
    }

    std::unique_ptr<GameObject> Nope(const std::string& where, const std::string& why) {
        Fail(where, why);
        return nullptr;
    }

    bool AddComponent(GameObject& obj, const json& c, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return Fail(path, "components: each component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        const ComponentType* ct = TypeRegistry::Get().Find(type);
        if (!ct) return Fail(path, type + ": unknown component");
        Component* comp = nullptr;
        if (type == "Transform") {
            comp = obj.transform();
        } else {
            if (!ct->make) return Fail(path, type + ": cannot be added from a file");
            std::unique_ptr<Component> made = ct->make();
            comp = made.get();
            obj.Attach(std::move(made));
        }
        // dynamic_cast to void* gives the address of the whole object, which can differ from the
        // Component pointer under multiple inheritance. The schema's accessors are handed this
        // untyped address.
        void* owner = dynamic_cast<void*>(comp);
        // nlohmann::json keeps members sorted by key, so fields are set in that order, not in the
        // order the file lists them.
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") continue;
            const FieldInfo* f = ct->schema.FindField(k);
            if (!f && k == "enabled") {
                if (!it->is_boolean()) return Fail(path, type + ".enabled: expected true or false");
                comp->SetEnabled(it->get<bool>());
                continue;
            }
            if (!f) return Fail(path, type + "." + k + ": unknown field");
            std::string why;
            ctx.where = path + ": " + type + "." + k;
            bool ok = f->IsProperty() ? (f->set && f->set(owner, it.value(), why))
                                      : f->type->Set(f->address(owner), it.value(), ctx, why);
            if (!ok) return Fail(path, type + "." + k + ": " + (why.empty() ? "cannot be set" : why));
        }
        return true;
    }

    // Settles the "@./" fixups from index `from` on and removes them, so they are not looked up
    // again in the scene. i stays put after an erase because the next entry has moved into its
    // place: ["@./Body", "@Canvas", "@./Wheel"] ends as ["@Canvas"].
    bool ResolveLocal(GameObject& root, size_t from) {
        for (size_t i = from; i < ctx.fixups.size();) {
            LoadContext::Fixup& f = ctx.fixups[i];
            if (!IsRelativeReference(f.path)) {
                ++i;
                continue;
            }
            if (!Apply(f, nullptr, &root)) return false;
            ctx.fixups.erase(ctx.fixups.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
    }

    // Resolves one reference by the path rules (path.h): from `base` for "@./...", else in
    // `scene` and then the persistent scene.
    bool Apply(LoadContext::Fixup& f, Scene* scene, GameObject* base = nullptr) {
        Scene* searched[2] = {};
        size_t n = 0;
        if (!base) {
            if (scene) searched[n++] = scene;
            // The persistent scene is left out when it is the scene itself, so it is not searched
            // twice, and when there is no world at all.
            if (World::Exists() && &World::Current().persistentScene() != scene)
                searched[n++] = &World::Current().persistentScene();
        }
        PathScope scope;
        scope.scenes = std::span<Scene* const>(searched, n);
        scope.base = base;
        std::string why;
        Object* target = FindReference(f.path, scope, why);
        if (!target) {
            error = file + ": " + f.where + ": " + why;
            return false;
        }
        if (!f.assign(target, why)) {
            error = file + ": " + f.where + ": \"" + f.path + "\": " + why;
            return false;
        }
        return true;
    }

    // Runs once all roots are in the scene, so an object may refer to one listed after it. A "@./"
    // path left over here belongs to no template, and without a base it is an error.
    bool ResolveAll(Scene& scene) {
        for (LoadContext::Fixup& f : ctx.fixups)
            if (!Apply(f, &scene)) return false;
        ctx.fixups.clear();
        return true;
    }
};

bool SceneFiles::BuildSceneFile(const std::string& path, Scene& scene, std::string& error) {
    std::string why;
    auto doc = ReadJsonFile(path, why);
    if (!doc) {
        error = path + ": " + why;
        return false;
    }
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        error = path + ": a scene file is {\"objects\": [OBJECT, ...]}";
        return false;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "objects") {
            error = path + ": " + it.key() + ": unknown member";
            return false;
        }
    for (json& o : (*doc)["objects"]) {
        std::string n = o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        if (!Expand(o, path, n, error, 0)) return false;
    }
    Build b;
    b.file = path;
    for (const json& o : (*doc)["objects"]) {
        auto obj = b.BuildObject(o, "");
        if (!obj) {
            error = b.error;
            // What was built so far goes with the scene, which the caller throws away.
            return false;
        }
        scene.AddRoot(std::move(obj));
    }
    if (!b.ResolveAll(scene)) {
        error = b.error;
        return false;
    }
    return true;
}

// Runs the full build into a throwaway scene that is not made live, so a file is checked by the
// same rules as a real load.
bool SceneFiles::CheckSceneFile(const std::string& path, std::string& error) {
    Scene scratch(path);
    return BuildSceneFile(path, scratch, error);
}

// Returns the copy without a scene or parent; the caller owns it and decides where it goes. Needs
// a current world.
std::unique_ptr<GameObject> SceneFiles::BuildTemplate(std::string_view name, std::string& error) {
    // An object that merely names the template, run through Expand like one from a file. Its name
    // is an override too, so the root is called by the template's file name.
    json j = json::object({{"name", std::string(name)}, {"template", std::string(name)}});
    if (!Expand(j, "templates/" + std::string(name) + ".json", std::string(name), error, 0)) return nullptr;
    // The copy keeps the template's own root name.
    Build b;
    b.file = (fs::path(contentDir_) / "templates" / (std::string(name) + ".json")).string();
    auto obj = b.BuildObject(j, "");
    if (!obj) {
        error = b.error;
        return nullptr;
    }
    // References that leave the template point into the scene the copy lands in.
    Scene* s = World::Current().activeScene();
    if (!b.ctx.fixups.empty()) {
        // The copy is not in a scene yet, so these lookups cannot find its own parts; a template
        // has to name those with "@./".
        for (LoadContext::Fixup& f : b.ctx.fixups) {
            if (!b.Apply(f, s ? s : &World::Current().persistentScene())) {
                error = b.error;
                return nullptr;
            }
        }
    }
    return obj;
}

// Each call makes its own SceneFiles, so the template cache lasts for this one copy and the files
// are read afresh. Returns nullptr after logging when the build fails.
GameObject* InstantiateTemplate(std::string_view name, Transform* parent) {
    SceneFiles files(ContentDir());
    std::string error;
    auto obj = files.BuildTemplate(name, error);
    if (!obj) {
        Debug::LogError(error);
        return nullptr;
    }
    if (parent) return parent->gameObject()->AddChild(std::move(obj));
    World& w = World::Current();
    Scene* s = w.activeScene() ? w.activeScene() : &w.persistentScene();
    GameObject* raw = obj.get();
    s->AddRoot(std::move(obj));
    return raw;
}

}  // namespace zk

namespace zk {

namespace {

// References into the copied subtree become references into the copy.
void Rebase(json& v, const std::string& rootRef) {
    // rootRef is "@" and the original's path. For "@Car", "@Car/Body:Image" becomes
    // "@./Body:Image", "@Car:Engine" becomes "@./:Engine" and "@Car" becomes "@./". The next
    // character is checked so that "@Cargo" stays as it is.
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.rfind(rootRef, 0) == 0) {
            std::string rest = s.substr(rootRef.size());
            if (rest.empty() || rest[0] == ':' || rest[0] == '.')
                v = "@./" + rest;
            else if (rest[0] == '/')
                v = "@./" + rest.substr(1);
        }
    } else if (v.is_array() || v.is_object()) {
        for (auto& e : v) Rebase(e, rootRef);
    }
}

// Writes a live object in the form BuildObject reads, so a member added here must be accepted
// there. Position, rotation and scale are the local values: under a new parent, the copy sits as
// the original does under its own.
json Describe(const GameObject* g) {
    json j = json::object();
    j["name"] = g->name;
    j["tag"] = g->tag;
    j["layer"] = g->layer;
    j["active"] = g->activeSelf();
    const Transform* t = g->transform();
    Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {e.x, e.y, e.z};
    j["scale"] = {s.x, s.y, s.z};
    json comps = json::array();
    for (const auto& c : g->components()) {
        if (c.get() == t || c->destroyed()) continue;
        const ComponentType* ct = TypeRegistry::Get().Of(*c);
        if (!ct || !ct->make) continue;  // not described: nothing a copy could carry
        json cj = json::object();
        cj["type"] = ct->name;
        const void* owner = dynamic_cast<const void*>(c.get());
        for (const FieldInfo& f : ct->schema.fields) {
            // A property without a setter would make AddComponent refuse the whole copy.
            if (f.IsProperty() && !f.set) continue;
            cj[f.name] = f.IsProperty() ? f.get(owner) : f.type->Get(f.address(const_cast<void*>(owner)));
        }
        if (!c->enabled()) cj["enabled"] = false;
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json children = json::array();
    for (const auto& ch : g->children())
        if (!ch->destroyRequested()) children.push_back(Describe(ch.get()));
    j["children"] = std::move(children);
    return j;
}

}  // namespace

// Copies by describing, rewriting and rebuilding, so a component's value reaches the copy through
// its schema; state the schema does not list stays behind. Returns nullptr for a null original,
// and after logging when the build or a reference fails.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    json j = Describe(original);
    Rebase(j, "@" + PathOf(original));
    // Marks just the root: BuildObject then resolves the "@./" references Rebase wrote, anywhere
    // in the subtree, from the top of the copy.
    j["__templateRoot"] = true;
    SceneFiles::Build b;
    b.file = "copy of " + PathOf(original);
    auto obj = b.BuildObject(j, "");
    World& w = World::Current();
    Scene* s = w.activeScene() ? w.activeScene() : &w.persistentScene();
    if (obj) {
        for (LoadContext::Fixup& f : b.ctx.fixups) {
            // References out of the subtree are looked up where the original lives, not where the
            // copy goes.
            Scene* home = original->scene() ? original->scene() : s;
            if (!b.Apply(f, home)) {
                // Dropping the copy sends this failure down the same path as a failed build;
                // b.error is set in both cases.
                obj.reset();
                break;
            }
        }
    }
    if (!obj) {
        Debug::LogError(b.error);
        return nullptr;
    }
    obj->name = original->name + "(Clone)";
    if (parent) return parent->gameObject()->AddChild(std::move(obj));
    GameObject* raw = obj.get();
    // Joining the scene comes last: AddRoot calls RecomputeActive, and by then fields and
    // references are in place.
    s->AddRoot(std::move(obj));
    return raw;
}

}  // namespace zk
