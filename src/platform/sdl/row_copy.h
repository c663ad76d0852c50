// SPDX-License-Identifier: MIT
// Copying pixels one for one (same size, no blending) on the software
// renderer without SDL's streaming stores.
//
// SDL copies rows that start on 16 bytes with non-temporal stores, which
// write past the cache. A frame's backdrop copied so is then read back from
// memory by every blend drawn over it, at 540 x 960 about 0.4 ms a frame
// more than the copy itself. A row start off that alignment makes SDL copy
// with ordinary stores, so the first column of such a copy goes on its own.
// The pixels are the same either way.
#pragma once

#include <SDL.h>

#include <algorithm>

namespace kw {

// `src` and `dst` are the same size; `software` says whether the renderer
// is SDL's software one (elsewhere the copy is made as it is).
inline int copy_rows(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst,
                     bool software) {
    if (!software || src.w < 2 || src.w != dst.w || src.h != dst.h) return SDL_RenderCopy(renderer, tex, &src, &dst);
    // The first column SDL will copy: the target and the clip cut the left.
    int left = 0, right = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &right, &h) != 0) return SDL_RenderCopy(renderer, tex, &src, &dst);
    if (SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        left = clip.x;
        right = clip.x + clip.w;
    }
    const int x0 = std::max(dst.x, left), x1 = std::min(dst.x + dst.w, right);
    const int first_src = src.x + (x0 - dst.x);
    if (x1 - x0 < 2 || first_src % 4 != 0) return SDL_RenderCopy(renderer, tex, &src, &dst);
    const int k = x0 - dst.x + 1;  // columns in the first copy
    const SDL_Rect src_first{src.x, src.y, k, src.h}, dst_first{dst.x, dst.y, k, dst.h};
    const SDL_Rect src_rest{src.x + k, src.y, src.w - k, src.h}, dst_rest{dst.x + k, dst.y, dst.w - k, dst.h};
    const int first = SDL_RenderCopy(renderer, tex, &src_first, &dst_first);
    const int rest = SDL_RenderCopy(renderer, tex, &src_rest, &dst_rest);
    return first != 0 ? first : rest;
}

}  // namespace kw
