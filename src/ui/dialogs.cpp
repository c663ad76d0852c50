// SPDX-License-Identifier: MIT
// The in-level dialogs: level intro, power-up help and confirm, out of shots,
// and demo complete. All five share one form (the info dialog): a dimmed
// screen, a panel picture, a title, a block of wrapped lines and picture
// buttons. The buttons are the only places a press can land.
#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "audio/audio_constants.h"
#include "render/draw_style.h"
#include "shell/main.h"
#include "ui/complete_panel_constants.h"
#include "ui/dialog_layout.h"
#include "ui/text_fit.h"

namespace kw {

namespace {

// Each dialog here has an open flag, a layout step that turns the viewport into panel and button
// rectangles, and a const draw that hands those rectangles to one shared form. Closing a dialog
// lowers its flag and empties its rectangles, and an empty rectangle tells the next press or key
// to lay out again before hit testing. Text goes through a cached fit, so drawing a dialog and
// asking for its wrapped lines give the same breaks. Confirm keys become presses at a button's
// centre. A separate flag tracks whether the large panel picture may still be held, so it can be
// put to rest between dialogs.
constexpr Color BUTTON_TEXT_COLOR = Color::rgb8(255, 250, 232);

// Takes both arguments by value and moves them, so the temporaries built in the tables below are
// not copied again. The button label stays unset; callers that use this helper need only the title
// and the lines.
Main::DialogText dialog_text(std::string title, std::vector<std::string> lines) {
    Main::DialogText d;
    d.title = std::move(title);
    d.lines = std::move(lines);
    return d;
}

}  // namespace

// ---- Texts -------------------------------------------------------------

std::optional<Main::DialogText> Main::_level_intro_for_level(int level) {
    // Intros come at levels 1, 6, 11, 16, 21 and 26. The strings stay in English here because
    // _start_level_intro_if_needed passes each one to _t; a reworded line therefore changes what
    // _t is asked for.
    switch (level) {
        case 1:
            return dialog_text("MATCH & POP",
                               {"Start red, then yellow, then blue.", "Pull down or sideways and release.",
                                "Hit matching target colors to pop them.", "Clear all targets before shots run out."});
        case 6:
            return dialog_text("REPAINT WALLS",
                               {"Targets can now bounce into side walls.", "Walls repaint target balls on contact.",
                                "Aim for the color targets have now,", "not the color they started with."});
        case 11:
            return dialog_text("TARGET HP",
                               {"Some targets now have HP.", "They need multiple matching hits to pop.",
                                "Same-color wall hits can add HP,", "so finish charged targets quickly."});
        case 16:
            return dialog_text("BLACK HOLE",
                               {"Black holes erase player balls on contact.", "They shift position over time.",
                                "Antimatter destroys a black hole,", "then blocks respawn for 20 seconds."});
        case 21:
            return dialog_text("MERGE TARGETS",
                               {"Same-color targets can merge together.", "A merged target becomes a large ball.",
                                "Large balls cycle shielded and vulnerable.", "Shoot when the shield fades."});
        case 26:
            return dialog_text("MIX COLORS",
                               {"Drag one color onto another.", "A mixed ball forms above it - pull to aim.",
                                "R+Y orange, Y+B green, R+B purple.", "Mixed balls ignore wall repaint."});
        // Level 2, for example, lands here. The empty result makes _start_level_intro_if_needed
        // clear the intro state instead of opening an empty dialog.
        default:
            return std::nullopt;
    }
}

std::optional<Main::DialogText> Main::_powerup_help_for_id(const std::string& help_id) {
    // The first matching id wins and each branch returns at once. As with the intros, the text is
    // plain English, not yet translated.
    if (help_id == POWERUP_AIMER)
        return dialog_text("AIMER",
                           {"Shows a golden aim guide while pulling.", "The guide follows your launch direction.",
                            "One purchase = 3 pulls. Tap to equip or unequip."});
    if (help_id == POWERUP_FREEZE)
        return dialog_text("FREEZE",
                           {"Stops target balls for 5 seconds.", "Use it when timing or shields are tight.",
                            "It does not remove targets by itself."});
    // The bombs share one help text under a single help id, so a slot's own id, which starts with
    // "bomb_" and carries a colour, has to be mapped to HELP_BOMB before it gets here.
    if (help_id == HELP_BOMB)
        return dialog_text("COLOR BOMB",
                           {"Pick a visible color slot.", "All targets of that color lose 1 HP.",
                            "Mixed-color bombs unlock on mix levels."});
    if (help_id == POWERUP_CRYSTAL)
        return dialog_text("CRYSTAL BALL",
                           {"Arms the next launched ball.", "Every target it hits loses 1 HP -",
                            "spiked big targets lose one spike.", "Shatters after 15 impacts (walls count,",
                            "the floor does not)."});
    if (help_id == POWERUP_ANTIMATTER)
        return dialog_text("ANTIMATTER",
                           {"Arms the next launched ball.", "It destroys a black hole on contact.",
                            "Black holes cannot respawn for 20 seconds."});
    if (help_id == POWERUP_MISSILE)
        return dialog_text("TRACKING MISSILE",
                           {"Arms the next launched color ball.", "It homes in on a same-color target.",
                            "Direct hit destroys; nearby targets lose 1 HP."});
    if (help_id == POWERUP_FURBALL)
        return dialog_text("PINK FURBALL",
                           {"One giant furball for your next shot.", "It destroys ANYTHING it touches.",
                            "Ignores shields, spikes, HP and black holes.", "Its 6s fuse starts on the first target hit,",
                            "then it bursts into a cloud of pink smoke."});
    // An id with no help text gives no value, so a caller has to test the result before reading
    // it.
    return std::nullopt;
}

// ---- Layouts -----------------------------------------------------------

void Main::_layout_level_intro_dialog() {
    // A closed dialog gets empty rectangles. This is why the opening code must raise the flag
    // before it calls the layout: in the other order the dialog would open with nothing to draw or
    // press.
    if (!level_intro_active) {
        level_intro_dialog_rect = {};
        level_intro_ok_rect = {};
        return;
    }
    // The aspect and the inner limit describe the tutorial panel picture. They have to change
    // together with that picture, or the button would leave its place in the frame.
    const DialogGeometry g = dialog_geometry(platform.viewport_size(), layout_scale, INTRO_DIALOG_WIDTH,
                                             TUTORIAL_PANEL_ASPECT, TUTORIAL_INNER_Y1);
    level_intro_dialog_rect = g.panel;
    level_intro_ok_rect = g.button;
}

void Main::_layout_trial_end_dialog() {
    if (!trial_end_active) {
        trial_end_dialog_rect = {};
        trial_end_ok_rect = {};
        return;
    }
    // This dialog is drawn on the level-complete picture, so its width, aspect and inner limit
    // come from that panel's constants and not from the tutorial ones.
    const DialogGeometry g = dialog_geometry(platform.viewport_size(), layout_scale, COMPLETE_PANEL_WIDTH,
                                             COMPLETE_PANEL_ASPECT, COMPLETE_INNER_Y1);
    trial_end_dialog_rect = g.panel;
    trial_end_ok_rect = g.button;
}

void Main::_layout_powerup_help_dialog() {
    if (!powerup_help_active) {
        powerup_help_dialog_rect = {};
        powerup_help_ok_rect = {};
        powerup_help_cancel_rect = {};
        return;
    }
    const double s = layout_scale;
    const DialogGeometry g = dialog_geometry(platform.viewport_size(), s, POWERUP_HELP_DIALOG_WIDTH,
                                             TUTORIAL_PANEL_ASPECT, TUTORIAL_INNER_Y1);
    // Two buttons share the single button's line: OK left, CANCEL right,
    // narrowed when the panel is too small for two full ones.
    const Rect& p = g.panel;
    const double gap = DIALOG_BUTTON_GAP * s;
    // The pair may take at most 86% of the panel. With a panel 500 wide and a gap of 20, each
    // button gets at most (430 - 20) / 2 = 205, or the scaled standard width if that is smaller.
    const double bw = std::min(INTRO_OK_WIDTH * s, (0.86 * p.w - gap) / 2.0);
    // Centres the two buttons and their gap as one group. In the same example the group is 430
    // wide, which leaves 35 on either side.
    const double left = p.x + (p.w - (2.0 * bw + gap)) / 2.0;
    powerup_help_dialog_rect = p;
    // Both buttons keep the height and vertical position of the single button. The text fit is
    // given only the OK rectangle, and this shared line makes its lower limit hold for CANCEL too.
    powerup_help_ok_rect = {left, g.button.y, bw, g.button.h};
    powerup_help_cancel_rect = {left + bw + gap, g.button.y, bw, g.button.h};
}

void Main::_layout_powerup_confirm_dialog() {
    if (!powerup_confirm_active) {
        powerup_confirm_dialog_rect = {};
        powerup_confirm_ok_rect = {};
        return;
    }
    const DialogGeometry g = dialog_geometry(platform.viewport_size(), layout_scale, POWERUP_CONFIRM_DIALOG_WIDTH,
                                             TUTORIAL_PANEL_ASPECT, TUTORIAL_INNER_Y1);
    // There is one button and no cancel rectangle here, unlike the help dialog, so the single
    // button from the geometry is used as it comes.
    powerup_confirm_dialog_rect = g.panel;
    powerup_confirm_ok_rect = g.button;
}

void Main::_layout_level_failed_dialog() {
    if (!level_failed) {
        level_failed_dialog_rect = {};
        level_failed_ok_rect = {};
        return;
    }
    // Shares the intro's width and panel, so both dialogs have the same frame for the same
    // viewport and scale.
    const DialogGeometry g = dialog_geometry(platform.viewport_size(), layout_scale, INTRO_DIALOG_WIDTH,
                                             TUTORIAL_PANEL_ASPECT, TUTORIAL_INNER_Y1);
    level_failed_dialog_rect = g.panel;
    level_failed_ok_rect = g.button;
}

// ---- The shared form ---------------------------------------------------

Rect Main::_confirm_button_capsule(const Rect& rect) const {
    // The capsule keeps the picture's proportions inside the rectangle.
    TextureRef tex = platform.canvas().load_texture(CONFIRM_BUTTON_TEXTURE);
    // Without a usable picture the full rectangle stands in for the capsule. The size test also
    // keeps the divisions below from dividing by zero.
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return rect;
    // The smaller of the two ratios makes the whole picture fit. A 300 by 100 picture in a 240 by
    // 100 rectangle gets k = 0.8, so the capsule is 240 by 80 and sits 10 below the rectangle's
    // top.
    const double k = std::min(rect.w / tex->width(), rect.h / tex->height());
    const double cw = tex->width() * k, ch = tex->height() * k;
    return {rect.x + (rect.w - cw) / 2.0, rect.y + (rect.h - ch) / 2.0, cw, ch};
}

// Starts from 36% of the capsule's height, but no less than 18, with 12 as the lower limit. A 240
// by 80 capsule starts at 28 and leaves 116.8 for the text: 52% of the width, less 8 of slack for
// the outline.
int Main::_confirm_button_text_size(const Rect& capsule, const std::string& text) const {
    // The text sits between the capsule's two rivets.
    return fit_text_size(platform.canvas(), pixel_font, text, int(std::max(18.0, 0.36 * capsule.h)), 12,
                         capsule.w * 0.52 - 8.0);
}

void Main::_draw_confirm_button(const Rect& rect, const std::string& text) const {
    // The draw is const and cannot lay out, so a button without a rectangle is skipped.
    if (!rect.laid_out()) return;
    Canvas& canvas = platform.canvas();
    const Rect cap = _confirm_button_capsule(rect);
    canvas.draw_texture(canvas.load_texture(CONFIRM_BUTTON_TEXTURE), cap);
    // An empty label still leaves the bare capsule on screen, because the picture is drawn before
    // this test.
    if (text.empty()) return;
    const int size = _confirm_button_text_size(cap, text);
    // draw_text takes a baseline, not a top edge. The text's middle is aimed at 48.5% of the
    // capsule's height, and 0.36 of the font size drops from there to the baseline: for height 80
    // and size 28 that is 38.8 + 10.08 = 48.88 below the top.
    const double baseline = cap.y + 0.485 * cap.h + 0.36 * size;
    // The text field starts at 24% and is 52% wide, which leaves 24% on the right as well. The 52%
    // must agree with the width used in _confirm_button_text_size.
    canvas.draw_text(pixel_font, {cap.x + cap.w * 0.24, baseline}, text, size, BUTTON_TEXT_COLOR, HAlign::Center,
                     cap.w * 0.52, std::max(2, int(std::lround(0.12 * size))), DARK_OUTLINE_COLOR);
}

// Wrapping and sizing measure text many times, so the result is kept under a key built from the
// inputs. Title and lines arrive already translated, so a change of language gives a different key
// when it changes the words.
DialogTextFit Main::_fit_info_dialog_text(const Rect& panel, const Rect& button, const std::string& title,
                                          const std::vector<std::string>& lines, double inner_left,
                                          double inner_right, double inner_top) const {
    // Everything the fit depends on; the doubles in their shortest exact form.
    std::string key = fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}\x1e{}", panel.x, panel.y, panel.w, panel.h,
                                  button.x, button.y, button.w, button.h, inner_left, inner_right, inner_top,
                                  layout_scale, title);
    // The separators keep different splits apart: the lines "AB", "C" and the lines "A", "BC"
    // would otherwise run together into the same key.
    for (const std::string& line : lines) {
        key += '\x1f';
        key += line;
    }
    // The function returns by value, so the cached entry is copied out here and no caller holds a
    // pointer into the cache.
    if (const DialogTextFit* known = dialog_fit_cache.find(key)) return *known;
    return dialog_fit_cache.put(
        key, fit_dialog_text(panel, button, title, lines, inner_left, inner_right, inner_top, layout_scale,
                             [this](const std::string& text, int size) {
                                 // Measures with the same font that _draw_info_dialog draws with.
                                 // A different font here would make lines that fit on paper run
                                 // past the panel's inner width.
                                 return platform.canvas().text_width(pixel_font, text, size);
                             }));
}

// Paints from back to front: dimming, panel, title, body, then the button. The default inner
// limits belong to the tutorial panel; a dialog on another picture has to pass its own.
void Main::_draw_info_dialog(const Rect& panel, const Rect& button, const std::string& title,
                             const std::vector<std::string>& lines, const std::string& press_id,
                             const std::string& button_text, const std::string& panel_texture, double inner_left,
                             double inner_right, double inner_top) const {
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    // Covers the whole viewport and not just the level's area, so the HUD drawn before the dialog
    // is dimmed too.
    canvas.fill_rect({0.0, 0.0, vp.x, vp.y}, Color{0.0f, 0.0f, 0.0f, float(DIALOG_DIM_ALPHA)});
    canvas.draw_texture(canvas.load_texture(panel_texture), panel);

    const DialogTextFit f = _fit_info_dialog_text(panel, button, title, lines, inner_left, inner_right, inner_top);
    // Centred between the inner top and the buttons, never above the inner top.
    const double block_top = f.top + std::max((f.bottom - f.top - f.block_height) / 2.0, 0.0);
    // Worked through: with an inner top of 100, a bottom of 300 and a block 120 high, the block
    // starts at 140. A title of size 30 then has its baseline at 170.
    const double title_baseline = block_top + f.title_size;
    canvas.draw_text(pixel_font, {f.inner_x, title_baseline}, title, f.title_size, WARM_GOLD_COLOR, HAlign::Center,
                     f.inner_w, std::max(2, int(std::lround(0.12 * f.title_size))), DARK_OUTLINE_COLOR);
    // The first body baseline lies below the title's by the gap plus one body size. With a gap of
    // 10 and size 20, the title at 170 puts the first line at 200; after that line_gap alone is
    // the step from baseline to baseline.
    double baseline = title_baseline + f.title_gap + f.body_size;
    const int body_outline = std::max(1, int(std::lround(0.08 * f.body_size)));
    // These are the wrapped lines from the fit, which may be more than the lines passed in.
    for (const std::string& line : f.lines) {
        canvas.draw_text(pixel_font, {f.inner_x, baseline}, line, f.body_size, PARCHMENT_TEXT_COLOR, HAlign::Center, f.inner_w,
                         body_outline, DARK_OUTLINE_COLOR);
        baseline += f.line_gap;
    }

    // Only the drawing uses the rectangle from _ui_press_rect. The fit above was given the resting
    // button, so press feedback neither moves the text nor adds entries to the fit cache.
    _draw_confirm_button(_ui_press_rect(press_id, button), button_text.empty() ? _t("OK") : button_text);
}

// Gives the wrapped lines of the one dialog in front, or nothing when none is open. It may lay out
// a dialog first, which is why it is not const.
std::vector<std::string> Main::_open_dialog_lines() {
    // Each dialog as its own draw shows it, in the reverse of the draw order:
    // failed, confirm, help, intro, demo complete. The start menu hides them all.
    if (menu_active) return {};
    // The defaults are the tutorial panel's inner limits, as in the shared draw. The demo-complete
    // dialog passes its own, and they must match those in _draw_trial_end_dialog or the wraps
    // would differ from the screen.
    const auto fitted = [&](const Rect& panel, const Rect& button, const DialogText& d, double x0 = TUTORIAL_INNER_X0,
                            double x1 = TUTORIAL_INNER_X1, double y0 = TUTORIAL_INNER_Y0) {
        return _fit_info_dialog_text(panel, button, d.title, d.lines, x0, x1, y0).lines;
    };
    if (level_failed) {
        if (!level_failed_ok_rect.laid_out()) _layout_level_failed_dialog();
        return fitted(level_failed_dialog_rect, level_failed_ok_rect, _level_failed_dialog_text());
    }
    if (powerup_confirm_active) {
        if (!powerup_confirm_ok_rect.laid_out()) _layout_powerup_confirm_dialog();
        return fitted(powerup_confirm_dialog_rect, powerup_confirm_ok_rect, _powerup_confirm_dialog_text());
    }
    if (powerup_help_active) {
        if (!powerup_help_ok_rect.laid_out()) _layout_powerup_help_dialog();
        // Title and lines were stored when the dialog opened, so they are passed on without
        // another call to _t.
        return fitted(powerup_help_dialog_rect, powerup_help_ok_rect, dialog_text(powerup_help_title, powerup_help_lines));
    }
    if (level_intro_active) {
        if (!level_intro_ok_rect.laid_out()) _layout_level_intro_dialog();
        return fitted(level_intro_dialog_rect, level_intro_ok_rect, dialog_text(level_intro_title, level_intro_lines));
    }
    if (trial_end_active) {
        if (!trial_end_ok_rect.laid_out()) _layout_trial_end_dialog();
        return fitted(trial_end_dialog_rect, trial_end_ok_rect, _trial_end_dialog_text(), COMPLETE_INNER_X0,
                      COMPLETE_INNER_X1, COMPLETE_INNER_Y0);
    }
    return {};
}

// ---- Keys ----------------------------------------------------------------

namespace {

// Compares exact, case-sensitive labels and accepts more than one name for the Enter keys.
bool is_confirm_key(const std::string& label) {
    return label == "Return" || label == "Keypad Enter" || label == "Enter" || label == "Space";
}

}  // namespace

bool Main::_handle_dialog_key(const InputEvent& event) {
    // The key is the press on the button, at its centre, through the very
    // handler a tap uses: same flash, sound and consequences. The dialog
    // that takes presses first takes the key; held down, the key would
    // press the next dialog's button too, so a repeat does nothing.
    if (event.kind != EventKind::Key || menu_active || !is_confirm_key(event.key_label)) return false;
    // Returning false leaves the key to the caller. From here on true is returned, so an open
    // dialog keeps the confirm key from anything behind it.
    if (!powerup_confirm_active && !powerup_help_active && !level_intro_active && !level_failed && !trial_end_active)
        return false;
    if (event.repeat) return true;
    // The order is that of presses and differs from _open_dialog_lines: the failed dialog is first
    // there but fourth here. Swapping branches would send the key to another dialog when two are
    // open.
    if (powerup_confirm_active) {
        // The layout has to come before center() is read. An empty rectangle's centre would not be
        // a point on the button.
        if (!powerup_confirm_ok_rect.laid_out()) _layout_powerup_confirm_dialog();
        _handle_powerup_confirm_press(powerup_confirm_ok_rect.center());
        return true;
    }
    if (powerup_help_active) {
        if (!powerup_help_ok_rect.laid_out()) _layout_powerup_help_dialog();
        _handle_powerup_help_press(powerup_help_ok_rect.center());
        return true;
    }
    if (level_intro_active) {
        if (!level_intro_ok_rect.laid_out()) _layout_level_intro_dialog();
        _handle_level_intro_press(level_intro_ok_rect.center());
        return true;
    }
    if (level_failed) {
        // _handle_failed_level_press takes no position, so the press is registered here by hand,
        // under the same id the draw passes to _ui_press_rect.
        _register_ui_press("failed_ok");
        _handle_failed_level_press();
        return true;
    }
    // No flag test is needed: the check at the top let through five dialogs, and the other four
    // have returned.
    if (!trial_end_ok_rect.laid_out()) _layout_trial_end_dialog();
    _handle_trial_end_press(trial_end_ok_rect.center());
    return true;
}

bool Main::_press_dialog_cancel() {
    // Only the power-up help has a CANCEL; under the confirm dialog (which
    // takes presses first) it is out of reach.
    if (menu_active || powerup_confirm_active || !powerup_help_active) return false;
    // As with OK, the rectangle must exist before its centre is used. The true below means that a
    // cancel was delivered.
    if (!powerup_help_cancel_rect.laid_out()) _layout_powerup_help_dialog();
    _handle_powerup_help_press(powerup_help_cancel_rect.center());
    return true;
}

// ---- The panel between dialogs -------------------------------------------

std::vector<std::string> Main::dialog_panel_images() {
    // Some 6 MB decoded, drawn only while a dialog is open.
    return {TUTORIAL_PANEL_TEXTURE};
}

// Answers whether the tutorial panel could be needed soon, not just whether it is visible. With 10
// of 10 shots used and the level not won, it is true before level_failed is set. The demo-complete
// dialog is absent because it uses another picture.
bool Main::_dialog_panel_may_show() const {
    // A touch on the power-up bar may open the help or the confirm dialog
    // when it lifts; with no shot left, the flying balls' end fails the level.
    return level_intro_active || powerup_help_active || powerup_confirm_active || level_failed ||
           powerup_touch_active || (shots_used >= shot_limit && !level_complete && !level_complete_pending) ||
           (dialog_panel_for_next_level && (level_complete || level_complete_pending));
}

void Main::_rest_dialog_panel_between_dialogs() {
    if (_dialog_panel_may_show()) {
        dialog_panel_out = true;
        return;
    }
    // The exchange reads and lowers the flag in one step, so repeated calls with no dialog in
    // prospect ask for the rest once, not each time.
    if (!std::exchange(dialog_panel_out, false)) return;
    platform.canvas().rest_images(dialog_panel_images());
}

void Main::_decode_dialog_panel_soon() {
    // Marks the picture as out before it is decoded. If no dialog opens after all, the next call
    // of _rest_dialog_panel_between_dialogs can still put it to rest.
    dialog_panel_out = true;
    platform.canvas().decode_soon(dialog_panel_images());
}

// ---- Level intro -------------------------------------------------------

void Main::_start_level_intro_if_needed() {
    dialog_panel_out = true;  // it may have come with the level's pictures
    // The new level has begun, so the reason to keep the panel through the end of the previous one
    // is over.
    dialog_panel_for_next_level = false;
    const std::optional<DialogText> intro = _level_intro_for_level(current_level);
    if (!intro) {
        // Clearing also removes an intro left open from before, so a level without an intro cannot
        // show old text.
        _clear_level_intro();
        return;
    }
    level_intro_active = true;
    // Translated once, here: the dialog shows the language of the moment it opened.
    level_intro_title = _t(intro->title);
    // The list is appended to below, so lines from an earlier intro would stay in front of the new
    // ones without this.
    level_intro_lines.clear();
    for (const std::string& line : intro->lines) level_intro_lines.push_back(_t(line));
    _clear_drag();  // also ends any touch on the power-up bar
    // Must follow the flag, since the layout empties the rectangles while the flag is down. Doing
    // it now gives the const draw its rectangles from the first frame.
    _layout_level_intro_dialog();
}

void Main::_handle_level_intro_press(Vec2 position) {
    if (!level_intro_ok_rect.laid_out()) _layout_level_intro_dialog();
    // A press beside the button is ignored and leaves the dialog open.
    if (!level_intro_ok_rect.contains(position)) return;
    _register_ui_press("intro_ok");
    _clear_level_intro();
    // The level's first prompt shows in this same frame.
    _update_prompt();
    platform.request_redraw();
}

// Text and rectangles go together with the flag, so the next intro is laid out afresh for the
// viewport and scale of that moment.
void Main::_clear_level_intro() {
    level_intro_active = false;
    level_intro_title.clear();
    level_intro_lines.clear();
    level_intro_dialog_rect = {};
    level_intro_ok_rect = {};
}

void Main::_draw_level_intro_dialog() const {
    if (!level_intro_active) return;
    _draw_info_dialog(level_intro_dialog_rect, level_intro_ok_rect, level_intro_title, level_intro_lines, "intro_ok");
}

// ---- Power-up help and confirm ------------------------------------------

void Main::_draw_powerup_help_dialog() const {
    if (!powerup_help_active) return;
    _draw_info_dialog(powerup_help_dialog_rect, powerup_help_ok_rect, powerup_help_title, powerup_help_lines,
                      "help_ok", _t("OK"));
    // The shared form draws one button, so CANCEL is added afterwards. Its own press id keeps its
    // feedback separate from OK's.
    _draw_confirm_button(_ui_press_rect("help_cancel", powerup_help_cancel_rect), _t("CANCEL"));
}

Main::DialogText Main::_powerup_confirm_dialog_text() const {
    DialogText d;
    d.title = _powerup_confirm_title();
    // The number goes in after translation, so the translated text must keep one integer
    // placeholder. With a cost of 30 and the English text, the line reads "Cost $30".
    d.lines = {fmt::sprintf(_t("Cost $%d"), _powerup_cost_for_id(powerup_confirm_id)), _t("Use it now?")};
    d.button = _t("CONFIRM");
    return d;
}

void Main::_draw_powerup_confirm_dialog() const {
    if (!powerup_confirm_active) return;
    const DialogText d = _powerup_confirm_dialog_text();
    _draw_info_dialog(powerup_confirm_dialog_rect, powerup_confirm_ok_rect, d.title, d.lines, "confirm_ok", d.button);
}

// ---- Out of shots ------------------------------------------------------

Main::DialogText Main::_level_failed_dialog_text() const {
    // Asked at every draw: the price climbs with each pack bought, and the
    // coins may have changed since the level failed.
    const int cost = _extra_shot_cost();
    DialogText d;
    d.title = _t("OUT OF SHOTS");
    d.lines.push_back(_t("All shots are used up."));
    // Exactly enough coins is enough: at a cost of 50, 50 coins offer the purchase and 49 show the
    // retry text. A changed price or choice alters the lines, and so the fit key, which makes the
    // text wrap anew.
    if (coin_count >= cost) {
        d.lines.push_back(fmt::sprintf(_t("Buy +%d shots for $%d"), EXTRA_SHOTS_PER_BUY, cost));
        d.lines.push_back(_t("and keep popping?"));
        d.button = fmt::sprintf(_t("BUY +%d"), EXTRA_SHOTS_PER_BUY);
    } else {
        d.lines.push_back(fmt::sprintf(_t("Extra shots cost $%d."), cost));
        d.lines.push_back(_t("Not enough coins - retry!"));
        d.button = _t("RETRY");
    }
    return d;
}

void Main::_draw_level_failed_dialog() const {
    if (!level_failed) return;
    const DialogText d = _level_failed_dialog_text();
    _draw_info_dialog(level_failed_dialog_rect, level_failed_ok_rect, d.title, d.lines, "failed_ok", d.button);
}

// ---- Demo complete -----------------------------------------------------

void Main::_show_trial_end_dialog() {
    // The flag goes up before the layout below, which would otherwise empty the rectangles.
    trial_end_active = true;
    _clear_drag();
    _decode_menu_pictures_soon();  // its one button leads to the start menu
    _layout_trial_end_dialog();
    _play_sfx(SFX_DEMO_COMPLETE_STREAM);
}

void Main::_handle_trial_end_press(Vec2 position) {
    if (!trial_end_ok_rect.laid_out()) _layout_trial_end_dialog();
    if (!trial_end_ok_rect.contains(position)) return;
    _register_ui_press("trial_end_ok");
    _clear_trial_end_dialog();
    // The demo starts over: the next visit begins at level 1.
    current_level = 1;
    // Level and saved progress are both reset before the start menu opens, so the menu does not
    // come up on the finished demo's level.
    _save_progress(1);
    _show_start_menu();
}

void Main::_clear_trial_end_dialog() {
    trial_end_active = false;
    trial_end_dialog_rect = {};
    trial_end_ok_rect = {};
}

Main::DialogText Main::_trial_end_dialog_text() const {
    DialogText d;
    d.title = _t("DEMO COMPLETE!");
    d.lines = {_t("You've cleared the KWIRLO! demo. Thank you for playing!"),
               _t("The full version is coming soon. Stay tuned!")};
    d.button = _t("OK");
    return d;
}

void Main::_draw_trial_end_dialog() const {
    if (!trial_end_active) return;
    const DialogText d = _trial_end_dialog_text();
    // Behind the picture's glass ring: empty glass, hiding the panel beneath.
    const Rect& r = trial_end_dialog_rect;
    // The circle goes down before the shared form, so both the dimming and the panel picture land
    // on top of it. Its radius is a fraction of the panel's width and scales with the panel.
    if (r.laid_out())
        platform.canvas().fill_circle(r.center(), COMPLETE_GLASS_BACKING_RADIUS * r.w, GLASS_BACKING_COLOR);
    _draw_info_dialog(trial_end_dialog_rect, trial_end_ok_rect, d.title, d.lines, "trial_end_ok", d.button,
                      COMPLETE_PANEL_TEXTURE, COMPLETE_INNER_X0, COMPLETE_INNER_X1, COMPLETE_INNER_Y0);
}

}  // namespace kw
