// SPDX-License-Identifier: MIT
// Text lookup: the current language turns an English text, a colour name or a
// special kind into what the screen shows. Every call reads settings_language
// afresh, so a change in the settings panel shows on the very next frame.
#include <cctype>

#include "shell/main.h"
#include "ui/fonts.h"
#include "ui/text_tables.h"

namespace kw {
namespace {

std::string upper(std::string word) {
    for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return word;
}

// Chinese word of a name from one of the word tables, or the name untouched
// when that table has no entry (crystal has no colour word, for instance).
std::string word_from(const TextTable& table, const std::string& name) {
    const std::string* word = find_text(table, name);
    return word ? *word : name;
}

}  // namespace

void Main::_follow_language_font() {
    const char* file = pixel_font_file_for_language(settings_language);
    if (pixel_font.path == file) return;
    pixel_font = FontRef{file, false};
    pixel_font_bold = _make_pixel_font_bold();
}

std::string Main::_t(const std::string& english) const {
    const TextTable* table = nullptr;
    if (settings_language == "zh")
        table = &zh_texts();
    else if (settings_language == "zh_hant")
        table = &zh_hant_texts();
    if (!table) return english;
    // A key we forgot to translate shows in English rather than as nothing.
    const std::string* translated = find_text(*table, english);
    return translated ? *translated : english;
}

std::string Main::_color_word(const std::string& color_name) const {
    if (settings_language == "zh") return word_from(color_words_zh(), color_name);
    if (settings_language == "zh_hant") return word_from(color_words_zh_hant(), color_name);
    return upper(color_name);
}

std::string Main::_special_word(const std::string& kind) const {
    if (settings_language == "zh") return word_from(special_words_zh(), kind);
    if (settings_language == "zh_hant") return word_from(special_words_zh_hant(), kind);
    return upper(kind);
}

bool Main::_is_zh_lang() const { return settings_language.rfind("zh", 0) == 0; }

const std::vector<std::string>& Main::_perfect_praise_texts() const {
    if (settings_language == "zh") return perfect_praise_texts_zh();
    if (settings_language == "zh_hant") return perfect_praise_texts_zh_hant();
    return perfect_praise_texts();
}

std::string Main::_random_perfect_praise_text() {
    const std::vector<std::string>& words = _perfect_praise_texts();
    // The same word is also the key of its voice clip, so it is drawn here once.
    return words[std::size_t(_randi_range(0, int(words.size()) - 1))];
}

}  // namespace kw
