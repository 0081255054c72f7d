// The JSON reader every data file goes through (scene files, templates, build.json, a script's
// values): it refuses with a message or gives a document that writes back to itself.
#include <cstdlib>
#include <string>

#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zk::fuzz::AsText(data, size);
    std::string error;
    auto doc = zk::ParseJsonText(text, error, 64);
    if (!doc) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string again = doc->dump();
    std::string error2;
    auto back = zk::ParseJsonText(again, error2, 64);
    if (!back || *back != *doc) std::abort();
    return 0;
}
