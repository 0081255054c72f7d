// Scene files and templates, built with every component type of the game registered: a
// broken file is refused with a message naming the file, never a crash.
// An input is a scene file, then optionally a line "//template" and the template "T" it may
// name ({"name": "A", "template": "T"}). A scene that builds is then played for a few frames:
// whatever values a file gives the fields, the components start and run without a crash.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/registration.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "fuzz/fuzz_files.h"

namespace {
struct Setup {
    std::string content = zk::fuzz::ScratchDir() + "/content";
    std::unique_ptr<zk::World> world;
    Setup() {
        std::filesystem::create_directories(content + "/scenes");
        std::filesystem::create_directories(content + "/templates");
        world = std::make_unique<zk::World>();
        zk::RegisterAllTypes(zk::TypeRegistry::Get());
        zk::SetContentDir(content);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string_view text = zk::fuzz::AsText(data, size);
    std::string_view scene = text, tmpl;
    const std::string_view cut = "\n//template\n";
    if (auto at = text.find(cut); at != std::string_view::npos) {
        scene = text.substr(0, at);
        tmpl = text.substr(at + cut.size());
    }
    const std::string scenePath = setup.content + "/scenes/F.json";
    const std::string tmplPath = setup.content + "/templates/T.json";
    zk::fuzz::WriteBytes(scenePath, scene);
    std::error_code ec;
    std::filesystem::remove(tmplPath, ec);
    if (tmpl.data()) zk::fuzz::WriteBytes(tmplPath, tmpl);

    zk::SceneFiles files(setup.content, 5000);
    std::string error;
    if (!files.CheckSceneFile(scenePath, error)) {
        if (error.empty()) std::abort();
    } else {
        std::string why;
        const bool loaded = setup.world->LoadSceneNow(
            "F", [&](zk::Scene& s, std::string& e) { return files.BuildSceneFile(scenePath, s, e); },
            zk::LoadSceneMode::Single, &why);
        if (!loaded) std::abort();  // it built a moment ago
        setup.world->Frames(3);
    }
    // A template on its own, as a spawn makes it.
    if (tmpl.data()) {
        std::string why;
        auto obj = files.BuildTemplate("T", why);
        if (!obj && why.empty()) std::abort();
    }
    zk::Debug::ClearHistory();
    return 0;
}
