// SPDX-License-Identifier: MIT
// The prompt line: pulsed messages, the launch power while pulling, and a
// few standing hints.
#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "shell/main.h"

namespace kw {

// A second pulse replaces the first and restarts its full time; nothing queues.
void Main::_pulse_prompt(const std::string& text) {
    invalid_prompt_text = text;
    invalid_prompt_timer = PROMPT_PULSE_SECONDS;
}

// Rebuilds the line from current state. The first matching branch wins, so their order is the
// priority: a running pulse hides even the launch power.
void Main::_update_prompt() {
    prompt_at_launcher = false;
    std::string text;
    if (level_intro_active || level_complete || level_failed) {
        text.clear();
    } else if (invalid_prompt_timer > 0.0) {
        text = invalid_prompt_text;
    } else if (drag_active) {
        prompt_at_launcher = true;
        // Rounded to a whole percent: a tension of 0.756 reads 76.
        const int power = int(std::round(_launch_tension() * 100.0));
        // Must come before the two single-condition cases, which would otherwise catch it and drop
        // one of the words.
        if (drag_mix_locked && !armed_special_kind.empty())
            text = fmt::sprintf(_t("Release %s %s"), _special_word(armed_special_kind), _color_word(drag_mix_result_color));
        else if (drag_mix_locked)
            text = fmt::sprintf(_t("Release %s  |  Power %d%%"), _color_word(drag_mix_result_color), power);
        else if (!armed_special_kind.empty())
            text = fmt::sprintf(_t("Release %s  |  Power %d%%"), _special_word(armed_special_kind), power);
        else
            text = fmt::sprintf(_t("Release to fire  |  Power %d%%"), power);
    } else if (shot_limit - shots_used <= 0) {
        text = _t("No shots left - watch the board");
    } else if (!armed_special_kind.empty()) {
        text = fmt::sprintf(_t("Pull a color to fire %s"), _special_word(armed_special_kind));
    } else if (black_hole_respawn_cooldown > 0.0) {
        // Rounding up keeps the countdown from reading 0s: 0.2 seconds left shows 1s.
        text = fmt::sprintf(_t("Black hole returns in %ds"), int(std::ceil(black_hole_respawn_cooldown)));
    }
    // With no branch taken the text is empty, which clears the previous prompt.
    prompt_text = text;
}

}  // namespace kw
