// SPDX-License-Identifier: MIT
// One-for-one copies split to dodge SDL's streaming stores must leave the
// very pixels a single copy leaves, wherever the target and the clip cut.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/render_target.h"
#include "platform/sdl/row_copy.h"

namespace {

// Draws one rectangle of a patterned texture into a small software-rendered surface, once through
// kw::copy_rows and once through SDL_RenderCopy, and compares the whole surface after each. Target
// owns the surface, renderer and texture; its after() clears, clips, copies and returns the
// pixels, so successive calls on one Target don't affect each other. The test sweeps target
// column, source column, width and clip.
struct Target {
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, W, H);
        std::vector<Uint32> px(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                px[std::size_t(y) * W + x] =
                    0xff000000u | Uint32(x * 3) << 16 | Uint32(y * 9) << 8 | Uint32((x * y) & 0xff);
        SDL_UpdateTexture(texture, nullptr, px.data(), W * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    // The renderer draws into the surface, so the surface goes last.
    ~Target() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    std::vector<Uint32> after(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect* clip, bool split) {
        SDL_RenderSetClipRect(renderer, nullptr);
        // Red 20 is no multiple of 3, so no texel can pass for untouched background.
        SDL_SetRenderDrawColor(renderer, 20, 40, 60, 255);
        SDL_RenderClear(renderer);
        SDL_RenderSetClipRect(renderer, clip);
        if (split)
            kw::copy_rows(renderer, texture, src, dst, true);
        else
            SDL_RenderCopy(renderer, texture, &src, &dst);
        // SDL may queue draws; the surface is read directly, so they must have run by now.
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        // A copy, since the next call overwrites the surface.
        return {p, p + std::size_t(W) * H};
    }
    static constexpr int W = 64, H = 12;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

}  // namespace

TEST(RowCopy, SplitCopiesLeaveTheSamePixels) {
    Target t;
    ASSERT_TRUE(t.renderer && t.texture) << SDL_GetError();
    EXPECT_TRUE(kw::renderer_is_software(t.renderer));
    const SDL_Rect clip{8, 2, 40, 7};
    // Left ends on and off 16 bytes, cut by the target's edges or the clip,
    // and copies too narrow to split.
    for (int dst_x : {-9, -4, -1, 0, 1, 3, 4, 7, 8, 9, 40, 62})
        for (int src_x : {0, 1, 4, 5})
            for (int w : {1, 2, 5, 30})
                for (const SDL_Rect* c : {static_cast<const SDL_Rect*>(nullptr), &clip}) {
                    // At x 40, width 30 would end at 70: the target cuts it at 64, the clip at 48.
                    // At -9, width 5 misses the target entirely.
                    const SDL_Rect src{src_x, 1, w, 9}, dst{dst_x, 2, w, 9};
                    EXPECT_TRUE(t.after(src, dst, c, true) == t.after(src, dst, c, false))
                        << "dst x " << dst_x << ", src x " << src_x << ", width " << w << (c ? ", clipped" : "");
                }
}
