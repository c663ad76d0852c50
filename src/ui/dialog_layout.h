// SPDX-License-Identifier: MIT
// Where the info dialog's panel, button and text go, as calculations over the
// viewport, the layout scale and a text measure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace kw {

struct DialogGeometry {
    Rect panel;
    Rect button;  // one button centred on the button line
};

// A panel of `design_width` (at scale 1) and height `aspect` times its width,
// centred and kept a margin inside the viewport; its button sits on the
// panel's `button_line` (a fraction of the height).
DialogGeometry dialog_geometry(Vec2 viewport, double s, double design_width, double aspect, double button_line);

// Sizes and display lines of a dialog's text, as the form draws them.
struct DialogTextFit {
    double inner_x = 0.0, inner_w = 0.0, top = 0.0, bottom = 0.0;
    int title_size = 0, body_size = 0;
    double title_gap = 0.0, line_gap = 0.0, block_height = 0.0;
    std::vector<std::string> lines;
};

// Width of a text at a font size.
using SizedTextMeasure = std::function<double(const std::string& text, int size)>;

// The title shrinks to the inner width; the body shrinks, rewrapping, until
// the block fits between the inner top and the button, but not below 12.
DialogTextFit fit_dialog_text(const Rect& panel, const Rect& button, const std::string& title,
                              const std::vector<std::string>& lines, double inner_left, double inner_right,
                              double inner_top, double s, const SizedTextMeasure& measure);

}  // namespace kw
