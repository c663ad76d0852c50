// SPDX-License-Identifier: MIT
// An opaque picture copied, or a picture with alpha blended, one for one
// onto the surface SDL's software renderer draws into, leaving the very
// pixels SDL_RenderCopy leaves.
//
// The window's surface is seldom in the images' own pixel layout (X11 gives
// XRGB, the browser XBGR), so SDL converts every pixel of such a copy in a
// plain C loop, one at a time: for the start menu's full-screen background
// that loop alone was half of what the menu cost at 3840 x 2160. The same
// conversions, written so the compiler can do many pixels at once, give
// the same bytes: for XRGB the alpha byte cleared, for XBGR red and blue
// swapped and the target's fourth byte left as it was, and for ARGB a
// plain copy.
//
// Blending has the same trouble: SDL's blitter takes one pixel at a time
// and tests each one's alpha; the sprites and glows of a busy level at
// 1080 x 2340 spent about 40 % of the frame in it.
//
// It declines, touching nothing, whenever SDL would do anything else (a
// tint, blending, a scale, a viewport, a texture it cannot read, another
// layout): the caller then lets SDL copy.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace kw {

// `target` is the surface the renderer draws into now (its window's, or
// the one it was made on), or null if it draws into a texture. `tex` is
// copied from `src` onto `dst` of the same size, within the renderer's
// clip, after whatever the renderer still has queued.
bool copy_opaque_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect& src,
                            const SDL_Rect& dst);

// Parts of a target texture in the surface's own layout (a kept screen)
// copied one for one (SDL_BLENDMODE_NONE, untinted) onto the same places
// of the surface, each within the surface, the viewport and the clip: the
// very bytes SDL_RenderCopy of each part leaves. False, touching nothing,
// where SDL would copy otherwise.
bool copy_target_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect* parts,
                            std::size_t count);

// A streaming ARGB texture blended (SDL_BLENDMODE_BLEND, untinted) from
// `src` onto `dst` of the same size, as copy_opaque_to_surface() copies,
// leaving the very pixels SDL_RenderCopy leaves; false, touching nothing,
// where SDL would blend otherwise (another layout, another blitter than
// the one whose sums this repeats).
bool blend_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect& src,
                      const SDL_Rect& dst);
// The same for straight-alpha ARGB pixels the caller holds, `stride`
// pixels from one row to the next, the first for `dst`'s top-left: what a
// copy from a streaming texture of them with blending would leave.
bool blend_pixels_to_surface(SDL_Renderer* renderer, SDL_Surface* target, const Uint32* pixels, int stride,
                             const SDL_Rect& dst);

// The surface a software renderer is drawing into right now, if it can be
// known: its window's (`given` for one made on a surface), or null while it
// draws into a texture.
SDL_Surface* software_target_surface(SDL_Renderer* renderer, SDL_Surface* given);

// Sets the fourth byte of every pixel of `part` of a 32-bit surface with no
// alpha of its own (XRGB or XBGR), whose colours do not depend on it, for a
// reader that takes it as alpha.
void make_opaque(SDL_Surface* surface, const SDL_Rect& part);

}  // namespace kw
