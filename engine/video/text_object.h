#pragma once
#include <cstdint>

#include "engine/video/bitmap_font.h"
#include "engine/video/vertex_buffer.h"

// One text in a box, laid out into glyph quads of a dynamic vertex buffer when something
// changed, clipped to the box. Markup: "^C" back to the object's colour, "^I" a half-space
// indent, '^' and three digits a colour of 28 x each digit.
class TextObject {
public:
    static constexpr uint32_t kMaxText = 2047;
    static constexpr uint32_t kMaxGlyphs = 2048;

    enum Alignment : uint32_t { kLeft = 0, kRight = 1, kCentre = 2 };
    enum LineMode : uint32_t { kLineFeedsOnly = 0, kWrapAnywhere = 1, kWrapWords = 2 };

    explicit TextObject(BitmapFont* font);
    ~TextObject();
    TextObject(const TextObject&) = delete;
    TextObject& operator=(const TextObject&) = delete;

    // Unregisters and releases the vertex buffer and frees the object.
    void release();

    void setFont(BitmapFont* font);
    void setPosition(float x, float y);
    void setSize(float width, float height);
    void setOffset(float x, float y);
    void getOffset(float* x, float* y) const;
    // At most 2047 code units are kept; a longer text is cut.
    void setText(const char16_t* text);
    void setColour(uint32_t argb);
    void setAlignment(uint32_t alignment);
    void setLineMode(uint32_t mode);

    void layout();
    void draw();

    BitmapFont* font() const { return font_; }
    const char16_t* text() const { return text_; }
    uint32_t textLength() const { return length_; }
    uint32_t glyphCount() const { return glyphs_; }
    bool dirty() const { return dirty_ != 0; }
    const float* bounds() const { return bounds_; }
    zephra::video::VertexBuffer* vertexBuffer() const { return vertices_; }

private:
    struct LineBreak {
        uint32_t contentEnd;  // first character not on the line
        uint32_t next;        // where the next line starts
        float width;          // without the trailing extra advance
    };
    LineBreak breakLine(uint32_t start) const;
    float glyphWidth(char16_t c) const;
    // Markup at pos: the number of characters it takes (0 when pos is not markup).
    uint32_t markupLength(uint32_t pos, bool forLayout) const;
    void registerFontTexture();

    BitmapFont* font_;
    uint32_t colour_ = 0xFFFFFFFF;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    float extraAdvance_ = 0, lineAdvance_ = 0;
    uint32_t alignment_ = kLeft;
    uint32_t lineMode_ = kLineFeedsOnly;
    uint8_t dirty_ = 1;
    char16_t text_[kMaxText + 2] = {};
    uint32_t length_ = 0;
    zephra::video::VertexBuffer* vertices_ = nullptr;
    uint32_t glyphs_ = 0;
    float bounds_[4] = {1e30f, 1e30f, -1e30f, -1e30f};
};
