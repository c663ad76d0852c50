// SPDX-License-Identifier: MIT
#include "platform/sdl/text_layer_impl.h"

#include <algorithm>

namespace kw {

// Keeps text elements in a map under handles counted up from 1 and paints them in that order, so
// an element created later lies over earlier ones. An unknown or released handle is ignored by
// update and release and gives nullopt from element.
int ListTextLayer::create(const TextElement& element) {
    const int handle = next_handle_++;
    elements_[handle] = element;
    return handle;
}

void ListTextLayer::update(int handle, const TextElement& element) {
    auto it = elements_.find(handle);
    if (it != elements_.end()) it->second = element;
}

void ListTextLayer::release(int handle) { elements_.erase(handle); }

std::optional<TextElement> ListTextLayer::element(int handle) const {
    auto it = elements_.find(handle);
    if (it == elements_.end()) return std::nullopt;
    return it->second;
}

void ListTextLayer::draw_all(Canvas& canvas) {
    for (const auto& [handle, e] : elements_) draw_text_element(canvas, e);
}

void draw_text_element(Canvas& canvas, const TextElement& e) {
    const float opacity = float(std::clamp(e.opacity, 0.0, 1.0));
    if (e.text.empty() || opacity <= 0.0f || e.scale <= 0.0 || !e.font.valid()) return;
    // Box space: (0, 0) is the box's top-left. A point q lands at
    // position + pivot + (q - pivot) * scale.
    canvas.set_transform(e.position + e.pivot * (1.0 - e.scale), 0.0, {e.scale, e.scale});
    const double height = canvas.font_height(e.font, e.size);
    const double ascent = canvas.font_ascent(e.font, e.size);
    const double top = e.box_size.y > 0.0 ? (e.box_size.y - height) * 0.5 : 0.0;
    Color fill = e.color;
    fill.a *= opacity;
    Color outline = e.outline_color;
    outline.a *= opacity;
    canvas.draw_text(e.font, {0.0, top + ascent}, e.text, e.size, fill, e.align, e.box_size.x, e.outline_size,
                     outline);
    canvas.reset_transform();
}

}  // namespace kw
