/*
 * Finds objects by name or path, and spells the path of a given one. FindObject matches the first
 * name against each scene's roots and hands the rest to Below, which goes down one name per level
 * and backs out of branches that lead nowhere. DepthFirst and FirstAnywhere walk whole trees
 * instead, for a bare name or for FindCarrier. Counts is the filter these walks share. A failed
 * search gives null, and FindObject can also say why.
 */
#include "engine/core/object_path.h"

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace zk {

PathScope PathScope::Loaded(bool shownOnly) {
    PathScope s;
    if (World::Exists()) s.scenes = World::Current().SearchOrder();
    s.shownOnly = shownOnly;
    return s;
}

// Built from the object upwards: C under B under A grows from "C" to "B/C" to "A/B/C". There is no
// leading slash.
std::string PathOf(const GameObject* obj) {
    if (!obj) return "";
    std::string p = obj->name;
    for (const GameObject* o = obj->parent(); o; o = o->parent()) p = o->name + "/" + p;
    return p;
}

// --- objects ---------------------------------------------------------------------------------

namespace {

// An object waiting for its end-of-frame destroy is still in the tree but is passed over here,
// even when hidden ones are wanted.
bool Counts(const GameObject* g, bool shownOnly) {
    return !g->destroyRequested() && (!shownOnly || g->activeInHierarchy());
}

// "B/C" below `from`: the first child B that has C below it.
GameObject* Below(GameObject* from, std::string_view rest, bool shownOnly) {
    if (rest.empty()) return from;
    // "B/C/D" splits into "B" and "C/D"; a last name "D" has no slash, so `more` is empty and the
    // next call returns the object itself.
    size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    std::string_view more = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // A null index means this parent has none, so its children are scanned below. A non-null list
    // is the full answer, and failing there ends the search.
    if (const Scene* s = from->scene())
        if (const auto* indexed = s->IndexedChildren(from, name)) {
            for (GameObject* c : *indexed)
                if (Counts(c, shownOnly))
                    if (GameObject* f = Below(c, more, shownOnly)) return f;
            return nullptr;
        }
    for (const auto& c : from->children())
        if (c->name == name && Counts(c.get(), shownOnly))
            if (GameObject* f = Below(c.get(), more, shownOnly)) return f;
    return nullptr;
}

template <class Match>
GameObject* DepthFirst(GameObject* g, bool shownOnly, const Match& match) {
    if (!Counts(g, shownOnly)) return nullptr;  // nothing below a hidden or dying object counts either
    if (match(g)) return g;
    for (const auto& c : g->children())
        if (GameObject* f = DepthFirst(c.get(), shownOnly, match)) return f;
    return nullptr;
}

template <class Match>
GameObject* FirstAnywhere(const PathScope& scope, const Match& match) {
    for (Scene* s : scope.scenes)
        for (const auto& r : s->roots())
            if (GameObject* f = DepthFirst(r.get(), scope.shownOnly, match)) return f;
    return nullptr;
}

// The reason is written only on failure and only if asked for; on success the caller's string is
// left as it was.
bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Empty names ("A//B", "A/") are mistakes, not paths.
bool WellFormed(std::string_view p) {
    if (p.empty()) return false;
    // The bound is <= so that a trailing slash is caught: for "A/" the second round starts at 2,
    // the size, finds an empty name and fails. "A" alone jumps past the end and passes.
    for (size_t i = 0; i <= p.size(); ++i) {
        size_t end = p.find('/', i);
        if (end == std::string_view::npos) end = p.size();
        if (end == i) return false;
        i = end;
    }
    return true;
}

}  // namespace

GameObject* FindCarrier(std::string_view typeName, const PathScope& scope) {
    return FirstAnywhere(scope, [&](GameObject* g) { return g->GetComponentByTypeName(typeName) != nullptr; });
}

GameObject* FindObject(std::string_view path, const PathScope& scope, std::string* why) {
    std::string_view p = path;
    if (p == "*") {
        Fail(why, "\"*\" needs a component: *:Component");
        return nullptr;
    }
    // "." and "./" both leave `rest` empty and give the base itself, which is not checked for
    // being shown; "./B/C" looks for "B/C" below it.
    if (p == "." || p.rfind("./", 0) == 0) {
        if (!scope.base) {
            Fail(why, "\"" + std::string(path) + "\": a \"./\" path is for a template's own parts");
            return nullptr;
        }
        std::string_view rest = p.size() > 2 ? p.substr(2) : std::string_view{};
        if (!rest.empty() && !WellFormed(rest)) {
            Fail(why, "\"" + std::string(path) + "\" is not a path");
            return nullptr;
        }
        GameObject* g = Below(scope.base, rest, scope.shownOnly);
        if (!g) Fail(why, "no object \"" + std::string(path) + "\"");
        return g;
    }
    // A leading slash ties the path to the roots: "/A" finds only a root A, while "A" may also
    // match deeper down. A lone "/" is empty once stripped and is reported as missing.
    bool anchored = !p.empty() && p.front() == '/';
    if (anchored) p.remove_prefix(1);
    if (!WellFormed(p)) {
        Fail(why, p.empty() ? std::string("a path is missing") : "\"" + std::string(path) + "\" is not a path");
        return nullptr;
    }
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (Scene* s : scope.scenes) {
        // With an index, its list settles this scene and the search moves on to the next; without
        // one, the roots are scanned.
        if (const auto* indexed = s->IndexedRoots(first)) {
            for (GameObject* r : *indexed)
                if (Counts(r, scope.shownOnly))
                    if (GameObject* f = Below(r, rest, scope.shownOnly)) return f;
            continue;
        }
        for (const auto& r : s->roots())
            if (r->name == first && Counts(r.get(), scope.shownOnly))
                if (GameObject* f = Below(r.get(), rest, scope.shownOnly)) return f;
    }
    // Reached only when no scene has such a root, so a root in a later scene beats a deeper object
    // in an earlier one. "B/C" gets no such second try: B must be a root.
    if (!anchored && slash == std::string_view::npos)
        if (GameObject* f = FirstAnywhere(scope, [&](GameObject* g) { return g->name == first; })) return f;
    Fail(why, "no object \"" + std::string(path) + "\"");
    return nullptr;
}

// An empty path gives the base itself. "./" has no special meaning here, as names are matched
// literally.
GameObject* FindBelow(const GameObject* base, std::string_view path, bool shownOnly) {
    if (!base || (!path.empty() && !WellFormed(path))) return nullptr;
    return Below(const_cast<GameObject*>(base), path, shownOnly);
}

}  // namespace zk
