// Must not compile: the game core has no SDL.
#include <SDL.h>
