// SPDX-License-Identifier: MIT
// The progress file: read once at start-up, written whole at every save.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "shell/main.h"

namespace kw {

namespace {
// Keys of the stock power-ups: always written as 0, never read back,
// because bought specials and bombs live only within a level.
constexpr const char* STOCK_KEYS[] = {"freeze", "crystal", "antimatter", "missile",
                                      "bomb_red", "bomb_yellow", "bomb_blue"};
constexpr const char* HELP_IDS[] = {"freeze", "bomb", "crystal", "antimatter", "missile", "aimer", "furball"};
constexpr double PROGRESS_NOTICE_INTERVAL_SECONDS = 10.0;
constexpr double SETTINGS_NOTICE_SECONDS = 2.0;
// Long enough to read twice; the menu shows it once, after start-up.
constexpr double DAMAGED_FILE_NOTICE_SECONDS = 8.0;
// Long enough to be read on a level's first shot, short of hiding the aim
// prompts for good.
constexpr double PROGRESS_LOSS_PROMPT_SECONDS = 3.0;
}  // namespace

void Main::_load_progress() {
    FileStore& store = platform.file_store();
    progress_writer = std::make_unique<ProgressWriter>(store, SAVE_PATH, store.saves_in_background());
    if (!store.usable()) {
        // Never fall back to the working folder: it may be anyone's.
        platform.console_print("kwirlo: progress cannot be saved: " + store.unusable_reason());
        progress_not_kept(ProgressLoss::NoStorage);
    }
    // What writes cut short by a crash or a kill left behind.
    store.remove_stale_temporaries(SAVE_PATH);
    // A missing, unreadable or mangled file is a fresh start; every field keeps
    // its start value. The store never hands back half a file.
    const std::optional<IniData> file = store.load(SAVE_PATH);
    // A file that is there but could not be read may be one hand edit or one
    // bad sector away from the player's progress: a copy stays beside it.
    if (!file && store.has_file(SAVE_PATH)) _keep_rejected_progress();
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
    _follow_language_font();
    // "nan" and "inf" read as reals but are no volume: the default, as for any wrong value.
    double volume = d.get_real("settings", "volume").value_or(1.0);
    if (!std::isfinite(volume)) volume = 1.0;
    if (!(volume >= 0.0)) volume = volume > 1.0 ? 1.0 : 0.0;  // NaN and negatives
    settings_volume = std::clamp(volume, 0.0, 1.0);
    settings_fullscreen = d.get_bool("settings", "fullscreen").value_or(false);
    _apply_audio_settings();
    for (const char* id : HELP_IDS) powerup_help_seen[id] = d.get_bool("powerup_help", id).value_or(false);
}

void Main::_keep_rejected_progress() {
    FileStore& store = platform.file_store();
    std::string why;
    if (const auto copy = store.keep_rejected(SAVE_PATH, why)) {
        platform.console_print("kwirlo: the progress file could not be read; it is kept as " + store.data_dir() + "/" +
                               *copy + " and a new one is started");
        start_menu_notice = "Progress file was damaged - a copy was kept.";
        start_menu_notice_until = _now_seconds() + DAMAGED_FILE_NOTICE_SECONDS;
    } else {
        platform.console_print("kwirlo: the progress file could not be read, and no copy of it could be kept (" + why +
                               "); a new one is started");
    }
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
    // Written at the end of the frame, off the frame's thread; a failed write
    // leaves the old file and play goes on with a short notice.
    progress_snapshot = std::move(d);
}

void Main::_commit_progress() {
    if (!progress_writer) return;  // before start-up nothing is saved
    if (progress_snapshot && !progress_loss_text.empty() && !progress_loss_told_at_save) {
        // The first thing the player does that would be kept says it is not.
        progress_loss_told_at_save = true;
        if (menu_active) {
            settings_notice_text = _t(progress_loss_text);
            settings_notice_until = _now_seconds() + SETTINGS_NOTICE_SECONDS;
        } else {
            progress_loss_prompt_due = true;
        }
    }
    if (progress_snapshot) {
        if (platform.file_store().usable()) progress_writer->submit(std::move(*progress_snapshot));
        progress_snapshot.reset();
    }
    for (const ProgressWriteResult& result : progress_writer->take_results()) {
        if (!result.message.empty()) platform.console_print(result.message);
        platform.file_store().saved(SAVE_PATH, result.ok);
        if (!result.ok) _notice_progress_not_saved();
    }
}

void Main::flush_progress() {
    if (!progress_writer) return;
    _commit_progress();
    progress_writer->wait_idle();
    _commit_progress();
}

void Main::progress_not_kept(ProgressLoss why) {
    const char* text = why == ProgressLoss::OtherTab ? "The game is open in another tab: progress here is not saved"
                                                     : "Progress not saved";
    // Another tab's lock is known at start-up; storage lost later on says
    // the plainer line, unless the tab line already says more.
    if (progress_loss_text.empty() || why == ProgressLoss::OtherTab) progress_loss_text = text;
    platform.request_redraw();
}

void Main::_show_progress_loss_prompt() {
    // A level's first save comes with its intro: the line waits for play.
    if (!progress_loss_prompt_due || !_in_live_play()) return;
    progress_loss_prompt_due = false;
    _pulse_prompt(_t(progress_loss_text));
    invalid_prompt_timer = PROGRESS_LOSS_PROMPT_SECONDS;
}

void Main::_notice_progress_not_saved() {
    // A full disk fails every save: once in ten seconds is enough to know.
    const double now = _now_seconds();
    if (now - progress_notice_time < PROGRESS_NOTICE_INTERVAL_SECONDS) return;
    progress_notice_time = now;
    const std::string text = _t("Progress not saved");
    if (menu_active) {
        settings_notice_text = text;
        settings_notice_until = now + SETTINGS_NOTICE_SECONDS;
    } else {
        _pulse_prompt(text);
    }
}

}  // namespace kw
