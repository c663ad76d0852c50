// SPDX-License-Identifier: MIT
// Must not compile: the game core has no SDL.
#include <SDL.h>
