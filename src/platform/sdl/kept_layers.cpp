#include "platform/sdl/kept_layers.h"

#include <algorithm>

#include "platform/sdl/render_target.h"

namespace kw {

namespace {

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

KeptLayers::KeptLayers(SDL_Renderer* renderer)
    : renderer_(renderer), usable_(renderer && SDL_RenderTargetSupported(renderer)) {}

KeptLayers::~KeptLayers() { clear(); }

void KeptLayers::clear() {
    for (Layer& l : layers_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    layers_.clear();
}

std::size_t KeptLayers::bytes() const {
    std::size_t n = 0;
    for (const Layer& l : layers_) n += std::size_t(l.w) * std::size_t(l.h) * SDL_BYTESPERPIXEL(l.format);
    return n;
}

void KeptLayers::drop(std::size_t index) {
    if (layers_[index].texture) SDL_DestroyTexture(layers_[index].texture);
    layers_.erase(layers_.begin() + std::ptrdiff_t(index));
}

void KeptLayers::next_frame() {
    ++frame_;
    for (std::size_t i = layers_.size(); i-- > 0;)
        if (layers_[i].last_used + IDLE_FRAMES < frame_) drop(i);
}

// The layer blends exactly as the target does only in the target's format.
Uint32 KeptLayers::target_format() const {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    else if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) format = SDL_GetWindowPixelFormat(window);
    return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_ARGB8888) : format;
}

KeptLayers::Layer* KeptLayers::kept(int id, const LayerKey& key) {
    int w = 0, h = 0;
    if (!usable_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return nullptr;
    const Uint32 format = target_format();
    for (Layer& l : layers_)
        if (l.id == id && l.w == w && l.h == h && l.format == format && l.key == key) return &l;
    return nullptr;
}

bool KeptLayers::copy_part(int id, const LayerKey& key, const SDL_Rect& px) {
    Layer* layer = kept(id, key);
    if (!layer) return false;
    layer->last_used = frame_;
    SDL_SetTextureBlendMode(layer->texture, SDL_BLENDMODE_NONE);
    return SDL_RenderCopy(renderer_, layer->texture, &px, &px) == 0;
}

bool KeptLayers::draw(int id, const LayerKey& key, SDL_Color background, const std::function<void()>& paint) {
    if (!usable_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const Uint32 format = target_format();
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);

    auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.id == id; });
    const bool same_screen = it != layers_.end() && it->w == w && it->h == h && it->format == format &&
                             it->clipped == clipped && (!clipped || same_rect(it->clip, clip));
    if (it == layers_.end() || !same_screen || !(it->key == key)) {
        if (it != layers_.end() && !same_screen) {
            drop(std::size_t(it - layers_.begin()));
            it = layers_.end();
        }
        if (it == layers_.end()) {
            while (layers_.size() >= MAX_LAYERS) {
                const auto oldest = std::min_element(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) {
                    return a.last_used < b.last_used;
                });
                drop(std::size_t(oldest - layers_.begin()));
            }
            SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!tex) return false;
            layers_.push_back(Layer{id, {}, tex, w, h, format, clipped, clip, frame_});
            it = layers_.end() - 1;
        }
        bool painted = false;
        {
            const RenderTargetScope scope(renderer_, it->texture);
            if (scope.ok()) {
                SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
                SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
                SDL_RenderClear(renderer_);
                paint();
                painted = true;
            }
        }
        if (!painted) {
            drop(std::size_t(it - layers_.begin()));
            return false;
        }
        it->key = key;
        ++builds_;
    }
    it->last_used = frame_;
    SDL_SetTextureBlendMode(it->texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, it->texture, nullptr, nullptr);
    return true;
}

}  // namespace kw
