// The shown canvases into the UI batch, read from the widgets' plain state. Built against the
// UI room when it is there.
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <utility>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

#if defined(ZK_HAVE_UI)
#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"
#include "engine/ui/widgets.h"
#endif

namespace zk {

#if !defined(ZK_HAVE_UI)
void DrawCanvases(World&, UiBatch&) {}
#else

namespace {

Color Times(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

UiRect FromScreen(const Rect& r, const UiBatch& b) {
    // The UI lays out with y up from the bottom; the batch runs y down from the top.
    return UiRect{r.x, static_cast<float>(b.screenH()) - (r.y + r.height), r.width, r.height};
}

void TextPlacement(TextAnchor a, TextLayout& how) {
    const int i = static_cast<int>(a);
    how.alignX = i % 3 == 0 ? TextAlignX::Left : i % 3 == 1 ? TextAlignX::Center : TextAlignX::Right;
    how.alignY = i / 3 == 0 ? TextAlignY::Top : i / 3 == 1 ? TextAlignY::Middle : TextAlignY::Bottom;
}

void DrawImage(const GameObject& obj, const Image& img, float alpha, UiBatch& batch) {
    Rect sr = ui::ScreenRect(&obj);
    if (sr.empty()) return;
    Color c = img.color;
    if (const Button* button = obj.GetComponent<Button>()) c = Times(c, button->tint());
    c.a *= alpha;
    if (c.a <= 0.0f) return;

    const Texture* tex = nullptr;
    Vector4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (img.sprite && img.sprite->texture && img.sprite->texture->width > 0 && img.sprite->texture->height > 0) {
        const Sprite& s = *img.sprite;
        tex = s.texture.get();
        const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
        uv = Vector4(static_cast<float>(s.x) / tw, static_cast<float>(s.y) / th,
                     static_cast<float>(s.x + s.width) / tw, static_cast<float>(s.y + s.height) / th);
        if (img.preserveAspect && s.width > 0 && s.height > 0) {
            // Fit the picture inside the rectangle, centred.
            const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
            if (sr.width / sr.height > aspect) {
                float w = sr.height * aspect;
                sr.x += (sr.width - w) * 0.5f;
                sr.width = w;
            } else {
                float h = sr.width / aspect;
                sr.y += (sr.height - h) * 0.5f;
                sr.height = h;
            }
        }
    }
    UiFill method = UiFill::Horizontal;
    float fill = 1.0f;
    if (img.type == ImageType::Filled) {
        fill = img.clampedFill();
        method = img.fillMethod == FillMethod::Vertical    ? UiFill::Vertical
                 : img.fillMethod == FillMethod::Radial360 ? UiFill::Radial
                                                           : UiFill::Horizontal;
    }
    batch.Image(FromScreen(sr, batch), c, tex, uv, method, fill, img.fillOrigin);
}

void DrawText(const GameObject& obj, const Text& t, float alpha, UiBatch& batch) {
    if (t.text.empty() || t.fontSize <= 0) return;
    Rect sr = ui::ScreenRect(&obj);
    if (sr.empty()) return;
    Color c = t.color;
    c.a *= alpha;
    TextLayout how;
    how.size = static_cast<float>(t.fontSize) * ui::ScreenScale(&obj).y;
    TextPlacement(t.alignment, how);
    batch.Text(t.text, FromScreen(sr, batch), how, c);
}

// The part of the screen a subtree may draw in (y up); `on` false: all of it.
struct Clip {
    Rect rect;
    bool on = false;
};

Clip Within(const Clip& outer, const Rect& r) {
    if (!outer.on) return Clip{r, true};
    Vector2 lo = glm::max(outer.rect.min(), r.min()), hi = glm::min(outer.rect.max(), r.max());
    return Clip{Rect{lo.x, lo.y, std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)}, true};
}

// The pad's selection: a frame just outside the object, over its label and children.
void DrawSelection(const GameObject& obj, UiBatch& batch) {
    const Rect sr = ui::ScreenRect(&obj);
    if (sr.empty()) return;
    const float w = std::max(3.0f, 4.0f * ui::ScreenScale(&obj).y);
    const Color c(1.0f, 0.85f, 0.2f, 1.0f);
    const UiRect r = FromScreen(Rect{sr.x - w, sr.y - w, sr.width + 2.0f * w, sr.height + 2.0f * w}, batch);
    batch.Rect(UiRect{r.x, r.y, r.w, w}, c);
    batch.Rect(UiRect{r.x, r.y + r.h - w, r.w, w}, c);
    batch.Rect(UiRect{r.x, r.y + w, w, r.h - 2.0f * w}, c);
    batch.Rect(UiRect{r.x + r.w - w, r.y + w, w, r.h - 2.0f * w}, c);
}

void DrawTree(const GameObject& obj, float alpha, UiBatch& batch, bool isRoot, Clip clip = {}) {
    if (!obj.activeInHierarchy()) return;
    // A canvas inside a canvas draws in place, unless it sorts on its own (then in its turn).
    if (!isRoot)
        if (const auto* cv = obj.GetComponent<Canvas>(); cv && cv->isActiveAndEnabled() && cv->SortsOnItsOwn()) return;
    for (const auto& c : obj.components())
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) alpha *= Clamp01(g->alpha);
    if (alpha <= 0.0f) return;
    if (clip.on) {
        if (clip.rect.empty()) return;
        batch.SetClip(FromScreen(clip.rect, batch));
    }
    for (const auto& c : obj.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* img = dynamic_cast<const Image*>(c.get())) DrawImage(obj, *img, alpha, batch);
        else if (const auto* text = dynamic_cast<const Text*>(c.get())) DrawText(obj, *text, alpha, batch);
    }
    batch.ClearClip();
    // A scroll list shows its items only inside its viewport.
    if (const auto* scroll = obj.GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled())
        clip = Within(clip, scroll->viewport ? ui::ScreenRect(scroll->viewport->gameObject()) : ui::ScreenRect(&obj));
    for (const auto& child : obj.children()) DrawTree(*child, alpha, batch, false, clip);
    if (ui::IsSelected(&obj)) DrawSelection(obj, batch);
}

void CollectCanvases(const GameObject& obj, std::vector<Component*>& out) {
    if (!obj.activeInHierarchy()) return;
    for (const auto& c : obj.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled() && canvas->SortsOnItsOwn())
            out.push_back(canvas);
    for (const auto& child : obj.children()) CollectCanvases(*child, out);
}

}  // namespace

void DrawCanvases(World& world, UiBatch& batch) {
    // Gathered from the scenes rather than asked of the UI system, which would hand back a
    // fresh list each frame.
    std::vector<Component*>& list = batch.canvases;
    list.clear();
    for (const auto& scene : world.scenes())
        for (const auto& root : scene->roots()) CollectCanvases(*root, list);
    for (const auto& root : world.persistentScene().roots()) CollectCanvases(*root, list);
    auto before = [](const Component* a, const Component* b) {
        const auto* x = static_cast<const Canvas*>(a);
        const auto* y = static_cast<const Canvas*>(b);
        if (x->sortingOrder != y->sortingOrder) return x->sortingOrder < y->sortingOrder;
        return x->shownOrder() < y->shownOrder();
    };
    // Few canvases, mostly in order already: an insertion sort, which needs no buffer.
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
    for (Component* c : list) DrawTree(*c->gameObject(), 1.0f, batch, true);
}

#endif

}  // namespace zk
