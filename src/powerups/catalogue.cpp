// SPDX-License-Identifier: MIT
// The power-up catalogue and everything between a tap on a slot and the
// moment the power-up takes effect: first-use help, confirmation, payment,
// the aim-guide toggle, arming a special and cancelling it for a refund.
#include <fmt/printf.h>

#include <algorithm>

#include "powerups/prices.h"
#include "shell/main.h"

namespace kw {

namespace {
// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// "bomb_red" passes, the bare help id "bomb" does not. What follows the underscore is not checked
// here.
bool is_bomb_id(const std::string& id) { return id.rfind("bomb_", 0) == 0; }
}  // namespace

// The one price table for the slot footers and for the refund in _cancel_armed_special, so a
// special must be bought at the price listed here. All bomb colours share one price. An id that
// matches nothing costs 0.
int powerup_cost_for_id(const std::string& powerup_id) {
    if (powerup_id == POWERUP_AIMER) return AIMER_COST;
    if (powerup_id == POWERUP_FREEZE) return FREEZE_COST;
    if (is_bomb_id(powerup_id)) return COLOR_BOMB_COST;
    if (powerup_id == POWERUP_CRYSTAL) return CRYSTAL_BALL_COST;
    if (powerup_id == POWERUP_ANTIMATTER) return ANTIMATTER_BALL_COST;
    if (powerup_id == POWERUP_MISSILE) return MISSILE_COST;
    if (powerup_id == POWERUP_FURBALL) return PINK_FURBALL_COST;
    return 0;
}

// The bomb colours share one help page, so reading it for one colour marks it as read for the
// others too. Other ids are their own help id.
std::string powerup_help_id_for_powerup(const std::string& powerup_id) {
    return is_bomb_id(powerup_id) ? std::string("bomb") : powerup_id;
}

int Main::_powerup_cost_for_id(const std::string& powerup_id) { return powerup_cost_for_id(powerup_id); }

std::string Main::_powerup_help_id_for_powerup(const std::string& powerup_id) {
    return powerup_help_id_for_powerup(powerup_id);
}

// The aimer and the three specials fall through to false and act on the tap itself. For a special
// the second tap is the way back, with a refund; a freeze or a bomb has no such way back, so it
// asks first.
bool Main::_powerup_needs_confirm(const std::string& powerup_id) const {
    if (powerup_id == POWERUP_FREEZE || is_bomb_id(powerup_id)) return true;
    // A furball that cannot be bought now says so at once instead of asking.
    if (powerup_id == POWERUP_FURBALL) return !furball_shot_armed && !_furball_alive();
    return false;
}

bool Main::_is_powerup_input_locked() const { return drag_active; }

// All three must match: same slot, inside the time window, and close to the last press, with both
// limits inclusive. Swallowed taps are not remembered, so a run of repeats cannot keep extending
// the window.
bool Main::_is_duplicate_powerup_press(const std::string& powerup_id, Vec2 position) const {
    if (powerup_id != last_powerup_press_id) return false;
    if (_now_seconds() - last_powerup_press_time > POWERUP_DUPLICATE_PRESS_WINDOW_SECONDS) return false;
    return (position - last_powerup_press_position).length() <= POWERUP_DUPLICATE_PRESS_DISTANCE;
}

void Main::_remember_powerup_press(const std::string& powerup_id, Vec2 position) {
    last_powerup_press_id = powerup_id;
    last_powerup_press_time = _now_seconds();
    last_powerup_press_position = position;
}

// A page missing from the map counts as unread, so new ids need no initial entry. The lookup uses
// the help id, the same key _handle_powerup_help_press writes.
bool Main::_powerup_help_unread(const std::string& powerup_id) const {
    const auto seen = powerup_help_seen.find(_powerup_help_id_for_powerup(powerup_id));
    return seen == powerup_help_seen.end() || !seen->second;
}

// The checks run in a fixed order: lock, duplicate, armed special, unread help, confirmation,
// activation. The duplicate check has to precede the armed branch, or a repeated report of the tap
// that armed a special would cancel it at once. The result is true on each path, so an ignored tap
// still counts as handled.
bool Main::_handle_powerup_tap(const std::string& powerup_id, Vec2 position) {
    if (_is_powerup_input_locked()) return true;
    if (_is_duplicate_powerup_press(powerup_id, position)) return true;
    if (!armed_special_kind.empty()) {
        // While a special waits for its launch only its own slot answers,
        // and that tap takes the special back.
        if (powerup_id == armed_special_kind) {
            // Remembered before the cancel so that a repeat of this tap is dropped; otherwise it
            // would find nothing armed and buy the special again.
            _remember_powerup_press(powerup_id, position);
            _register_ui_press("powerup_" + powerup_id, false);
            _cancel_armed_special();
        }
        return true;
    }
    _remember_powerup_press(powerup_id, position);
    // The bar already played its press sound when the finger went down.
    _register_ui_press("powerup_" + powerup_id, false);
    // Help wins over confirmation. The first tap on the freeze slot opens its help page; once that
    // is read, later taps open the confirm dialog instead.
    if (_powerup_help_unread(powerup_id)) {
        _show_powerup_help(_powerup_help_id_for_powerup(powerup_id), powerup_id);
        return true;
    }
    if (_powerup_needs_confirm(powerup_id)) {
        _show_powerup_confirm(powerup_id);
        return true;
    }
    _activate_powerup_by_id(powerup_id);
    return true;
}

// ---- Help dialog --------------------------------------------------------

void Main::_show_powerup_help(const std::string& help_id, const std::string& pending_id) {
    const std::optional<DialogText> help = _powerup_help_for_id(help_id);
    if (!help) return;
    powerup_help_active = true;
    powerup_help_id = help_id;
    // Translated once: the dialog keeps the language it opened in.
    powerup_help_title = _t(help->title);
    powerup_help_lines.clear();
    for (const std::string& line : help->lines) powerup_help_lines.push_back(_t(line));
    // Kept apart from the help id because the page "bomb" does not say which colour was tapped,
    // and OK must buy exactly that one.
    powerup_help_pending_id = pending_id;
    _clear_drag();  // also ends any touch on the bar
    _layout_powerup_help_dialog();
    platform.request_redraw();
}

// Besides hiding the dialog, this empties its rectangles, so the press handler lays the dialog out
// afresh instead of testing against old positions.
void Main::_clear_powerup_help() {
    powerup_help_active = false;
    powerup_help_id.clear();
    powerup_help_title.clear();
    powerup_help_lines.clear();
    powerup_help_pending_id.clear();
    powerup_help_dialog_rect = {};
    powerup_help_ok_rect = {};
    powerup_help_cancel_rect = {};
}

// Any press closes the dialog, wherever it lands. Only one on OK goes on to the purchase.
void Main::_handle_powerup_help_press(Vec2 position) {
    if (!powerup_help_ok_rect.laid_out()) _layout_powerup_help_dialog();
    const bool ok = powerup_help_ok_rect.contains(position);
    if (ok) _register_ui_press("help_ok");
    else if (powerup_help_cancel_rect.contains(position)) _register_ui_press("help_cancel");
    else _play_ui_click_sound();
    // Whatever closed it, the page has been read and never shows again.
    powerup_help_seen[powerup_help_id] = true;
    _save_progress(current_level);
    // Copied because the clear below empties the member. The dialog is closed before the purchase
    // runs.
    const std::string pending = powerup_help_pending_id;
    _clear_powerup_help();
    // OK goes straight to the purchase: having just read the price and the
    // rules, the player is not asked a second time.
    if (ok && !pending.empty() && !menu_active && !level_complete && !level_failed) _activate_powerup_by_id(pending);
    _update_prompt();
    platform.request_redraw();
}

// ---- Confirm dialog -----------------------------------------------------

void Main::_show_powerup_confirm(const std::string& powerup_id) {
    powerup_confirm_active = true;
    powerup_confirm_id = powerup_id;
    _layout_powerup_confirm_dialog();
    platform.request_redraw();
}

void Main::_clear_powerup_confirm() {
    powerup_confirm_active = false;
    powerup_confirm_id.clear();
    powerup_confirm_dialog_rect = {};
    powerup_confirm_ok_rect = {};
}

// A press off the OK button dismisses the dialog without buying, even when it lands inside the
// dialog box.
void Main::_handle_powerup_confirm_press(Vec2 position) {
    if (!powerup_confirm_ok_rect.laid_out()) _layout_powerup_confirm_dialog();
    if (powerup_confirm_ok_rect.contains(position)) {
        _register_ui_press("confirm_ok");
        // The copy is needed: _activate_powerup_by_id takes a reference, and the member is already
        // empty when it is called.
        const std::string id = powerup_confirm_id;
        _clear_powerup_confirm();
        _activate_powerup_by_id(id);
        _update_prompt();
    } else {
        _play_ui_click_sound();
        _clear_powerup_confirm();
    }
    platform.request_redraw();
}

// ---- Activation and purchases ---------------------------------------------

void Main::_activate_powerup_by_id(const std::string& powerup_id) {
    if (powerup_id == POWERUP_AIMER) return _activate_or_buy_aimer();
    if (powerup_id == POWERUP_FREEZE) return _activate_or_buy_freeze();
    // Bombs are matched against the listed colours, not by prefix, so a bomb id with an unlisted
    // colour activates nothing and costs nothing.
    for (std::string_view color : POWERUP_BOMB_COLOR_ORDER) {
        if (powerup_id == "bomb_" + std::string(color)) return _activate_or_buy_color_bomb(std::string(color));
    }
    if (powerup_id == POWERUP_CRYSTAL) return _activate_or_buy_crystal_ball();
    if (powerup_id == POWERUP_ANTIMATTER) return _activate_or_buy_antimatter_ball();
    if (powerup_id == POWERUP_MISSILE) return _activate_or_buy_missile();
    if (powerup_id == POWERUP_FURBALL) return _activate_or_buy_furball();
}

// Having exactly the price is enough: 30 coins pay for 30 and leave 0. On failure no coin moves
// and the player is told the price. Callers must stop on false, and must rule out useless
// purchases beforehand, since nothing here gives coins back. Saving is left to them, so that the
// goods are saved along with the payment.
bool Main::_pay_powerup_cost(int price) {
    if (coin_count < price) {
        _pulse_prompt(fmt::sprintf(_t("Need %d coins."), price));
        return false;
    }
    coin_count = std::max(0, coin_count - price);
    return true;
}

void Main::_activate_or_buy_aimer() {
    if (aimer_charges > 0) {
        // Uses already bought: the slot is a switch, free of charge.
        aimer_armed = !aimer_armed;
        // The condition picks the message before translation; both variants take the same single
        // number.
        _pulse_prompt(fmt::sprintf(_t(aimer_armed ? "Aimer equipped - %d pulls left." : "Aimer unequipped - %d pulls kept."),
                                   aimer_charges));
        platform.request_redraw();
        return;
    }
    if (!_pay_powerup_cost(AIMER_COST)) return;
    // Set, not added: this point is reached only when no uses are left. Both aimer fields change
    // before the save, so payment and goods are stored together.
    aimer_charges = AIMER_CHARGE_COUNT;
    aimer_armed = true;
    _save_progress(current_level);
    _trigger_powerup_flash(POWERUP_AIMER);
    _pulse_prompt(fmt::sprintf(_t("Aim guide ready for %d pulls!"), aimer_charges));
}

void Main::_activate_or_buy_freeze() {
    if (_remaining_target_count() == 0) {
        _pulse_prompt(_t("No targets to freeze."));
        return;
    }
    // Payment comes before _use_freeze because that call also saves, which covers the coins taken
    // here.
    if (!_pay_powerup_cost(FREEZE_COST)) return;
    _use_freeze();
    _trigger_powerup_flash(POWERUP_FREEZE);
}

// Targets are counted before payment, and counted again in _use_color_bomb when the fuse ends, as
// they may be gone by then.
void Main::_activate_or_buy_color_bomb(const std::string& color_name) {
    if (_target_count_for_color(color_name) == 0) {
        _pulse_prompt(fmt::sprintf(_t("No %s targets."), _color_word(color_name)));
        return;
    }
    if (!_pay_powerup_cost(COLOR_BOMB_COST)) return;
    // Not saved yet: the bomb saves when it goes off, and a bomb lost to a
    // level start before that is lost with its price either way.
    pending_color_bombs.push_back({color_name, COLOR_BOMB_DELAY});
    _trigger_powerup_flash("bomb_" + color_name);
    _pulse_prompt(fmt::sprintf(_t("%s bomb incoming!"), _color_word(color_name)));
}

void Main::_activate_or_buy_crystal_ball() { _arm_paid_special(SPECIAL_CRYSTAL, CRYSTAL_BALL_COST); }
void Main::_activate_or_buy_antimatter_ball() { _arm_paid_special(SPECIAL_ANTIMATTER, ANTIMATTER_BALL_COST); }
void Main::_activate_or_buy_missile() { _arm_paid_special(SPECIAL_MISSILE, MISSILE_COST); }

void Main::_arm_paid_special(const std::string& kind, int price) {
    // Tested before payment, so a call while another special is waiting costs nothing and does not
    // replace it.
    if (!armed_special_kind.empty()) return;
    if (!_pay_powerup_cost(price)) return;
    armed_special_kind = kind;
    _save_progress(current_level);
    _pulse_prompt(fmt::sprintf(_t("Pull a color to fire %s."), _special_word(kind)));
}

// Both refusals come before payment and mirror the furball case in _powerup_needs_confirm: when no
// question is asked, one of these messages appears. The furball has its own flag, apart from
// armed_special_kind, so tapping it again brings a reminder and no refund.
void Main::_activate_or_buy_furball() {
    if (furball_shot_armed) {
        _pulse_prompt(_t("Furball armed - fire when ready!"));
        return;
    }
    if (_furball_alive()) {
        _pulse_prompt(_t("A furball is already on the loose!"));
        return;
    }
    if (!_pay_powerup_cost(PINK_FURBALL_COST)) return;
    furball_shot_armed = true;
    _save_progress(current_level);
    _pulse_prompt(_t("Furball armed - your next shot!"));
}

void Main::_cancel_armed_special() {
    // A copy, because the kind is still needed for the message after the member is cleared.
    const std::string kind = armed_special_kind;
    if (kind.empty()) return;
    // The kind doubles as a slot id here and in the tap handler, so the SPECIAL_ and POWERUP_
    // strings have to stay equal. The special is cleared and the coins are returned before the
    // save, so no saved state holds just one of the two.
    const int refund = _powerup_cost_for_id(kind);
    armed_special_kind.clear();
    coin_count += refund;
    _save_progress(current_level);
    _pulse_prompt(fmt::sprintf(_t("%s cancelled - $%d back."), _special_word(kind), refund));
    platform.request_redraw();
}

// Stores the seconds left, not a start time; buying again during a ripple restarts it. While the
// map has an entry, the bar is not drawn from its kept picture.
void Main::_trigger_powerup_flash(const std::string& powerup_id) {
    powerup_ripple[powerup_id] = POWERUP_RIPPLE_SECONDS;
}

}  // namespace kw
