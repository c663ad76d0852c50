// SPDX-License-Identifier: MIT
// Pictures and proportions of the in-level dialogs.
//
// A panel picture is drawn stretched over its rectangle, so each one carries
// its height/width ratio and the fractions of its width and height that frame
// the dark text window and the line the buttons stand on. Redrawn art must
// keep these numbers or the text lands on the frame.
#pragma once

namespace kw {

// The tall wooden board with the three-ball crest: intro, help, confirm, failed.
inline constexpr const char* TUTORIAL_PANEL_TEXTURE = "assets/ui/tutorial_panel.png";
inline constexpr double TUTORIAL_PANEL_ASPECT = 1420.0 / 1009.0;
inline constexpr double TUTORIAL_INNER_X0 = 0.167;
inline constexpr double TUTORIAL_INNER_X1 = 0.833;
inline constexpr double TUTORIAL_INNER_Y0 = 0.173;
inline constexpr double TUTORIAL_INNER_Y1 = 0.865;

// The demo-complete dialog stands on the level-complete panel's picture, drawn
// over that panel at the same place, its glass ring backed (see
// ui/complete_panel_constants.h).

inline constexpr const char* CONFIRM_BUTTON_TEXTURE = "assets/ui/button_confirm.png";

// Design-space sizes, multiplied by the layout scale.
inline constexpr double INTRO_DIALOG_WIDTH = 430.0;
inline constexpr double POWERUP_HELP_DIALOG_WIDTH = 430.0;
inline constexpr double POWERUP_CONFIRM_DIALOG_WIDTH = 360.0;
inline constexpr double INTRO_OK_WIDTH = 225.0;
inline constexpr double INTRO_OK_HEIGHT = 69.0;
inline constexpr double DIALOG_SCREEN_MARGIN = 24.0;
inline constexpr double DIALOG_BUTTON_LIFT = 10.0;     // button bottom above the button line
inline constexpr double DIALOG_BUTTON_GAP = 16.0;      // between the help dialog's two buttons
inline constexpr double DIALOG_CONTENT_BUTTON_GAP = 12.0;  // text block bottom above the buttons
inline constexpr double DIALOG_DIM_ALPHA = 0.42;

}  // namespace kw
