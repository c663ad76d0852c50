// Short-lived effect records: burst particles and floating texts.
#pragma once

#include <string>

#include "platform/text_layer.h"
#include "platform/types.h"

namespace kw {

struct BurstParticle {
    Vec2 position;
    Vec2 velocity;
    Color color;
    double radius = 0.0;
    std::string kind = "puff";  // "puff", "spark", "ember", "flash", "ring"
    double life = 0.42;
    double max_life = 0.42;

    BurstParticle() = default;
    BurstParticle(Vec2 p, Vec2 v, Color c, double r, std::string k = "puff", double l = 0.42)
        : position(p), velocity(v), color(c), radius(r), kind(std::move(k)), life(l), max_life(l) {}
};

struct FloatingText {
    int label = 0;        // handle of the text element in the platform's text layer
    TextElement element;  // what the element currently shows
    Vec2 velocity;
    double life = 0.85;
    double max_life = 0.85;
    bool popup = false;   // praise scales in place; other texts drift
};

}  // namespace kw
