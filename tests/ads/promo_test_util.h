// Pieces shared by the cross-promotion tests: a data directory of its own per test, pictures
// made in memory, and a placement with a window, two buttons, a picture and a name text.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "ads/ih_ads_manager.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/installed_apps.h"
#include "engine/ui/widgets.h"

namespace zk::adstest {

inline std::string MakePng(int w, int h) {
    std::string out;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 200);
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size)); },
                           &out, w, h, 4, px.data(), w * 4);
    return out;
}

// A data directory that exists for one test.
class ScratchDataDir {
public:
    ScratchDataDir() {
        // A random name: under node every program reports the same process id, and the
        // browser suite runs several at once.
        dir_ = std::filesystem::temp_directory_path() / ("zk-promo-" + std::to_string(std::random_device{}()) + "-" +
                                                         std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SetDataDirectory(dir_.string());
    }
    ~ScratchDataDir() {
        SetDataDirectory("");
        InstalledApps::UseDesktop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    // The file names in the directory, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

private:
    std::filesystem::path dir_;
};

struct Placement {
    GameObject* root = nullptr;
    CrossPromoController* controller = nullptr;
    GameObject* window = nullptr;
    Button* play = nullptr;
    Button* ok = nullptr;
    Image* image = nullptr;
    Text* name = nullptr;
};

// The controller sits on the placement's root; its window is a child, so hiding the window
// never stops the placement's own tasks.
inline Placement MakePlacement(CrossPromoController::InHouse kind, const std::string& label = "Placement") {
    Placement p;
    p.root = GameObject::Create(label);
    p.window = GameObject::Create("Window");
    p.window->transform()->SetParent(p.root->transform());
    p.play = p.window->AddComponent<Button>();
    GameObject* okObj = GameObject::Create("Ok");
    okObj->transform()->SetParent(p.window->transform());
    p.ok = okObj->AddComponent<Button>();
    p.image = p.window->AddComponent<Image>();
    p.name = p.window->AddComponent<Text>();
    p.controller = p.root->AddComponent<CrossPromoController>();
    p.controller->inHouse = kind;
    p.controller->PromoWindow = Ref<GameObject>(p.window);
    p.controller->PlayBtn = Ref<Button>(p.play);
    p.controller->OkBtn = Ref<Button>(p.ok);
    p.controller->PromoImage = Ref<Image>(p.image);
    p.controller->AppName = Ref<Text>(p.name);
    p.controller->LogOn = true;
    return p;
}

}  // namespace zk::adstest
