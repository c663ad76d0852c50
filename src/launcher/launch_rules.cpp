// SPDX-License-Identifier: MIT
// Whether a shot may fire, the shot count, the per-colour caps and the
// level-1 tutorial order.
#include <fmt/printf.h>

#include <algorithm>
#include <map>

#include "shell/main.h"

namespace kw {

// Decides whether a colour may be launched and keeps the shot count and the level-1 order.
// _launch_color runs _validate_launch_color first, then the level-1 bookkeeping, then counts the
// shot and spawns the ball. The counts are taken afresh from balls on every call, so a colour's
// cap moves as targets disappear or change colour. Outside level 1 a plain shot is held to that
// cap, and _enforce_launcher_color_caps applies the same cap to balls already in play. Refusals
// can pulse a prompt, so validating is not a silent query.
int Main::_target_count_for_color(const std::string& color_name) const {
    return int(std::count_if(balls.begin(), balls.end(),
                             [&](const GameBall& b) { return b.is_target && b.color_name == color_name; }));
}

int Main::_launcher_count_for_color(const std::string& color_name) const {
    // Furballs and balls being swallowed still occupy their colour's slot.
    return int(std::count_if(balls.begin(), balls.end(), [&](const GameBall& b) {
        // A ball carrying a special kind is left out, so it uses up none of its colour's cap.
        return !b.is_target && b.special_kind.empty() && b.color_name == color_name;
    }));
}

int Main::_launcher_commitment_count_for_color(const std::string& color_name) const {
    return _launcher_count_for_color(color_name);
}

// Two red targets give red a cap of 2. With no red target, a mixing level gives red 0 even if
// walls also recolour, because that test comes first; otherwise a recolouring level gives 1 while
// any target remains.
int Main::_allowed_launcher_count_for_color(const std::string& color_name) const {
    const int targets = _target_count_for_color(color_name);
    if (targets > 0) return targets;
    if (_level_has_color_mixing() && is_primary_color(color_name)) return 0;
    // One prediction shot for a target a wall may still repaint into it.
    if (_level_has_wall_recolor() && _remaining_target_count() > 0) return 1;
    return 0;
}

// A cleared board is tested before the shot count, so clearing it with the last shot gives the
// clear prompt and never reaches the failure check.
bool Main::_launch_refused_by_board() {
    if (_remaining_target_count() == 0) {
        _pulse_prompt(_t("Level clear. Tap to continue."));
        return true;
    }
    if (_shots_remaining() == 0) {
        // Only this rule can end the level; then the failed dialog speaks.
        _check_level_failed();
        if (!level_failed) _pulse_prompt(_t("No shots left. Watch the board."));
        return true;
    }
    return false;
}

bool Main::_validate_launch_color(const std::string& c) {
    if (_launch_refused_by_board()) return false;
    // An armed special or furball skips the tutorial order and the colour caps, but not the board
    // refusals above.
    if (!armed_special_kind.empty()) return true;
    if (furball_shot_armed) return true;
    if (current_level == 1) {
        if (shots_fired[c]) {
            if (tutorial_step >= 3) _pulse_prompt(_t("All shots fired. Watch the collisions."));
            else _pulse_prompt(fmt::sprintf(_t("%s is already fired."), _color_word(c)));
            return false;
        }
        // A colour stays in this list after _unlock_tutorial_retry reopens it, so a retry is not
        // held to the order again.
        const bool fired_before =
            std::find(tutorial_colors_fired.begin(), tutorial_colors_fired.end(), c) != tutorial_colors_fired.end();
        if (!fired_before && tutorial_step < 3) {
            const std::string expected(COLOR_ORDER[std::size_t(tutorial_step)]);
            if (c != expected) {
                _pulse_prompt(fmt::sprintf(_t("%s first."), _launch_instruction(expected)));
                return false;
            }
        }
        return true;
    }
    const int cap = _allowed_launcher_count_for_color(c);
    // With a cap of 2 and one ball out the launch passes; with two out it is refused.
    if (_launcher_commitment_count_for_color(c) >= cap) {
        // A cap above zero without a target arises only from the prediction shot on wall-recolour
        // levels.
        if (_target_count_for_color(c) == 0 && cap > 0)
            _pulse_prompt(fmt::sprintf(_t("One %s prediction shot only."), _color_word(c)));
        else if (cap == 0)
            _pulse_prompt(fmt::sprintf(_t("No %s target path yet."), _color_word(c)));
        else
            _pulse_prompt(fmt::sprintf(_t("%s shots match target count."), _color_word(c)));
        return false;
    }
    return true;
}

void Main::_launch_color(const std::string& c, double tension, Vec2 direction) {
    if (!_validate_launch_color(c)) return;
    // The special launch takes over completely; nothing below runs for it, including _record_shot.
    if (!armed_special_kind.empty()) {
        _launch_armed_special(c, tension, direction);
        return;
    }
    if (current_level == 1) {
        shots_fired[c] = true;
        if (std::find(tutorial_colors_fired.begin(), tutorial_colors_fired.end(), c) == tutorial_colors_fired.end())
            tutorial_colors_fired.push_back(c);
        // Must follow the push above, since the step is worked out from the colours already fired.
        _refresh_tutorial_step();
    }
    const double speed = _launch_speed_for_tension(tension);
    // Counted before spawning, so the debug line printed by the spawn shows a shot number that
    // includes this one.
    _record_shot();
    _spawn_launcher_ball(c, speed, direction, tension >= FULL_CHARGE_TENSION);
    if (_level_has_color_mixing() && is_primary_color(c))
        _pulse_prompt(_t("Solo shots can't pop mixed targets - drag onto another color to mix!"));
}

void Main::_record_shot() {
    shots_used += 1;
    if (shots_used >= shot_limit) _decode_dialog_panel_soon();  // the failed dialog may follow
    // Each recorded shot uses one charge while the aimer is armed; the shot that takes the last
    // charge also disarms it.
    if (aimer_armed && aimer_charges > 0) {
        aimer_charges -= 1;
        if (aimer_charges == 0) aimer_armed = false;
    }
}

// Keeps the earliest balls of each colour in list order and removes the surplus: with a cap of 1
// and two red balls, the second goes. Survivors keep their relative order.
void Main::_enforce_launcher_color_caps() {
    // Decide on the intact list first: the caps are those of the moment of the walk.
    std::map<std::string, int> kept;
    std::vector<bool> drop(balls.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const GameBall& ball = balls[i];
        // Furballs and balls being swallowed are neither counted nor removed here, although
        // _launcher_count_for_color does count them.
        if (ball.is_target || !ball.special_kind.empty() || ball.is_furball || ball.swallow_timer >= 0.0) continue;
        int& count = kept[ball.color_name];
        if (count >= _allowed_launcher_count_for_color(ball.color_name)) {
            drop[i] = true;
            any = true;
        } else {
            ++count;
        }
    }
    if (!any) return;
    std::vector<GameBall> survivors;
    survivors.reserve(balls.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (drop[i]) _record(event::BallPopped{balls[i].position, balls[i].color_name});
        else survivors.push_back(balls[i]);
    }
    balls = std::move(survivors);
}

// Picks the first of the three colours that still has a target and has not been fired, passing
// over colours without targets. Step 3 means none is left to ask for, and it also ends the order
// check in _validate_launch_color.
void Main::_refresh_tutorial_step() {
    for (int i = 0; i < 3; ++i) {
        const std::string color(COLOR_ORDER[std::size_t(i)]);
        const bool fired =
            std::find(tutorial_colors_fired.begin(), tutorial_colors_fired.end(), color) != tutorial_colors_fired.end();
        if (_target_count_for_color(color) > 0 && !fired) {
            tutorial_step = i;
            return;
        }
    }
    tutorial_step = 3;
}

// Reopens a colour only while it still has a target to hit.
void Main::_unlock_tutorial_retry(const std::string& c) {
    if (current_level != 1 || _target_count_for_color(c) == 0) return;
    shots_fired[c] = false;
    _refresh_tutorial_step();
}

}  // namespace kw
