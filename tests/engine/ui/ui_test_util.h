// A world on a fake 1280x720 screen with the UI types registered, and quick builders for
// canvases and widgets.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"
#include "engine/ui/ui.h"
#include "tests/support/register_rooms.h"

namespace zk::uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::RegisterRooms({RegisterUiTypes, RegisterInputTypes});
        SetScreen(1280, 720);
    }
    void TearDown() override { Device::UseDesktop(); }

    void SetScreen(int w, int h) {
        auto d = std::make_unique<FakeDeviceInfo>();
        d->screenWidth = w;
        d->screenHeight = h;
        Device::Use(std::move(d));
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        GameObject* c = GameObject::Create(name);
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // A child with a rectangle: anchored at the parent's centre unless told otherwise.
    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                         Vector2 anchor = Vector2(0.5f)) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent->transform(), false);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return g;
    }
    // A button with an image, so the pointer can hit it; counts its clicks.
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int* clicks) {
        GameObject* g = MakeRect(parent, name, pos, size);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        if (clicks) b->onClick.AddListener(nullptr, [clicks] { ++*clicks; });
        return b;
    }

    World world;
};

}  // namespace zk::uitest
