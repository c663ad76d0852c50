// SPDX-License-Identifier: MIT
// Must not compile either, even through the system include folder.
#include <SDL2/SDL.h>
