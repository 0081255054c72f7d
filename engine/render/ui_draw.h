// The UI as the renderer draws it: one list of textured, coloured triangles a frame, built from
// the shown canvases (text, images with colour and fill, sliders, buttons with a pressed look)
// and drawn in as few calls as the textures allow. No GL here, so the layout is testable.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/font.h"

namespace zk {

class Component;
class Texture;
class World;

// Screen pixels, origin at the top left, y down (as the GPU quad list wants it).
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct UiVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

// A run of indices drawn with one texture (null: the font atlas, which has a white block).
// A solid run is drawn in its colours alone, with no texture read: large rectangles of one
// colour (a full-screen fade or panel), which the font atlas's white block would colour the
// same, texel by filtered texel, at a cost a software renderer feels in every pixel.
struct UiRun {
    const Texture* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t count = 0;
    bool solid = false;
};

enum class UiFill { Horizontal, Vertical, Radial };

class UiBatch {
public:
    UiBatch();
    void Begin(int screenW, int screenH, const Font* font);
    int screenW() const { return w_; }
    int screenH() const { return h_; }

    // A solid rectangle.
    void Rect(UiRect r, Color c);
    // A picture (or a solid rectangle with no texture); `uv` is the part of the texture as
    // u0, v0, u1, v1 with v0 at the top. `fill` below 1 shows that fraction of it.
    // `origin` is where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial 0 bottom, 1 right, 2 top, 3 left, going clockwise.
    void Image(UiRect r, Color c, const Texture* texture, Vector4 uv, UiFill method = UiFill::Horizontal,
               float fill = 1.0f, int origin = 0);
    // Text laid out in the box.
    void Text(std::string_view text, UiRect box, const TextLayout& how, Color c);
    // What is drawn from now on is cut to `r` (a scroll list's viewport): rectangles, pictures
    // and glyphs exactly, with their texture coordinates; a radial fill's fan is pressed inside.
    void SetClip(UiRect r) {
        clip_ = r;
        clipping_ = true;
    }
    void ClearClip() { clipping_ = false; }

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiRun>& runs() const { return runs_; }

    // The frame's canvases, kept here so gathering them allocates nothing after the first frame.
    std::vector<Component*> canvases;

private:
    void UseTexture(const Texture* t, bool solid = false);
    std::uint32_t Vertex(float x, float y, float u, float v, Color c);
    // Cuts the quad whose four vertices start at `first` (top left, top right, bottom right,
    // bottom left) to the clip; one wholly outside shrinks to nothing.
    void ClipQuad(std::uint32_t first);
    void ClampToClip(std::uint32_t vertex);

    UiRect clip_;
    bool clipping_ = false;

    int w_ = 0, h_ = 0;
    const Font* font_ = nullptr;
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiRun> runs_;
    std::vector<GlyphQuad> glyphs_;
};

// Adds every shown canvas of the world to the batch: canvases by sorting order (ties: the
// order they were shown), within one parents before children and siblings in order, later on
// top. Without the UI room built this adds nothing.
void DrawCanvases(World& world, UiBatch& batch);

}  // namespace zk
