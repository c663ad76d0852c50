// What the power-up confirm dialog says about a power-up: its title and its
// price. The bar's bomb slots read the same title.
#include <fmt/printf.h>

#include <cctype>

#include "shell/main.h"

namespace kw {

int Main::_powerup_cost_for_id(const std::string& powerup_id) {
    if (powerup_id == "aimer") return 50;
    if (powerup_id == "freeze") return 90;
    if (powerup_id.rfind("bomb_", 0) == 0) return 120;
    if (powerup_id == "crystal") return 400;
    if (powerup_id == "antimatter") return 140;
    if (powerup_id == "missile") return 220;
    if (powerup_id == "furball") return 1200;
    return 0;
}

std::string Main::_bomb_slot_title(const std::string& color_name) const {
    if (settings_language == "zh" || settings_language == "zh_hant")
        return fmt::sprintf(_t("%s BOMB"), _color_word(color_name));
    std::string upper = color_name;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return upper + " BOMB";
}

std::string Main::_powerup_confirm_title() const {
    const std::string& id = powerup_confirm_id;
    if (id == "freeze") return _t("STOP");
    if (id == "furball") return _t("PINK FURBALL");
    if (id.rfind("bomb_", 0) == 0) return _bomb_slot_title(id.substr(5));
    return id;
}

}  // namespace kw
