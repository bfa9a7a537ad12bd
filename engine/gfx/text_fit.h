// How a text is laid in a box, the one rule every screen uses: a text that
// fits is left whole; a line with no room for more lines is shortened after
// its last whole word that fits with "..." after it; a text with room for
// more lines wraps between words, the last line shortened as a single line.
// A word is cut inside it only when not even the first word fits with the
// "..." (wider than the box, or fitting only without the dots). Widths come
// from a function giving a text's width in pixels, so the rule serves any
// font and can be tried without one.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace xtextfit {

inline constexpr const char* kEllipsis = "...";

inline bool isBreak(char c) { return c == ' '; }

// The text before position `end` without the spaces and the joining marks
// (",", ";", ":", "-") a cut would leave hanging before the "...".
inline std::string headBefore(const std::string& text, size_t end) {
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == ',' || text[end - 1] == ';' ||
                       text[end - 1] == ':' || text[end - 1] == '-'))
        --end;
    return text.substr(0, end);
}

// The text as it fits `room` pixels on one line.
template <class Width>
std::string fitLine(const std::string& text, int room, Width width) {
    if (width(text.c_str()) <= room) return text;
    // The longest run of whole words that fits with the dots: a cut goes
    // where a space follows a word.
    for (size_t end = text.size(); end-- > 1;) {
        if (!isBreak(text[end]) || isBreak(text[end - 1])) continue;
        const std::string head = headBefore(text, end);
        if (!head.empty() && width((head + kEllipsis).c_str()) <= room) return head + kEllipsis;
    }
    // Not even the first word fits with the dots: it is cut where it must be.
    std::string cut = text.substr(0, text.find(' '));
    while (!cut.empty() && width((cut + kEllipsis).c_str()) > room) cut.pop_back();
    return cut + kEllipsis;
}

// The text laid over at most `maxLines` lines of `room` pixels: words kept
// whole and wrapped at spaces, a line break ("\n") kept; what does not fit
// the last line shortens it as `fitLine` does. At least one line.
template <class Width>
std::vector<std::string> wrapLines(const std::string& text, int room, int maxLines, Width width) {
    std::vector<std::string> lines;
    if (maxLines < 1) maxLines = 1;
    std::string line;
    bool lineOpen = false;
    size_t at = 0;
    auto rest = [&](size_t from) {
        std::string r = line;
        if (from < text.size()) r += (r.empty() ? "" : " ") + text.substr(from);
        return r;
    };
    while (at <= text.size()) {
        if (int(lines.size()) == maxLines - 1) {
            // The last line takes everything left, shortened to fit.
            std::string last = rest(at);
            for (char& c : last)
                if (c == '\n') c = ' ';
            lines.push_back(fitLine(last, room, width));
            return lines;
        }
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        if (text[at] == '\n') {
            lines.push_back(line);
            line.clear();
            lineOpen = false;
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const std::string word = text.substr(at, end - at);
        const std::string joined = lineOpen ? line + " " + word : word;
        if (width(joined.c_str()) <= room) {
            line = joined;
            lineOpen = true;
            at = end;
        } else if (lineOpen) {
            lines.push_back(line);
            line.clear();
            lineOpen = false;
        } else {
            // A word wider than the box fills a line of its own, cut.
            lines.push_back(fitLine(word, room, width));
            at = end;
        }
    }
    if (lineOpen || lines.empty()) lines.push_back(line);
    return lines;
}

// The text in at most `maxChars` characters (a record's text field): whole
// when it fits, else shortened after a whole word with "...".
inline std::string fitLength(const std::string& text, size_t maxChars) {
    if (text.size() <= maxChars) return text;
    return fitLine(text, int(maxChars), [](const char* t) { return int(std::char_traits<char>::length(t)); });
}

}  // namespace xtextfit
