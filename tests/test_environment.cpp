// SPDX-License-Identifier: MIT
// Every test runs on SDL's dummy video and audio drivers unless the caller
// chose others, so the suite behaves the same from CTest, from a shell and
// on a machine with a desktop or a sound card.
#include "portable.h"

namespace {

const bool DUMMY_DRIVERS = [] {
    kw::testing_support::set_env("SDL_VIDEODRIVER", "dummy", false);
    kw::testing_support::set_env("SDL_AUDIODRIVER", "dummy", false);
    return true;
}();

}  // namespace
