// SPDX-License-Identifier: MIT
// What the power-up confirm dialog calls a power-up. The bar's bomb slots
// read the same title; the price comes from the catalogue.
#include <fmt/printf.h>

#include <cctype>

#include "shell/main.h"

namespace kw {

std::string Main::_bomb_slot_title(const std::string& color_name) const {
    if (settings_language == "zh" || settings_language == "zh_hant")
        return fmt::sprintf(_t("%s BOMB"), _color_word(color_name));
    std::string upper = color_name;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return upper + " BOMB";
}

std::string Main::_powerup_confirm_title() const { return _powerup_confirm_title(powerup_confirm_id); }

std::string Main::_powerup_confirm_title(const std::string& id) const {
    if (id == POWERUP_FREEZE) return _t("STOP");
    if (id == POWERUP_FURBALL) return _t("PINK FURBALL");
    if (id.rfind("bomb_", 0) == 0) return _bomb_slot_title(id.substr(5));
    return id;
}

}  // namespace kw
