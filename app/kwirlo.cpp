// kwirlo: the game in its window.
#include <cstdio>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main.h"

namespace {

// Until the start menu can be drawn and pressed, the window goes straight
// into the saved level once start-up has shown the (invisible) menu.
class StraightIntoLevel : public kw::Game {
public:
    explicit StraightIntoLevel(kw::Main& game) : game_(game) {}
    void startup() override {
        game_.startup();
        game_._start_level();
    }
    void update(double delta) override { game_.update(delta); }
    void handle_input(const kw::InputEvent& event) override { game_.handle_input(event); }
    void draw() override { game_.draw(); }
    void resized() override { game_.resized(); }

private:
    kw::Main& game_;
};

}  // namespace

int main(int, char**) {
    kw::SdlPlatform platform;
    if (!platform.ok()) {
        std::fprintf(stderr, "kwirlo: %s\n", platform.error().c_str());
        return 1;
    }
    platform.set_audio(kw::open_sdl_audio());
    kw::Main game(platform);
    StraightIntoLevel shell(game);
    return platform.run(shell);
}
