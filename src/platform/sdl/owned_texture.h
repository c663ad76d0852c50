// SPDX-License-Identifier: MIT
// A texture that frees itself when its owner lets go of it: what the caches
// keep goes with the entry that holds it.
#pragma once

#include <SDL.h>

#include <memory>

namespace kw {

struct TextureFree {
    void operator()(SDL_Texture* tex) const {
        if (tex) SDL_DestroyTexture(tex);
    }
};
using OwnedTexture = std::unique_ptr<SDL_Texture, TextureFree>;

}  // namespace kw
