// SPDX-License-Identifier: MIT
// The ten players: creation, gains under the master volume, music choice,
// the victory fanfare and its fade, the loops, samples and praise voices.
#include <cmath>
#include <set>

#include "audio/audio_constants.h"
#include "game_fixture.h"

namespace kw {
namespace {

class PlayerTest : public GameTest {
protected:
    HeadlessAudio& audio() { return p().headless_audio(); }
    // Events of one player since the last clear, as "name" or "name text".
    std::vector<std::string> events_of(PlayerId player) {
        std::vector<std::string> out;
        for (const AudioEvent& e : audio().events())
            if (e.player == player) out.push_back(e.text.empty() ? e.name : e.name + " " + e.text);
        return out;
    }
    int count(PlayerId player, const std::string& name) {
        int n = 0;
        for (const AudioEvent& e : audio().events()) n += e.player == player && e.name == name;
        return n;
    }
    void frames(double dt, int n = 1) {
        for (int i = 0; i < n; ++i) runner->frame(dt);
    }
    // One red target, frozen in a corner, so that the level neither ends
    // nor has anything in the missiles' way, and red shots stay within the
    // colour caps.
    void keep_one_frozen_target() {
        g().balls.clear();
        g().balls.emplace_back(Vec2{g().arena.x + 60.0, g().arena.y + 60.0}, Vec2{0.0, 100.0}, 100.0, TARGET_RADIUS,
                               "red", true);
        g().target_freeze_timer = 100.0;
    }
    void remove_missiles() {
        std::erase_if(g().balls, [](const GameBall& b) { return b.special_kind == "missile"; });
    }
    GameBall& add_missile(Vec2 pos) {
        g().balls.emplace_back(pos, Vec2{0.0, -300.0}, 300.0, LAUNCH_RADIUS, "red", false);
        g().balls.back().special_kind = "missile";
        return g().balls.back();
    }
};

TEST_F(PlayerTest, StartUpCreatesTheTenPlayersInOrder) {
    struct Made {
        std::string name;
        double value;
        std::string path;
    };
    std::vector<Made> made;
    std::vector<PlayerId> ids;
    for (const AudioEvent& e : audio().events()) {
        if (e.name != "create_file" && e.name != "create_generator") continue;
        made.push_back({e.name, e.value, e.text});
        ids.push_back(e.player);
    }
    const std::vector<Made> expected = {
        {"create_generator", 0.28, ""},
        {"create_generator", 0.12, ""},
        {"create_file", 1, ""},  // music: its stream comes with the first request
        {"create_file", 0, ""},  // voice
        {"create_file", 0, ""},  // samples
        {"create_file", 0, "assets/audio/sfx/sfx_freeze.ogg"},
        {"create_file", 1, "assets/audio/sfx/sfx_meow_loop.mp3"},
        {"create_file", 1, "assets/audio/sfx/sfx_charging.mp3"},
        {"create_file", 1, "assets/audio/sfx/sfx_missile_flight.ogg"},
        {"create_file", 0, "assets/audio/victory.ogg"},
    };
    ASSERT_EQ(made.size(), expected.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].name, expected[i].name) << i;
        EXPECT_DOUBLE_EQ(made[i].value, expected[i].value) << i;
        EXPECT_EQ(made[i].path, expected[i].path) << i;
    }
    const Main& m = g();
    EXPECT_EQ(ids, (std::vector<PlayerId>{m.audio_player, m.collision_audio_player, m.music_player, m.voice_player,
                                          m.sfx_player, m.freeze_sfx_player, m.meow_player, m.charging_player,
                                          m.missile_flight_player, m.victory_player}));
    // Both queues run from the start; the start menu asked for its theme.
    EXPECT_TRUE(audio().is_playing(m.audio_player));
    EXPECT_TRUE(audio().is_playing(m.collision_audio_player));
    EXPECT_EQ(audio().stream(m.music_player), MENU_BGM_STREAM);
    EXPECT_TRUE(audio().is_playing(m.music_player));
    for (PlayerId id : {m.meow_player, m.charging_player, m.missile_flight_player, m.victory_player, m.sfx_player})
        EXPECT_FALSE(audio().is_playing(id));
}

TEST_F(PlayerTest, GainsFollowTheVolumeSteps) {
    struct Case {
        double volume;
        double base;
    };
    const Case cases[] = {{1.0, 0.0}, {0.75, -2.499}, {0.5, -6.021}, {0.25, -12.041}, {0.0, -80.0}};
    const Main& m = g();
    for (const Case& c : cases) {
        g().settings_volume = c.volume;
        g()._apply_audio_settings();
        EXPECT_NEAR(g()._settings_base_db(), c.base, 0.0005) << c.volume;
        const double b = g()._settings_base_db();
        const std::pair<PlayerId, double> expected[] = {
            {m.audio_player, b},        {m.collision_audio_player, b - 9}, {m.music_player, b - 8},
            {m.voice_player, b},        {m.sfx_player, b},                 {m.freeze_sfx_player, b - 3},
            {m.meow_player, b},         {m.charging_player, b - 2},        {m.missile_flight_player, b - 6},
            {m.victory_player, b - 8},
        };
        for (const auto& [player, gain] : expected) EXPECT_DOUBLE_EQ(audio().gain_db(player), gain) << c.volume;
    }
    // Silence: collisions and music lie below the other players' -80.
    EXPECT_DOUBLE_EQ(audio().gain_db(m.collision_audio_player), -89.0);
    EXPECT_DOUBLE_EQ(audio().gain_db(m.music_player), -88.0);
    // Out-of-range volumes are clamped first.
    g().settings_volume = 3.0;
    EXPECT_DOUBLE_EQ(g()._settings_base_db(), 0.0);
    g().settings_volume = -0.5;
    EXPECT_DOUBLE_EQ(g()._settings_base_db(), -80.0);
}

TEST_F(PlayerTest, LoopsStillStartAndStopAtVolumeZero) {
    g().settings_volume = 0.0;
    g()._apply_audio_settings();
    start(2);
    keep_one_frozen_target();
    add_missile({270, 600});
    frames(1.0 / 60.0);
    EXPECT_TRUE(audio().is_playing(g().missile_flight_player));
    EXPECT_DOUBLE_EQ(audio().gain_db(g().missile_flight_player), -86.0);
    remove_missiles();
    frames(1.0 / 60.0);
    EXPECT_FALSE(audio().is_playing(g().missile_flight_player));
}

TEST_F(PlayerTest, MusicRestartsOnlyWhenItChangesOrHasStopped) {
    const PlayerId music = g().music_player;
    EXPECT_EQ(g()._level_bgm_stream(1), "assets/audio/level_bgm_1.ogg");
    EXPECT_EQ(g()._level_bgm_stream(30), "assets/audio/level_bgm_1.ogg");
    audio().clear_events();
    start(3);
    EXPECT_EQ(events_of(music), (std::vector<std::string>{"set_stream assets/audio/level_bgm_1.ogg",
                                                          "play assets/audio/level_bgm_1.ogg"}));
    // A retry lets the level theme play on.
    frames(0.5);
    audio().clear_events();
    start(3);
    EXPECT_TRUE(events_of(music).empty());
    EXPECT_NEAR(audio().position(music), 0.5, 1e-9);
    // A win stops it; the next level starts it from the beginning.
    g()._start_victory_music();
    EXPECT_FALSE(audio().is_playing(music));
    audio().clear_events();
    g()._start_next_level();
    EXPECT_EQ(count(music, "play"), 1);
    EXPECT_EQ(audio().position(music), 0.0);
    // The menu switches to its own theme from its start.
    audio().clear_events();
    g()._return_to_start_menu();
    EXPECT_EQ(events_of(music), (std::vector<std::string>{"set_stream assets/audio/menu_bgm.ogg",
                                                          "play assets/audio/menu_bgm.ogg"}));
    // Nothing happens for no stream.
    audio().clear_events();
    g()._play_bgm("");
    EXPECT_TRUE(events_of(music).empty());
}

TEST_F(PlayerTest, MusicThatArrivesLateStartsTheThemeOfTheScreen) {
    const PlayerId music = g().music_player;
    // The menu's theme, silent as when its file was not there yet.
    audio().stop(music);
    audio().clear_events();
    g().music_arrived();
    EXPECT_EQ(events_of(music), (std::vector<std::string>{"set_stream assets/audio/menu_bgm.ogg",
                                                          "play assets/audio/menu_bgm.ogg"}));
    EXPECT_TRUE(audio().is_playing(music));
    // A theme that plays goes on where it is.
    frames(0.5);
    audio().clear_events();
    g().music_arrived();
    EXPECT_TRUE(events_of(music).empty());
    EXPECT_NEAR(audio().position(music), 0.5, 1e-9);
    // Over a won level's fanfare no theme is due.
    start(2);
    g()._finalize_level_complete();
    audio().clear_events();
    g().music_arrived();
    EXPECT_TRUE(events_of(music).empty());
    EXPECT_FALSE(audio().is_playing(music));
    EXPECT_TRUE(audio().is_playing(g().victory_player));
}

TEST_F(PlayerTest, VictoryFadesOutWhenTheNextLevelStartsSoon) {
    start(2);
    g().settings_volume = 0.5;
    g()._apply_audio_settings();
    const double base = 20.0 * std::log10(0.5);
    const PlayerId victory = g().victory_player;
    g()._finalize_level_complete();
    EXPECT_TRUE(audio().is_playing(victory));
    EXPECT_DOUBLE_EQ(audio().gain_db(victory), base - 8.0);
    EXPECT_FALSE(audio().is_playing(g().music_player));
    frames(0.1);
    // The tap that goes on: fanfare fades, level music starts at its gain.
    g()._start_next_level();
    g().level_intro_active = false;
    EXPECT_DOUBLE_EQ(g().victory_fade_timer, VICTORY_FADE_SECONDS);
    EXPECT_TRUE(audio().is_playing(g().music_player));
    EXPECT_DOUBLE_EQ(audio().gain_db(g().music_player), base - 8.0);
    for (double left : {0.3, 0.2, 0.1}) {
        frames(0.05, left == 0.3 ? 1 : 2);
        EXPECT_NEAR(g().victory_fade_timer, left, 1e-9);
        EXPECT_NEAR(audio().gain_db(victory), base - 8.0 + 20.0 * std::log10(left / 0.35), 1e-9);
        EXPECT_TRUE(audio().is_playing(victory));
    }
    // A volume change during the fade leaves the fading player alone.
    const double fading = audio().gain_db(victory);
    g().settings_volume = 1.0;
    g()._apply_audio_settings();
    EXPECT_DOUBLE_EQ(audio().gain_db(victory), fading);
    EXPECT_DOUBLE_EQ(audio().gain_db(g().music_player), -8.0);
    frames(0.06, 2);
    EXPECT_EQ(g().victory_fade_timer, 0.0);
    EXPECT_FALSE(audio().is_playing(victory));
    // Once stopped, the next settings change gives it its gain again.
    g()._apply_audio_settings();
    EXPECT_DOUBLE_EQ(audio().gain_db(victory), -8.0);
}

TEST_F(PlayerTest, FinishedFanfareIsNotFadedAndTheMenuLetsItPlayOn) {
    start(2);
    g()._finalize_level_complete();
    // victory.ogg is about 5.2 s: past its end it no longer plays.
    frames(0.5, 12);
    ASSERT_FALSE(audio().is_playing(g().victory_player));
    g()._start_next_level();
    EXPECT_EQ(g().victory_fade_timer, 0.0);

    g()._finalize_level_complete();
    frames(0.1);
    g()._return_to_start_menu();
    frames(0.5, 2);
    EXPECT_TRUE(audio().is_playing(g().victory_player));
    EXPECT_EQ(g().victory_fade_timer, 0.0);
    EXPECT_EQ(audio().stream(g().music_player), MENU_BGM_STREAM);
}

TEST_F(PlayerTest, MeowPausesWithTheGameAndGoesOnWhereItStopped) {
    start(2);
    const PlayerId meow = g().meow_player;
    g()._start_meow_loop();
    frames(0.5);
    EXPECT_NEAR(audio().position(meow), 0.5, 1e-9);
    audio().clear_events();
    // The first paused frame pauses it; it stays where it was after that.
    g().game_paused = true;
    frames(0.5);
    const double kept = audio().position(meow);
    frames(0.5, 3);
    EXPECT_EQ(events_of(meow), std::vector<std::string>{"pause"});
    EXPECT_TRUE(audio().is_paused(meow));
    EXPECT_TRUE(audio().is_playing(meow));
    EXPECT_NEAR(audio().position(meow), kept, 1e-9);
    // The first running frame resumes it from there.
    g().game_paused = false;
    frames(0.25);
    EXPECT_EQ(events_of(meow), (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(audio().is_paused(meow));
    frames(0.25);
    EXPECT_NEAR(audio().position(meow), kept + 0.25, 1e-9);
    // A new furball restarts it, unpaused, from the beginning.
    g().game_paused = true;
    frames(0.1);
    g()._start_meow_loop();
    EXPECT_FALSE(audio().is_paused(meow));
    EXPECT_EQ(audio().position(meow), 0.0);
    // A level start and the menu stop it.
    start(2);
    EXPECT_FALSE(audio().is_playing(meow));
    g()._start_meow_loop();
    g()._return_to_start_menu();
    EXPECT_FALSE(audio().is_playing(meow));
}

TEST_F(PlayerTest, ChargingLoopPlaysExactlyAtFullChargeAndStopsOnRelease) {
    start(2);
    const PlayerId charging = g().charging_player;
    const Vec2 c = g()._launcher_button_center("red");
    const double pull = g()._max_pull();
    auto hold_at = [&](double tension) {
        g().drag_active = true;
        g().drag_color = "red";
        g().drag_position = c + Vec2{0.0, pull * tension};
        frames(1.0 / 60.0);
    };
    hold_at(0.998);
    EXPECT_FALSE(audio().is_playing(charging));
    hold_at(0.9991);
    EXPECT_TRUE(audio().is_playing(charging));
    hold_at(1.0);
    EXPECT_EQ(count(charging, "play"), 1);  // not restarted while it holds
    hold_at(0.9);
    EXPECT_FALSE(audio().is_playing(charging));
    // Releasing a full pull stops it at once, before the next frame.
    hold_at(1.0);
    ASSERT_TRUE(audio().is_playing(charging));
    g().handle_input(ev(EventKind::MouseRelease, c + Vec2{0.0, pull}));
    EXPECT_FALSE(g().drag_active);
    EXPECT_FALSE(audio().is_playing(charging));
    // A pause stops it too, with the drag kept for the rules to cancel.
    hold_at(1.0);
    ASSERT_TRUE(audio().is_playing(charging));
    g().game_paused = true;
    frames(1.0 / 60.0);
    EXPECT_FALSE(audio().is_playing(charging));
}

TEST_F(PlayerTest, OneFlightLoopForAnyNumberOfMissiles) {
    start(2);
    keep_one_frozen_target();
    const PlayerId flight = g().missile_flight_player;
    audio().clear_events();
    add_missile({200, 600});
    add_missile({340, 600});
    frames(1.0 / 60.0, 3);
    EXPECT_EQ(count(flight, "play"), 1);
    EXPECT_TRUE(audio().is_playing(flight));
    g().balls.pop_back();
    frames(1.0 / 60.0);
    EXPECT_TRUE(audio().is_playing(flight));
    // A pause keeps the flight sound of a missile in the air.
    g().game_paused = true;
    frames(1.0 / 60.0, 5);
    EXPECT_TRUE(audio().is_playing(flight));
    g().game_paused = false;
    // The step after the last missile is gone stops it.
    remove_missiles();
    EXPECT_TRUE(audio().is_playing(flight));
    frames(1.0 / 60.0);
    EXPECT_FALSE(audio().is_playing(flight));
    EXPECT_EQ(count(flight, "stop"), 1);
    // A target that calls itself a missile is no missile in flight.
    GameBall& target = add_missile({270, 300});
    target.is_target = true;
    frames(1.0 / 60.0);
    EXPECT_FALSE(audio().is_playing(flight));
    // Level start and menu stop it.
    remove_missiles();
    add_missile({270, 600});
    frames(1.0 / 60.0);
    ASSERT_TRUE(audio().is_playing(flight));
    start(3);
    EXPECT_FALSE(audio().is_playing(flight));
    keep_one_frozen_target();
    add_missile({270, 600});
    frames(1.0 / 60.0);
    ASSERT_TRUE(audio().is_playing(flight));
    g()._return_to_start_menu();
    EXPECT_FALSE(audio().is_playing(flight));
}

TEST_F(PlayerTest, LevelStartStopsTheFreezeSound) {
    start(2);
    g()._play_freeze_sound();
    EXPECT_TRUE(audio().is_playing(g().freeze_sfx_player));
    start(2);
    EXPECT_FALSE(audio().is_playing(g().freeze_sfx_player));
}

TEST_F(PlayerTest, SamplesAndPraiseVoicesCutOffTheOneBefore) {
    start(2);
    g()._play_sfx(SFX_GLASS_SHATTER_STREAM);
    frames(0.1);
    g()._play_sfx(SFX_MISSILE_EXPLOSION_STREAM);
    EXPECT_EQ(audio().stream(g().sfx_player), SFX_MISSILE_EXPLOSION_STREAM);
    EXPECT_EQ(audio().position(g().sfx_player), 0.0);
    EXPECT_TRUE(audio().is_playing(g().sfx_player));

    const struct {
        const char* text;
        const char* voice;
    } voices[] = {{"Bulls' Eye", "assets/audio/praise/en_bullseye.ogg"},
                  {"Touchez", "assets/audio/praise/en_touchez.ogg"},
                  {"帅", "assets/audio/praise/zh_shuai.ogg"},
                  {"帥", "assets/audio/praise/zh_shuai.ogg"},
                  {"厲害", "assets/audio/praise/zh_lihai.ogg"},
                  {"夯", "assets/audio/praise/zh_hang.ogg"}};
    for (const auto& v : voices) {
        g()._play_praise_voice(v.text);
        EXPECT_EQ(audio().stream(g().voice_player), v.voice) << v.text;
        EXPECT_TRUE(audio().is_playing(g().voice_player)) << v.text;
    }
    // A text without a voice leaves the last one speaking.
    audio().clear_events();
    for (const char* text : {"bulls' eye", "Perfect!", "", "+1"}) g()._play_praise_voice(text);
    EXPECT_TRUE(events_of(g().voice_player).empty());
}

TEST_F(PlayerTest, WarmUpStartsAndStopsUnderSilenceThenRestoresTheGain) {
    g().settings_volume = 0.5;
    g()._apply_audio_settings();
    const double base = g()._settings_base_db();
    audio().clear_events();
    g()._warm_up_audio();
    const PlayerId voice = g().voice_player, sfx = g().sfx_player;
    std::vector<std::string> seen;
    for (const AudioEvent& e : audio().events()) {
        if (e.player != voice && e.player != sfx) continue;
        seen.push_back((e.player == voice ? "voice " : "sfx ") + e.name +
                       (e.name == "gain" ? " " + std::to_string(int(std::lround(e.value))) : ""));
    }
    const std::string b = std::to_string(int(std::lround(base)));
    EXPECT_EQ(seen, (std::vector<std::string>{"voice set_stream", "voice gain -80", "voice play", "voice stop",
                                              "voice gain " + b, "sfx set_stream", "sfx gain -80", "sfx play",
                                              "sfx stop", "sfx gain " + b}));
    EXPECT_EQ(audio().stream(voice), "assets/audio/praise/en_bullseye.ogg");  // the language in use's
    EXPECT_EQ(audio().stream(sfx), SFX_GLASS_SHATTER_STREAM);
    EXPECT_FALSE(audio().is_playing(voice));
    EXPECT_FALSE(audio().is_playing(sfx));
}

// The praise voices decoded ahead are the language in use's, from start-up;
// choosing another language decodes its own before any praise can come.
TEST_F(PlayerTest, OnlyTheLanguageInUseHasItsPraiseVoicesDecodedAhead) {
    auto preloaded_voices = [&] {
        std::set<std::string> voices;
        for (const AudioEvent& e : audio().events())
            if (e.name == "preload" && e.text.starts_with("assets/audio/praise/")) voices.insert(e.text);
        return voices;
    };
    const std::set<std::string> english = {
        "assets/audio/praise/en_bullseye.ogg", "assets/audio/praise/en_niceshot.ogg",
        "assets/audio/praise/en_incredible.ogg", "assets/audio/praise/en_touchez.ogg",
        "assets/audio/praise/en_perfect.ogg"};
    EXPECT_EQ(preloaded_voices(), english);  // a fresh start speaks English
    const struct {
        const char* code;
        std::set<std::string> voices;
    } cases[] = {
        {"zh",
         {"assets/audio/praise/zh_hang.ogg", "assets/audio/praise/zh_piaoliang.ogg", "assets/audio/praise/zh_shuai.ogg",
          "assets/audio/praise/zh_niu.ogg", "assets/audio/praise/zh_lihai.ogg"}},
        {"zh_hant",
         {"assets/audio/praise/zh_hang.ogg", "assets/audio/praise/zh_piaoliang.ogg", "assets/audio/praise/zh_shuai.ogg",
          "assets/audio/praise/zh_niu.ogg", "assets/audio/praise/zh_lihai.ogg"}},
        {"en", english},
    };
    for (const auto& c : cases) {
        audio().clear_events();
        g()._choose_language(c.code);
        EXPECT_EQ(preloaded_voices(), c.voices) << c.code;
        // Every word the language can praise with is among them.
        for (int i = 0; i < 40; ++i) {
            audio().clear_events();
            const std::string word = g()._random_perfect_praise_text();
            g()._play_praise_voice(word);
            EXPECT_TRUE(c.voices.count(audio().stream(g().voice_player))) << c.code << " " << word;
        }
    }
}

TEST_F(PlayerTest, PlayersThatDoNotExistYetAreLeftAlone) {
    // Operations before start-up made the players do nothing and do not fail.
    HeadlessPlatform bare(540, 960, runner->data_dir());
    Main m(bare);
    m._apply_audio_settings();
    m._play_bgm(MENU_BGM_STREAM);
    m._play_sfx(SFX_ANTIMATTER_STREAM);
    m._play_praise_voice("Perfect");
    m._start_victory_music();
    m._start_meow_loop();
    m._update_missile_flight_audio();
    m._update_charging_audio();
    m._play_ui_click_sound();
    m._play_collision_sound(1.0);
    m._play_wall_bounce_sound(1.0);
    m._play_coin_chime(1);
    m._warm_up_audio();
    EXPECT_TRUE(bare.headless_audio().events().empty());
    EXPECT_EQ(m.current_bgm, "");
}

}  // namespace
}  // namespace kw
