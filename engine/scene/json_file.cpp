#include "engine/scene/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace zk {

using nlohmann::json;

namespace {

// Builds the document the way nlohmann's own parser does, keeping track of where it stands so
// that a refusal can say which object and field it met, and refusing deep nesting before it is
// built. (nlohmann's callback parser, the other way to see the depth, rescans all the siblings
// at the end of every object: a file of 40,000 objects took seconds.)
class ReadingSax {
public:
    ReadingSax(json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(json(nullptr)); }
    bool boolean(bool v) { return Put(json(v)); }
    bool number_integer(json::number_integer_t v) { return Put(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return Put(json(v)); }
    bool binary(json::binary_t& v) { return Put(json(std::move(v))); }
    bool string(std::string& v) {
        if (!frames_.empty() && !frames_.back().isArray) {
            Frame& f = frames_.back();
            if (f.role == Role::Object && f.key == "name") f.name = v;
            if (f.role == Role::Component && f.key == "type") f.type = v;
        }
        return Put(json(std::move(v)));
    }
    bool start_object(std::size_t) { return Open(json::object(), false); }
    bool start_array(std::size_t) { return Open(json::array(), true); }
    bool key(std::string& k) {
        frames_.back().key = k;
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
        if (ex.id == 406) {  // a number no double holds
            std::string where = Where();
            error = (where.empty() ? "" : where + ": ") + lastToken + " is beyond the range of numbers (line " +
                    std::to_string(LineAt(position)) + ")";
        } else {
            error = ex.what();
        }
        return false;
    }

    bool tooDeep = false;
    std::string error;
    std::string_view text;

private:
    // What an object of the document is, for messages: a scene object, a component, or a value.
    enum class Role { Object, Component, Value };
    struct Frame {
        json* node = nullptr;
        bool isArray = false;
        Role role = Role::Value;      // objects: what it is; lists: what their items are
        bool structural = false;      // a list of objects or components, not a field's value
        std::string key;              // objects: the member being read
        size_t index = 0;             // lists: the item being read
        std::string name, type;
    };

    // A value in place: the document itself, the next item of a list, or the member being read.
    json* Insert(json v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& top = frames_.back();
        if (top.isArray) {
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        json& slot = (*top.node)[top.key];
        slot = std::move(v);
        return &slot;
    }
    bool Put(json v) {
        Insert(std::move(v));
        if (!frames_.empty() && frames_.back().isArray) frames_.back().index++;
        return true;
    }

    bool Open(json container, bool isArray) {
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        Frame f;
        f.isArray = isArray;
        if (frames_.empty()) {
            f.role = Role::Object;  // a template's root; a scene file's root has no name
        } else if (frames_.back().isArray) {
            f.role = frames_.back().structural ? frames_.back().role : Role::Value;
        } else if (isArray) {
            const Frame& owner = frames_.back();
            if (owner.role == Role::Object && (owner.key == "objects" || owner.key == "children")) {
                f.structural = true;
                f.role = Role::Object;
            } else if (owner.role == Role::Object && owner.key == "components") {
                f.structural = true;
                f.role = Role::Component;
            }
        }
        f.node = Insert(std::move(container));
        frames_.push_back(std::move(f));
        return true;
    }
    bool Close() {
        frames_.pop_back();
        if (!frames_.empty() && frames_.back().isArray) frames_.back().index++;
        return true;
    }

    // "Level/Car: Probe.Steps[1].label", as the loader names a field.
    std::string Where() const {
        std::string objPath, field;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.isArray) {
                if (!f.structural) field += "[" + std::to_string(f.index) + "]";
                continue;
            }
            if (f.role == Role::Object) {
                if (i > 0 || !f.name.empty()) objPath += (objPath.empty() ? "" : "/") + (f.name.empty() ? "?" : f.name);
                field.clear();
            } else if (f.role == Role::Component) {
                field = f.type.empty() ? "?" : f.type;
            }
            bool intoList = i + 1 < frames_.size() && frames_[i + 1].structural;
            if (!intoList) field += (field.empty() ? "" : ".") + f.key;
        }
        if (objPath.empty()) return field;
        return field.empty() ? objPath : objPath + ": " + field;
    }
    size_t LineAt(size_t position) const {
        position = std::min(position, text.size());
        return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
    }

    json& root_;
    int maxDepth_;
    std::vector<Frame> frames_;
};

}  // namespace

std::optional<json> ParseJsonText(std::string_view text, std::string& error, int maxDepth) {
    if (text.find('\0') != std::string_view::npos) {
        error = "the file holds a NUL byte";
        return std::nullopt;
    }
    json doc;
    ReadingSax sax(doc, maxDepth);
    sax.text = text;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true, true);
    } catch (const json::exception& e) {
        sax.error = e.what();
    }
    if (sax.tooDeep) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    if (!ok) {
        error = sax.error.empty() ? "cannot be read as JSON" : sax.error;
        return std::nullopt;
    }
    return doc;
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

}  // namespace zk
