/*
 * Turns a text into clipped glyph quads and draws them. The setters store a value and set dirty_;
 * layout() then splits the text with breakLine(), clips each glyph to the box and writes six
 * vertices per glyph, and draw() submits what the last layout() wrote. draw() does not lay out by
 * itself, so layout() has to run after a change and before the draw. Positions, sizes and advances
 * are kept as fractions of the screen and become pixels only when vertices are written.
 */
#include "engine/video/text_object.h"

#include <cmath>
#include <cstring>

#include "engine/video/device.h"
#include "engine/video/sprite.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// Font metrics are divided by the authored size and multiplied by the screen size: a glyph 20 wide
// is 20 / 1280 = 0.015625, which gives 16 pixels on the 1024 wide screen.
constexpr float kAuthoredWidth = 1280.0f, kAuthoredHeight = 1024.0f;
constexpr float kScreenWidth = 1024.0f, kScreenHeight = 768.0f;

// The tolerance is absolute, not relative to the values. A NaN never counts as different.
bool differs(float a, float b) { return std::fabs(a - b) > kEpsilon; }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// The buffer has room for kMaxGlyphs quads of two triangles, 2048 * 6 = 12288 vertices, and is
// never resized. Without a current device nothing is registered here; draw() makes up for it.
TextObject::TextObject(BitmapFont* font) : font_(font) {
    vertices_ = new zephra::video::VertexBuffer(kMaxGlyphs * 6, sizeof(zephra::video::SpriteVertex), 43, true);
    auto* v = reinterpret_cast<zephra::video::SpriteVertex*>(vertices_->data());
    for (uint32_t i = 0; i < kMaxGlyphs * 6; ++i) v[i].rhw = 1.0f;
    if (zephra::video::IDevice* device = zephra::video::CurrentDevice) device->registerVertexBuffer(vertices_);
    registerFontTexture();
    // Not a no-op: with a font it puts the font's line height into lineAdvance_, so font_ has to
    // be set before.
    setOffset(0.0f, 0.0f);
}

// The buffer is taken off the device before the object gives up its reference. The font is not
// owned and stays untouched.
TextObject::~TextObject() {
    if (!vertices_) return;
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (device && device->isVertexBufferRegistered(vertices_)) device->unregisterVertexBuffer(vertices_);
    vertices_->release();
    vertices_ = nullptr;
}

// Only for objects made with new; the pointer is dead afterwards.
void TextObject::release() { delete this; }

// Does nothing until the device, font, atlas and texture all exist. draw() calls it again, so a
// texture that was not there at construction is picked up later.
void TextObject::registerFontTexture() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (!device || !font_ || !font_->atlas || !font_->atlas->texture()) return;
    if (!device->isTextureRegistered(font_->atlas->texture())) device->registerTexture(font_->atlas->texture());
}

// Only the pointer is compared and kept, so the font must outlive its use here, and a change
// inside the same font does not cause a new layout.
void TextObject::setFont(BitmapFont* font) {
    if (font == font_) return;
    font_ = font;
    registerFontTexture();
    dirty_ = 1;
}

// Takes screen fractions: (0.5, 0.5) ends up at pixel (512, 384).
void TextObject::setPosition(float x, float y) {
    if (!differs(x, x_) && !differs(y, y_)) return;
    x_ = x;
    y_ = y;
    dirty_ = 1;
}

void TextObject::setSize(float width, float height) {
    if (!differs(width, width_) && !differs(height, height_)) return;
    width_ = width;
    height_ = height;
    dirty_ = 1;
}

// Both offsets are in authored pixels and are added to the font's own spacing. With a line height
// of 24 and y = 8 the line step is (8 + 24) / 1024 = 0.03125.
void TextObject::setOffset(float x, float y) {
    float extra = x / kAuthoredWidth;
    float line = (y + (font_ ? static_cast<float>(font_->lineHeight) : 0.0f)) / kAuthoredHeight;
    if (!differs(extra, extraAdvance_) && !differs(line, lineAdvance_)) return;
    extraAdvance_ = extra;
    lineAdvance_ = line;
    dirty_ = 1;
}

void TextObject::getOffset(float* x, float* y) const {
    *x = extraAdvance_ * kAuthoredWidth;
    *y = lineAdvance_ * kAuthoredHeight - (font_ ? static_cast<float>(font_->lineHeight) : 0.0f);
}

// Copies the text, so the caller may free it afterwards. Null gives length 0. The object is marked
// dirty even when the text is unchanged.
void TextObject::setText(const char16_t* text) {
    uint32_t n = 0;
    if (text)
        while (n < kMaxText && text[n]) ++n;
    // For a null text n is 0, but memcpy still needs a valid source pointer.
    std::memcpy(text_, text ? text : u"", n * sizeof(char16_t));
    text_[n] = 0;
    length_ = n;
    dirty_ = 1;
}

void TextObject::setColour(uint32_t argb) {
    if (argb == colour_) return;
    colour_ = argb;
    dirty_ = 1;
}

void TextObject::setAlignment(uint32_t alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    dirty_ = 1;
}

void TextObject::setLineMode(uint32_t mode) {
    if (mode == lineMode_) return;
    lineMode_ = mode;
    dirty_ = 1;
}

float TextObject::glyphWidth(char16_t c) const {
    return font_ ? static_cast<float>(font_->glyphWidth(c)) / kAuthoredWidth : 0.0f;
}

// A '^' that starts no markup returns 0 and is treated as an ordinary glyph, as is one at the end
// of the text. The letters are tested first, so "^C12" is two characters of markup followed by the
// glyphs 1 and 2.
uint32_t TextObject::markupLength(uint32_t pos, bool forLayout) const {
    if (text_[pos] != u'^' || pos + 1 >= length_) return 0;
    const char16_t next = text_[pos + 1];
    if (next == u'C' || next == u'I') return 2;
    // Layout takes any three characters as a colour; measuring only three digits.
    if (pos + 3 < length_ &&
        (forLayout || (isDigit(text_[pos + 1]) && isDigit(text_[pos + 2]) && isDigit(text_[pos + 3]))))
        return 4;
    return 0;
}

// Finds one line from start without changing the object. Glyphs add their width plus the extra
// advance; markup and control characters add nothing.
TextObject::LineBreak TextObject::breakLine(uint32_t start) const {
    const float box = width_;
    float width = 0.0f;
    bool anyGlyph = false;
    uint32_t pos = start;
    auto result = [&](uint32_t end, uint32_t next) {
        // Every glyph added an extra advance behind it, so the last one is taken off again; a line
        // without glyphs has none to remove.
        return LineBreak{end, next, anyGlyph ? width - extraAdvance_ : 0.0f};
    };
    // Takes the character at pos as a glyph under the per-character rule; false when the
    // line ends before it (out is then filled).
    auto takeByCharacter = [&](LineBreak* out) {
        float w = glyphWidth(text_[pos]);
        // The first glyph is taken even if it is too wide, so a line always makes progress. With a
        // box of 0.10 and glyphs of 0.04 the third would reach 0.12 and starts the next line. A
        // space that does not fit is swallowed by the break.
        if (anyGlyph && width + w > box) {
            *out = text_[pos] == u' ' ? result(pos, pos + 1) : result(pos, pos);
            return false;
        }
        width += w + extraAdvance_;
        anyGlyph = true;
        ++pos;
        if (w >= box) {
            *out = result(pos, pos);
            return false;
        }
        return true;
    };
    LineBreak out;
    while (pos < length_) {
        char16_t c = text_[pos];
        if (c == u'\n') return result(pos, pos + 1);
        if (c < 0x20) {
            ++pos;
            continue;
        }
        if (uint32_t m = markupLength(pos, false)) {
            pos += m;
            continue;
        }
        // The box is not consulted here; layout() clips whatever runs past it.
        if (lineMode_ == kLineFeedsOnly) {
            width += glyphWidth(c) + extraAdvance_;
            anyGlyph = true;
            ++pos;
            continue;
        }
        if (lineMode_ == kWrapAnywhere || c == u' ') {
            if (!takeByCharacter(&out)) return out;
            continue;
        }
        // The start of a word: measure it whole.
        float wordWidth = 0.0f;
        // The word runs to the next space or control character, and markup inside it does not
        // split it.
        uint32_t end = pos;
        while (end < length_ && text_[end] > 0x20) {
            if (uint32_t m = markupLength(end, false)) {
                end += m;
                continue;
            }
            wordWidth += glyphWidth(text_[end]) + extraAdvance_;
            ++end;
        }
        // The extra advance after the last glyph is not visible, so it does not count against the
        // box.
        if (width + wordWidth - extraAdvance_ <= box) {
            width += wordWidth;
            anyGlyph = true;
            pos = end;
            continue;
        }
        // The word would fit on a line of its own, so it moves there whole. With a box of 0.10, a
        // line at 0.06 and a word of 0.05, 0.11 is too wide and the word starts the next line. A
        // word that is too wide even alone begins behind what the line already holds.
        if (anyGlyph && wordWidth - extraAdvance_ <= box) return result(pos, pos);
        // Wider than the box on its own: broken between characters.
        while (pos < end) {
            if (uint32_t m = markupLength(pos, false)) {
                pos += m;
                continue;
            }
            if (!takeByCharacter(&out)) return out;
        }
    }
    return result(pos, pos);
}

void TextObject::layout() {
    // Without a font dirty_ stays set, so the layout happens once a font arrives.
    if (!font_ || !dirty_) return;
    dirty_ = 0;
    glyphs_ = 0;
    // Inverted limits, so the first glyph replaces them all; they stay inverted when no glyph is
    // visible.
    bounds_[0] = bounds_[1] = 1e30f;
    bounds_[2] = bounds_[3] = -1e30f;
    auto* out = reinterpret_cast<zephra::video::SpriteVertex*>(vertices_->data());
    const zephra::video::TextureAtlas* atlas = font_->atlas;

    const float h = static_cast<float>(font_->lineHeight) / kAuthoredHeight;
    const float spaceWidth = glyphWidth(u' ');
    const float boxLeft = x_, boxRight = x_ + width_, boxTop = y_, boxBottom = y_ + height_;
    float penY = boxTop;
    // Colour and shift live outside the line loop, so markup stays in force across line breaks.
    uint32_t colour = colour_;
    float shift = 0.0f;

    auto applyMarkup = [&](uint32_t pos) -> uint32_t {
        uint32_t m = markupLength(pos, true);
        if (m == 2) {
            if (text_[pos + 1] == u'C') {
                colour = colour_;
                shift = 0.0f;
            } else {
                // Set, not added, so a repeated "^I" does not indent further. It moves the quads
                // but not the pen, and breakLine() does not count it.
                shift = spaceWidth / 2.0f;
            }
        } else if (m == 4) {
            // "^905" gives red 252, green 0 and blue 140 and keeps the object's alpha; a character
            // that is no digit counts as 0.
            auto level = [&](char16_t d) { return isDigit(d) ? 28u * (d - u'0') : 0u; };
            colour = (colour_ & 0xFF000000u) | level(text_[pos + 1]) << 16 | level(text_[pos + 2]) << 8 |
                     level(text_[pos + 3]);
        }
        return m;
    };

    uint32_t start = 0;
    while (start < length_) {
        LineBreak line = breakLine(start);
        if (line.next <= start) line.next = start + 1;  // never stall on a line that takes nothing
        // penY is not advanced for such a line, so all later lines are outside too and no more
        // glyphs are written.
        const bool outside = penY > boxBottom || boxTop > penY + h;
        if (outside) {
            for (uint32_t p = start; p < line.contentEnd;) {
                uint32_t m = applyMarkup(p);
                p += m ? m : 1;
            }
            start = line.next;
            continue;
        }
        float top = penY, lineHeight = h, texTopCut = 0.0f, texBottomCut = 0.0f;
        float topCut = 0.0f;
        if (boxTop > top) {
            topCut = boxTop - top;
            texTopCut = h > 0 ? topCut / h : 0.0f;
            top = boxTop;
            lineHeight -= topCut;
        }
        // Quad and texture are cut alike: if 0.01 of a 0.04 high line is below the box, the height
        // becomes 0.03 and the lowest quarter of the texture is dropped.
        if (top + lineHeight > boxBottom) {
            float cut = top + lineHeight - boxBottom;
            texBottomCut = h > 0 ? cut / h : 0.0f;
            lineHeight -= cut;
        }
        float penX = boxLeft;
        // In a box of 0.5 a line of 0.3 starts 0.2 in when right-aligned and 0.1 in when centred.
        // A line wider than the box starts left of it and is clipped.
        if (alignment_ == kRight) penX = boxLeft + width_ - line.width;
        else if (alignment_ == kCentre) penX = boxLeft + (width_ - line.width) / 2.0f;

        for (uint32_t p = start; p < line.contentEnd;) {
            char16_t c = text_[p];
            if (c < 0x20) {
                ++p;
                continue;
            }
            if (uint32_t m = applyMarkup(p)) {
                p += m;
                continue;
            }
            ++p;
            const float w = glyphWidth(c);
            const int32_t frame = font_->frameOf(c);
            float left = penX + shift, right = left + w;
            // The pen moves before the checks below, so a character without a frame still takes up
            // its width.
            penX += w + extraAdvance_;
            if (frame < 0 || !atlas || static_cast<uint32_t>(frame) >= atlas->frameCount()) continue;
            // The glyph limit keeps the writes inside the buffer, and the width test protects the
            // divisions by w below.
            if (left >= boxRight || right <= boxLeft || glyphs_ >= kMaxGlyphs || w <= 0.0f) continue;
            const zephra::video::TextureAtlasFrame& f = atlas->frame(static_cast<uint32_t>(frame));
            float u0 = f.uLeft, u1 = f.uRight;
            const float vSpan = f.vBottom - f.vTop;
            const float v0 = f.vTop + vSpan * texTopCut, v1 = f.vBottom - vSpan * texBottomCut;
            if (left < boxLeft) {
                u0 += (u1 - u0) * (boxLeft - left) / w;
                left = boxLeft;
            }
            if (right > boxRight) {
                // Uses the frame's full span, because u0 may already have been moved by the left
                // cut.
                u1 -= (f.uRight - f.uLeft) * (right - boxRight) / w;
                right = boxRight;
            }
            const float x0 = left * kScreenWidth, x1 = right * kScreenWidth;
            const float y0 = top * kScreenHeight, y1 = (top + lineHeight) * kScreenHeight;
            zephra::video::SpriteVertex* q = out + glyphs_ * 6;
            // Two triangles, 0-1-2 and 3-4-5, both clockwise on screen; draw() culls the other
            // winding.
            q[0] = {x0, y0, 0.0f, 1.0f, colour, u0, v0};
            q[1] = {x1, y0, 0.0f, 1.0f, colour, u1, v0};
            q[2] = {x0, y1, 0.0f, 1.0f, colour, u0, v1};
            q[3] = q[1];
            q[4] = {x1, y1, 0.0f, 1.0f, colour, u1, v1};
            q[5] = q[2];
            // Bounds are screen fractions of the clipped quads, not pixels.
            bounds_[0] = std::fmin(bounds_[0], left);
            bounds_[1] = std::fmin(bounds_[1], top);
            bounds_[2] = std::fmax(bounds_[2], right);
            bounds_[3] = std::fmax(bounds_[3], top + lineHeight);
            ++glyphs_;
        }
        penY += lineAdvance_ - topCut;
        start = line.next;
    }
    // A character yields at most one glyph, so six vertices per character cover all that was
    // written; an empty text touches the whole buffer.
    int32_t dirtyEnd = length_ ? static_cast<int32_t>(6 * length_) : static_cast<int32_t>(vertices_->count());
    if (dirtyEnd > static_cast<int32_t>(vertices_->count())) dirtyEnd = static_cast<int32_t>(vertices_->count());
    vertices_->touch(0, dirtyEnd);
}

void TextObject::draw() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (!device || !font_ || glyphs_ == 0 || !font_->atlas || !font_->atlas->texture()) return;
    if (!device->isVertexBufferRegistered(vertices_)) device->registerVertexBuffer(vertices_);
    registerFontTexture();
    device->setVertexBuffer(vertices_);
    device->setTexture(0, font_->atlas->texture());
    device->setTextureStageState(0, 0, 3);  // modulate
    device->setTextureStageState(0, 1, 2);  // texture
    device->setTextureStageState(0, 2, 0);  // diffuse
    device->setTextureStageState(0, 3, 3);
    device->setTextureStageState(0, 4, 2);
    device->setTextureStageState(0, 5, 0);
    device->setTextureStageState(1, 0, 0);
    device->setTextureStageState(1, 3, 0);
    device->resetTransform(3);
    device->setRenderState(6, 2);   // cull counter-clockwise
    device->setRenderState(10, 1);  // alpha blending
    device->setRenderState(3, 1);   // alpha test
    device->setRenderState(8, 1);   // reference 1
    device->setRenderState(4, 4);   // source alpha
    device->setRenderState(5, 5);   // inverse source alpha
    device->setRenderState(0, 0);   // no depth test
    // Two triangles per glyph; older quads behind the last layout's glyphs are left out.
    device->drawPrimitive(3, 0, 2 * glyphs_);
}
