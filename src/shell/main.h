// SPDX-License-Identifier: MIT
// The game object: every piece of game state, for the life of the process.
//
// The platform calls five entry points (startup, update, handle_input, draw,
// resized). Everything else is an operation over this one state, defined in
// the folder of its subsystem (shell/, sim/, launcher/, render/, ui/, ...).
// Fields and operations are public on purpose: tests and the probe read and
// set them directly, exactly as the rules name them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/lru_map.h"
#include "platform/platform.h"
#include "render/layout_constants.h"
#include "launcher/launcher_constants.h"
#include "powerups/powerup_constants.h"
#include "render/particles.h"
#include "shell/levels.h"
#include "shell/progress_writer.h"
#include "sim/colors.h"
#include "sim/events.h"
#include "sim/game_ball.h"
#include "sim/sim_constants.h"
#include "ui/dialog_constants.h"
#include "ui/dialog_layout.h"

namespace kw {

inline constexpr const char* SAVE_PATH = "kwirlo_progress.cfg";

// The pictures a level's frame keeps (render/draw_backdrop.cpp).
enum LevelLayer : int {
    UNDER_THE_TUBES_LAYER = 1,  // menu picture, back button, arena background
    WHOLE_BACKDROP_LAYER = 2,   // ... and the tubes, the frame and the HUD
    POWERUP_BAR_LAYER = 3,      // ... and the power-up bar over them
    // What the whole picture shows under the tubes where a wall's flashes
    // reach, kept alone for them (the part under the tubes is otherwise
    // kept whole only when a frame cannot be drawn from the whole picture).
    UNDER_LEFT_TUBES_LAYER = 4,
    UNDER_RIGHT_TUBES_LAYER = 5,
    UNDER_BACK_BUTTON_LAYER = 6,  // the same, where a pressed back button is drawn again
};

// A labelled on-screen button of a menu or panel.
struct ScreenButton {
    std::string id;
    Rect rect;
};

// A piece of a line of text; numbers are drawn in the stat colour.
struct TextSegment {
    std::string text;
    bool is_number = false;
};

// One slot of the power-up bar.
struct PowerupSlot {
    std::string id;
    Rect rect;
};

// What a power-up slot shows now: its effect tint, title, price and whether
// it is active, with the footer it reads while active.
struct PowerupSlotLook {
    Color tint;
    std::string title;
    int price = 0;
    bool active = false;
    std::string active_footer;
};

class Main : public Game {
public:
    explicit Main(Platform& platform);
    ~Main() override;
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // ---- The five platform calls --------------------------------------
    void startup() override;
    void update(double delta) override;
    void handle_input(const InputEvent& event) override;
    void draw() override;
    void resized() override;
    // Window manners: another window took the focus (or the window was
    // minimised, or the page hidden); the bars beside the viewport.
    void focus_changed(bool focused) override;
    void draw_backdrop(const Rect& area) override;
    void draw_over_dimmed_backdrop(const Rect& area) override;
    // The pictures of the start menu's first frame that take long to
    // decode, for a platform that can decode them while its window opens.
    static std::vector<std::string> start_menu_slow_images();
    // The pictures only a level draws: they rest while the menus show and
    // are decoded ahead as the level select opens.
    static std::vector<std::string> level_only_images();
    // The pictures only the menus draw: they rest in a level and are decoded
    // ahead when the way back to the start menu begins.
    static std::vector<std::string> menu_only_images();
    // The pictures a level draws only after a delay that announces them (the
    // complete panel's): they rest until then, and are decoded ahead when it
    // begins.
    static std::vector<std::string> level_later_images();
    // The pictures a level paints only into its kept picture under the
    // tubes (the menu's background, frozen, and the arena's): they rest
    // once that picture holds them, and are decoded ahead of anything that
    // paints it, or the start menu, again.
    static std::vector<std::string> under_the_tubes_images();
    // The largest pictures, each drawn by one of the two screens all along
    // (the start menu's background, the level's frame console): where they
    // would be decoded again by the frame that needs them (the page, which
    // has no threads), they never rest.
    static std::vector<std::string> screen_backdrop_images();
    // The start menu and a level both open with the backdrop colour.
    bool draw_covers_viewport() const override { return true; }
    // Music files may land after the game started (the browser fetches them
    // behind the first frame): the current screen's theme starts then.
    void music_arrived();
    // The browser fetches the files of the levels and of the settings panel
    // behind the first frame too: until they have landed, a press that needs
    // them waits (the menu says it is loading) and is answered when they come.
    void late_files_coming();
    void late_files_arrived();
    // Nothing this run saves will be kept: there is no storage, or (in a
    // browser) another tab of the game is the one that writes. Said on the
    // start menu for as long as it holds, and once at the first save moment.
    enum class ProgressLoss { NoStorage, OtherTab };
    void progress_not_kept(ProgressLoss why);

    Platform& platform;

    // ---- Screen mode --------------------------------------------------
    bool menu_active = true;
    bool settings_active = false;
    bool level_select_active = false;

    // ---- Shell --------------------------------------------------------
    bool game_paused = false;
    double back_menu_delay_timer = 0.0;

    // ---- Level dialogs ------------------------------------------------
    bool level_intro_active = false;
    std::string level_intro_title;
    std::vector<std::string> level_intro_lines;
    Rect level_intro_dialog_rect;
    Rect level_intro_ok_rect;
    Rect level_failed_dialog_rect;
    Rect level_failed_ok_rect;
    bool trial_end_active = false;
    Rect trial_end_dialog_rect;
    Rect trial_end_ok_rect;

    // ---- Level progress -----------------------------------------------
    int current_level = 1;
    int highest_level = 1;
    int shots_used = 0;
    int shot_limit = 0;
    int extra_shot_purchases = 0;

    // ---- Level outcome ------------------------------------------------
    bool level_complete = false;
    bool level_complete_pending = false;
    double level_complete_delay_timer = 0.0;
    bool level_failed = false;
    int level_perfect_hits = 0;
    int last_level_reward = 0;
    int last_level_base_reward = 0;
    int last_level_perfect_bonus = 0;
    int last_level_remaining_shots = 0;
    int last_level_shot_bonus = 0;
    int last_level_coin_start = 0;

    // ---- Tutorial -----------------------------------------------------
    int tutorial_step = 0;
    std::vector<std::string> tutorial_colors_fired;
    std::map<std::string, bool> shots_fired{{"red", false}, {"yellow", false}, {"blue", false}};

    // ---- Drag ---------------------------------------------------------
    bool drag_active = false;
    std::string drag_color;
    Vec2 drag_position;
    Vec2 drag_raw_position;
    bool drag_mix_locked = false;
    std::string drag_mix_first_color;
    std::string drag_mix_result_color;

    // ---- Arena objects ------------------------------------------------
    std::vector<GameBall> balls;
    std::vector<BurstParticle> particles;
    std::vector<FloatingText> floating_texts;
    // What happened since the last reaction, oldest first.
    std::vector<GameEvent> frame_events;

    // ---- Random source ------------------------------------------------
    std::mt19937_64 rng;

    // ---- Black hole ---------------------------------------------------
    bool black_hole_enabled = false;
    bool black_hole_active = false;
    Vec2 black_hole_position;
    double black_hole_timer = 0.0;
    double black_hole_respawn_cooldown = 0.0;

    // ---- Coins and armed power-ups ------------------------------------
    int coin_count = 0;
    std::string armed_special_kind;
    bool furball_shot_armed = false;
    bool aimer_armed = false;
    int aimer_charges = 0;
    double target_freeze_timer = 0.0;
    std::vector<PendingColorBomb> pending_color_bombs;  // in purchase order

    // ---- Power-up bar -------------------------------------------------
    std::vector<PowerupSlot> powerup_slots;
    Rect powerup_bar_rect;
    double powerup_scroll_offset = 0.0;
    double powerup_scroll_max = 0.0;
    bool powerup_touch_active = false;
    Vec2 powerup_touch_start_position;
    double powerup_touch_start_offset = 0.0;
    std::string powerup_touch_candidate_id;
    bool powerup_touch_dragging = false;
    bool powerup_touch_blocked = false;

    // ---- Power-up slot effects ----------------------------------------
    std::map<std::string, double> powerup_ripple;
    std::map<std::string, double> powerup_press_zoom;

    // ---- Power-up dialogs and presses ---------------------------------
    bool powerup_confirm_active = false;
    std::string powerup_confirm_id;
    Rect powerup_confirm_dialog_rect;
    Rect powerup_confirm_ok_rect;
    bool powerup_help_active = false;
    std::string powerup_help_id;
    std::string powerup_help_title;
    std::vector<std::string> powerup_help_lines;
    std::string powerup_help_pending_id;
    std::map<std::string, bool> powerup_help_seen{{"freeze", false},  {"bomb", false},
                                                  {"crystal", false}, {"antimatter", false},
                                                  {"missile", false}, {"aimer", false},
                                                  {"furball", false}};
    Rect powerup_help_dialog_rect;
    Rect powerup_help_ok_rect;
    Rect powerup_help_cancel_rect;
    std::string last_powerup_press_id;
    double last_powerup_press_time = -999.0;
    Vec2 last_powerup_press_position;

    // ---- Level-complete panel -----------------------------------------
    double level_complete_anim_time = 0.0;
    double level_complete_last_coin_chime_time = -999.0;
    int level_complete_last_displayed_coin_reward = 0;
    Rect level_complete_panel_rect;

    // ---- Menus and settings -------------------------------------------
    std::vector<ScreenButton> start_menu_buttons;
    std::vector<ScreenButton> level_select_buttons;
    std::vector<ScreenButton> settings_buttons;
    Rect settings_panel_rect;
    double menu_anim_time = 0.0;
    double menu_since_drawn = 0.0;  // menu time since the menu last asked to be drawn
    std::string settings_language = "en";
    double settings_volume = 1.0;
    bool settings_fullscreen = false;  // the window covers the screen; F11 or Alt+Enter
    // A choice made when the program was started (a command-line option),
    // over the remembered one; start-up applies and remembers it.
    std::optional<bool> startup_fullscreen;

    // ---- Prompt and HUD -----------------------------------------------
    double invalid_prompt_timer = 0.0;
    std::string invalid_prompt_text;
    bool prompt_at_launcher = false;
    std::string prompt_text;     // what the prompt line shows now, "" for none
    Rect back_button_rect;
    Rect pause_button_rect;

    // ---- Layout -------------------------------------------------------
    Rect arena;
    Rect launcher_panel;
    double button_radius = 36.0;
    double wall_tube_inset = 0.0;
    double fc_scale = 1.0;
    Rect fc_top_rect;
    Rect fc_mid_rect;
    Rect fc_bottom_rect;
    double layout_scale = 1.0;  // s: min(W / 540, H / 960)
    FontRef pixel_font;
    FontRef pixel_font_bold;
    TextureRef glow_texture;  // made at start-up, kept for good
    // The fitted text of the dialogs lately shown, by text and place: a
    // dialog's lines are measured when it first shows, not every frame.
    mutable LruMap<std::string, DialogTextFit> dialog_fit_cache{32};

    // ---- Effect timers ------------------------------------------------
    double effects_anim_time = 0.0;
    std::map<std::pair<std::string, int>, double> wall_flash_timers;  // (side, segment)
    std::map<std::string, double> cap_flip_timers;
    std::map<std::string, double> cap_openness{{"red", 0.0}, {"yellow", 0.0}, {"blue", 0.0}};
    std::map<std::string, double> ui_press_flash;

    // ---- Audio --------------------------------------------------------
    PlayerId audio_player = 0;
    PlayerId collision_audio_player = 0;
    PlayerId music_player = 0;
    PlayerId voice_player = 0;
    PlayerId sfx_player = 0;
    PlayerId freeze_sfx_player = 0;
    PlayerId meow_player = 0;
    PlayerId charging_player = 0;
    PlayerId missile_flight_player = 0;
    PlayerId victory_player = 0;
    std::string current_bgm;
    double victory_fade_timer = 0.0;
    double collision_sound_timer = 0.0;
    double wall_sound_timer = 0.0;
    // The probe's record of what sounded: names of synthesised effects that
    // pushed frames and asset paths of files started, in order. Off in the
    // game, where nobody reads it.
    bool sound_log_enabled = false;
    std::vector<std::string> sound_log;

    // ---- Frame timing -------------------------------------------------
    std::int64_t jank_prev_frame_usec = -1;
    std::int64_t jank_process_usec = 0;
    std::int64_t jank_draw_usec = 0;
    std::int64_t jank_frame_start_usec = -1;  // start of this frame's update

    // ---- Warm-up ------------------------------------------------------
    bool effects_warmed = false;
    // The faint line of every praise glyph: it lives its fraction of a
    // second in every in-level frame, dialogs and pause included, unlike the
    // floating texts, which a dialog holds still. The first level's intro
    // would otherwise keep it over the dimmed screen for as long as the
    // player reads, where even 2 % of white shows as a ghost strip.
    int warm_up_text_label = 0;
    double warm_up_text_timer = 0.0;
    TextElement warm_up_text;

    // ==== Operations ===================================================
    // Random draws: uniform reals in a closed range, whole numbers inclusive.
    double _randf_range(double lo, double hi);
    int _randi_range(int lo, int hi);

    // Events and the reactions to them (shell/reactions.cpp)
    void _record(GameEvent event) { frame_events.push_back(std::move(event)); }
    void _react_to_events();
    void _react(const GameEvent& event);

    // Shell (shell/)
    void _update_frame(double delta);
    void _route_input(const InputEvent& event);
    bool _handle_back_button_press(Vec2 position);
    void _return_to_start_menu();
    static bool _is_primary_press(const InputEvent& event);
    static Vec2 _primary_press_position(const InputEvent& event);
    static std::string _keyboard_color(const InputEvent& event);
    // The O, G and P keys: the pair whose drag-to-mix they stand for, first
    // button then partner; empty for any other key.
    static std::pair<std::string, std::string> _keyboard_mix_pair(const InputEvent& event);
    void _launch_keyboard_mix(const std::string& first_color, const std::string& partner_color);
    double _now_seconds() const;
    void _show_start_menu();
    void _frame_gap_diagnostic();
    void _press_pause_button();  // what a press on the pause button does

    // Window manners (shell/manners.cpp)
    bool _in_live_play() const;  // a level shows and nothing holds it (paused or not)
    bool _handle_window_key(const InputEvent& event);  // true when taken
    void _handle_escape();
    // Return, Enter and Space press the open dialog's single button or its
    // OK; Escape its CANCEL where it has one. True when a dialog took the key.
    bool _handle_dialog_key(const InputEvent& event);     // ui/dialogs.cpp
    bool _press_dialog_cancel();                          // ui/dialogs.cpp
    void _set_fullscreen(bool on);  // asks the platform, remembers what it did
    void _apply_startup_fullscreen();
    // Every on-screen button a press would hit now, in viewport coordinates.
    std::vector<ScreenButton> _ui_buttons();  // ui/ui_buttons.cpp

    // Level catalogue and start (shell/levels.cpp)
    void _start_level();
    int _next_level_number() const;  // after the last, the first
    void _start_next_level();
    static int _base_shot_limit_for_level(int level);
    int _shots_remaining() const;
    bool _level_has_wall_recolor() const;
    bool _level_has_target_hp() const;
    bool _level_has_black_holes() const;
    bool _level_has_target_merging() const;
    bool _level_has_color_mixing() const;
    void _spawn_level_targets();
    void _spawn_grid_targets(int count, double top_frac, double span_frac, double jitter_x,
                             double jitter_y, const std::vector<std::string>& colors);
    void _spawn_color_mix_targets(int count);
    static std::vector<std::string> _color_mix_target_sequence_for_level(int level);
    void _spawn_tutorial_targets();
    void _spawn_target_ball(const std::string& color_name, Vec2 position, int index);
    int _initial_target_hp(int index) const;
    int _remaining_target_count() const;

    // Progress file (shell/progress.cpp). A save moment takes a snapshot of
    // the values; the end of the frame hands the newest one to the writer,
    // so a frame writes at most once and never waits for the disk.
    void _load_progress();
    void _save_progress(int level);
    void _commit_progress();
    // Everything saved so far is on disk when this returns (quit, tests, the probe).
    void flush_progress();
    void _notice_progress_not_saved();
    void _keep_rejected_progress();
    std::optional<IniData> progress_snapshot;
    std::unique_ptr<ProgressWriter> progress_writer;
    double progress_notice_time = -999.0;         // when "Progress not saved" was last shown
    double settings_notice_until = -999.0;        // the settings panel shows its notice until then
    std::string settings_notice_text;
    // Shown on the start menu for a while after start-up (English, translated
    // as drawn): the progress file could not be read and a copy was kept.
    std::string start_menu_notice;
    double start_menu_notice_until = -999.0;
    std::string progress_loss_text;               // English; set while nothing saved is kept
    bool progress_loss_told_at_save = false;      // the first save moment has said it
    bool progress_loss_prompt_due = false;        // ... and the prompt line says it in live play
    // The line under the start menu's buttons, in the current language;
    // empty for none.
    std::string _menu_notice() const;
    bool late_files_pending = false;
    std::optional<Vec2> press_waiting_for_files;  // a menu press held until the files land
    bool _wait_for_late_files(Vec2 position);
    void _route_menu_press(Vec2 position);
    void _show_progress_loss_prompt();

    // Colour classes and mixing (sim/colors.cpp)
    static std::string _mixed_color_for_pair(const std::string& first, const std::string& second);

    // Ball model, motion and walls (sim/)
    void _step_balls(double delta);
    void _keep_ball_speed(GameBall& ball);
    static bool _ball_speed_decays(const GameBall& ball);
    void _resolve_wall_collision(GameBall& ball);
    void _clamp_ball_inside_arena(GameBall& ball) const;
    std::string _wall_color_for_side_y(const std::array<std::string_view, 3>& colors, double y) const;
    void _recolor_ball_from_wall(GameBall& ball, const std::string& color_name);
    void _charge_target_from_wall(GameBall& ball, const std::string& color_name);
    static void _step_wall_recolor_cooldown(GameBall& ball, double delta);

    // Layout and frame console (render/)
    void _update_layout();
    void _layout_back_button();
    Vec2 _launcher_button_center(const std::string& color_name) const;
    Rect _cap_screen_rect(int color_index) const;
    void _flash_wall_tube(const std::string& side, double y);
    void _step_wall_flashes(double delta);
    void _step_cap_flips(double delta);
    void _flip_cap(const std::string& color_name);
    bool _launcher_ball_pulled(const std::string& color_name) const;
    void _register_ui_press(const std::string& id, bool click_sound = true);
    void _step_ui_press_flash(double delta);
    void _pace_menu_redraw(double delta);
    Rect _ui_press_rect(const std::string& id, const Rect& rect) const;

    // Arena drawing and shared drawing services (render/draw_arena.cpp)
    void _draw_arena_background() const;
    Rect _wall_tube_rect(bool left, int segment) const;
    void _draw_wall_tubes(bool with_flashes) const;
    Rect _wall_flash_bounds(const Rect& tube) const;  // all a flash of the tube draws
    void _draw_frame_console() const;
    void _draw_pipe_caps() const;
    void _draw_pipe_cap(const std::string& color_name) const;
    bool _any_pipe_cap_open() const;
    void _draw_wall_flash(const Rect& tube, const std::string& color_name, double timer) const;
    void _make_glow_texture();  // at start-up: drawing never makes anything
    TextureRef _glow_texture() const;
    void _draw_glow(const Rect& rect, Color color) const;
    static const StyleBox& _powerup_tag_style_box();
    static const StyleBox& _cap_mouth_style_box();
    FontRef _make_pixel_font_bold() const;

    // Ball drawing (render/draw_balls.cpp)
    TextureRef _ball_texture(const std::string& key) const;
    void _draw_textured_orb(const TextureRef& texture, Vec2 center, double radius, double rotation,
                            Color tint = {}) const;
    void _draw_metal_orb_halo(Vec2 center, double radius, Color color) const;
    void _draw_metal_orb_fx(Vec2 center, double radius) const;
    void _draw_glass_orb_fx(Vec2 center, double radius) const;
    void _draw_furball_body(Vec2 center, double radius, double rotation) const;
    void _draw_merged_target_spikes(const GameBall& ball) const;
    void _draw_furball(const GameBall& ball) const;
    void _draw_crystal_ball(const GameBall& ball) const;
    void _draw_antimatter_ball(const GameBall& ball) const;
    void _draw_missile_ball(const GameBall& ball) const;
    void _draw_target_hp(const GameBall& ball) const;

    // Launcher drawing (render/draw_launcher.cpp)
    Vec2 _launcher_spawn_point(const std::string& color_name) const;
    void _draw_launcher_button(const std::string& color_name) const;
    void _draw_launcher_band(const std::string& color_name, Vec2 pull, double tension) const;
    void _draw_band_strap(Vec2 anchor, Vec2 pull, double width, Color accent, double alpha) const;
    void _draw_charge_ripples(Vec2 center, double base_radius, Color color) const;
    void _draw_mix_connection_dots() const;
    void _draw_locked_mix_launch() const;
    void _draw_mix_aim_guide(const std::string& anchor_color, Vec2 pull, Color mix_color) const;
    void _draw_aimer_guide(const std::string& color_name, Vec2 pull) const;

    // HUD pieces (ui/hud.cpp)
    double _segments_width(const FontRef& font, const std::vector<TextSegment>& segments, int size) const;
    void _draw_text_segments(const FontRef& font, Vec2 baseline_start, const std::vector<TextSegment>& segments,
                             int size) const;
    void _draw_coin_icon(Vec2 center, double radius, double opacity) const;
    Rect _prompt_tag_rect(int& font_size) const;           // the tag and its font size for the current prompt
    int _coin_plaque_font_size(const std::string& text) const;
    int _stats_font_size(double& content_width) const;     // font size of the stats line, and its width

    // Launcher: pull and release (launcher/launcher.cpp)
    Vec2 _button_center(const std::string& color_name) const;
    std::string _button_color_at(Vec2 position) const;
    bool _can_begin_color_drag(const std::string& color_name);
    void _begin_drag(Vec2 position);
    void _update_drag(Vec2 position);
    void _release_drag(Vec2 position);
    void _clear_drag();
    Vec2 _drag_preview_position(Vec2 position) const;
    Vec2 _clamped_pull_position(Vec2 position) const;
    Vec2 _clamped_pull_position_for_color(Vec2 position, const std::string& color_name) const;
    double _max_pull() const;
    double _pull_tension() const;
    double _launch_tension() const;
    Vec2 _launch_direction() const;
    Vec2 _launch_direction_for_color(const std::string& color_name, Vec2 position) const;
    static double _launch_speed_for_tension(double tension);
    void _spawn_launcher_ball(const std::string& color_name, double speed, Vec2 direction, bool full_charge);
    std::string _weak_launch_prompt() const;
    std::string _launch_instruction(const std::string& color_name) const;
    // Drag-to-mix (launcher/mix.cpp)
    void _refresh_drag_mix_target();
    bool _drag_gesture_is_horizontal() const;
    std::string _drag_mix_target_at(Vec2 position) const;
    void _launch_drag_mixed_color(const std::string& partner_color, const std::string& mixed_color, double tension,
                                  Vec2 direction);
    bool _validate_mixed_launch(const std::string& mixed_color);
    void _spawn_direct_mixed_launcher_ball(const std::string& partner_color, const std::string& mixed_color,
                                           const std::string& special_kind, double speed, Vec2 direction);
    static bool _is_mixed_launch_special(const std::string& kind);
    void _launch_armed_special(const std::string& color_name, double tension, Vec2 direction);

    // Power-up catalogue and purchase flow (powerups/catalogue.cpp)
    bool _handle_powerup_tap(const std::string& powerup_id, Vec2 position);  // always true: consumed
    bool _is_powerup_input_locked() const;
    bool _powerup_needs_confirm(const std::string& powerup_id) const;
    bool _powerup_help_unread(const std::string& powerup_id) const;  // its tap opens the help first
    static int _powerup_cost_for_id(const std::string& powerup_id);
    static std::string _powerup_help_id_for_powerup(const std::string& powerup_id);
    void _show_powerup_help(const std::string& help_id, const std::string& pending_id);
    void _clear_powerup_help();
    void _show_powerup_confirm(const std::string& powerup_id);
    void _clear_powerup_confirm();
    void _activate_powerup_by_id(const std::string& powerup_id);
    void _activate_or_buy_aimer();
    void _activate_or_buy_freeze();
    void _activate_or_buy_color_bomb(const std::string& color_name);
    void _activate_or_buy_crystal_ball();
    void _activate_or_buy_antimatter_ball();
    void _activate_or_buy_missile();
    void _activate_or_buy_furball();
    bool _pay_powerup_cost(int price);
    void _arm_paid_special(const std::string& kind, int price);
    void _cancel_armed_special();
    void _trigger_powerup_flash(const std::string& powerup_id);
    bool _is_duplicate_powerup_press(const std::string& powerup_id, Vec2 position) const;
    void _remember_powerup_press(const std::string& powerup_id, Vec2 position);

    // Power-up effects (powerups/effects.cpp); _launch_armed_special above too
    void _use_freeze();
    void _step_pending_bombs(double delta);
    void _use_color_bomb(const std::string& color_name);
    void _spawn_special_ball(const std::string& origin_color, const std::string& kind, double speed,
                             Vec2 direction);
    std::string _furball_status_text() const;

    // Launch rules and shot accounting (launcher/launch_rules.cpp)
    int _target_count_for_color(const std::string& color_name) const;
    int _launcher_count_for_color(const std::string& color_name) const;
    int _launcher_commitment_count_for_color(const std::string& color_name) const;
    int _allowed_launcher_count_for_color(const std::string& color_name) const;
    bool _validate_launch_color(const std::string& color_name);
    // The first two rules of every launch, plain, mixed or special: nothing
    // fires on a cleared board or with no shot left. True when refused.
    bool _launch_refused_by_board();
    void _launch_color(const std::string& color_name, double tension, Vec2 direction = {0.0, -1.0});
    void _record_shot();
    void _enforce_launcher_color_caps();
    void _refresh_tutorial_step();
    void _unlock_tutorial_retry(const std::string& color_name);

    // Pair pass, popping, damage, expiry (sim/collisions.cpp)
    void _resolve_ball_collisions();
    bool _can_pop_pair(const GameBall& a, const GameBall& b) const;
    void _resolve_launcher_target_hit(GameBall& a, GameBall& b, int index_a, int index_b, Vec2 contact,
                                      std::set<int>& removed);
    void _maybe_spawn_perfect(const GameBall& launcher, const GameBall& target, Vec2 contact);
    void _damage_target_ball(GameBall& target, Vec2 point);
    void _separate_surviving_launcher_from_target(GameBall& launcher, const GameBall& target);
    void _bounce_different_colors(GameBall& a, GameBall& b, Vec2 offset, double distance, double radius_sum);
    static int _launcher_collision_limit(const GameBall& ball);
    void _expire_spent_launcher_balls();
    static double _ball_collision_intensity(const GameBall& a, const GameBall& b);
    void _apply_restitution(GameBall& ball);
    // Cases of the pair pass owned by the merging, furball, spike and missile
    // rules; each returns true when it handled the pair.
    bool _try_merge_pair(int i, int j, std::set<int>& removed);
    bool _try_furball_pair(int i, int j, std::set<int>& removed);
    bool _try_spike_pair(int i, int j, std::set<int>& removed);
    bool _is_missile_pass_through(const GameBall& a, const GameBall& b) const;
    void _missile_impact(GameBall& missile, GameBall& target, int index_missile, int index_target,
                         Vec2 contact, std::set<int>& removed);
    void _crystal_absorb_impact(GameBall& crystal, int index, std::set<int>& removed);
    bool _furball_alive() const;

    // Merged targets and spikes (sim/merging.cpp)
    bool _can_merge_target_pair(const GameBall& a, const GameBall& b) const;
    void _merge_target_pair(GameBall& a, GameBall& b, int index_b, Vec2 contact, std::set<int>& removed);
    void _step_merged_target_spikes(double delta);
    void _resolve_spike_hit(GameBall& a, GameBall& b, int index_a, int index_b, Vec2 contact,
                            std::set<int>& removed);

    // Black hole (sim/black_hole.cpp)
    void _step_black_hole(double delta);
    void _spawn_black_hole();
    Vec2 _random_black_hole_position();
    Rect _black_hole_spawn_bounds() const;
    Vec2 _random_position_in_rect(const Rect& rect);
    double _black_hole_spawn_gap(Vec2 point) const;
    void _step_swallowed_balls(double delta);
    void _resolve_black_hole_collisions();
    void _destroy_black_hole(Vec2 impact_point);

    // Special balls (sim/shot_kinds.cpp)
    void _step_missile_tracking(GameBall& missile, double delta);
    const GameBall* _missile_target_for(const GameBall& missile) const;
    bool _furball_hits_target(const GameBall& a, const GameBall& b) const;
    void _resolve_furball_hit(GameBall& a, GameBall& b, int index_a, int index_b, std::set<int>& removed);
    void _step_furball_lifetimes(double delta);

    // Level outcome and rewards (shell/outcome.cpp)
    bool _has_active_launcher_balls() const;
    void _check_level_complete();
    void _finalize_level_complete();
    void _clear_remaining_launcher_balls();
    void _award_level_coins();
    void _check_level_failed();
    int _extra_shot_cost() const;
    void _handle_failed_level_press();

    // Prompt line (ui/prompt.cpp)
    void _pulse_prompt(const std::string& text);
    std::string _color_word(const std::string& color_name) const;
    std::string _special_word(const std::string& kind) const;

    // Draw pass layers, back to front (each draws only when its state asks)
    void _draw_menu_background() const;       // ui/menus.cpp
    // ui/menus.cpp: covering any area, as it breathes at the menu clock `clock`
    void _draw_menu_background_over(const Rect& area, double clock) const;
    // A bar too thin to read as part of the scene is drawn as the edge of
    // the game's frame instead: wood with a brass bead along the content.
    void _draw_thin_bar_edges(const Rect& area) const;  // ui/menus.cpp
    Rect _menu_background_rect(const Texture& tex, const Rect& area, double clock) const;  // ui/menus.cpp
    void _draw_start_menu() const;            // ui/menus.cpp
    // `with_press` off: as it looks unpressed, whatever the press flash.
    void _draw_back_button(bool with_press = true) const;  // ui/hud.cpp
    // Where the flashes of a wall's three tubes can reach, together.
    Rect _wall_flash_reach(bool left) const;
    void _draw_level_backdrop() const;        // render/draw_backdrop.cpp: back button to HUD
    void _draw_disco_lights() const;          // render/draw_balls.cpp
    bool _disco_lights_on() const;            // render/draw_balls.cpp
    void _draw_top_hud() const;               // ui/hud.cpp
    LayerKey _top_hud_key() const;            // ui/hud.cpp: everything the HUD shows
    Rect _top_hud_bounds() const;             // ui/hud.cpp: all the HUD draws
    void _draw_black_hole() const;            // render/draw_balls.cpp
    // Between the tubes' inner faces, the arena top and its visible floor:
    // where what lives in the arena may show.
    Rect _arena_interior() const;             // render/draw_balls.cpp
    void _draw_balls() const;                 // render/draw_balls.cpp
    void _draw_missile_locks() const;         // render/draw_balls.cpp
    void _draw_particles() const;             // render/effects.cpp
    void _draw_particle(Canvas& canvas, const TextureRef& glow, const BurstParticle& p) const;
    void _draw_launcher() const;              // render/draw_launcher.cpp
    void _draw_powerup_bar() const;           // powerups/powerup_bar.cpp
    void _draw_powerup_bar_now() const;       // powerups/powerup_bar_draw.cpp: step by step
    // Everything the bar shows, or nothing when some of it moves.
    std::optional<LayerKey> _still_powerup_bar_key() const;
    void _draw_launcher_bands() const;        // render/draw_launcher.cpp
    void _draw_prompt_tag() const;            // ui/hud.cpp
    void _draw_pause_overlay() const;         // ui/hud.cpp
    void _draw_pause_button() const;          // ui/hud.cpp
    void _draw_level_complete_panel() const;  // ui/complete_panel.cpp
    void _draw_trial_end_dialog() const;      // ui/dialogs.cpp
    void _draw_level_intro_dialog() const;    // ui/dialogs.cpp
    void _draw_powerup_help_dialog() const;   // ui/dialogs.cpp
    void _draw_powerup_confirm_dialog() const;// ui/dialogs.cpp
    void _draw_level_failed_dialog() const;   // ui/dialogs.cpp

    // Input holders of the routing (each returns nothing: its holder takes the event)
    void _handle_start_menu_press(Vec2 position);     // ui/menus.cpp
    void _handle_level_select_press(Vec2 position);   // ui/menus.cpp
    void _handle_settings_press(Vec2 position);       // ui/menus.cpp
    void _choose_language(const std::string& code);  // ui/menus.cpp: a language button's action
    void _handle_powerup_confirm_press(Vec2 position);// powerups/
    void _handle_powerup_help_press(Vec2 position);   // powerups/
    void _handle_level_intro_press(Vec2 position);    // ui/dialogs.cpp
    void _handle_trial_end_press(Vec2 position);      // ui/dialogs.cpp
    bool _handle_powerup_input(const InputEvent& event);  // powerups/: true when taken

    // Dialogs and the level-complete panel
    void _layout_level_failed_dialog();  // ui/dialogs.cpp
    void _show_trial_end_dialog();       // ui/dialogs.cpp
    // In-level dialogs (ui/dialogs.cpp)
    struct DialogText {
        std::string title;
        std::vector<std::string> lines;
        std::string button;  // empty: the translation of "OK"
    };
    static std::optional<DialogText> _level_intro_for_level(int level);
    static std::optional<DialogText> _powerup_help_for_id(const std::string& help_id);
    void _start_level_intro_if_needed();
    // The dialogs' panel (the intro, help, confirm and failed dialogs'
    // picture) rests in a level between them: decoded ahead when a power-up
    // is touched or the last shot flies, let go once none can open.
    static std::vector<std::string> dialog_panel_images();
    bool _dialog_panel_may_show() const;
    void _rest_dialog_panel_between_dialogs();
    void _decode_dialog_panel_soon();
    bool dialog_panel_out = false;  // decoded, or coming, since it last rested
    bool dialog_panel_for_next_level = false;  // won, and the next level opens with its intro
    void _clear_level_intro();
    void _clear_trial_end_dialog();
    DialogText _level_failed_dialog_text() const;  // the form for the coins and price of now
    DialogText _powerup_confirm_dialog_text() const;
    DialogText _trial_end_dialog_text() const;
    void _layout_level_intro_dialog();
    void _layout_powerup_help_dialog();
    void _layout_powerup_confirm_dialog();
    void _layout_trial_end_dialog();
    // The one dialog form: dimmed screen, panel, title, wrapped lines, button.
    // An empty button text shows the translation of "OK".
    void _draw_info_dialog(const Rect& panel, const Rect& button, const std::string& title,
                           const std::vector<std::string>& lines, const std::string& press_id,
                           const std::string& button_text = {},
                           const std::string& panel_texture = TUTORIAL_PANEL_TEXTURE,
                           double inner_left = TUTORIAL_INNER_X0, double inner_right = TUTORIAL_INNER_X1,
                           double inner_top = TUTORIAL_INNER_Y0) const;
    void _draw_confirm_button(const Rect& rect, const std::string& text) const;
    Rect _confirm_button_capsule(const Rect& rect) const;  // the picture fitted into the rectangle
    int _confirm_button_text_size(const Rect& capsule, const std::string& text) const;
    // Sizes and display lines of a dialog's text, as the form draws them.
    DialogTextFit _fit_info_dialog_text(const Rect& panel, const Rect& button, const std::string& title,
                                        const std::vector<std::string>& lines, double inner_left,
                                        double inner_right, double inner_top) const;
    // The display lines of the dialog painted on top (a later dialog of the
    // draw pass over an earlier one), as the form fits them; none when no
    // dialog is open.
    std::vector<std::string> _open_dialog_lines();
    // What the confirm dialog shows of a power-up (ui/dialog_powerup_text.cpp).
    std::string _bomb_slot_title(const std::string& color_name) const;
    std::string _powerup_confirm_title() const;  // of the open dialog
    std::string _powerup_confirm_title(const std::string& powerup_id) const;
    // Level-complete panel (ui/complete_panel.cpp)
    void _start_level_complete_panel();
    void _clear_level_complete_panel();
    void _layout_level_complete_panel();
    void _step_level_complete_panel(double delta);
    int _animated_level_complete_count(int value, double start, double duration, bool eased) const;
    int _displayed_level_complete_perfect_hits() const;
    int _displayed_level_complete_remaining_shots() const;
    int _displayed_level_complete_coin_reward() const;
    int _displayed_level_complete_coin_total() const;  // the balance the HUD shows while the panel counts
    std::string _level_complete_action_text() const;
    void _draw_complete_reward_row(const Rect& inner, double baseline, int size, const std::string& label,
                                   const std::string& middle, const std::string& right, Color middle_color) const;
    void _draw_complete_panel_sparkles(const Rect& panel, double s) const;

    // Audio operations (audio/players.cpp): the ten players, their gains,
    // music, loops, one-shot samples and praise voices
    void _setup_audio();
    double _settings_base_db() const;
    void _apply_audio_settings();
    static std::string _level_bgm_stream(int level);
    void _play_bgm(const std::string& stream);
    void _play_sfx(const std::string& stream);
    void _preload_praise_voices();  // the language in use's, decoded ahead
    void _play_praise_voice(const std::string& praise_text);
    void _start_victory_music();        // the level is finalised as won
    void _fade_out_victory_music();     // a level starts: fade if still playing
    void _step_victory_fade(double delta);
    void _play_freeze_sound();
    void _stop_freeze_sound();
    void _start_meow_loop();
    void _stop_meow_loop();
    void _pause_meow_loop();
    void _resume_meow_loop();
    void _update_charging_audio();
    void _stop_charging_audio();
    void _update_missile_flight_audio();
    void _stop_missile_flight_audio();
    void _stop_level_loops();           // freeze, missile flight and meow at a level start
    void _warm_up_audio();              // part of the effects warm-up
    void _start_file_player(PlayerId player);
    void _log_sound(const std::string& name);
    // Synthesised effects (audio/sounds.cpp)
    void _play_ui_click_sound();
    void _play_wall_bounce_sound(double intensity);
    void _play_swallow_sound();
    void _play_warning_sound();
    void _play_powerup_press_sound();
    void _play_explosion_sound(const std::string& color_name);
    void _play_coin_chime(int step);
    void _play_collision_sound(double intensity);

    // Particles, floating texts and effects (render/effects.cpp)
    void _create_explosion(Vec2 point, const std::string& color_name);
    void _create_missile_explosion(Vec2 point, const std::string& color_name);
    void _create_crystal_shatter(Vec2 point, double radius);
    void _create_furball_final_burst(Vec2 point, double radius);
    void _create_full_charge_muzzle(Vec2 point, Vec2 direction, const std::string& color_name);
    void _emit_burst_trail(Vec2 position, Vec2 velocity, double radius, const std::string& color_name);
    void _emit_missile_trail(Vec2 position, Vec2 velocity, double radius);
    void _create_shot_expire_feedback(Vec2 point, const std::string& color_name);
    void _create_recolor_feedback(Vec2 point, const std::string& color_name);
    void _create_mix_feedback(Vec2 point, const std::string& color_name);
    void _create_merge_feedback(Vec2 point, const std::string& color_name);
    void _create_black_hole_feedback(Vec2 point, bool neutralized);
    void _spawn_perfect_text(Vec2 point, const std::string& color_name);
    void _spawn_hp_change_text(const std::string& text, Vec2 point, Color color);
    void _step_particles(double delta);
    void _step_floating_texts(double delta);
    void _clear_floating_texts();
    void _warm_up_effects();  // first level start only, and only with a display
    void _step_warm_up_text(double delta);
    void _clear_warm_up_text();

    // Power-up bar: layout, scrolling and touch (powerups/powerup_bar.cpp)
    static std::vector<std::string> _visible_color_bomb_order();
    static std::vector<std::string> _visible_powerup_slot_ids();
    void _layout_powerup_slots();
    static double _powerup_bar_height(int rows, double s);
    static double _powerup_bar_content_width(int slot_count, double s);
    double _powerup_scroll_drag_threshold() const;
    bool _powerup_bar_contains_position(Vec2 position);  // lays the bar out first if it has no size
    std::string _powerup_at(Vec2 position);
    bool _powerup_slot_is_visible(const Rect& square) const;
    Rect _powerup_slot_rect(const std::string& powerup_id) const;  // zero width when there is none
    bool _begin_powerup_touch(Vec2 position);
    bool _update_powerup_touch(Vec2 position);
    bool _release_powerup_touch(Vec2 position);
    void _clear_powerup_touch();
    bool _powerup_slot_held(const std::string& powerup_id) const;
    void _step_powerup_press_zoom(double delta);
    // Power-up bar drawing (powerups/powerup_bar_draw.cpp)
    void _draw_powerup_bar_track() const;
    void _draw_powerup_scroll_hints() const;
    // The footer and the charging look follow the slot's state (the two members below).
    void _draw_powerup_slot(const std::string& powerup_id, Color tint, const std::string& title, int price) const;
    void _draw_powerup_charging_aura(const Rect& card, Color tint) const;
    void _draw_powerup_charging_flames(const Rect& card, Color tint) const;
    void _draw_powerup_frozen_overlay(const Rect& card) const;
    void _draw_powerup_ripple(const Rect& card, Color tint, double remaining) const;
    std::string _powerup_slot_footer(int price, bool active, const std::string& active_text) const;
    PowerupSlotLook _powerup_slot_look(const std::string& powerup_id) const;
    std::string _powerup_slot_footer_text(const std::string& powerup_id) const;  // what the footer reads
    bool _powerup_slot_charging(const std::string& powerup_id) const;

    // Start menu, level select and settings (ui/menus.cpp)
    void _layout_start_menu_buttons();
    // The level's pictures that rest, decoded on threads for its first frame.
    void _decode_level_pictures_soon();
    // The way back to the start menu begins: its pictures come back decoded.
    void _decode_menu_pictures_soon();
    // At the end of a level's backdrop: the pictures under the tubes rest
    // once a frame has copied the kept picture rather than painted it.
    void _rest_pictures_under_the_tubes() const;
    // Lets the canvas rest `asset_paths`, but for the screens' backdrops
    // where the frames would decode them again.
    void _rest_images(std::vector<std::string> asset_paths) const;
    // Whether the under-the-tubes pictures may be held decoded (drawn in
    // this level since they last rested), and whether this frame painted
    // the kept picture that holds them.
    mutable bool under_the_tubes_pictures_out = false;
    mutable bool under_the_tubes_painted = false;
    void _layout_level_select();
    void _layout_settings_menu();
    void _draw_level_select() const;
    void _draw_settings_menu() const;
    void _draw_menu_star_twinkles() const;
    void _draw_capsule_button(const Rect& rect, const std::string& text, const std::string& image,
                              double sheen_phase = -1.0, Color tint = {}) const;
    void _draw_round_button(const Rect& rect, const std::string& text) const;
    void _draw_button_sheen(const Rect& capsule, double phase) const;
    int _settings_volume_percent() const;
    // The rectangle of the button with that id; not laid out when there is none.
    static Rect _button_rect(const std::vector<ScreenButton>& buttons, const std::string& id);

    // Text (ui/)
    std::string _t(const std::string& english) const;
    bool _is_zh_lang() const;
    // Points pixel_font and pixel_font_bold at the face of the current
    // language (ui/fonts.h); the faces measure alike, only marks move.
    void _follow_language_font();
    const std::vector<std::string>& _perfect_praise_texts() const;  // the language in use's
    std::string _random_perfect_praise_text();
    void _update_prompt();
};

}  // namespace kw
