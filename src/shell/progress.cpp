// The progress file: read once at start-up, written whole at every save.
#include <algorithm>

#include "shell/main.h"

namespace kw {

namespace {
// Keys of the stock power-ups: always written as 0, never read back,
// because bought specials and bombs live only within a level.
constexpr const char* STOCK_KEYS[] = {"freeze", "crystal", "antimatter", "missile",
                                      "bomb_red", "bomb_yellow", "bomb_blue"};
constexpr const char* HELP_IDS[] = {"freeze", "bomb", "crystal", "antimatter", "missile", "aimer", "furball"};
}  // namespace

void Main::_load_progress() {
    // A missing, unreadable or mangled file is a fresh start; every field keeps
    // its start value. The store never hands back half a file.
    const std::optional<IniData> file = platform.file_store().load(SAVE_PATH);
    if (!file) {
        current_level = 1;
        _apply_audio_settings();
        return;
    }
    const IniData& d = *file;
    current_level = int(std::clamp<long long>(d.get_int("progress", "current_level").value_or(1), 1, LEVEL_COUNT));
    highest_level = int(std::clamp<long long>(d.get_int("progress", "highest_level").value_or(current_level), 1,
                                              LEVEL_COUNT));
    highest_level = std::max(highest_level, current_level);
    coin_count = int(std::clamp<long long>(d.get_int("progress", "coins").value_or(0), 0, 2000000000LL));
    aimer_charges = int(std::clamp<long long>(d.get_int("powerups", "aimer_charges").value_or(0), 0, AIMER_CHARGE_COUNT));
    aimer_armed = aimer_charges > 0;
    furball_shot_armed = d.get_int("powerups", "furball_shot").value_or(0) > 0;
    const std::string language = d.get_text("settings", "language").value_or("en");
    settings_language = (language == "zh" || language == "zh_hant") ? language : "en";
    double volume = d.get_real("settings", "volume").value_or(1.0);
    if (!(volume >= 0.0)) volume = volume > 1.0 ? 1.0 : 0.0;  // NaN and negatives
    settings_volume = std::clamp(volume, 0.0, 1.0);
    settings_fullscreen = d.get_bool("settings", "fullscreen").value_or(false);
    _apply_audio_settings();
    for (const char* id : HELP_IDS) powerup_help_seen[id] = d.get_bool("powerup_help", id).value_or(false);
}

void Main::_save_progress(int level) {
    level = std::clamp(level, 1, LEVEL_COUNT);
    highest_level = std::max(highest_level, level);
    IniData d;
    d.set_int("progress", "current_level", level);
    d.set_int("progress", "highest_level", highest_level);
    d.set_int("progress", "coins", std::max(0, coin_count));
    d.set_text("settings", "language", settings_language);
    d.set_real("settings", "volume", std::clamp(settings_volume, 0.0, 1.0));
    d.set_bool("settings", "fullscreen", settings_fullscreen);
    d.set_int("powerups", "aimer_charges", std::max(0, aimer_charges));
    d.set_int("powerups", "furball_shot", furball_shot_armed ? 1 : 0);
    for (const char* key : STOCK_KEYS) d.set_int("powerups", key, 0);
    for (const char* id : HELP_IDS) {
        auto it = powerup_help_seen.find(id);
        d.set_bool("powerup_help", id, it != powerup_help_seen.end() && it->second);
    }
    // A failed write is not reported: play goes on, the old file survives.
    (void)platform.file_store().save(SAVE_PATH, d);
}

}  // namespace kw
