// Whether a text filled with an amount of 1 puts a plural after it ("1
// extra hits", "1 charges"): the number followed by a word ending in "s",
// or by "extra" or "more" and such a word. The effect texts name their amount as a value ("hits
// +1", "charges 1") or before a word that has no plural ("1 gold"), so that
// one line reads right for every amount.
#pragma once
#include <regex>
#include <string>

namespace testenv {

inline bool pluralAfterOne(const std::string& text) {
    static const std::regex plural(R"((^|[^0-9])1 ((extra|more) )?[A-Za-z]*[a-z]s\b)");
    return std::regex_search(text, plural);
}

}  // namespace testenv
