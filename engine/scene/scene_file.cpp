#include "engine/scene/scene_file.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/scene/json_file.h"

namespace zk {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string g_contentDir;

const char* const kObjectMembers[] = {"name", "tag", "layer", "active", "position", "rotation",
                                      "scale", "template", "components", "children"};

bool IsObjectMember(const std::string& k) {
    return std::find(std::begin(kObjectMembers), std::end(kObjectMembers), k) != std::end(kObjectMembers);
}

// A copy of a template carries the number of its template's file (in the SceneFiles' table of
// file names) on its root, the "__templateRoot" mark: a number costs a copy nothing to carry.
// Which file wrote a faulty member is found only for a refusal (Build::Origin).
constexpr const char* kRootMember = "__templateRoot";

// False with `why` left empty when the shape is wrong, or saying which number no float holds.
bool ReadVec3(const json& v, Vector3& out, std::string& why) {
    if (!v.is_array() || v.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) return false;
        if (std::fabs(v[i].get<double>()) > std::numeric_limits<float>::max()) {
            why = v[i].dump() + " is beyond the float range";
            return false;
        }
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

std::string NameOf(const json& obj) {
    if (obj.is_object()) {
        auto n = obj.find("name");
        if (n != obj.end() && n->is_string()) return n->get<std::string>();
    }
    return "?";
}

// A template name is a file name under templates/ without its ending: no folders, no way out,
// and no control characters (a NUL would cut the ending off the path).
bool GoodTemplateName(const std::string& n) {
    if (n.empty() || n.find_first_of("/\\") != std::string::npos || n.find("..") != std::string::npos) return false;
    return std::none_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

void SetContentDir(std::string dir) { g_contentDir = std::move(dir); }
const std::string& ContentDir() { return g_contentDir; }

namespace {
struct FileStamp {
    std::string path;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
};
}  // namespace

// A template with the templates it names already in place, ready to copy.
struct SceneFiles::Cached {
    json doc;
    size_t objects = 0;
    std::vector<FileStamp> files;  // its own file and those of the templates it names
    std::uint64_t checked = 0;     // the generation its files were last found unchanged in
    int fileId = -1;               // its file in the table of marks
};

struct SceneFiles::TemplateCache {
    std::map<std::string, Cached, std::less<>> byName;
    // The files that marks in expanded documents name, by number.
    std::vector<std::string> fileNames;
    std::map<std::string, int, std::less<>> fileIds;
    int FileId(const std::string& path) {
        auto [it, added] = fileIds.emplace(path, static_cast<int>(fileNames.size()));
        if (added) fileNames.push_back(path);
        return it->second;
    }
};

struct SceneFiles::Expander {
    SceneFiles& files;

    const Cached* LoadTemplate(const std::string& name, int depth, std::string& why);
    bool Expand(json& obj, const std::string& objPath, Expansion& x, std::string& error);
    bool Merge(json& base, json& over, const std::string& objPath, Expansion& x, std::string& error);
    bool Count(Expansion& x, size_t objects, const std::string& objPath, std::string& error) const;
};

SceneFiles::SceneFiles(std::string contentDir, size_t maxObjects)
    : contentDir_(std::move(contentDir)), maxObjects_(maxObjects), templates_(std::make_unique<TemplateCache>()) {}
SceneFiles::~SceneFiles() = default;
SceneFiles::SceneFiles(SceneFiles&&) noexcept = default;
SceneFiles& SceneFiles::operator=(SceneFiles&&) noexcept = default;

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
    error.clear();
    std::vector<std::string> names = SceneNames(&error);
    if (!error.empty()) return false;
    for (const std::string& n : names) {
        std::string path = (fs::path(contentDir_) / "scenes" / (n + ".json")).string();
        world.RegisterScene(n, [this, path](Scene& scene, std::string& err) { return BuildSceneFile(path, scene, err); });
    }
    world.SetBuildOrder(names);
    return true;
}

// One file being expanded: its name for messages, how deep in templates it sits, how many
// objects it has made so far, and (for a template) the files its copy is built from.
struct SceneFiles::Expansion {
    std::string file;
    int depth = 0;
    size_t objects = 0;
    std::vector<FileStamp>* files = nullptr;
};

namespace {
bool SameStamp(const std::string& path, std::filesystem::file_time_type time, std::uintmax_t size) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    if (ec) return false;
    auto n = fs::file_size(path, ec);
    return !ec && t == time && n == size;
}
}  // namespace

const SceneFiles::Cached* SceneFiles::Expander::LoadTemplate(const std::string& name, int depth, std::string& why) {
    if (depth > 16) {
        why = "templates nest deeper than 16 (a template that names itself?)";
        return nullptr;
    }
    if (!GoodTemplateName(name)) {
        why = "bad template name " + json(name).dump();
        return nullptr;
    }
    auto it = files.templates_->byName.find(name);
    if (it != files.templates_->byName.end()) {
        Cached& c = it->second;
        if (c.checked == files.generation_ ||
            std::all_of(c.files.begin(), c.files.end(), [](const FileStamp& f) { return SameStamp(f.path, f.time, f.size); })) {
            c.checked = files.generation_;
            return &c;
        }
        files.templates_->byName.erase(it);
    }
    std::string path = (fs::path(files.contentDir_) / "templates" / (name + ".json")).string();
    // The stamp is taken before the read: a change made while reading is seen next time.
    std::error_code ec;
    FileStamp stamp{path, fs::last_write_time(path, ec), 0};
    if (!ec) stamp.size = fs::file_size(path, ec);
    if (ec) {
        why = "no template \"" + name + "\" (" + path + ")";
        return nullptr;
    }
    std::string readWhy;
    auto j = ReadJsonFile(path, readWhy);
    if (!j) {
        why = path + ": " + readWhy;
        return nullptr;
    }
    if (!j->is_object()) {
        why = path + ": a template is one object";
        return nullptr;
    }
    Cached c;
    c.files.push_back(std::move(stamp));
    Expansion inner{path, depth + 1, 0, &c.files};
    if (!Expand(*j, NameOf(*j), inner, why)) return nullptr;
    c.fileId = files.templates_->FileId(path);
    c.doc = std::move(*j);
    c.objects = inner.objects;
    c.checked = files.generation_;
    return &(files.templates_->byName[name] = std::move(c));
}

bool SceneFiles::Expander::Count(Expansion& x, size_t objects, const std::string& objPath, std::string& error) const {
    if (x.objects + objects > files.maxObjects_) {
        error = x.file + ": " + objPath + ": the file makes more than " + std::to_string(files.maxObjects_) +
                " objects (templates counted in full), the most one file may make";
        return false;
    }
    x.objects += objects;
    return true;
}

// Replaces "template" members by a copy of the template with this object's overrides, all the
// way down. Each part of the file is expanded once: a template's copy is complete already.
bool SceneFiles::Expander::Expand(json& obj, const std::string& objPath, Expansion& x, std::string& error) {
    if (!obj.is_object()) {
        error = x.file + ": " + objPath + ": an object must be a JSON object";
        return false;
    }
    auto tmpl = obj.find("template");
    if (tmpl != obj.end()) {
        if (!tmpl->is_string()) {
            error = x.file + ": " + objPath + ": template: expected a template name";
            return false;
        }
        std::string name = tmpl->get<std::string>();
        std::string why;
        const Cached* t = LoadTemplate(name, x.depth, why);
        if (!t) {
            error = x.file + ": " + objPath + ": template: " + why;
            return false;
        }
        // Counted before the copy is made: a fan-out stops here, not after it filled memory.
        if (!Count(x, t->objects, objPath, error)) return false;
        if (x.files) x.files->insert(x.files->end(), t->files.begin(), t->files.end());
        json merged = t->doc;
        if (!Merge(merged, obj, objPath, x, error)) return false;
        merged["template"] = std::move(name);
        merged[kRootMember] = t->fileId;
        obj = std::move(merged);
        return true;
    }
    if (!Count(x, 1, objPath, error)) return false;
    auto kids = obj.find("children");
    if (kids != obj.end()) {
        if (!kids->is_array()) {
            error = x.file + ": " + objPath + ": children: expected an array";
            return false;
        }
        for (json& ch : *kids)
            if (!Expand(ch, objPath + "/" + NameOf(ch), x, error)) return false;
    }
    return true;
}

// Template members are overridden by the object that names the template: plain members
// replace, components merge by type, children merge by name. A child that overrides one of
// the template's children keeps what that child is made from: naming the same template again
// is an override like any other, naming another one (or one for a child made from none) is
// refused, as it would drop what the template says about that child.
bool SceneFiles::Expander::Merge(json& base, json& over, const std::string& objPath, Expansion& x, std::string& error) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        json& v = it.value();
        if (k == "template") continue;
        if (k == "components" && base.contains("components") && base["components"].is_array() && v.is_array()) {
            json& comps = base["components"];
            for (json& c : v) {
                bool merged = false;
                if (c.is_object() && c.contains("type"))
                    for (json& bc : comps)
                        if (bc.is_object() && bc.value("type", json()) == c["type"]) {
                            for (auto m = c.begin(); m != c.end(); ++m) {
                                bc[m.key()] = std::move(m.value());
                            }
                            merged = true;
                            break;
                        }
                if (!merged) comps.push_back(std::move(c));
            }
        } else if (k == "children") {
            if (!v.is_array()) {
                error = x.file + ": " + objPath + ": children: expected an array";
                return false;
            }
            json& kids = base["children"];
            if (!kids.is_array()) kids = json::array();
            // By name, so that a template with many children merges in one pass.
            std::unordered_map<std::string, size_t> byName;
            for (size_t i = 0; i < kids.size(); ++i)
                if (NameOf(kids[i]) != "?") byName.emplace(NameOf(kids[i]), i);
            for (json& ch : v) {
                std::string name = NameOf(ch);
                std::string path = objPath + "/" + name;
                auto found = name == "?" ? byName.end() : byName.find(name);
                if (found == byName.end()) {
                    if (!Expand(ch, path, x, error)) return false;
                    if (name != "?") byName.emplace(name, kids.size());
                    kids.push_back(std::move(ch));
                    continue;
                }
                json& bch = kids[found->second];
                auto t = ch.find("template");
                if (t != ch.end()) {
                    if (!t->is_string()) {
                        error = x.file + ": " + path + ": template: expected a template name";
                        return false;
                    }
                    auto bt = bch.find("template");
                    if (bt == bch.end() || *bt != *t) {
                        std::string why;
                        std::string named = t->get<std::string>();
                        if (!LoadTemplate(named, x.depth, why)) {
                            error = x.file + ": " + path + ": template: " + why;
                            return false;
                        }
                        error = x.file + ": " + path + ": template: " + json(named).dump() +
                                (bt == bch.end()
                                     ? " cannot be applied: the template's own child \"" + name + "\" is made from no template"
                                     : " cannot replace " + bt->dump() + ", the template this child is made from") +
                                "; an overriding child changes only what the child holds";
                        return false;
                    }
                }
                if (!Merge(bch, ch, path, x, error)) return false;
            }
        } else {
            base[k] = std::move(v);
        }
    }
    return true;
}

struct SceneFiles::Build {
    std::string file;
    LoadContext ctx;
    std::string error;
    // The templates the document was expanded from (none for a copy of a live object).
    const TemplateCache* templates = nullptr;
    // The objects being built, from the root of the file down to the one being built now.
    std::vector<const json*> chain;
    // Where each reference waiting in ctx.fixups was written (same order), for its message.
    struct Place {
        std::vector<const json*> chain;
        const json* comp;
        std::string member;
    };
    std::vector<Place> places;

    // The file that wrote `member` of the object being built (or of its component `comp`): the
    // innermost template around it whose own expanded copy holds the same value at the same
    // place, else the file being built. A template's copy holds what the templates it names
    // hold, with its own changes: one further in that held the value already is passed first.
    const std::string& Origin(const std::string& member, const json* comp = nullptr) const {
        return OriginIn(chain, member, comp);
    }
    const std::string& OriginIn(const std::vector<const json*>& objects, const std::string& member,
                                const json* comp) const {
        if (!templates || objects.empty()) return file;
        const json& part = comp ? *comp : *objects.back();
        const auto built = part.find(member);
        for (std::size_t k = objects.size(); k-- > 0;) {
            const json& node = *objects[k];
            const auto mark = node.find(kRootMember);
            const auto name = node.find("template");
            if (mark == node.end() || !mark->is_number_integer() || name == node.end() || !name->is_string()) continue;
            const auto t = templates->byName.find(name->get_ref<const std::string&>());
            const auto id = mark->get<int64_t>();
            if (t == templates->byName.end() || id < 0 || static_cast<std::size_t>(id) >= templates->fileNames.size())
                continue;
            const json* at = &t->second.doc;
            for (std::size_t q = k + 1; q < objects.size() && at; ++q) at = ChildNamed(*at, NameOf(*objects[q]));
            if (at && comp) at = ComponentOfType(*at, comp->value("type", json()));
            if (!at) continue;
            const auto held = at->find(member);
            const bool same = held == at->end() ? built == part.end() : built != part.end() && *held == *built;
            if (same) return templates->fileNames[static_cast<std::size_t>(id)];
        }
        return file;
    }
    static const json* ChildNamed(const json& obj, const std::string& name) {
        const auto kids = obj.find("children");
        if (kids == obj.end() || !kids->is_array()) return nullptr;
        for (const json& ch : *kids)
            if (NameOf(ch) == name) return &ch;
        return nullptr;
    }
    static const json* ComponentOfType(const json& obj, const json& type) {
        const auto comps = obj.find("components");
        if (comps == obj.end() || !comps->is_array()) return nullptr;
        for (const json& c : *comps)
            if (c.is_object() && c.value("type", json()) == type) return &c;
        return nullptr;
    }

    bool Fail(const std::string& where, const std::string& why) { return FailIn(file, where, why); }

    // A fault written in `in` (a template's file, or the file built), at the object path of
    // the copy being built. A template's file is followed by the file that used it.
    bool FailIn(const std::string& in, const std::string& where, const std::string& why) {
        error = in + ": " + where + ": " + why + Using(in);
        return false;
    }
    std::string Using(const std::string& in) const { return in == file ? std::string() : " (used by " + file + ")"; }

    std::unique_ptr<GameObject> BuildObject(const json& j, const std::string& parentPath) {
        chain.push_back(&j);
        struct Pop {
            std::vector<const json*>& chain;
            ~Pop() { chain.pop_back(); }
        } pop{chain};
        if (!j.is_object()) {
            Fail(parentPath.empty() ? "objects" : parentPath, "an object must be a JSON object");
            return nullptr;
        }
        const auto in = [&](const std::string& member) -> const std::string& { return Origin(member); };
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            FailIn(in("name"), parentPath.empty() ? "objects" : parentPath + "/?", "name: every object needs a name");
            return nullptr;
        }
        std::string name = j["name"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (name.find('/') != std::string::npos || name.find(':') != std::string::npos) {
            FailIn(in("name"), path, "name: an object name holds no \"/\" or \":\"");
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!IsObjectMember(it.key()) && it.key() != kRootMember) {
                FailIn(in(it.key()), path, it.key() + ": unknown member");
                return nullptr;
            }
        auto obj = std::make_unique<GameObject>(name);
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Nope(in("tag"), path, "tag: expected a string");
            obj->tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 || j["layer"].get<int64_t>() > 31)
                return Nope(in("layer"), path, "layer: expected a whole number 0 to 31");
            obj->layer = j["layer"].get<int>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Nope(in("active"), path, "active: expected true or false");
            obj->SetActive(j["active"].get<bool>());
        }
        Vector3 v;
        std::string why;
        if (j.contains("position")) {
            if (!ReadVec3(j["position"], v, why))
                return Nope(in("position"), path, "position: " + (why.empty() ? "expected [x, y, z]" : why));
            obj->transform()->SetLocalPosition(v);
        }
        if (j.contains("rotation")) {
            if (!ReadVec3(j["rotation"], v, why))
                return Nope(in("rotation"), path, "rotation: " + (why.empty() ? "expected Euler angles [x, y, z]" : why));
            obj->transform()->SetLocalEulerAngles(v);
        }
        if (j.contains("scale")) {
            if (!ReadVec3(j["scale"], v, why))
                return Nope(in("scale"), path, "scale: " + (why.empty() ? "expected [x, y, z]" : why));
            obj->transform()->SetLocalScale(v);
        }
        size_t firstFixup = ctx.fixups.size();
        if (j.contains("components")) {
            if (!j["components"].is_array()) return Nope(in("components"), path, "components: expected an array");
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
        if (j.contains(kRootMember) && !ResolveLocal(*obj, firstFixup)) return nullptr;
        return obj;
    }

    std::unique_ptr<GameObject> Nope(const std::string& in, const std::string& where, const std::string& why) {
        FailIn(in, where, why);
        return nullptr;
    }

    bool AddComponent(GameObject& obj, const json& c, const std::string& path) {
        const auto in = [&](const std::string& member) -> const std::string& {
            return c.is_object() ? Origin(member, &c) : Origin("components");
        };
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return FailIn(in("type"), path, "components: each component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        const ComponentType* ct = TypeRegistry::Get().Find(type);
        if (!ct) return FailIn(in("type"), path, type + ": unknown component");
        Component* comp = nullptr;
        if (type == "Transform") {
            comp = obj.transform();
        } else {
            if (!ct->make) return FailIn(in("type"), path, type + ": cannot be added from a file");
            std::unique_ptr<Component> made = ct->make();
            comp = made.get();
            obj.Attach(std::move(made));
        }
        void* owner = dynamic_cast<void*>(comp);
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") continue;
            const FieldInfo* f = ct->schema.FindField(k);
            if (!f && k == "enabled") {
                if (!it->is_boolean()) return FailIn(in(k), path, type + ".enabled: expected true or false");
                comp->SetEnabled(it->get<bool>());
                continue;
            }
            if (!f) return FailIn(in(k), path, type + "." + k + ": unknown field");
            std::string why;
            ctx.where = path + ": " + type + "." + k;
            bool ok = f->IsProperty() ? (f->set && f->set(owner, it.value(), why))
                                      : f->type->Set(f->address(owner), it.value(), ctx, why);
            if (!ok) return FailIn(in(k), path, type + "." + k + ": " + (why.empty() ? "cannot be set" : why));
            // A reference resolved later is reported with the file that wrote it, found then.
            while (places.size() < ctx.fixups.size()) places.push_back(Place{chain, &c, k});
        }
        return true;
    }

    bool ResolveLocal(GameObject& root, size_t from) {
        for (size_t i = from; i < ctx.fixups.size();) {
            LoadContext::Fixup& f = ctx.fixups[i];
            if (!IsRelativeReference(f.path)) {
                ++i;
                continue;
            }
            if (!Apply(f, nullptr, &root)) return false;
            ctx.fixups.erase(ctx.fixups.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < places.size()) places.erase(places.begin() + static_cast<std::ptrdiff_t>(i));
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
            if (World::Exists() && &World::Current().persistentScene() != scene)
                searched[n++] = &World::Current().persistentScene();
        }
        PathScope scope;
        scope.scenes = std::span<Scene* const>(searched, n);
        scope.base = base;
        std::string why;
        Object* target = FindReference(f.path, scope, why);
        if (!target) return Refuse(f, why);
        if (!f.assign(target, why)) return Refuse(f, "\"" + f.path + "\": " + why);
        return true;
    }

    // A reference that cannot be set, named by the file that wrote it (the one built, or a
    // template's), its object's path and its field.
    bool Refuse(const LoadContext::Fixup& f, const std::string& why) {
        const auto i = static_cast<std::size_t>(&f - ctx.fixups.data());
        const std::string& in = i < places.size() ? OriginIn(places[i].chain, places[i].member, places[i].comp) : file;
        return FailIn(in, f.where, why);
    }

    bool ResolveAll(Scene& scene) {
        for (LoadContext::Fixup& f : ctx.fixups)
            if (!Apply(f, &scene)) return false;
        ctx.fixups.clear();
        places.clear();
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
    // A scene build is where edited templates are picked up.
    Refresh();
    Expansion x{path};
    for (json& o : (*doc)["objects"])
        if (!Expander{*this}.Expand(o, NameOf(o), x, error)) return false;
    Build b;
    b.file = path;
    b.templates = templates_.get();
    for (const json& o : (*doc)["objects"]) {
        auto obj = b.BuildObject(o, "");
        if (!obj) {
            error = b.error;
            // What was built so far goes with the scene, which the caller throws away.
            return false;
        }
        scene.AddRoot(std::move(obj));
    }
    // Names are settled now: every reference is looked up in one table.
    Scene::PathIndex index(scene);
    if (!b.ResolveAll(scene)) {
        error = b.error;
        return false;
    }
    return true;
}

bool SceneFiles::CheckSceneFile(const std::string& path, std::string& error) {
    Scene scratch(path);
    return BuildSceneFile(path, scratch, error);
}

std::unique_ptr<GameObject> SceneFiles::BuildTemplate(std::string_view name, std::string& error) {
    json j = json::object({{"name", std::string(name)}, {"template", std::string(name)}});
    Expansion x{"templates/" + std::string(name) + ".json"};
    if (!Expander{*this}.Expand(j, std::string(name), x, error)) return nullptr;
    // The copy keeps the template's own root name.
    Build b;
    b.file = (fs::path(contentDir_) / "templates" / (std::string(name) + ".json")).string();
    b.templates = templates_.get();
    auto obj = b.BuildObject(j, "");
    if (!obj) {
        error = b.error;
        return nullptr;
    }
    // References that leave the template point into the scene the copy lands in.
    Scene* s = World::Current().activeScene();
    if (!b.ctx.fixups.empty()) {
        for (LoadContext::Fixup& f : b.ctx.fixups) {
            if (!b.Apply(f, s ? s : &World::Current().persistentScene())) {
                error = b.error;
                return nullptr;
            }
        }
    }
    return obj;
}

namespace {
// The templates a world has read, for the content folder in use; their files are checked for
// changes once a frame.
class TemplateShelf final : public EngineSystem {
public:
    SceneFiles& For(const std::string& contentDir) {
        if (!files_ || files_->contentDir() != contentDir) files_ = std::make_unique<SceneFiles>(contentDir);
        return *files_;
    }
    void BeginFrame() override {
        if (files_) files_->Refresh();
    }

private:
    std::unique_ptr<SceneFiles> files_;
};
}  // namespace

GameObject* InstantiateTemplate(std::string_view name, Transform* parent) {
    SceneFiles& files = World::Current().GetSystem<TemplateShelf>().For(ContentDir());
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

// The name a message gives a component's type: its registered name, else its C++ name.
std::string TypeNameOf(const Component& c) {
    std::string n(c.TypeName());
    if (!n.empty()) return n;
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    n = status == 0 && d ? d : typeid(c).name();
    std::free(d);
    // Without namespaces: "Unlisted", not "zk::(anonymous namespace)::Unlisted".
    size_t cut = n.rfind("::", n.find('<'));
    return cut == std::string::npos ? n : n.substr(cut + 2);
}

// The object as a file would write it. False when a component has no description a copy
// could be made from: a copy without it would not be the object.
bool Describe(const GameObject* g, json& j, std::string& why) {
    j = json::object();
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
        if (!ct || !ct->make) {
            why = PathOf(g) + " has a component " + TypeNameOf(*c) +
                  (ct ? " that cannot be made from a file" : " that is not described");
            return false;
        }
        json cj = json::object();
        cj["type"] = ct->name;
        const void* owner = dynamic_cast<const void*>(c.get());
        for (const FieldInfo& f : ct->schema.fields) {
            if (f.IsProperty() && !f.set) continue;
            cj[f.name] = f.IsProperty() ? f.get(owner) : f.type->Get(f.address(const_cast<void*>(owner)));
        }
        if (!c->enabled()) cj["enabled"] = false;
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json children = json::array();
    for (const auto& ch : g->children()) {
        if (ch->destroyRequested()) continue;
        json cj;
        if (!Describe(ch.get(), cj, why)) return false;
        children.push_back(std::move(cj));
    }
    j["children"] = std::move(children);
    return true;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    json j;
    std::string why;
    if (!Describe(original, j, why)) {
        Debug::LogError(original->name + " cannot be copied: " + why);
        return nullptr;
    }
    Rebase(j, "@" + PathOf(original));
    j["__templateRoot"] = true;
    SceneFiles::Build b;
    b.file = "copy of " + PathOf(original);
    auto obj = b.BuildObject(j, "");
    World& w = World::Current();
    Scene* s = w.activeScene() ? w.activeScene() : &w.persistentScene();
    if (obj) {
        for (LoadContext::Fixup& f : b.ctx.fixups) {
            Scene* home = original->scene() ? original->scene() : s;
            if (!b.Apply(f, home)) {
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
    s->AddRoot(std::move(obj));
    return raw;
}

}  // namespace zk
