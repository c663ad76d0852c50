// SPDX-License-Identifier: MIT
// Retained text elements painted through any canvas, in creation order.
#pragma once

#include <map>
#include <optional>

#include "platform/text_layer.h"

namespace kw {

class ListTextLayer : public TextLayer {
public:
    int create(const TextElement& element) override;
    void update(int handle, const TextElement& element) override;
    void release(int handle) override;
    int count() const override { return int(elements_.size()); }
    void draw_all(Canvas& canvas) override;

    // For tests and the probe: the element behind a handle, if it lives.
    std::optional<TextElement> element(int handle) const;
    // Live elements in the order they are painted.
    std::map<int, TextElement> const& elements() const { return elements_; }

private:
    // Handles only grow, so the map's order is the creation order.
    std::map<int, TextElement> elements_;
    int next_handle_ = 1;
};

// Paints one element: the line aligned in the box, centred vertically in
// it, scaled by `scale` about position + pivot and faded by `opacity`.
// Resets the canvas transform afterwards.
void draw_text_element(Canvas& canvas, const TextElement& e);

}  // namespace kw
