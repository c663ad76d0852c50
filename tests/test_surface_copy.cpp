// SPDX-License-Identifier: MIT
// An opaque copy written straight onto the renderer's surface must leave
// the very bytes SDL_RenderCopy leaves, in each layout a window's surface
// comes in, wherever the surface and the clip cut it; and must decline
// what SDL alone can do.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/surface_copy.h"

namespace {

constexpr int W = 40, H = 14, TW = 24, TH = 10;

struct Scene {
    explicit Scene(Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, TW, TH);
        // Every byte different, the alpha byte too, so a lost or kept one shows.
        std::vector<Uint32> px(std::size_t(TW) * TH);
        Uint32 seed = 99;
        for (Uint32& p : px) p = seed = seed * 1664525u + 1013904223u;
        SDL_UpdateTexture(texture, nullptr, px.data(), TW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    ~Scene() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // The surface after a copy made by SDL or by us; false if ours declined.
    bool after(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect* clip, bool ours, std::vector<Uint32>& out) {
        SDL_RenderSetClipRect(renderer, nullptr);
        // A fourth byte that is not 0 or 255 under the copy, and a draw still queued.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] = 0x5a000000u | Uint32(x * 5 + y);
        const SDL_Rect queued{1, 1, 30, 5};
        SDL_SetRenderDrawColor(renderer, 200, 10, 90, 255);
        SDL_RenderFillRect(renderer, &queued);
        SDL_RenderSetClipRect(renderer, clip);
        bool done = true;
        if (ours)
            done = kw::copy_opaque_to_surface(renderer, surface, texture, src, dst);
        else
            SDL_RenderCopy(renderer, texture, &src, &dst);
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        out.assign(p, p + std::size_t(W) * H);
        return done;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

}  // namespace

TEST(SurfaceCopy, LeavesSdlsPixelsInEveryWindowLayout) {
    const SDL_Rect clip{5, 2, 20, 9};
    const struct {
        SDL_Rect src, dst;
        const SDL_Rect* clip;
    } cases[] = {
        {{0, 0, TW, TH}, {3, 2, TW, TH}, nullptr},     // inside
        {{0, 0, TW, TH}, {-7, -3, TW, TH}, nullptr},   // off the top left
        {{0, 0, TW, TH}, {29, 8, TW, TH}, nullptr},    // off the bottom right
        {{4, 2, 13, 6}, {10, 1, 13, 6}, nullptr},      // a part of the picture
        {{0, 0, TW, TH}, {0, 0, TW, TH}, &clip},       // cut by the clip
        {{0, 0, TW, TH}, {30, 0, TW, TH}, &clip},      // wholly outside the clip
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
        Scene scene(format);
        ASSERT_TRUE(scene.texture) << SDL_GetError();
        for (const auto& c : cases) {
            std::vector<Uint32> sdl, ours;
            scene.after(c.src, c.dst, c.clip, false, sdl);
            ASSERT_TRUE(scene.after(c.src, c.dst, c.clip, true, ours)) << SDL_GetPixelFormatName(format);
            int differing = 0;
            for (std::size_t i = 0; i < sdl.size(); ++i) differing += sdl[i] != ours[i];
            EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(format) << " at " << c.dst.x << "," << c.dst.y;
        }
    }
}

TEST(SurfaceCopy, DeclinesWhatOnlySdlDoes) {
    Scene scene(SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(scene.texture) << SDL_GetError();
    const SDL_Rect src{0, 0, TW, TH}, dst{2, 2, TW, TH};
    std::vector<Uint32> before, out;
    const auto declines = [&](const char* what) {
        scene.after(src, {0, 0, 0, 0}, nullptr, false, before);  // the same state, nothing copied
        EXPECT_FALSE(scene.after(src, dst, nullptr, true, out)) << what;
        EXPECT_EQ(out, before) << what << ": touched the surface";
    };
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_BLEND);
    declines("blending");
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(scene.texture, 255, 200, 255);
    declines("a tint");
    SDL_SetTextureColorMod(scene.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(scene.texture, 128);
    declines("an alpha");
    SDL_SetTextureAlphaMod(scene.texture, 255);
    SDL_RenderSetScale(scene.renderer, 2.0f, 2.0f);
    declines("a scale");
    SDL_RenderSetScale(scene.renderer, 1.0f, 1.0f);
    const SDL_Rect viewport{3, 1, 30, 10};
    SDL_RenderSetViewport(scene.renderer, &viewport);
    declines("a viewport");
    SDL_RenderSetViewport(scene.renderer, nullptr);
    EXPECT_FALSE(kw::copy_opaque_to_surface(scene.renderer, scene.surface, scene.texture, src, {2, 2, TW - 1, TH}))
        << "a stretch";
    SDL_Texture* target = SDL_CreateTexture(scene.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    ASSERT_TRUE(target);
    SDL_SetRenderTarget(scene.renderer, target);
    EXPECT_EQ(kw::software_target_surface(scene.renderer, scene.surface), nullptr);
    EXPECT_FALSE(kw::copy_opaque_to_surface(scene.renderer, scene.surface, scene.texture, src, dst))
        << "drawing into a texture";
    SDL_SetRenderTarget(scene.renderer, nullptr);
    EXPECT_EQ(kw::software_target_surface(scene.renderer, scene.surface), scene.surface);
    SDL_DestroyTexture(target);
    Scene other(SDL_PIXELFORMAT_RGB565);
    ASSERT_TRUE(other.texture);
    EXPECT_FALSE(kw::copy_opaque_to_surface(other.renderer, other.surface, other.texture, src, dst))
        << "another layout";
}
