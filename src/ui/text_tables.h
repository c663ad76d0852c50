// SPDX-License-Identifier: MIT
#pragma once
// Every text the game shows is written in English where it is shown, and that
// English wording is also the key of its translation. These are the tables the
// lookups of the current language read; they hold data only, no language state.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

// Ordered English key -> translation. Kept as a list rather than a map so the
// two Chinese tables can be compared entry by entry, in the order of the screens.
using TextTable = std::vector<std::pair<std::string, std::string>>;

// Every key, Simplified Chinese.
const TextTable& zh_texts();
// The same keys in the same order, Traditional Chinese.
const TextTable& zh_hant_texts();

// Exact lookup (case, punctuation and trailing spaces all count); nullptr when
// the key is absent. The game's own tables are indexed once, so a lookup is one
// hash probe; any other table is searched front to back.
const std::string* find_text(const TextTable& table, std::string_view key);

// Colour name ("red", ...) -> the word put into messages. English needs no
// table: its word is the colour name in upper case.
const TextTable& color_words_zh();
const TextTable& color_words_zh_hant();

// Special ball kind ("crystal", "antimatter", "missile") -> word; English is the
// kind in upper case.
const TextTable& special_words_zh();
const TextTable& special_words_zh_hant();

// Praise words for a perfect hit, five per language, in the same order in all
// three, so one index names the same word (and the same voice clip) everywhere.
const std::vector<std::string>& perfect_praise_texts();          // English
const std::vector<std::string>& perfect_praise_texts_zh();       // Simplified
const std::vector<std::string>& perfect_praise_texts_zh_hant();  // Traditional

}  // namespace kw
