// SPDX-License-Identifier: MIT
// What happened in the arena: plain records the simulation, the launcher and
// the power-ups write down as it happens. They change no rule; the frame
// turns them into particles, floating texts, sounds and prompt lines in one
// place (shell/reactions.cpp), in the order they were recorded.
#pragma once

#include <string>
#include <variant>

#include "platform/types.h"

namespace kw {

namespace event {

// A ball burst: a popped target, a shot broken on spikes or dropped over its
// colour's cap, a target a bomb or a furball took, a shot left at a win.
struct BallPopped {
    Vec2 point;
    std::string color_name;
};
// A missile reached its target; the blast damages what stands around.
struct MissileBlast {
    Vec2 point;
    std::string color_name;
};
// A target lost one hit point.
struct TargetDamaged {
    Vec2 point;
};
// A wall of the target's own colour gave a hit point back.
struct TargetCharged {
    Vec2 point;
    std::string wall_color;
};
// A wall tube repainted a target.
struct TargetRepainted {
    Vec2 point;
    std::string color_name;
};
// A shot's first contact was a target it could pop or damage.
struct PerfectHit {
    Vec2 point;
    std::string color_name;
};
// Two balls met and bounced; intensity 0.32 to 1 from their closing speed.
struct BallsCollided {
    double intensity = 0.0;
};
// A ball touched a side wall at this height.
struct SideWallTouched {
    std::string side;  // "left" or "right"
    double y = 0.0;
};
// A player ball bounced off a side wall or the top; intensity 0.35 to 1.
struct ShotBouncedOffWall {
    double intensity = 0.0;
};
// A crystal ball spent an impact; impacts_left may be 0 or below.
struct CrystalImpact {
    Vec2 point;
    int impacts_left = 0;
};
// A crystal ball broke, on its last impact or at its expiry.
struct CrystalShattered {
    Vec2 point;
    double radius = 0.0;
};
// A spent shot left play; a spent crystal shatters.
struct ShotExpired {
    Vec2 point;
    std::string color_name;
    double radius = 0.0;
    bool crystal = false;
};
// Two targets became one large target.
struct TargetsMerged {
    Vec2 point;
    std::string color_name;
};
// The black hole caught a ball, and later finished swallowing one.
struct BallCaught {};
struct BallSwallowed {
    Vec2 point;
};
// An antimatter ball or a furball got rid of the black hole for a while.
struct BlackHoleDestroyed {
    Vec2 point;
};
// A furball's fuse ran out; and the last furball is gone.
struct FurballBurst {
    Vec2 point;
    double radius = 0.0;
};
struct FurballsGone {};
// A ball that trails as it flies: a missile, and a shot still in its
// full-charge burst. The state is that of the moment of the emission.
struct MissileFlying {
    Vec2 position;
    Vec2 velocity;
    double radius = 0.0;
};
struct BurstFlying {
    Vec2 position;
    Vec2 velocity;
    double radius = 0.0;
    std::string color_name;
};
// A launcher button fired (its cap flips), a full pull fired a charged shot,
// a mixed ball left, a furball was launched.
struct LauncherFired {
    std::string color_name;
};
struct FullChargeShot {
    Vec2 point;
    Vec2 direction;
    std::string color_name;
};
struct MixedShot {
    Vec2 point;
    std::string color_name;
};
struct FurballLaunched {};
// The pull ended, fired or not.
struct DragEnded {};
// The freeze started.
struct FreezeStarted {};
// The shots ran out with targets left.
struct LevelLost {};

}  // namespace event

using GameEvent =
    std::variant<event::BallPopped, event::MissileBlast, event::TargetDamaged, event::TargetCharged,
                 event::TargetRepainted, event::PerfectHit, event::BallsCollided, event::SideWallTouched,
                 event::ShotBouncedOffWall, event::CrystalImpact, event::CrystalShattered, event::ShotExpired,
                 event::TargetsMerged, event::BallCaught, event::BallSwallowed, event::BlackHoleDestroyed,
                 event::FurballBurst, event::FurballsGone, event::MissileFlying, event::BurstFlying,
                 event::LauncherFired, event::FullChargeShot, event::MixedShot, event::FurballLaunched,
                 event::DragEnded, event::FreezeStarted, event::LevelLost>;

}  // namespace kw
