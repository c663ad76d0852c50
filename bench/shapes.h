// SPDX-License-Identifier: MIT
// The screen shapes the frame benchmarks run at. A size is a viewport shown
// one pixel for one (the probe's --size), a window the viewport is fitted
// into with bars beside or above it (--window), or the content of such a
// window alone: as a window of just that size (the very same picture, with
// no bars), or as a viewport of its own (laid out anew; balls keep their
// pixel size, so they are smaller there). A window's frame should cost no
// more than its content alone does, and the pairs show it side by side.
#pragma once

#include <cmath>

#include "platform/presentation.h"
#include "probe_runner.h"

namespace kw {

enum class BenchShape { as_is = 0, window = 1, content_window = 2, content_as_is = 3 };

inline ProbeOptions bench_shape_options(int width, int height, int shape) {
    ProbeOptions options;
    options.width = width;
    options.height = height;
    const BenchShape s = BenchShape(shape);
    options.window = s == BenchShape::window || s == BenchShape::content_window;
    if (s == BenchShape::content_window || s == BenchShape::content_as_is) {
        // The content's whole pixels, rounded as the canvas rounds them.
        const Rect c = present_window({double(width), double(height)}).content;
        options.width = int(std::lround(c.x + c.w)) - int(std::lround(c.x));
        options.height = int(std::lround(c.y + c.h)) - int(std::lround(c.y));
    }
    return options;
}

}  // namespace kw
