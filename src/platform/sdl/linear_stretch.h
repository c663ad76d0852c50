// SPDX-License-Identifier: MIT
// SDL 2's linear stretch of 32-bit pixels, bit for bit, and faster.
//
// A breathing menu background is stretched to a new size many times a
// second, a full screen each time, and SDL's own stretch is most of what the
// start menu costs. This one walks the image with SDL's very fixed-point
// steps and weights (7 bits each way, the same padding at the edges) and
// sums the same integer products, so every pixel matches: four pixels at a
// time with AVX2 where the processor has it, and where SDL itself has no
// vector path (the browser) its plain sums, two channels at a time in one
// integer. Elsewhere it declines and SDL stretches. It can also make just a part of the
// stretched picture (what a screen shows of a background larger than it),
// the same pixels as that part of the whole.
#pragma once

#include <SDL.h>

namespace kw {

// Whether stretch_linear can run here at all.
bool own_linear_stretch_available();

// `src` (sw x sh pixels, rows `src_pitch` bytes apart) stretched over all of
// `dst` (dw x dh, rows `dst_pitch` bytes apart), as SDL_SoftStretchLinear
// would; false, touching nothing, when it cannot (SDL's linear path needs
// two pixels each way).
bool stretch_linear(const Uint32* src, int src_pitch, int sw, int sh, Uint32* dst, int dst_pitch, int dw, int dh);

// Only `part` (within dw x dh) of `src` stretched to dw x dh, written at
// `dst` as a `part.w` x `part.h` picture.
bool stretch_linear_part(const Uint32* src, int src_pitch, int sw, int sh, int dw, int dh, const SDL_Rect& part,
                         Uint32* dst, int dst_pitch);

// The same with the sums SDL makes where it has no vector path (each
// channel cut to 8 bits between the blend down and the one across), which
// stretch_linear_part uses there. Given checked arguments; it runs on any
// machine, so it can be checked on any machine.
void stretch_linear_plain_part(const Uint32* src, int src_pitch, int sw, int sh, int dw, int dh, const SDL_Rect& part,
                               Uint32* dst, int dst_pitch);

}  // namespace kw
