// SPDX-License-Identifier: MIT
// Short-lived effect records: burst particles and floating texts.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/text_layer.h"
#include "platform/types.h"

namespace kw {

// Puffs in one explosion; the sparks, embers, flash and ring come on top.
inline constexpr int PARTICLE_COUNT = 34;
// The per-frame trails stop while more particles than this are alive; one-off
// bursts always add theirs, a pop must never look thin.
inline constexpr std::size_t TRAIL_PARTICLE_CAP = 260;
// How long the first level start's faint warm-up text lives.
inline constexpr double WARM_UP_TEXT_SECONDS = 0.2;

// Particle kinds: each is drawn its own way.
inline constexpr char PARTICLE_PUFF[] = "puff";
inline constexpr char PARTICLE_SPARK[] = "spark";
inline constexpr char PARTICLE_EMBER[] = "ember";
inline constexpr char PARTICLE_FLASH[] = "flash";
inline constexpr char PARTICLE_RING[] = "ring";

struct BurstParticle {
    Vec2 position;
    Vec2 velocity;
    Color color;
    double radius = 0.0;
    std::string kind = PARTICLE_PUFF;
    double life = 0.42;
    double max_life = 0.42;
    // Drawn only inside the arena's walls, as what made it is (the black
    // hole's own puffs, which would otherwise drift over the tubes).
    bool inside_arena = false;

    BurstParticle() = default;
    BurstParticle(Vec2 p, Vec2 v, Color c, double r, std::string k = PARTICLE_PUFF, double l = 0.42)
        : position(p), velocity(v), color(c), radius(r), kind(std::move(k)), life(l), max_life(l) {}
};

struct FloatingText {
    int label = 0;        // handle of the text element in the platform's text layer
    TextElement element;  // what the element currently shows
    Vec2 velocity;
    double life = 0.85;
    double max_life = 0.85;
    bool popup = false;   // praise scales in place; other texts drift

    FloatingText() = default;
    FloatingText(int label_, TextElement element_, Vec2 velocity_, bool popup_ = false, double life_ = 0.85)
        : label(label_), element(std::move(element_)), velocity(velocity_), life(life_), max_life(life_),
          popup(popup_) {}
};

}  // namespace kw
