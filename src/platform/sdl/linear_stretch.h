// SPDX-License-Identifier: MIT
// SDL 2's linear stretch of 32-bit pixels, bit for bit, about twice as fast.
//
// A breathing menu background is stretched to a new size many times a
// second, a full screen each time, and SDL's own stretch is most of what the
// start menu costs at 1080 x 2340. This one walks the image with SDL's very
// fixed-point steps and weights (7 bits each way, the same padding at the
// edges) and sums the same integer products, so every pixel matches; it
// only does four pixels at a time with AVX2. Where that is not available,
// or an image is too small for SDL's linear path, it declines and the
// caller lets SDL stretch.
#pragma once

#include <SDL.h>

namespace kw {

// Whether stretch_linear can run here at all.
bool own_linear_stretch_available();

// `src` (sw x sh pixels, rows `src_pitch` bytes apart) stretched over all of
// `dst` (dw x dh, rows `dst_pitch` bytes apart), as SDL_SoftStretchLinear
// would; false, touching nothing, when it cannot.
bool stretch_linear(const Uint32* src, int src_pitch, int sw, int sh, Uint32* dst, int dst_pitch, int dw, int dh);

}  // namespace kw
