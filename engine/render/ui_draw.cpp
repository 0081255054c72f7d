/*
 * Turns rectangles, pictures and text into one frame's vertex, index and run lists for the
 * renderer to draw. Begin comes first: it sets the screen size and font and empties the lists. A
 * drawing call then picks its run through UseTexture, appends vertices and indices, and raises
 * that run's count, so the runs cover the index list back to back in drawing order. While a clip
 * is set, vertices are stored first and then moved in place, which leaves their indices valid.
 */
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {

namespace {
// Clamping comes before the cast, so a colour above 1 stays at 255 rather than wrapping. 0.5 gives
// 127.5, which rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

UiBatch::UiBatch() {
    // Room for 4096 quads at four vertices and six indices each; the vectors still grow past that.
    vertices_.reserve(16384);
    indices_.reserve(24576);
    runs_.reserve(64);
    canvases.reserve(16);
    glyphs_.reserve(1024);
}

void UiBatch::Begin(int screenW, int screenH, const Font* font) {
    w_ = screenW;
    h_ = screenH;
    font_ = font;
    // clear keeps the capacity, so later frames reuse the memory.
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    clipping_ = false;
}

void UiBatch::UseTexture(const Texture* t, bool solid) {
    if (runs_.empty() || runs_.back().texture != t || runs_.back().solid != solid) {
        // The last run is still empty, so its firstIndex is still right and it can be relabelled
        // instead of leaving a run that draws nothing.
        if (!runs_.empty() && runs_.back().count == 0) {
            runs_.back().texture = t;
            runs_.back().solid = solid;
        } else {
            runs_.push_back(UiRun{t, static_cast<std::uint32_t>(indices_.size()), 0, solid});
        }
    }
}

std::uint32_t UiBatch::Vertex(float x, float y, float u, float v, Color c) {
    vertices_.push_back(UiVertex{x, y, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void UiBatch::Rect(UiRect r, Color c) {
    // All four corners get the same texture point, so the atlas contributes plain white and only
    // the colour shows.
    Vector2 white = font_ ? font_->whiteUV() : Vector2(0.0f);
    Image(r, c, nullptr, Vector4(white.x, white.y, white.x, white.y));
}

void UiBatch::Image(UiRect r, Color c, const Texture* texture, Vector4 uv, UiFill method, float fill, int origin) {
    // Written so that a NaN from a scene or a tween draws nothing rather than garbage.
    if (!(c.a > 0.0f) || !(r.w > 0.0f) || !(r.h > 0.0f) || !(fill > 0.0f)) return;
    fill = std::min(fill, 1.0f);
    if (!texture && font_) {
        Vector2 white = font_->whiteUV();
        uv = Vector4(white.x, white.y, white.x, white.y);
    }
    // One colour over an eighth of the screen or more: drawn without reading the atlas. Smaller
    // ones stay in the run of the text around them, one draw for all.
    const bool solid = !texture && r.w * r.h * 8.0f >= static_cast<float>(w_) * static_cast<float>(h_);
    UseTexture(texture, solid);
    // Positions and texture coordinates at a fraction (fx from the left, fy from the top).
    auto at = [&](float fx, float fy) {
        return Vertex(r.x + r.w * fx, r.y + r.h * fy, uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy, c);
    };
    auto quad = [&](float fx0, float fy0, float fx1, float fy1) {
        // The four are made left to right, so they lie in a row in the corner order ClipQuad
        // relies on.
        std::uint32_t a = at(fx0, fy0), b = at(fx1, fy0), d = at(fx1, fy1), e = at(fx0, fy1);
        if (clipping_) ClipQuad(a);
        for (std::uint32_t i : {a, b, d, a, d, e}) indices_.push_back(i);
        runs_.back().count += 6;
    };
    if (fill >= 1.0f) {
        quad(0.0f, 0.0f, 1.0f, 1.0f);
    } else if (method == UiFill::Horizontal) {
        // Position and texture are cut by the same fractions, so the picture is revealed, not
        // squeezed: a fill of 0.25 from the right draws fractions 0.75 to 1.
        if (origin == 1) quad(1.0f - fill, 0.0f, 1.0f, 1.0f);
        else quad(0.0f, 0.0f, fill, 1.0f);
    } else if (method == UiFill::Vertical) {
        if (origin == 1) quad(0.0f, 0.0f, 1.0f, fill);
        else quad(0.0f, 1.0f - fill, 1.0f, 1.0f);
    } else {
        // Clockwise from the origin's side, as a fan from the centre that follows the box's edge.
        const float pi = 3.14159265f;
        // Angle 0 points up and, with y down, growing angles turn clockwise; pi is therefore the
        // bottom and half pi the right.
        const float start = origin == 0 ? pi : origin == 1 ? 0.5f * pi : origin == 3 ? 1.5f * pi : 0.0f;
        // A quarter fill takes 12 steps of 7.5 degrees; tiny fills still get two.
        const int steps = std::max(2, static_cast<int>(std::ceil(fill * 48.0f)));
        std::uint32_t centre = at(0.5f, 0.5f);
        if (clipping_) ClampToClip(centre);
        std::uint32_t prev = 0;
        for (int s = 0; s <= steps; ++s) {
            float angle = start + 2.0f * pi * fill * static_cast<float>(s) / static_cast<float>(steps);
            float dx = std::sin(angle), dy = -std::cos(angle);
            // Stretches the direction until its longer part is 0.5, which puts the point on the
            // box's edge. At 45 degrees both parts are 0.707, k is 0.707 and the point is a
            // corner. The divisor cannot reach zero.
            float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            std::uint32_t cur = at(0.5f + dx * k, 0.5f + dy * k);
            if (clipping_) ClampToClip(cur);
            if (s > 0) {
                for (std::uint32_t i : {centre, prev, cur}) indices_.push_back(i);
                runs_.back().count += 3;
            }
            prev = cur;
        }
    }
}

void UiBatch::Text(std::string_view text, UiRect box, const TextLayout& how, Color c) {
    if (!font_ || !font_->loaded() || text.empty() || c.a <= 0.0f) return;
    glyphs_.clear();
    font_->Layout(text, box.w, box.h, how, glyphs_);
    if (glyphs_.empty()) return;
    // Chosen only after the layout gave glyphs, so text without any opens no run.
    UseTexture(nullptr);
    for (const GlyphQuad& g : glyphs_) {
        // Only the corner is rounded to whole pixels; the size is added afterwards, so rounding
        // never changes a glyph's width.
        float x0 = std::round(box.x + g.x0), y0 = std::round(box.y + g.y0);
        float x1 = x0 + (g.x1 - g.x0), y1 = y0 + (g.y1 - g.y0);
        std::uint32_t a = Vertex(x0, y0, g.u0, g.v0, c), b = Vertex(x1, y0, g.u1, g.v0, c);
        std::uint32_t d = Vertex(x1, y1, g.u1, g.v1, c), e = Vertex(x0, y1, g.u0, g.v1, c);
        if (clipping_) ClipQuad(a);
        for (std::uint32_t i : {a, b, d, a, d, e}) indices_.push_back(i);
        runs_.back().count += 6;
    }
}

void UiBatch::ClipQuad(std::uint32_t first) {
    UiVertex* q = &vertices_[first];
    const float x0 = q[0].x, x1 = q[1].x, y0 = q[0].y, y1 = q[2].y;
    const float cx0 = std::max(x0, clip_.x), cx1 = std::min(x1, clip_.x + clip_.w);
    const float cy0 = std::max(y0, clip_.y), cy1 = std::min(y1, clip_.y + clip_.h);
    if (!(cx1 > cx0) || !(cy1 > cy0)) {
        // Four equal corners have no area, so the caller can add its six indices as usual.
        for (int i = 1; i < 4; ++i) q[i] = q[0];
        return;
    }
    auto u = [&](float x) { return x1 > x0 ? q[0].u + (q[1].u - q[0].u) * (x - x0) / (x1 - x0) : q[0].u; };
    auto v = [&](float y) { return y1 > y0 ? q[0].v + (q[3].v - q[0].v) * (y - y0) / (y1 - y0) : q[0].v; };
    // All four are worked out before any corner is written, because the lambdas read the old
    // corners. A quad from x 0 to 100 with u 0 to 1, cut at 25, gets u 0.25.
    const float u0 = u(cx0), u1 = u(cx1), v0 = v(cy0), v1 = v(cy1);
    q[0].x = cx0, q[0].y = cy0, q[0].u = u0, q[0].v = v0;
    q[1].x = cx1, q[1].y = cy0, q[1].u = u1, q[1].v = v0;
    q[2].x = cx1, q[2].y = cy1, q[2].u = u1, q[2].v = v1;
    q[3].x = cx0, q[3].y = cy1, q[3].u = u0, q[3].v = v1;
}

void UiBatch::ClampToClip(std::uint32_t vertex) {
    UiVertex& p = vertices_[vertex];
    // A negative clip size counts as zero, since std::clamp needs its low bound not to exceed its
    // high one.
    p.x = std::clamp(p.x, clip_.x, clip_.x + std::max(clip_.w, 0.0f));
    p.y = std::clamp(p.y, clip_.y, clip_.y + std::max(clip_.h, 0.0f));
}

}  // namespace zk
