/*
 * Plays a script against a World: each line is split into words, the first word picks a command
 * from a table, and that command acts at once on the world, the input state or the preferences.
 * Input commands mostly just set state, which the game meets when a later command steps frames.
 * Trouble is thrown as a Failure, which the line loop turns into an ERROR line and status 2, while
 * a failed expectation is counted and the script goes on. One Runner serves a whole script, so its
 * counts and line number carry from line to line; a single console command gets a Runner of its
 * own.
 */
#include "app/script_runner.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/script_words.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/path.h"
#include "engine/scene/scene_file.h"

namespace zk {

namespace {

using Words = std::vector<ScriptWord>;

// Floats go through a stream with its default six significant digits, so 0.1f widened to double
// prints as 0.1 and not as 0.10000000149011612.
std::string Show(const Json& v) {
    if (v.is_number_float()) {
        std::ostringstream s;
        s << v.get<double>();
        return s.str();
    }
    if (v.is_string()) return QuotedText(v.get_ref<const std::string&>());  // dump() throws on bytes not UTF-8
    return v.dump();
}

// Numbers compare within 1e-4; arrays compare entry by entry; text compares as text.
bool Holds(const Json& got, const std::string& op, const Json& want) {
    if (got.is_number() && want.is_number()) {
        double a = got.get<double>(), b = want.get<double>();
        // The tolerance is applied before the order: 1.00005 against 1.0 counts as equal, so ==,
        // <= and >= hold while < and > do not. The last return stands for >=, since CheckOp has
        // turned away other operators.
        bool eq = std::fabs(a - b) <= 1e-4;
        if (op == "==") return eq;
        if (op == "!=") return !eq;
        if (op == "<") return a < b && !eq;
        if (op == "<=") return a < b || eq;
        if (op == ">") return a > b && !eq;
        return a > b || eq;
    }
    // The recursion gives each entry the same tolerance, so [1.00005, 2] equals [1, 2]. Arrays of
    // different lengths go on to the plain comparison below and are unequal; arrays have no order,
    // so < on them ends at the final false.
    if (got.is_array() && want.is_array() && got.size() == want.size() && (op == "==" || op == "!=")) {
        bool eq = true;
        for (size_t i = 0; i < got.size(); ++i) eq = eq && Holds(got[i], "==", want[i]);
        return op == "==" ? eq : !eq;
    }
    // A quoted "null" comes in as text and still matches a null reading. The two count as equal,
    // so != is false here too.
    if (got.is_null() && want.is_string() && want.get<std::string>() == "null") return op == "==";
    if (op == "==") return got == want;
    if (op == "!=") return got != want;
    if (got.is_string() && want.is_string()) {
        const std::string &a = got.get_ref<const std::string&>(), &b = want.get_ref<const std::string&>();
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        return a >= b;
    }
    // Values of different types have no order: the expectation fails, but the script does not
    // stop.
    return false;
}

// A stored preference as the type it was stored as. The store answers a read of another type
// with the default, so each type is asked with two different defaults: only a value really
// stored under that type comes back the same both times (a stored INT32_MIN included).
Json StoredPref(const std::string& key) {
    if (!Prefs::HasKey(key)) return Json(0);  // never written: reads as 0, as the game reads it
    // For a stored float 2.5 the first read gives INT32_MIN and the second 0, so it is no int. The
    // float read then gives 2.5, which differs from its default, and that settles the type.
    int32_t i = Prefs::GetInt(key, INT32_MIN);
    if (i != INT32_MIN || Prefs::GetInt(key, 0) == INT32_MIN) return Json(i);
    float f = Prefs::GetFloat(key, 1.0f);
    // The second read is needed for a stored 1.0, which looks like the first default.
    if (f != 1.0f || Prefs::GetFloat(key, 2.0f) == 1.0f) return Json(f);
    return Json(Prefs::GetString(key));
}

// Not derived from std::exception, so it passes through the catch in Number and needs its own
// catch in Run and RunLine.
struct Failure {
    std::string why;
};

// Keeps references to the world, the scene files, the hooks and the stream, so all four must
// outlive it.
class Runner {
public:
    Runner(std::string path, World& world, SceneFiles& files, const ScriptHooks& hooks, std::ostream& out)
        : path_(std::move(path)), world_(world), files_(files), hooks_(hooks), out_(out) {}

    int Run() {
        // With an error code the folder test does not throw when the path cannot be examined; it
        // answers false, and opening the stream decides.
        std::error_code ec;
        if (std::filesystem::is_directory(path_, ec)) {
            // A folder opens as a stream that reads nothing: it would pass as an empty script.
            out_ << "ERROR " << path_ << ":0: the script is a folder, not a file\n";
            return 2;
        }
        std::ifstream in(path_);
        if (!in) {
            out_ << "ERROR " << path_ << ":0: the script cannot be read\n";
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            // Counted before the split, so blank and comment lines count too and a message gives
            // the line's number in the file, from 1.
            ++lineNo_;
            Words words;
            std::string why;
            if (!SplitScriptWords(line, words, why)) return Error(why);
            // Dispatch reads the first word without a check, so an empty line must not reach it.
            if (words.empty()) continue;
            try {
                Dispatch(words);
            } catch (const Failure& f) {
                return Error(f.why);
            } catch (const std::exception& e) {
                // Standard exceptions from below a command, such as those of the JSON library,
                // also end the script with a message that names its line.
                return Error(e.what());
            }
            // When the game has asked to quit, the remaining lines are not read, and the status
            // comes from the expectations checked so far.
            if (world_.quitRequested()) break;
        }
        out_ << passed_ << " passed, " << failed_ << " failed\n";
        return failed_ > 0 ? 1 : 0;
    }

    // One line, as the page's console hook hands it over.
    int RunLine(const std::string& line) {
        // In a fresh Runner this makes the line number 1. A blank line or a comment runs nothing,
        // prints zero counts and returns 0.
        ++lineNo_;
        Words words;
        std::string why;
        if (!SplitScriptWords(line, words, why)) return Error(why);
        if (!words.empty()) {
            try {
                Dispatch(words);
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
    // --- the commands ---------------------------------------------------------------------

    struct Command {
        const char* name;
        size_t minWords, maxWords;  // the command's own word counted
        const char* usage;
        // A pointer to a member function, so one static table serves all Runners and Dispatch
        // calls the entry on its own object.
        void (Runner::*run)(const Words&);
    };
    // What `expect` checks, by its second word; anything else is a field.
    struct Expectation {
        const char* what;
        // An exact count, with `expect` itself included: `expect scene NAME` is 3.
        size_t words;
        const char* usage;
        void (Runner::*run)(const Words&, const std::string& text);
    };

    // Expects at least one word. A quoted first word matches no entry, so "frames" in quotes is an
    // unknown command.
    void Dispatch(const Words& w) {
        static constexpr Command kCommands[] = {
            {"scene", 1, 2, "scene [NAME|file.json]", &Runner::SceneCmd},
            {"pref", 4, 4, "pref int|float|string KEY VALUE", &Runner::PrefCmd},
            {"frames", 2, 3, "frames N [FPS]", &Runner::FramesCmd},
            {"seconds", 2, 3, "seconds S [FPS]", &Runner::SecondsCmd},
            {"key", 3, 3, "key down|up|tap KEY", &Runner::KeyCmd},
            {"axis", 3, 3, "axis NAME VALUE", &Runner::AxisCmd},
            {"pad", 3, 5, "pad plug|unplug ID, pad axis ID AXIS VALUE, pad down|up|tap ID BUTTON", &Runner::PadCmd},
            {"mouse", 3, 3, "mouse DX DY", &Runner::MouseCmd},
            {"click", 2, 2, "click PATH", &Runner::PointerCmd},
            {"press", 2, 2, "press PATH", &Runner::PointerCmd},
            {"release", 2, 2, "release PATH", &Runner::PointerCmd},
            {"call", 2, 3, "call PATH:Component.Operation [ARG]", &Runner::CallCmd},
            {"set", 3, 3, "set PATH:Component.field VALUE", &Runner::SetCmd},
            {"finger", 3, 4, "finger ID PATH|X Y|up", &Runner::FingerCmd},
            {"focus", 2, 2, "focus true|false", &Runner::FocusCmd},
            {"expect", 2, 5, "expect PATH:Component.field OP VALUE (or pref, active, exists, timescale, scene, log)",
             &Runner::ExpectCmd},
            {"dump", 1, 2, "dump [PATH]", &Runner::DumpCmd},
        };
        for (const Command& c : kCommands)
            if (w[0].text == c.name && !w[0].quoted) {
                // This check lets the commands index their required words without looking at the
                // size; only words beyond minWords need a test of their own.
                if (w.size() < c.minWords || w.size() > c.maxWords) Throw(std::string("expected: ") + c.usage);
                (this->*c.run)(w);
                return;
            }
        Throw("unknown command \"" + w[0].text + "\"");
    }

    void SceneCmd(const Words& w) {
        std::string error;
        bool ok = false;
        if (w.size() == 1) {
            // front() on an empty list is undefined, so a build without scenes is caught first.
            if (world_.buildOrder().empty()) Throw("the build has no scenes");
            ok = world_.LoadSceneNow(world_.buildOrder().front(), LoadSceneMode::Single, &error);
        } else if (w[1].text.size() > 5 && w[1].text.substr(w[1].text.size() - 5) == ".json") {
            // The file is looked for from the script's own folder, not the working directory: in
            // tests/run.txt, ../levels/a.json becomes levels/a.json and the scene is named a. An
            // absolute path replaces the folder.
            std::filesystem::path p = std::filesystem::path(path_).parent_path() / w[1].text;
            std::string file = p.lexically_normal().string();
            // The builder holds its own copy of the file name, so it does not depend on this
            // function's local variable.
            ok = world_.LoadSceneNow(
                p.stem().string(), [this, file](Scene& s, std::string& e) { return files_.BuildSceneFile(file, s, e); },
                LoadSceneMode::Single, &error);
        } else {
            ok = world_.LoadSceneNow(w[1].text, LoadSceneMode::Single, &error);
        }
        if (!ok) Throw(error);
        // Until it has started: its Start calls run in the next frame, and loads they ask for
        // (a level loading its surroundings) apply in the frame after.
        world_.Frames(1);
        // The limit of ten keeps a scene that asks for a new load in each frame from holding the
        // script here for good. Loads still pending after that are left to later frames.
        for (int i = 0; i < 10 && world_.hasPendingLoads(); ++i) world_.Frames(1);
    }

    void PrefCmd(const Words& w) {
        const std::string& type = w[1].text;
        const std::string& key = w[2].text;
        if (type == "int") {
            double d = Number(w[3], "an int preference");
            // A double holds each 32-bit whole number exactly, so the range test is exact and the
            // cast below is defined. 1e3 is taken as 1000; 2.5 is refused.
            if (std::floor(d) != d || d < -2147483648.0 || d > 2147483647.0) Throw("not a 32-bit whole number: " + w[3].text);
            Prefs::SetInt(key, static_cast<int32_t>(d));
        } else if (type == "float") {
            Prefs::SetFloat(key, static_cast<float>(Number(w[3], "a float preference")));
        } else if (type == "string") {
            // The word's raw text is stored, so a bare 12 is kept as the text "12" here.
            Prefs::SetString(key, w[3].text);
        } else {
            Throw("pref wants int, float or string");
        }
    }

    // The real seconds of one frame: 1/60, or one over the frame rate a third word asks for,
    // so a script can play the game as a slower or a faster device does.
    double FrameStep(const Words& w) {
        // `frames 60` runs 60 steps of 1/60, one second in all; `frames 60 30` runs 60 steps of
        // 1/30, which is two.
        if (w.size() < 3) return 1.0 / 60.0;
        const double fps = Number(w[2], "frames per second");
        if (!(fps >= 1.0 && fps <= 1000.0)) Throw("the frame rate wants a number from 1 to 1000");
        return 1.0 / fps;
    }

    void FramesCmd(const Words& w) {
        double n = Number(w[1], "frames");
        // The upper bound keeps the cast to int defined. Zero is accepted.
        if (n < 0 || std::floor(n) != n || n > INT_MAX) Throw("frames wants a whole number");
        world_.Frames(static_cast<int>(n), FrameStep(w));
    }

    void SecondsCmd(const Words& w) {
        const double s = Number(w[1], "seconds");
        if (!(s >= 0)) Throw("seconds wants a number of seconds");
        // As many frames as `frames` takes at most: a longer run would never end.
        const double step = FrameStep(w);
        // The limit depends on the rate: at the default 1/60 it is 2147483647 / 60, so the message
        // names 35791394 seconds.
        if (!(std::ceil(s / step - 1e-9) <= INT_MAX))
            Throw("seconds wants at most " + std::to_string(static_cast<long long>(INT_MAX * step)) +
                  " seconds at that frame rate");
        world_.Seconds(s, step);
    }

    void KeyCmd(const Words& w) {
        // The key is looked up before the action word is read, so with both wrong the message is
        // about the key.
        KeyCode k = KeyFromName(w[2].text);
        if (k == KeyCode::None) Throw("unknown key \"" + w[2].text + "\"");
        const std::string& how = w[1].text;
        // down and up step no frame, so several keys can be set before the game sees them
        // together.
        if (how == "down") {
            Input::SetKeyState(k, true);
        } else if (how == "up") {
            Input::SetKeyState(k, false);
        } else if (how == "tap") {
            // A tap takes two frames, one with the key down and one with it up. Without the first,
            // the release would overwrite the press before the game had run.
            Input::SetKeyState(k, true);
            world_.Frames(1);
            Input::SetKeyState(k, false);
            world_.Frames(1);
        } else {
            Throw("key wants down, up or tap");
        }
    }

    void AxisCmd(const Words& w) { Input::HoldAxis(w[1].text, static_cast<float>(Number(w[2], "axis"))); }

    // A game controller as a script plays it: plugged in and pulled out by a number of the
    // script's choosing, its sticks and triggers set to raw positions (before the dead zone),
    // its buttons pressed like keys.
    void PadCmd(const Words& w) {
        const std::string& how = w[1].text;
        const double n = Number(w[2], "pad");
        // The same test as for frames: whole, not negative and within int, so the cast is defined.
        if (std::floor(n) != n || n < 0 || n > INT_MAX) Throw("a pad is named by a whole number: " + w[2].text);
        const int id = static_cast<int>(n);
        if (how == "plug" || how == "unplug") {
            // The table allows three to five words for all forms of pad, so each form checks its
            // exact count: `pad plug 1` has 3, `pad axis 1 LeftX 0.5` has 5.
            if (w.size() != 3) Throw("expected: pad " + how + " ID");
            if (how == "plug") Input::PlugPad(id, "script pad " + w[2].text);
            else Input::UnplugPad(id);
            return;
        }
        // Comes after plug and unplug, since plugging has to work on an ID not yet in use. The
        // forms below all need a pad that is there.
        if (!Input::PadPlugged(id)) Throw("no pad " + w[2].text + " is plugged in");
        if (how == "axis") {
            if (w.size() != 5) Throw("expected: pad axis ID AXIS VALUE");
            PadAxis a = PadAxisFromName(w[3].text);
            // Count is what the name lookup answers for a name it does not know; it must not go on
            // as an axis.
            if (a == PadAxis::Count)
                Throw("unknown pad axis \"" + w[3].text + "\" (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
            Input::SetPadAxis(id, a, static_cast<float>(Number(w[4], "pad axis")));
            return;
        }
        // Once this has passed, the word is down, up or tap, so the last branch below can read
        // anything but down as up.
        if (how != "down" && how != "up" && how != "tap") Throw("pad wants plug, unplug, axis, down, up or tap");
        if (w.size() != 4) Throw("expected: pad " + how + " ID BUTTON");
        PadButton b = PadButtonFromName(w[3].text);
        if (b == PadButton::Count) Throw("unknown pad button \"" + w[3].text + "\"");
        if (how == "tap") {
            // A frame for the press and one for the release, as with a key tap.
            Input::SetPadButton(id, b, true);
            world_.Frames(1);
            Input::SetPadButton(id, b, false);
            world_.Frames(1);
        } else {
            Input::SetPadButton(id, b, how == "down");
        }
    }

    void MouseCmd(const Words& w) {
        Input::AddMouseMotion(static_cast<float>(Number(w[1], "mouse")), static_cast<float>(Number(w[2], "mouse")));
    }

    // Serves click, press and release, and tells them apart by the command's own word. The path is
    // resolved before the hook is tested, so a wrong path is reported even in a build with no
    // hooks.
    void PointerCmd(const Words& w) {
        const std::string& cmd = w[0].text;
        GameObject* g = ObjectAt(w[1].text);
        // The three hooks have the same type, so this binds a reference to one of them and copies
        // no function.
        const auto& hook = cmd == "click" ? hooks_.click : cmd == "press" ? hooks_.press : hooks_.release;
        if (!hook) Throw("this build has no pointer events");
        // A hidden or disabled widget takes the pointer and does nothing, as on screen.
        std::string why;
        // The hook's answer is not looked at, so a script finds out whether the pointer had an
        // effect with an expect line.
        hook(g, why);
    }

    // A finger on the screen, as a phone's: it lands on (or, when down, slides to) the middle
    // of an object or a point, and lifts where it is. The game sees it in the next frame.
    void FingerCmd(const Words& w) {
        const double id = Number(w[1], "finger");
        if (id < 0 || id > 1000 || id != std::floor(id)) Throw("a finger's id is a whole number from 0 to 1000");
        const int finger = static_cast<int>(id);
        auto it = fingers_.find(finger);
        // Only a bare up lifts the finger; in quotes it is a path like others.
        if (w.size() == 3 && w[2].text == "up" && !w[2].quoted) {
            if (it == fingers_.end()) Throw("finger " + std::to_string(finger) + " is not down");
            // The touch is reported with a position even when it ends, and the script gives none,
            // so the last one stored is used.
            Input::SetTouch(finger, it->second, false);
            fingers_.erase(it);
            return;
        }
        Vector2 at;
        // Four words mean a point in numbers, three mean a path whose screen centre is asked for.
        if (w.size() == 4) {
            at = Vector2(static_cast<float>(Number(w[2], "finger")), static_cast<float>(Number(w[3], "finger")));
        } else {
            if (!hooks_.screenCentre) Throw("this build has no pointer events");
            GameObject* g = ObjectAt(w[2].text);
            if (!hooks_.screenCentre(g, at.x, at.y)) Throw("\"" + w[2].text + "\" has no place on the screen");
        }
        // Landing and sliding are the same call with a new position. Storing that position
        // afterwards is what lets a later `up` end the touch there.
        Input::SetTouch(finger, at, true);
        fingers_[finger] = at;
    }

    void CallCmd(const Words& w) {
        // The purpose tells the lookup that the path should end in an operation and not in a
        // value.
        Place p = PlaceAt(w[1].text, PlaceFor::Operation);
        if (!p.IsOperation()) Throw("\"" + w[1].text + "\" is not an operation");
        Json arg = w.size() == 3 ? ScriptWordValue(w[2]) : Json();
        // An operation that takes a string gets the word as written, so a bare 5 arrives as "5"
        // and not as a number. With no third word the argument stays null.
        if (p.operation()->arg == ArgKind::String && w.size() == 3) arg = Json(w[2].text);
        Json result;
        std::string why;
        // The result is dropped; what the call changed can be checked with expect.
        if (!p.Call(arg, result, why)) Throw(why);
    }

    void SetCmd(const Words& w) {
        Place p = PlaceAt(w[1].text);
        if (p.IsObject()) Throw("\"" + w[1].text + "\" names no field");
        Json v = ScriptWordValue(w[2]);
        // A bare 42 reads as a number, so for a string field it is turned back into the text "42"
        // before the write.
        if (p.type() == StringType() && !v.is_string()) v = Json(w[2].text);
        std::string why;
        if (!p.Write(v, Scope(), why)) Throw("cannot set: " + why);
    }

    void FocusCmd(const Words& w) {
        if (w[1].text != "true" && w[1].text != "false") Throw("focus wants true or false");
        world_.SetFocus(w[1].text == "true");
    }

    void DumpCmd(const Words& w) {
        // A path prints that object and what is below it from the left margin; without one, roots
        // are indented a step under their scene's line.
        if (w.size() == 2) {
            Dump(ObjectAt(w[1].text), 0);
            return;
        }
        for (Scene* s : world_.SearchOrder()) {
            out_ << "scene " << s->name() << "\n";
            for (const auto& r : s->roots()) Dump(r.get(), 1);
        }
    }

    // Prints an object, then its children one level deeper, with two spaces a level. A line may
    // read `  Door (hidden) [Transform, Lock (off)]`; a component without a type name shows as ?.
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

    // --- expectations ---------------------------------------------------------------------

    void ExpectCmd(const Words& w) {
        // The line is put together again here so that a FAIL message can show what was expected.
        std::string text = "expect " + Text(w, 1);
        static constexpr Expectation kExpectations[] = {
            {"pref", 5, "expect pref KEY OP VALUE", &Runner::ExpectPref},
            {"active", 4, "expect active PATH true|false", &Runner::ExpectActive},
            {"exists", 4, "expect exists PATH true|false", &Runner::ExpectExists},
            {"timescale", 4, "expect timescale OP VALUE", &Runner::ExpectTimescale},
            {"scene", 3, "expect scene NAME", &Runner::ExpectScene},
            {"log", 3, "expect log \"TEXT\"", &Runner::ExpectLog},
        };
        // Quotes keep a path from being taken for a keyword: "scene" in quotes is looked up as a
        // path.
        if (!w[1].quoted)
            for (const Expectation& e : kExpectations)
                if (w[1].text == e.what) {
                    if (w.size() != e.words) Throw(std::string("expected: ") + e.usage);
                    (this->*e.run)(w, text);
                    return;
                }
        if (w.size() != 4) Throw("expected: expect PATH:Component.field OP VALUE");
        // Must come before the comparison, because Holds would treat an unknown operator as >=.
        CheckOp(w[2].text);
        Place p = PlaceAt(w[1].text);
        Json got;
        std::string why;
        // A field that cannot be read stops the script as an error; it is not counted as a failed
        // expectation.
        if (!p.Read(got, why)) Throw(why);
        Json want = ScriptWordValue(w[3]);
        // A text field holding "12" can be compared with a bare 12, since the expected word goes
        // back to text when the reading is text.
        if (got.is_string() && !want.is_string()) want = Json(w[3].text);
        Check(Holds(got, w[2].text, want), text, Show(got));
    }

    void ExpectPref(const Words& w, const std::string& text) {
        CheckOp(w[3].text);
        Json got = StoredPref(w[2].text);
        // The word keeps its own type here: a preference stored as the text "12" matches "12" in
        // quotes, while a bare 12 is a number and does not equal it.
        Json want = ScriptWordValue(w[4]);
        Check(Holds(got, w[3].text, want), text, Show(got));
    }

    void ExpectActive(const Words& w, const std::string& text) {
        bool want = Flag(w[3]);
        // A path that leads to no object throws, so a missing object is an error and not the
        // answer false.
        bool got = ObjectAt(w[2].text)->activeInHierarchy();
        Check(got == want, text, got ? "true" : "false");
    }

    void ExpectExists(const Words& w, const std::string& text) {
        bool want = Flag(w[3]);
        Place p;
        std::string why;
        // Calls FindPlace directly because a failed lookup is an answer here, where PlaceAt would
        // stop the script.
        bool got = FindPlace(w[2].text, Scope(), p, why) && p.target() != nullptr;
        Check(got == want, text, got ? "true" : "false");
    }

    void ExpectTimescale(const Words& w, const std::string& text) {
        CheckOp(w[2].text);
        // The tolerance in Holds absorbs the widening from float: a time scale of 0.1f reads as
        // about 0.1000000015 and still equals 0.1.
        Json got(static_cast<double>(Time::timeScale));
        Check(Holds(got, w[2].text, ScriptWordValue(w[3])), text, Show(got));
    }

    void ExpectScene(const Words& w, const std::string& text) {
        // Passes when the named scene is among those loaded, whichever others are loaded beside
        // it. On failure the message lists the loaded ones, as in "Menu, Level1".
        bool got = world_.FindScene(w[2].text) != nullptr;
        std::string loaded;
        for (const auto& s : world_.scenes()) loaded += (loaded.empty() ? "" : ", ") + s->name();
        Check(got, text, loaded.empty() ? "no scene" : loaded);
    }

    void ExpectLog(const Words& w, const std::string& text) {
        Check(Debug::HistoryContains(w[2].text), text, "no such line");
    }

    // --- helpers --------------------------------------------------------------------------

    int Error(const std::string& why) {
        out_ << "ERROR " << path_ << ":" << lineNo_ << ": " << why << "\n";
        out_ << passed_ << " passed, " << failed_ << " failed\n";
        return 2;
    }
    // Being noreturn, it lets Number end in a catch that returns no value.
    [[noreturn]] void Throw(const std::string& why) { throw Failure{why}; }

    // Does not throw on failure, so one run can report several failed expectations.
    void Check(bool ok, const std::string& text, const std::string& got) {
        if (ok) {
            ++passed_;
        } else {
            ++failed_;
            out_ << "FAIL " << path_ << ":" << lineNo_ << ": " << text << ": got " << got << "\n";
        }
    }

    double Number(const ScriptWord& t, const char* what) {
        try {
            size_t used = 0;
            double d = std::stod(t.text, &used);
            // stod stops at the first character it cannot use, so "12px" gives 12 with 2 of 4
            // characters used and is refused. It also reads "inf" and "nan", which the finite test
            // refuses.
            if (used != t.text.size() || !std::isfinite(d)) Throw(std::string("not a number for ") + what + ": " + t.text);
            return d;
        } catch (const std::logic_error&) {
            Throw(std::string("not a number for ") + what + ": " + t.text);
        }
    }

    bool Flag(const ScriptWord& t) {
        if (t.text != "true" && t.text != "false") Throw("expected true or false");
        return t.text == "true";
    }

    // Keeps the rule Holds relies on: the six operators here are the ones it tells apart.
    void CheckOp(const std::string& op) {
        if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
            Throw("unknown comparison \"" + op + "\"");
    }

    std::string Text(const Words& w, size_t from) {
        std::string s;
        for (size_t i = from; i < w.size(); ++i) {
            if (i > from) s += " ";
            // Quotes are put back but escapes are not, so the result is for reading and not for
            // splitting again.
            s += w[i].quoted ? "\"" + w[i].text + "\"" : w[i].text;
        }
        return s;
    }

    // Scripts look in every loaded scene, hidden objects included (path.h).
    PathScope Scope() const {
        PathScope s;
        s.scenes = world_.SearchOrder();
        return s;
    }

    Place PlaceAt(const std::string& expr, PlaceFor purpose = PlaceFor::Value) {
        Place p;
        std::string why;
        if (!FindPlace(expr, Scope(), p, why, purpose)) Throw(why);
        return p;
    }

    // A path to a component gives the object that carries it. The result is never null: a target
    // that is neither, or no target, throws.
    GameObject* ObjectAt(const std::string& expr) {
        Object* o = PlaceAt(expr).target();
        GameObject* g = dynamic_cast<GameObject*>(o);
        if (!g)
            if (auto* c = dynamic_cast<Component*>(o)) g = c->gameObject();
        if (!g) Throw("\"" + expr + "\" is not an object");
        return g;
    }

    // Stands in front of the messages and also gives the folder that .json scenes are looked for
    // in.
    std::string path_;
    World& world_;
    SceneFiles& files_;
    const ScriptHooks& hooks_;
    std::map<int, Vector2> fingers_;  // the script's fingers down, where they are
    std::ostream& out_;
    int lineNo_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

}  // namespace

// Messages read "command:1" in place of a file and line. As that name has no folder, a .json scene
// is looked for from the working directory. The log history is left alone, so expect log can find
// lines the running game wrote earlier.
int RunCommand(const std::string& line, World& world, SceneFiles& files, const ScriptHooks& hooks, std::ostream& out) {
    Runner r("command", world, files, hooks, out);
    return r.RunLine(line);
}

int RunScript(const std::string& path, World& world, SceneFiles& files, const ScriptHooks& hooks, std::ostream& out) {
    // Lines logged before the script must not satisfy its expect log.
    Debug::ClearHistory();
    Runner r(path, world, files, hooks, out);
    return r.Run();
}

}  // namespace zk
