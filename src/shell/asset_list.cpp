// SPDX-License-Identifier: MIT
#include "shell/asset_list.h"

#include <algorithm>
#include <array>

#include "audio/audio_constants.h"

namespace kw {

namespace {

// The drawing code names these where it draws them; a test keeps this table
// and the code in step.
constexpr std::array IMAGE_AND_FONT_FILES = {
    "assets/fonts/fusion_pixel.otf",
    "assets/fonts/fusion_pixel_sc.otf",
    "assets/ui/arena_bg.png",
    "assets/ui/badge_green.png",
    "assets/ui/ball_blue.png",
    "assets/ui/ball_crystal.png",
    "assets/ui/ball_dark.png",
    "assets/ui/ball_furball.png",
    "assets/ui/ball_green.png",
    "assets/ui/ball_orange.png",
    "assets/ui/ball_purple.png",
    "assets/ui/ball_red.png",
    "assets/ui/ball_yellow.png",
    "assets/ui/black_hole.png",
    "assets/ui/button_confirm.png",
    "assets/ui/card.png",
    "assets/ui/frame_console.png",
    "assets/ui/icon_aimer.png",
    "assets/ui/icon_antimatter.png",
    "assets/ui/icon_bomb_blue.png",
    "assets/ui/icon_bomb_red.png",
    "assets/ui/icon_bomb_yellow.png",
    "assets/ui/icon_clock.png",
    "assets/ui/icon_clock_frozen.png",
    "assets/ui/icon_crystal.png",
    "assets/ui/icon_rocket.png",
    "assets/ui/icon_shot.png",
    "assets/ui/menu_background.png",
    "assets/ui/menu_button_amber.png",
    "assets/ui/menu_button_blue.png",
    "assets/ui/menu_button_purple.png",
    "assets/ui/menu_button_red.png",
    "assets/ui/menu_logo.png",
    "assets/ui/menu_logo_cn.png",
    "assets/ui/menu_panel.png",
    "assets/ui/panel_info.png",
    "assets/ui/plaque.png",
    "assets/ui/plaque_info.png",
    "assets/ui/trinity.png",
    "assets/ui/tube_blue.png",
    "assets/ui/tube_red.png",
    "assets/ui/tube_yellow.png",
    "assets/ui/tutorial_panel.png",
    "assets/ui/volume_round_button.png",
    "assets/ui/window_icon.png",
};

}  // namespace

// Copies the fixed image and font table into a list of strings, appends the separately named
// streams, the level playlist and the praise voices, then sorts the whole and drops repeats. A
// sound that belongs to neither the playlist nor the praise table appears in the result only if
// its constant is added to the braces below.
std::vector<std::string> game_asset_paths() {
    std::vector<std::string> paths(IMAGE_AND_FONT_FILES.begin(), IMAGE_AND_FONT_FILES.end());
    for (const char* stream :
         {MENU_BGM_STREAM, VICTORY_MUSIC_STREAM, SFX_FREEZE_STREAM, MEOW_LOOP_STREAM, CHARGING_LOOP_STREAM,
          SFX_MISSILE_FLIGHT_STREAM, SFX_DEMO_COMPLETE_STREAM, SFX_ANTIMATTER_STREAM, SFX_GLASS_SHATTER_STREAM,
          SFX_FURBALL_POP_STREAM, SFX_MISSILE_EXPLOSION_STREAM})
        paths.emplace_back(stream);
    // An entry that the playlist repeats, or shares with a stream above, does no harm here, since
    // repeats go at the end.
    for (const char* entry : LEVEL_BGM_PLAYLIST) paths.emplace_back(entry);
    // Only the voice path is a file; the praise it is keyed by is left out.
    for (const auto& [praise, voice] : PRAISE_VOICE_STREAMS) paths.emplace_back(voice);
    // Sorting has to come first because std::unique drops only neighbouring repeats: b, a, b
    // becomes a, b, b and then a, b.
    std::sort(paths.begin(), paths.end());
    // std::unique only moves the kept entries forward and returns their new end, so erase must cut
    // off the leftover tail.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

}  // namespace kw
