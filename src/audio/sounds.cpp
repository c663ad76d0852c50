// SPDX-License-Identifier: MIT
// The eight synthesised effects: each computed sample by sample the moment
// it is asked for and pushed into one of the two generator queues. Pushing
// appends, so effects queue one after another rather than mix; the gates
// and room checks keep a burst of contacts from piling up a backlog.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/audio_constants.h"
#include "shell/main.h"

namespace kw {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double SAMPLE_RATE = double(AUDIO_MIX_RATE);

double clamp1(double x) { return std::clamp(x, -1.0, 1.0); }

// a · sin(2π f t) · e^(−k t) at t = n / 44,100 for n = 0, 1, 2, ...: a
// phasor turned by one frame's angle and shrunk by one frame's decay per
// call, so the contacts that sound most often cost no sine or exponential
// per sample. Over an effect's few thousand frames it drifts from the
// closed form by less than 1e-12.
struct DecayingSine {
    DecayingSine(double amplitude, double frequency, double decay_per_second)
        : turn_cos(std::cos(TWO_PI * frequency / SAMPLE_RATE)),
          turn_sin(std::sin(TWO_PI * frequency / SAMPLE_RATE)),
          shrink(std::exp(-decay_per_second / SAMPLE_RATE)),
          amp(amplitude) {}
    double next() {
        const double value = amp * im;
        const double r = re * turn_cos - im * turn_sin;
        im = re * turn_sin + im * turn_cos;
        re = r;
        amp *= shrink;
        return value;
    }
    double turn_cos, turn_sin, shrink, amp;
    double re = 1.0, im = 0.0;
};

// a · e^(−k t), frame by frame.
struct Decay {
    Decay(double amplitude, double decay_per_second) : shrink(std::exp(-decay_per_second / SAMPLE_RATE)), amp(amplitude) {}
    double next() {
        const double value = amp;
        amp *= shrink;
        return value;
    }
    double shrink, amp;
};

// Builds an effect of `frames` mono samples and pushes it to both channels.
// Frames the queue has no room for are dropped by the queue itself.
// Returns how many frames went in.
template <typename SampleAt>
int push_effect(Audio& audio, PlayerId queue, int frames, SampleAt&& sample_at) {
    if (queue <= 0 || frames <= 0) return 0;
    static thread_local std::vector<float> buffer;
    buffer.resize(std::size_t(frames) * 2);
    for (int n = 0; n < frames; ++n) {
        const float x = float(sample_at(n, double(n) / SAMPLE_RATE));
        buffer[2 * std::size_t(n)] = x;
        buffer[2 * std::size_t(n) + 1] = x;
    }
    return audio.push_frames(queue, buffer.data(), frames);
}

double explosion_base_frequency(const std::string& color_name) {
    if (color_name == "yellow") return 330.0;
    if (color_name == "blue") return 440.0;
    if (color_name == "orange") return 294.0;
    if (color_name == "green") return 392.0;
    if (color_name == "purple") return 494.0;
    return 220.0;  // red, and anything without a note of its own
}

}  // namespace

void Main::_play_ui_click_sound() {
    // Never skipped: when the queue is nearly full the click is cut short.
    const int pushed = push_effect(platform.audio(), audio_player, UI_CLICK_FRAMES, [](int, double t) {
        return 0.5 * std::exp(-90.0 * t) * (0.6 * std::sin(TWO_PI * 1350.0 * t) + 0.25 * std::sin(TWO_PI * 2400.0 * t));
    });
    if (pushed > 0) _log_sound("ui_click");
}

void Main::_play_wall_bounce_sound(double intensity) {
    if (wall_sound_timer > 0.0 || audio_player <= 0) return;
    Audio& audio = platform.audio();
    const int frames = std::min(WALL_BOUNCE_FRAMES, audio.frames_available(audio_player));
    // Too little room to be heard as a knock: stay silent, leave the gate open.
    if (frames <= EFFECT_MIN_FRAMES) return;
    wall_sound_timer = WALL_SOUND_MIN_INTERVAL;
    const double strength = std::clamp(intensity, 0.0, 1.0);
    const double fb = _randf_range(1180.0, 1290.0);
    const double volume = 0.16 + 0.16 * strength;
    Decay snap_envelope(0.55, 520.0);
    DecayingSine bell1(0.62, fb, 22.0), bell2(0.4, 2.32 * fb, 34.0), bell3(0.24, 3.86 * fb, 52.0);
    DecayingSine body(0.3, 420.0, 60.0);
    const int pushed = push_effect(audio, audio_player, frames, [&](int, double) {
        const double snap = _randf_range(-1.0, 1.0) * snap_envelope.next();
        const double bell = bell1.next() + bell2.next() + bell3.next();
        return clamp1(volume * (snap + bell + body.next()));
    });
    if (pushed > 0) _log_sound("wall_bounce");
}

void Main::_play_swallow_sound() {
    if (audio_player <= 0) return;
    Audio& audio = platform.audio();
    const int frames = std::min(SWALLOW_FRAMES, audio.frames_available(audio_player));
    if (frames <= EFFECT_MIN_FRAMES) return;
    // Short of room, the whole fall is squeezed into what fits rather than
    // cut off halfway down.
    const double length = double(frames) / SAMPLE_RATE;
    double phase = 0.0;
    const int pushed = push_effect(audio, audio_player, frames, [&](int, double t) {
        const double p = t / length;
        const double f = 760.0 + (68.0 - 760.0) * std::pow(p, 0.55);
        phase += TWO_PI * f / SAMPLE_RATE;
        const double wobble = 1.0 + 0.22 * std::sin(TWO_PI * 13.0 * t);
        const double body = 0.55 * std::sin(phase * wobble);
        const double whoosh = 0.28 * _randf_range(-1.0, 1.0) * (1.0 - p);
        const double rumble = 0.35 * std::sin(TWO_PI * 46.0 * t) * p;
        const double envelope = std::min(t / 0.02, 1.0) * (1.0 - p * p * p);
        return clamp1(0.6 * envelope * (body + whoosh + rumble));
    });
    if (pushed > 0) _log_sound("swallow");
}

void Main::_play_warning_sound() {
    // Two falling-minor beeps; never skipped, cut short by a full queue.
    const int pushed = push_effect(platform.audio(), audio_player, WARNING_FRAMES, [](int, double t) {
        double tau;
        if (t < 0.2) tau = t;
        else if (t >= 0.28 && t < 0.5) tau = t - 0.28;
        else return 0.0;
        const double envelope = std::min(tau / 0.012, 1.0) * std::exp(-9.0 * tau);
        return 0.55 * envelope *
               (0.5 * std::sin(TWO_PI * 392.0 * tau) + 0.5 * std::sin(TWO_PI * 466.16 * tau) +
                0.35 * std::sin(TWO_PI * 196.0 * tau));
    });
    if (pushed > 0) _log_sound("warning");
}

void Main::_play_powerup_press_sound() {
    const int pushed = push_effect(platform.audio(), audio_player, POWERUP_PRESS_FRAMES, [](int, double t) {
        double x = 0.3 * std::sin(TWO_PI * 523.25 * t) * std::exp(-34.0 * t);
        if (t > 0.035) {
            const double tau = t - 0.035;
            x += (0.34 * std::sin(TWO_PI * 784.0 * tau) + 0.13 * std::sin(TWO_PI * 1568.0 * tau)) *
                 std::exp(-26.0 * tau);
        }
        return x;
    });
    if (pushed > 0) _log_sound("powerup_press");
}

void Main::_play_explosion_sound(const std::string& color_name) {
    if (audio_player <= 0) return;
    Audio& audio = platform.audio();
    // No lower limit: a short room gives a short pop, none gives none.
    const int frames = std::min(EXPLOSION_FRAMES, audio.frames_available(audio_player));
    if (frames <= 0) return;
    const double pop = 2.9 * explosion_base_frequency(color_name);
    double phase = 0.0;
    Decay chirp(pop, 13.0), body_envelope(0.78, 24.0), snap_envelope(0.6, 140.0);
    const int pushed = push_effect(audio, audio_player, frames, [&](int, double) {
        const double f = chirp.next() + 110.0;
        phase += TWO_PI * f / SAMPLE_RATE;
        const double body = std::sin(phase) * body_envelope.next();
        const double snap = _randf_range(-1.0, 1.0) * snap_envelope.next();
        return 0.92 * clamp1(body + snap);
    });
    if (pushed > 0) _log_sound("explosion");
}

void Main::_play_coin_chime(int step) {
    if (audio_player <= 0) return;
    Audio& audio = platform.audio();
    const int frames = std::min(COIN_CHIME_FRAMES, audio.frames_available(audio_player));
    if (frames <= COIN_CHIME_MIN_FRAMES) return;
    // Semitones up from A5, starting over every nine steps.
    const int semitone = ((step % 9) + 9) % 9;
    const double f = 880.0 * std::pow(2.0, double(semitone) / 12.0);
    const int pushed = push_effect(audio, audio_player, frames, [f](int, double t) {
        const double p = std::clamp(t / COIN_CHIME_DURATION, 0.0, 1.0);
        const double envelope = std::pow(1.0 - p, 1.8);
        return 0.18 * envelope * (0.82 * std::sin(TWO_PI * f * t) + 0.18 * std::sin(TWO_PI * 2.0 * f * t));
    });
    if (pushed > 0) _log_sound("coin_chime");
}

void Main::_play_collision_sound(double intensity) {
    if (collision_sound_timer > 0.0 || collision_audio_player <= 0) return;
    Audio& audio = platform.audio();
    const int frames = std::min(COLLISION_SOUND_FRAMES, audio.frames_available(collision_audio_player));
    // Silent without arming the gate, so the next contact may still sound.
    if (frames <= EFFECT_MIN_FRAMES) return;
    collision_sound_timer = COLLISION_SOUND_MIN_INTERVAL;
    const double strength = std::clamp(intensity, 0.0, 1.0);
    const double fk = _randf_range(820.0, 980.0);
    const double fo = fk * _randf_range(1.85, 2.05);
    const double fp = _randf_range(3100.0, 3700.0);
    const double volume = 0.24 + 0.22 * strength;
    Decay snap_envelope(0.9, 420.0);
    DecayingSine knock1(0.85, fk, 62.0), knock2(0.45, fo, 95.0), ping(0.3, fp, 130.0);
    const int pushed = push_effect(audio, collision_audio_player, frames, [&](int, double) {
        const double snap = _randf_range(-1.0, 1.0) * snap_envelope.next();
        return clamp1(volume * (snap + knock1.next() + knock2.next() + ping.next()));
    });
    if (pushed > 0) _log_sound("collision");
}

}  // namespace kw
