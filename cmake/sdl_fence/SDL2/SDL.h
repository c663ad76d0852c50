// SPDX-License-Identifier: MIT
// Only src/platform/sdl/ and the programs may use SDL: the game speaks to
// the machine through the interfaces in src/platform/.
#error "SDL is not available to the game core (go through src/platform/)"
