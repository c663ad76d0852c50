// SPDX-License-Identifier: MIT
// An opaque copy written straight onto the renderer's surface must leave
// the very bytes SDL_RenderCopy leaves, in each layout a window's surface
// comes in, wherever the surface and the clip cut it; and must decline
// what SDL alone can do.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/surface_copy.h"

namespace {

// Draws the same picture twice onto one surface, once through SDL and once through the direct
// writers in kw, and compares the results pixel by pixel. A scene owns a surface, a software
// renderer on it and a texture; its after() repaints a fixed start, adds a fill, sets the clip,
// makes the copy or blend and hands back the pixels, so calls on one scene do not depend on each
// other. The decline tests set up a state that ours leaves to SDL and expect false and, where
// after() is used, an unchanged surface.
constexpr int W = 40, H = 14, TW = 24, TH = 10;

struct Scene {
    // A step that fails leaves the later pointers null, which the destructor allows for. after()
    // does not check them, so tests assert the texture first.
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
    // Texture, then renderer, then surface: destroying a renderer frees its textures too, and the
    // software renderer needs the surface for as long as it lives.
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
        // Lies partly under the copies. If SDL still holds this fill back, a direct write must
        // have it drawn first, or the fill would land on top of the copy at the flush.
        const SDL_Rect queued{1, 1, 30, 5};
        SDL_SetRenderDrawColor(renderer, 200, 10, 90, 255);
        SDL_RenderFillRect(renderer, &queued);
        // Set after the fill, so that it cuts the copy alone.
        SDL_RenderSetClipRect(renderer, clip);
        bool done = true;
        if (ours)
            done = kw::copy_opaque_to_surface(renderer, surface, texture, src, dst);
        else
            SDL_RenderCopy(renderer, texture, &src, &dst);
        // Draws what is still waiting before the pixels are read, and leaves nothing over that
        // could spoil the start pattern of the next call.
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        // Reads the surface as one unbroken run, which needs a pitch of exactly W * 4 = 160 bytes
        // and therefore a layout of four bytes to a pixel.
        out.assign(p, p + std::size_t(W) * H);
        return done;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

// What SDL alone draws, each made in turn and undone: a tint, an alpha,
// a scale, a viewport. `declines` checks ours declines it untouched.
template <class Declines>
void each_change_only_sdl_draws(SDL_Renderer* renderer, SDL_Texture* texture, Declines declines) {
    // Each state is put back before the next is set, so a decline can only be due to the one
    // change that is named.
    SDL_SetTextureColorMod(texture, 255, 200, 255);
    declines("a tint");
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 128);
    declines("an alpha");
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderSetScale(renderer, 2.0f, 2.0f);
    declines("a scale");
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const SDL_Rect viewport{3, 1, 30, 10};
    SDL_RenderSetViewport(renderer, &viewport);
    declines("a viewport");
    SDL_RenderSetViewport(renderer, nullptr);
}

}  // namespace

// Being cut is no reason to decline. At {29, 8} only 40 - 29 = 11 columns and 14 - 8 = 6 rows
// remain, and with the destination at x = 30 and a clip that ends at 5 + 20 = 25 nothing does, yet
// ours must still report the job as done.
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
    // The texture is ARGB. The first two layouts keep the colours where they are, while the last
    // has red and blue in each other's place, so they must be swapped on the way.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
        Scene scene(format);
        ASSERT_TRUE(scene.texture) << SDL_GetError();
        for (const auto& c : cases) {
            std::vector<Uint32> sdl, ours;
            scene.after(c.src, c.dst, c.clip, false, sdl);
            ASSERT_TRUE(scene.after(c.src, c.dst, c.clip, true, ours)) << SDL_GetPixelFormatName(format);
            int differing = 0;
            // Adds one for each unequal pixel, so a bad copy gives one failure with a count and
            // not up to 40 * 14 = 560 of them.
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
        // An empty destination draws nothing, so before holds the pattern and the fill alone. It
        // is taken anew for each change because a scale or a viewport alters where the fill lands
        // as well.
        scene.after(src, {0, 0, 0, 0}, nullptr, false, before);  // the same state, nothing copied
        EXPECT_FALSE(scene.after(src, dst, nullptr, true, out)) << what;
        EXPECT_EQ(out, before) << what << ": touched the surface";
    };
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_BLEND);
    declines("blending");
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_NONE);
    each_change_only_sdl_draws(scene.renderer, scene.texture, declines);
    // One column narrower than the source. Only the answer is checked here, not the surface.
    EXPECT_FALSE(kw::copy_opaque_to_surface(scene.renderer, scene.surface, scene.texture, src, {2, 2, TW - 1, TH}))
        << "a stretch";
    SDL_Texture* target = SDL_CreateTexture(scene.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    ASSERT_TRUE(target);
    SDL_SetRenderTarget(scene.renderer, target);
    // While a texture is the render target, drawing does not go to the surface, so there is none
    // to hand out. The same call after the reset below must give the surface again.
    EXPECT_EQ(kw::software_target_surface(scene.renderer, scene.surface), nullptr);
    EXPECT_FALSE(kw::copy_opaque_to_surface(scene.renderer, scene.surface, scene.texture, src, dst))
        << "drawing into a texture";
    SDL_SetRenderTarget(scene.renderer, nullptr);
    EXPECT_EQ(kw::software_target_surface(scene.renderer, scene.surface), scene.surface);
    SDL_DestroyTexture(target);
    // This layout has two bytes to a pixel and after() writes four, so the copy is called
    // directly.
    Scene other(SDL_PIXELFORMAT_RGB565);
    ASSERT_TRUE(other.texture);
    EXPECT_FALSE(kw::copy_opaque_to_surface(other.renderer, other.surface, other.texture, src, dst))
        << "another layout";
}

namespace {

// A picture with every alpha (0 and 255 among them) and every channel
// varied, blended over a target whose pixels, fourth byte too, vary.
struct BlendScene {
    static constexpr int BW = 23, BH = 11;  // odd, so rows end off a multiple of four
    explicit BlendScene(Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, BW, BH);
        pixels.resize(std::size_t(BW) * BH);
        Uint32 seed = 7;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Runs of transparent and of opaque pixels, long and short, as
            // at a glow's edge and core, and every alpha between.
            const std::size_t k = i % 53;
            // Of each 53 pixels, 0 to 11 and 30 to 32 are transparent, 12 to 23 and 40 to 41
            // opaque; the rest take i * 7 modulo 256, such as 168 at i = 24. Rows are 23 wide, so
            // the pattern starts at a different point in each row.
            const Uint32 a = k < 12 || (k >= 30 && k < 33) ? 0u : k < 24 || (k >= 40 && k < 42) ? 255u : Uint32(i * 7) & 0xff;
            // Transparent pixels keep a varied colour too, so a blend that lets it through at
            // alpha 0 shows up.
            pixels[i] = (a << 24) | (seed & 0x00ffffffu);
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), BW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~BlendScene() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // Sdl makes the reference. The other two are ours and read the same picture, either from the
    // texture or from the array kept beside it.
    enum class Way { Sdl, Texture, Pixels };
    // The surface after the blend; false if ours declined.
    bool after(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect* clip, Way way, std::vector<Uint32>& out) {
        SDL_RenderSetClipRect(renderer, nullptr);
        // The colour part reaches at most 39 * 0x010305 + 13 * 0x070b0d = 0x83056c, so it does not
        // spill into the fourth byte, which varies by a sum of its own.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] =
                    (Uint32(x * 37 + y * 11) & 0xff) << 24 | Uint32(x * 0x010305 + y * 0x070b0d);
        const SDL_Rect queued{1, 1, 30, 5};
        SDL_SetRenderDrawColor(renderer, 200, 10, 90, 120);
        SDL_RenderFillRect(renderer, &queued);
        SDL_RenderSetClipRect(renderer, clip);
        bool done = true;
        // The version that reads the array takes no source rectangle. Its pointer is moved to the
        // first pixel wanted, for {3, 2} to index 2 * 23 + 3 = 49; the stride counts pixels and
        // not bytes, and dst gives the size.
        if (way == Way::Sdl)
            SDL_RenderCopy(renderer, texture, &src, &dst);
        else if (way == Way::Texture)
            done = kw::blend_to_surface(renderer, surface, texture, src, dst);
        else
            done = kw::blend_pixels_to_surface(renderer, surface, pixels.data() + src.y * BW + src.x, BW, dst);
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        out.assign(p, p + std::size_t(W) * H);
        return done;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<Uint32> pixels;
};

}  // namespace

TEST(SurfaceBlend, LeavesSdlsPixelsOnTheLayoutsItTakes) {
    constexpr int BW = BlendScene::BW, BH = BlendScene::BH;
    const SDL_Rect clip{5, 2, 19, 9};
    const struct {
        SDL_Rect src, dst;
        const SDL_Rect* clip;
    } cases[] = {
        {{0, 0, BW, BH}, {3, 2, BW, BH}, nullptr},     // inside
        {{0, 0, BW, BH}, {-7, -3, BW, BH}, nullptr},   // off the top left
        {{0, 0, BW, BH}, {29, 8, BW, BH}, nullptr},    // off the bottom right
        {{3, 2, 13, 6}, {10, 1, 13, 6}, nullptr},      // a part of the picture
        {{1, 0, 1, BH}, {9, 0, 1, BH}, nullptr},       // one column
        {{0, 0, BW, BH}, {1, 0, BW, BH}, &clip},       // cut by the clip, left and right
        {{0, 0, BW, BH}, {30, 0, BW, BH}, &clip},      // wholly outside the clip
    };
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};
#else
    // Elsewhere SDL blends with sums of its own, and ours declines.
    const Uint32 formats[] = {SDL_PIXELFORMAT_UNKNOWN};
    // Returns from the test, so the loop below does not run here; the array above only lets it
    // compile.
    GTEST_SKIP() << "blends are left to SDL on this machine";
#endif
    for (const Uint32 format : formats) {
        BlendScene scene(format);
        ASSERT_TRUE(scene.texture) << SDL_GetError();
        for (const auto& c : cases)
            for (const auto way : {BlendScene::Way::Texture, BlendScene::Way::Pixels}) {
                std::vector<Uint32> sdl, ours;
                scene.after(c.src, c.dst, c.clip, BlendScene::Way::Sdl, sdl);
                ASSERT_TRUE(scene.after(c.src, c.dst, c.clip, way, ours)) << SDL_GetPixelFormatName(format);
                int differing = 0;
                for (std::size_t i = 0; i < sdl.size(); ++i) differing += sdl[i] != ours[i];
                EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(format) << " at " << c.dst.x << "," << c.dst.y
                                        << (way == BlendScene::Way::Pixels ? " from pixels" : " from the texture");
            }
    }
}

// Needs no check for the machine: where blends are left to SDL ours declines anyway, and these
// expectations hold there too.
TEST(SurfaceBlend, DeclinesWhatOnlySdlDoes) {
    constexpr int BW = BlendScene::BW, BH = BlendScene::BH;
    BlendScene scene(SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(scene.texture) << SDL_GetError();
    const SDL_Rect src{0, 0, BW, BH}, dst{2, 2, BW, BH};
    std::vector<Uint32> before, out;
    const auto declines = [&](const char* what) {
        scene.after(src, {0, 0, 0, 0}, nullptr, BlendScene::Way::Sdl, before);  // the same state, nothing drawn
        EXPECT_FALSE(scene.after(src, dst, nullptr, BlendScene::Way::Texture, out)) << what;
        EXPECT_EQ(out, before) << what << ": touched the surface";
    };
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_ADD);
    declines("added");
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_NONE);
    declines("not blended");
    // Back to the mode ours takes, or the changes that follow would be declined for the blend mode
    // and prove nothing.
    SDL_SetTextureBlendMode(scene.texture, SDL_BLENDMODE_BLEND);
    each_change_only_sdl_draws(scene.renderer, scene.texture, declines);
    EXPECT_FALSE(kw::blend_to_surface(scene.renderer, scene.surface, scene.texture, src, {2, 2, BW + 1, BH}))
        << "a stretch";
    SDL_Texture* target = SDL_CreateTexture(scene.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    ASSERT_TRUE(target);
    SDL_SetRenderTarget(scene.renderer, target);
    EXPECT_FALSE(kw::blend_to_surface(scene.renderer, scene.surface, scene.texture, src, dst))
        << "drawing into a texture";
    EXPECT_FALSE(kw::blend_pixels_to_surface(scene.renderer, scene.surface, scene.pixels.data(), BW, dst))
        << "drawing into a texture";
    SDL_SetRenderTarget(scene.renderer, nullptr);
    SDL_DestroyTexture(target);
    // The browser's layout, which SDL blends with sums of another blitter.
    BlendScene other(SDL_PIXELFORMAT_BGR888);
    ASSERT_TRUE(other.texture);
    EXPECT_FALSE(kw::blend_to_surface(other.renderer, other.surface, other.texture, src, dst)) << "XBGR";
    EXPECT_FALSE(kw::blend_pixels_to_surface(other.renderer, other.surface, other.pixels.data(), BW, dst)) << "XBGR";
}

namespace {

// A kept screen (a target texture in the surface's layout, painted by SDL)
// and the surface it is copied back onto, both with every byte varied.
struct KeptScene {
    // A layer_format of 0 stands for the surface's own layout; another value makes a pair that
    // cannot be copied byte for byte.
    explicit KeptScene(Uint32 format, Uint32 layer_format = 0) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        layer = SDL_CreateTexture(renderer, layer_format ? layer_format : format, SDL_TEXTUREACCESS_TARGET, W, H);
        if (!layer) return;
        SDL_SetRenderTarget(renderer, layer);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The casts wrap round: at x = 39, y = 13 the red is 364 - 256 = 108. Painting
                // through SDL point by point gives the layer its bytes as SDL itself stores them.
                SDL_SetRenderDrawColor(renderer, Uint8(x * 9 + y), Uint8(y * 17), Uint8(x * y), Uint8(x + y * 3));
                SDL_RenderDrawPoint(renderer, x, y);
            }
        SDL_SetRenderTarget(renderer, nullptr);
        // With blending on, SDL would mix the layer's varied alpha into the surface and not copy
        // it.
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    }
    ~KeptScene() {
        if (layer) SDL_DestroyTexture(layer);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // The surface after the parts are copied back by SDL or by us; false if ours declined.
    bool after(const std::vector<SDL_Rect>& parts, const SDL_Rect* clip, bool ours, std::vector<Uint32>& out) {
        SDL_RenderSetClipRect(renderer, nullptr);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] = 0x5a000000u | Uint32(x * 5 + y);
        const SDL_Rect queued{1, 1, 30, 5};
        SDL_SetRenderDrawColor(renderer, 200, 10, 90, 255);
        SDL_RenderFillRect(renderer, &queued);
        SDL_RenderSetClipRect(renderer, clip);
        bool done = true;
        if (ours) {
            // All the parts go over in one call as a pointer and a count; an empty list has count
            // 0 and must still succeed.
            done = kw::copy_target_to_surface(renderer, surface, layer, parts.data(), parts.size());
        } else {
            for (const SDL_Rect& p : parts) {
                // SDL_RenderCopy fits a source cut by the texture to the whole destination.
                const SDL_Rect all{0, 0, W, H};
                SDL_Rect part;
                // Source and destination are the same cut rectangle, so nothing is stretched: {33,
                // 10, 20, 9} becomes {33, 10, 7, 4} and {-4, -2, 6, 5} becomes {0, 0, 2, 3}. A
                // part wholly off the layer is skipped.
                if (SDL_IntersectRect(&p, &all, &part)) SDL_RenderCopy(renderer, layer, &part, &part);
            }
        }
        SDL_RenderFlush(renderer);
        const auto* px = static_cast<const Uint32*>(surface->pixels);
        out.assign(px, px + std::size_t(W) * H);
        // Drawing afterwards lands on the surface, clipped as before.
        SDL_Rect now{};
        // These checks follow SDL's copy, ours and a decline alike. If ours changes the render
        // target or the clip to do its work, it has to put both back.
        SDL_RenderGetClipRect(renderer, &now);
        EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
        EXPECT_EQ(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE, clip != nullptr);
        if (clip) EXPECT_TRUE(SDL_RectEquals(&now, clip));
        return done;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* layer = nullptr;
};

}  // namespace

// Layer and surface share one layout here, so no colours are converted. Overlapping parts write
// the same pixels again, so the order of the parts makes no difference.
TEST(KeptScreenCopy, LeavesSdlsBytesInEveryWindowLayout) {
    const SDL_Rect clip{5, 2, 19, 9};
    const struct {
        const char* what;
        std::vector<SDL_Rect> parts;
        const SDL_Rect* clip;
    } cases[] = {
        {"all of it", {{0, 0, W, H}}, nullptr},
        {"parts, overlapping, one off the edge", {{3, 2, 7, 5}, {6, 4, 9, 9}, {33, 10, 20, 9}, {-4, -2, 6, 5}}, nullptr},
        {"odd widths, one column", {{1, 1, 1, H}, {11, 3, 13, 1}}, nullptr},
        {"cut by the clip", {{0, 0, W, H}}, &clip},
        {"wholly outside the clip", {{30, 0, 6, 6}}, &clip},
        {"none", {}, nullptr},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
        KeptScene scene(format);
        ASSERT_TRUE(scene.layer) << SDL_GetError();
        for (const auto& c : cases) {
            std::vector<Uint32> sdl, ours;
            scene.after(c.parts, c.clip, false, sdl);
            ASSERT_TRUE(scene.after(c.parts, c.clip, true, ours)) << SDL_GetPixelFormatName(format);
            int differing = 0;
            for (std::size_t i = 0; i < sdl.size(); ++i) differing += sdl[i] != ours[i];
            EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(format) << ": " << c.what;
        }
    }
}

TEST(KeptScreenCopy, DeclinesWhatOnlySdlDoes) {
    const std::vector<SDL_Rect> all{{0, 0, W, H}};
    std::vector<Uint32> before, out;
    // Takes the scene as an argument because two of them are checked; the empty list of parts
    // gives the start state to compare with.
    const auto declines = [&](KeptScene& scene, const char* what) {
        scene.after({}, nullptr, false, before);  // the same state, nothing copied
        EXPECT_FALSE(scene.after(all, nullptr, true, out)) << what;
        EXPECT_EQ(out, before) << what << ": touched the surface";
    };
    KeptScene scene(SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(scene.layer) << SDL_GetError();
    SDL_SetTextureBlendMode(scene.layer, SDL_BLENDMODE_BLEND);
    declines(scene, "blending");
    SDL_SetTextureBlendMode(scene.layer, SDL_BLENDMODE_NONE);
    each_change_only_sdl_draws(scene.renderer, scene.layer, [&](const char* what) { declines(scene, what); });
    // Both layouts have four bytes to a pixel, but in the layer the fourth is alpha and in the
    // surface it is unused, so equal size alone must not be enough.
    KeptScene converted(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(converted.layer);
    declines(converted, "another layout than the surface's");
    // Made in the surface's own layout, and the scene's layer is back in its plain state, so only
    // the changed render target can cause the decline.
    SDL_Texture* other = SDL_CreateTexture(scene.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    ASSERT_TRUE(other);
    SDL_SetRenderTarget(scene.renderer, other);
    EXPECT_FALSE(kw::copy_target_to_surface(scene.renderer, scene.surface, scene.layer, all.data(), all.size()))
        << "drawing into a texture";
    // A decline must leave the caller's render target in place.
    EXPECT_EQ(SDL_GetRenderTarget(scene.renderer), other);
    SDL_SetRenderTarget(scene.renderer, nullptr);
    SDL_DestroyTexture(other);
}
