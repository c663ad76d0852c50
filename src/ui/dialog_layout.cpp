// SPDX-License-Identifier: MIT
#include "ui/dialog_layout.h"

#include <algorithm>

#include "ui/dialog_constants.h"
#include "ui/text_fit.h"

namespace kw {

// Places a dialog in two stages: first the panel and its button, then the text in the space left
// above that button. The panel is limited by width and then by height, keeping its aspect. The
// button is sized by the layout scale alone, so it does not shrink with a limited panel. Its top
// edge sets the lower limit for the text, so the geometry must be known before the text is fitted.
DialogGeometry dialog_geometry(Vec2 viewport, double s, double design_width, double aspect, double button_line) {
    const double m = DIALOG_SCREEN_MARGIN * s;
    double w = std::min(design_width * s, viewport.x - 2.0 * m);
    double h = w * aspect;
    if (h > viewport.y - 2.0 * m) {
        h = viewport.y - 2.0 * m;
        w = h / aspect;
    }
    DialogGeometry g;
    g.panel = {(viewport.x - w) / 2.0, (viewport.y - h) / 2.0, w, h};
    const double bw = INTRO_OK_WIDTH * s, bh = INTRO_OK_HEIGHT * s;
    const double top = g.panel.y + h * button_line - bh - DIALOG_BUTTON_LIFT * s;
    g.button = {g.panel.x + (w - bw) / 2.0, top, bw, bh};
    return g;
}

DialogTextFit fit_dialog_text(const Rect& panel, const Rect& button, const std::string& title,
                              const std::vector<std::string>& lines, double inner_left, double inner_right,
                              double inner_top, double s, const SizedTextMeasure& measure) {
    DialogTextFit f;
    f.inner_x = panel.x + panel.w * inner_left;
    f.inner_w = panel.w * (inner_right - inner_left);
    f.top = panel.y + panel.h * inner_top;
    f.bottom = button.y - DIALOG_CONTENT_BUTTON_GAP * s;

    // The title shrinks rather than wraps.
    f.title_size = shrink_to_fit(int(std::max(22.0, 34.0 * s)), 16,
                                 [&](int size) { return measure(title, size) <= f.inner_w - 6.0; });
    f.title_gap = 26.0 * s;

    // The body shrinks until the whole block fits above the buttons, but
    // never below 12: past that a long text runs over the buttons instead of
    // turning unreadable.
    f.body_size = int(std::max(16.0, 21.0 * s));
    for (;;) {
        const int size = f.body_size;
        // Wrapped again at every size, since smaller letters fit more words on a line and may save
        // whole lines.
        f.lines = wrap_text_lines(lines, f.inner_w - 6.0, [&](const std::string& t) { return measure(t, size); });
        f.line_gap = std::max(26.0 * s, 1.5 * f.body_size);
        // The first line counts as one body size, each further one as a line gap. At scale 1 with
        // title 34, body 21 and three lines that is 34 + 26 + 21 + 2 * 31.5 = 144. An empty body
        // still takes one line.
        f.block_height = f.title_size + f.title_gap + f.body_size +
                         f.line_gap * double(std::max<int>(int(f.lines.size()) - 1, 0));
        if (f.body_size <= 12 || f.block_height <= f.bottom - f.top) break;
        --f.body_size;
    }
    return f;
}

}  // namespace kw
