// SPDX-License-Identifier: MIT
// Every test runs on SDL's dummy video and audio drivers unless the caller
// chose others, so the suite behaves the same from CTest, from a shell and
// on a machine with a desktop or a sound card.
#include <cstdlib>

namespace {

const bool DUMMY_DRIVERS = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
