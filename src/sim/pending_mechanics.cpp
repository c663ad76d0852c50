// Pair cases and launches of the later mechanics: merged targets, spikes,
// the furball, missiles, crystals and mixed balls. No launch can make these
// balls yet, so the cases never apply; the pass calls them in their place
// so that the rules slot in without reordering it.
#include "shell/main.h"

namespace kw {

bool Main::_try_merge_pair(int, int, std::set<int>&) { return false; }
bool Main::_try_spike_pair(int, int, std::set<int>&) { return false; }

void Main::_check_mix_lock() {}
void Main::_launch_mixed_ball(const std::string&, double, Vec2) {}

}  // namespace kw
