#include "app/script_runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace zk {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Words split on spaces; "double quotes" group words (\" and \\ escape inside); # starts a
// comment outside quotes.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    t.text += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                why = "a quote is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

Json ValueOf(const Token& t) {
    if (t.quoted) return Json(t.text);
    std::string err;
    auto j = ParseJsonText(t.text, err, 16);
    if (j && !j->is_object()) return *j;
    return Json(t.text);
}

std::string Show(const Json& v) {
    if (v.is_number_float()) {
        std::ostringstream s;
        s << v.get<double>();
        return s.str();
    }
    return v.dump();
}

struct Failure {
    std::string why;
};

// A place reached by an accessor: an object, or a value inside a component.
struct Loc {
    Object* object = nullptr;  // set when the place is an object or a component itself
    void* addr = nullptr;      // a plain field's storage
    const ValueType* type = nullptr;
    const FieldInfo* prop = nullptr;  // a property, read and written through calls
    void* propOwner = nullptr;
    bool isJson = false;
    Json value;          // a property's value (or an element of it)
    int vecIndex = -1;   // .x/.y/.z of the value reached so far
    const OpInfo* op = nullptr;
    Object* opOwner = nullptr;

    Json Read() const { return isJson ? value : (type ? type->Get(addr) : Json(RefText(object))); }
    // The object this place stands for, when it is an object, a component or a reference.
    Object* AsObject() const {
        if (object) return object;
        if (!isJson && type && type->IsReference()) return type->Deref(addr);
        return nullptr;
    }
};

class Runner {
public:
    Runner(std::string path, World& world, SceneFiles& files, const ScriptHooks& hooks, std::ostream& out)
        : path_(std::move(path)), world_(world), files_(files), hooks_(hooks), out_(out) {}

    int Run() {
        std::ifstream in(path_);
        if (!in) {
            out_ << "ERROR " << path_ << ":0: the script cannot be read\n";
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            std::vector<Token> words;
            std::string why;
            if (!Tokenize(line, words, why)) return Error(why);
            if (words.empty()) continue;
            try {
                if (!Command(words, line)) return 2;
            } catch (const Failure& f) {
                return Error(f.why);
            } catch (const std::exception& e) {
                return Error(e.what());
            }
            if (world_.quitRequested()) break;
        }
        out_ << passed_ << " passed, " << failed_ << " failed\n";
        return failed_ > 0 ? 1 : 0;
    }

    // One line, as the page's console hook hands it over.
    int RunLine(const std::string& line) {
        ++lineNo_;
        std::vector<Token> words;
        std::string why;
        if (!Tokenize(line, words, why)) return Error(why);
        if (!words.empty()) {
            try {
                if (!Command(words, line)) return 2;
            } catch (const Failure& f) {
                return Error(f.why);
            } catch (const std::exception& e) {
                return Error(e.what());
            }
        }
        out_ << passed_ << " passed, " << failed_ << " failed\n";
        return failed_ > 0 ? 1 : 0;
    }

private:
    int Error(const std::string& why) {
        out_ << "ERROR " << path_ << ":" << lineNo_ << ": " << why << "\n";
        out_ << passed_ << " passed, " << failed_ << " failed\n";
        return 2;
    }
    [[noreturn]] void Throw(const std::string& why) { throw Failure{why}; }

    void Need(const std::vector<Token>& w, size_t n, const char* usage) {
        if (w.size() != n) Throw(std::string("expected: ") + usage);
    }

    double Number(const Token& t, const char* what) {
        try {
            size_t used = 0;
            double d = std::stod(t.text, &used);
            if (used != t.text.size() || !std::isfinite(d)) Throw(std::string("not a number for ") + what + ": " + t.text);
            return d;
        } catch (const std::logic_error&) {
            Throw(std::string("not a number for ") + what + ": " + t.text);
        }
    }

    void Expectation(bool ok, const std::string& text, const std::string& got) {
        if (ok) {
            ++passed_;
        } else {
            ++failed_;
            out_ << "FAIL " << path_ << ":" << lineNo_ << ": " << text << ": got " << got << "\n";
        }
    }

    // --- paths and accessors ----------------------------------------------------------------

    // Splits at colons that are not inside brackets.
    static std::vector<std::string> SplitColons(const std::string& s) {
        std::vector<std::string> parts;
        std::string cur;
        int depth = 0;
        for (char c : s) {
            if (c == '[') depth++;
            if (c == ']') depth--;
            if (c == ':' && depth == 0) {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        parts.push_back(cur);
        return parts;
    }

    GameObject* FindObject(const std::string& path) {
        for (Scene* s : world_.SearchOrder()) {
            GameObject* g = path.find('/') == std::string::npos ? s->FindAnyByName(path) : s->FindPath(path);
            if (g) return g;
        }
        return nullptr;
    }

    GameObject* FindCarrier(const std::string& comp) {
        for (Scene* s : world_.SearchOrder())
            for (const auto& r : s->roots())
                if (GameObject* g = FindCarrierIn(r.get(), comp)) return g;
        return nullptr;
    }
    static GameObject* FindCarrierIn(GameObject* g, const std::string& comp) {
        if (g->GetComponentByTypeName(comp)) return g;
        for (const auto& c : g->children())
            if (GameObject* f = FindCarrierIn(c.get(), comp)) return f;
        return nullptr;
    }

    static GameObject* ObjectOf(Object* o) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
        return nullptr;
    }

    Object* ComponentOn(GameObject* g, const std::string& comp, const std::string& where) {
        if (comp == "GameObject") return g;
        if (!TypeRegistry::Get().Find(comp)) Throw("no component type \"" + comp + "\"");
        Component* c = g->GetComponentByTypeName(comp);
        if (!c) Throw("\"" + PathOf(g) + "\" has no component " + comp + " (" + where + ")");
        return c;
    }

    // Walks ".a[1].b.x" from a component or object.
    Loc Members(Object* owner, const std::string& chain, bool allowOp) {
        Loc loc;
        loc.object = owner;
        size_t i = 0;
        while (i < chain.size()) {
            char c = chain[i];
            if (c == '.') {
                size_t j = i + 1;
                while (j < chain.size() && chain[j] != '.' && chain[j] != '[') ++j;
                std::string name = chain.substr(i + 1, j - i - 1);
                if (name.empty()) Throw("an empty member name in \"" + chain + "\"");
                Step(loc, name, allowOp && j >= chain.size());
                i = j;
            } else if (c == '[') {
                size_t j = chain.find(']', i);
                if (j == std::string::npos) Throw("a \"[\" is not closed");
                std::string idx = chain.substr(i + 1, j - i - 1);
                Index(loc, idx);
                i = j + 1;
            } else {
                Throw("cannot read \"" + chain + "\"");
            }
        }
        return loc;
    }

    void Step(Loc& loc, const std::string& name, bool last) {
        if (loc.op) Throw("an operation has no members");
        if (loc.vecIndex >= 0) Throw("a number has no member \"" + name + "\"");
        // Vector components.
        if (name == "x" || name == "y" || name == "z" || name == "w") {
            Json v = loc.object ? Json() : loc.Read();
            if (v.is_array() && !v.empty() && v[0].is_number()) {
                loc.vecIndex = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : 3;
                if (static_cast<size_t>(loc.vecIndex) >= v.size()) Throw("no member \"" + name + "\"");
                return;
            }
        }
        if (loc.isJson) {
            if (!loc.value.is_object() || !loc.value.contains(name)) Throw("no member \"" + name + "\"");
            loc.value = loc.value[name];
            return;
        }
        const TypeSchema* schema = nullptr;
        void* owner = nullptr;
        if (loc.object) {
            schema = SchemaOf(loc.object);
            owner = dynamic_cast<void*>(loc.object);
            if (!schema) Throw("\"" + RefText(loc.object) + "\" is not described");
        } else if (loc.type && loc.type->Record()) {
            schema = loc.type->Record();
            owner = loc.addr;
        } else if (loc.type && loc.type->IsReference()) {
            Object* target = loc.type->Deref(loc.addr);
            if (!target) Throw("the reference before \"." + name + "\" is empty");
            loc = Loc{};
            loc.object = target;
            Step(loc, name, last);
            return;
        } else {
            Throw("no member \"" + name + "\"");
        }
        const FieldInfo* f = schema->FindField(name);
        if (!f) {
            const OpInfo* op = schema->FindOp(name);
            if (op && last && loc.object) {
                loc.op = op;
                loc.opOwner = loc.object;
                return;
            }
            Throw("no field \"" + name + "\" on " + schema->name);
        }
        loc = Loc{};
        if (f->IsProperty()) {
            loc.prop = f;
            loc.propOwner = owner;
            loc.isJson = true;
            loc.value = f->get ? f->get(owner) : Json();
            loc.type = f->type;
        } else {
            loc.addr = f->address(owner);
            loc.type = f->type;
        }
    }

    void Index(Loc& loc, const std::string& idx) {
        size_t n = 0;
        try {
            size_t used = 0;
            long long v = std::stoll(idx, &used);
            if (used != idx.size() || v < 0) Throw("bad index [" + idx + "]");
            n = static_cast<size_t>(v);
        } catch (const std::logic_error&) {
            Throw("bad index [" + idx + "]");
        }
        if (loc.isJson) {
            if (!loc.value.is_array() || n >= loc.value.size()) Throw("index [" + idx + "] is out of range");
            loc.value = loc.value[n];
            return;
        }
        if (!loc.type || !loc.type->Element()) Throw("[" + idx + "] on something that is not a list");
        size_t count = loc.type->Count(loc.addr);
        if (n >= count) Throw("index [" + idx + "] is out of range (" + std::to_string(count) + " entries)");
        loc.addr = loc.type->At(loc.addr, n);
        loc.type = loc.type->Element();
    }

    // PATH[:Comp.member...]*  — the last colon names the component.
    Loc Resolve(const std::string& expr, bool allowOp = false) {
        std::vector<std::string> parts = SplitColons(expr);
        std::string head = parts[0];
        if (head.empty()) Throw("a path is missing");
        Object* cur = nullptr;
        size_t k = 1;
        if (head == "*") {
            if (parts.size() < 2) Throw("\"*\" needs a component: *:Component");
            std::string comp = parts[1].substr(0, parts[1].find_first_of(".["));
            if (!TypeRegistry::Get().Find(comp) && comp != "GameObject") Throw("no component type \"" + comp + "\"");
            GameObject* g = FindCarrier(comp);
            if (!g) Throw("no object carries " + comp);
            cur = g;
        } else {
            GameObject* g = FindObject(head);
            if (!g) Throw("no object \"" + head + "\"");
            cur = g;
        }
        Loc loc;
        loc.object = cur;
        for (; k < parts.size(); ++k) {
            GameObject* g = ObjectOf(loc.AsObject());
            if (!g) Throw("\"" + expr + "\": the reference before \":" + parts[k] + "\" is empty");
            std::string seg = parts[k];
            size_t cut = seg.find_first_of(".[");
            std::string comp = seg.substr(0, cut);
            std::string chain = cut == std::string::npos ? "" : seg.substr(cut);
            Object* c = ComponentOn(g, comp, expr);
            loc = Members(c, chain, allowOp && k + 1 == parts.size());
        }
        return loc;
    }

    GameObject* ResolveObject(const std::string& expr) {
        Loc loc = Resolve(expr);
        Object* o = loc.AsObject();
        if (!o) Throw("\"" + expr + "\" is not an object");
        GameObject* g = ObjectOf(o);
        if (!g) Throw("\"" + expr + "\" is not an object");
        return g;
    }

    Json ReadLoc(const Loc& loc) {
        if (loc.op) Throw("an operation is not a value");
        Json v = loc.Read();
        if (loc.vecIndex >= 0) return v[static_cast<size_t>(loc.vecIndex)];
        return v;
    }

    void WriteLoc(Loc& loc, Json v) {
        if (loc.op) Throw("an operation cannot be set");
        if (loc.vecIndex >= 0) {
            Json whole = loc.Read();
            if (!v.is_number()) Throw("expected a number");
            whole[static_cast<size_t>(loc.vecIndex)] = v;
            v = whole;
        }
        std::string why;
        bool ok = false;
        if (loc.prop) {
            if (!loc.prop->set) Throw("the field is read-only");
            ok = loc.prop->set(loc.propOwner, v, why);
        } else if (loc.type && loc.addr) {
            LoadContext ctx;
            ctx.resolve = [this](std::string_view ref, std::string& w) -> Object* {
                std::string s(ref.substr(1));
                size_t colon = s.rfind(':');
                std::string p = s.substr(0, colon);
                GameObject* g = FindObject(p);
                if (!g) {
                    w = "no object \"" + p + "\"";
                    return nullptr;
                }
                if (colon == std::string::npos) return g;
                Component* c = g->GetComponentByTypeName(s.substr(colon + 1));
                if (!c) w = "no component " + s.substr(colon + 1) + " on \"" + p + "\"";
                return c;
            };
            ok = loc.type->Set(loc.addr, v, ctx, why);
        } else {
            Throw("this cannot be set");
        }
        if (!ok) Throw("cannot set: " + why);
    }

    static bool Holds(const Json& got, const std::string& op, const Json& want) {
        if (got.is_number() && want.is_number()) {
            double a = got.get<double>(), b = want.get<double>();
            bool eq = std::fabs(a - b) <= 1e-4;
            if (op == "==") return eq;
            if (op == "!=") return !eq;
            if (op == "<") return a < b && !eq;
            if (op == "<=") return a < b || eq;
            if (op == ">") return a > b && !eq;
            return a > b || eq;
        }
        if (got.is_array() && want.is_array() && got.size() == want.size() && (op == "==" || op == "!=")) {
            bool eq = true;
            for (size_t i = 0; i < got.size(); ++i) eq = eq && Holds(got[i], "==", want[i]);
            return op == "==" ? eq : !eq;
        }
        if (got.is_null() && want.is_string() && want.get<std::string>() == "null") {
            return op == "==";
        }
        if (op == "==") return got == want;
        if (op == "!=") return got != want;
        if (got.is_string() && want.is_string()) {
            const std::string &a = got.get_ref<const std::string&>(), &b = want.get_ref<const std::string&>();
            if (op == "<") return a < b;
            if (op == "<=") return a <= b;
            if (op == ">") return a > b;
            return a >= b;
        }
        return false;
    }

    std::string Text(const std::vector<Token>& w, size_t from) {
        std::string s;
        for (size_t i = from; i < w.size(); ++i) {
            if (i > from) s += " ";
            s += w[i].quoted ? "\"" + w[i].text + "\"" : w[i].text;
        }
        return s;
    }

    // --- commands ---------------------------------------------------------------------------

    bool Command(const std::vector<Token>& w, const std::string&) {
        const std::string& cmd = w[0].text;
        if (cmd == "scene") return SceneCmd(w);
        if (cmd == "pref") return PrefCmd(w);
        if (cmd == "frames") {
            Need(w, 2, "frames N");
            double n = Number(w[1], "frames");
            if (n < 0 || std::floor(n) != n) Throw("frames wants a whole number");
            world_.Frames(static_cast<int>(n));
            return true;
        }
        if (cmd == "seconds") {
            Need(w, 2, "seconds S");
            double s = Number(w[1], "seconds");
            if (s < 0) Throw("seconds wants a number of seconds");
            world_.Seconds(s);
            return true;
        }
        if (cmd == "key") return KeyCmd(w);
        if (cmd == "axis") {
            Need(w, 3, "axis NAME VALUE");
            Input::HoldAxis(w[1].text, static_cast<float>(Number(w[2], "axis")));
            return true;
        }
        if (cmd == "mouse") {
            Need(w, 3, "mouse DX DY");
            Input::AddMouseMotion(static_cast<float>(Number(w[1], "mouse")), static_cast<float>(Number(w[2], "mouse")));
            return true;
        }
        if (cmd == "click" || cmd == "press" || cmd == "release") {
            Need(w, 2, "click|press|release PATH");
            GameObject* g = ResolveObject(w[1].text);
            const auto& hook = cmd == "click" ? hooks_.click : cmd == "press" ? hooks_.press : hooks_.release;
            if (!hook) Throw("this build has no pointer events");
            // A hidden or disabled widget takes the pointer and does nothing, as on screen.
            std::string why;
            hook(g, why);
            return true;
        }
        if (cmd == "call") {
            if (w.size() != 2 && w.size() != 3) Throw("expected: call PATH:Component.Operation [ARG]");
            Loc loc = Resolve(w[1].text, true);
            if (!loc.op) Throw("\"" + w[1].text + "\" is not an operation");
            Json arg = w.size() == 3 ? ValueOf(w[2]) : Json();
            if (loc.op->arg == ArgKind::String && w.size() == 3) arg = Json(w[2].text);
            Json result;
            std::string why;
            if (!CallOp(loc.opOwner, loc.op->name, arg, result, why)) Throw(why);
            return true;
        }
        if (cmd == "set") {
            Need(w, 3, "set PATH:Component.field VALUE");
            Loc loc = Resolve(w[1].text);
            if (loc.object) Throw("\"" + w[1].text + "\" names no field");
            Json v = ValueOf(w[2]);
            if (loc.type == StringType() && !v.is_string()) v = Json(w[2].text);
            WriteLoc(loc, v);
            return true;
        }
        if (cmd == "focus") {
            Need(w, 2, "focus true|false");
            if (w[1].text != "true" && w[1].text != "false") Throw("focus wants true or false");
            world_.SetFocus(w[1].text == "true");
            return true;
        }
        if (cmd == "expect") return ExpectCmd(w);
        if (cmd == "dump") {
            if (w.size() > 2) Throw("expected: dump [PATH]");
            if (w.size() == 2) {
                Dump(ResolveObject(w[1].text), 0);
            } else {
                for (Scene* s : world_.SearchOrder()) {
                    out_ << "scene " << s->name() << "\n";
                    for (const auto& r : s->roots()) Dump(r.get(), 1);
                }
            }
            return true;
        }
        Throw("unknown command \"" + cmd + "\"");
    }

    void Dump(GameObject* g, int depth) {
        out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << g->name << (g->activeInHierarchy() ? "" : " (hidden)")
             << " [";
        bool first = true;
        for (const auto& c : g->components()) {
            if (!first) out_ << ", ";
            first = false;
            std::string_view n = c->TypeName();
            out_ << (n.empty() ? "?" : n) << (c->enabled() ? "" : " (off)");
        }
        out_ << "]\n";
        for (const auto& c : g->children()) Dump(c.get(), depth + 1);
    }

    bool SceneCmd(const std::vector<Token>& w) {
        if (w.size() > 2) Throw("expected: scene [NAME]");
        std::string name;
        std::string error;
        bool ok = false;
        if (w.size() == 1) {
            if (world_.buildOrder().empty()) Throw("the build has no scenes");
            name = world_.buildOrder().front();
            ok = world_.LoadSceneNow(name, LoadSceneMode::Single, &error);
        } else if (w[1].text.size() > 5 && w[1].text.substr(w[1].text.size() - 5) == ".json") {
            std::filesystem::path p = std::filesystem::path(path_).parent_path() / w[1].text;
            std::string file = p.lexically_normal().string();
            name = p.stem().string();
            ok = world_.LoadSceneNow(
                name, [this, file](Scene& s, std::string& e) { return files_.BuildSceneFile(file, s, e); },
                LoadSceneMode::Single, &error);
        } else {
            name = w[1].text;
            ok = world_.LoadSceneNow(name, LoadSceneMode::Single, &error);
        }
        if (!ok) Throw(error);
        // Until it has started: its Start calls run in the next frame, and loads they ask for
        // (a level loading its surroundings) apply in the frame after.
        world_.Frames(1);
        for (int i = 0; i < 10 && world_.hasPendingLoads(); ++i) world_.Frames(1);
        return true;
    }

    bool PrefCmd(const std::vector<Token>& w) {
        Need(w, 4, "pref int|float|string KEY VALUE");
        const std::string& type = w[1].text;
        const std::string& key = w[2].text;
        if (type == "int") {
            double d = Number(w[3], "an int preference");
            if (std::floor(d) != d || d < -2147483648.0 || d > 2147483647.0) Throw("not a 32-bit whole number: " + w[3].text);
            Prefs::SetInt(key, static_cast<int32_t>(d));
        } else if (type == "float") {
            Prefs::SetFloat(key, static_cast<float>(Number(w[3], "a float preference")));
        } else if (type == "string") {
            Prefs::SetString(key, w[3].text);
        } else {
            Throw("pref wants int, float or string");
        }
        return true;
    }

    bool KeyCmd(const std::vector<Token>& w) {
        Need(w, 3, "key down|up|tap KEY");
        KeyCode k = KeyFromName(w[2].text);
        if (k == KeyCode::None) Throw("unknown key \"" + w[2].text + "\"");
        const std::string& how = w[1].text;
        if (how == "down") {
            Input::SetKeyState(k, true);
        } else if (how == "up") {
            Input::SetKeyState(k, false);
        } else if (how == "tap") {
            Input::SetKeyState(k, true);
            world_.Frames(1);
            Input::SetKeyState(k, false);
            world_.Frames(1);
        } else {
            Throw("key wants down, up or tap");
        }
        return true;
    }

    bool ExpectCmd(const std::vector<Token>& w) {
        if (w.size() < 2) Throw("expect what?");
        std::string text = "expect " + Text(w, 1);
        const std::string& what = w[1].text;
        if (what == "pref" && !w[1].quoted) {
            Need(w, 5, "expect pref KEY OP VALUE");
            const std::string& key = w[2].text;
            Json want = ValueOf(w[4]);
            Json got;
            if (!Prefs::HasKey(key)) got = Json(0);
            else if (want.is_string()) got = Json(Prefs::GetString(key));
            else {
                // Ints and floats read as what they were stored as: an int store reads back
                // through GetInt, anything else through GetFloat.
                int32_t asInt = Prefs::GetInt(key, INT32_MIN);
                got = asInt != INT32_MIN ? Json(asInt) : Json(Prefs::GetFloat(key, 0.0f));
            }
            CheckOp(w[3].text);
            Expectation(Holds(got, w[3].text, want), text, Show(got));
            return true;
        }
        if (what == "active" || what == "exists") {
            Need(w, 4, "expect active|exists PATH true|false");
            if (w[3].text != "true" && w[3].text != "false") Throw("expected true or false");
            bool want = w[3].text == "true";
            bool got = false;
            if (what == "active") {
                got = ResolveObject(w[2].text)->activeInHierarchy();
            } else {
                try {
                    Loc loc = Resolve(w[2].text);
                    got = loc.AsObject() != nullptr;
                } catch (const Failure&) {
                    got = false;
                }
            }
            Expectation(got == want, text, got ? "true" : "false");
            return true;
        }
        if (what == "timescale") {
            Need(w, 4, "expect timescale OP VALUE");
            CheckOp(w[2].text);
            Json got(static_cast<double>(Time::timeScale));
            Expectation(Holds(got, w[2].text, ValueOf(w[3])), text, Show(got));
            return true;
        }
        if (what == "scene") {
            Need(w, 3, "expect scene NAME");
            bool got = world_.FindScene(w[2].text) != nullptr;
            std::string loaded;
            for (const auto& s : world_.scenes()) loaded += (loaded.empty() ? "" : ", ") + s->name();
            Expectation(got, text, loaded.empty() ? "no scene" : loaded);
            return true;
        }
        if (what == "log") {
            Need(w, 3, "expect log \"TEXT\"");
            bool got = Debug::HistoryContains(w[2].text);
            Expectation(got, text, "no such line");
            return true;
        }
        Need(w, 4, "expect PATH:Component.field OP VALUE");
        CheckOp(w[2].text);
        Loc loc = Resolve(w[1].text);
        Json got = loc.object ? Json(RefText(loc.object)) : ReadLoc(loc);
        Json want = ValueOf(w[3]);
        if (got.is_string() && !want.is_string()) want = Json(w[3].text);
        Expectation(Holds(got, w[2].text, want), text, Show(got));
        return true;
    }

    void CheckOp(const std::string& op) {
        if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
            Throw("unknown comparison \"" + op + "\"");
    }

    std::string path_;
    World& world_;
    SceneFiles& files_;
    const ScriptHooks& hooks_;
    std::ostream& out_;
    int lineNo_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

}  // namespace

int RunCommand(const std::string& line, World& world, SceneFiles& files, const ScriptHooks& hooks, std::ostream& out) {
    Runner r("command", world, files, hooks, out);
    return r.RunLine(line);
}

int RunScript(const std::string& path, World& world, SceneFiles& files, const ScriptHooks& hooks, std::ostream& out) {
    Debug::ClearHistory();
    Runner r(path, world, files, hooks, out);
    return r.Run();
}

}  // namespace zk
