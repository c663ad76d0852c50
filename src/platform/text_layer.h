// SPDX-License-Identifier: MIT
// Retained text elements, drawn above everything the draw pass paints.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace kw {

struct TextElement {
    std::string text;
    FontRef font;
    int size = 16;
    Color color;
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    HAlign align = HAlign::Center;
    Vec2 position;        // top-left of the box before pivot, scale
    Vec2 box_size;        // the box the text is aligned in
    Vec2 pivot;           // scale around this point, relative to position
    double scale = 1.0;
    double opacity = 1.0;
};

class TextLayer {
public:
    virtual ~TextLayer() = default;
    // Returns a handle > 0.
    virtual int create(const TextElement& element) = 0;
    virtual void update(int handle, const TextElement& element) = 0;
    virtual void release(int handle) = 0;
    virtual int count() const = 0;
    // Paints every live element; the platform calls this after the draw pass.
    virtual void draw_all(Canvas& canvas) = 0;
};

}  // namespace kw
