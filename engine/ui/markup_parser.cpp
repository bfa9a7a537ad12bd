/*
 * Turns mark-up text into one parsed word per call. xReadMarkupWord skips blanks from the caller's
 * position, copies a bounded run of characters and hands it to xParseMarkupWord, which tries the
 * exact codes, then those with arguments, and otherwise leaves an ordinary word. That position is
 * the only state kept between calls, so starting again from 0 gives the same words.
 */
#include "engine/ui/markup_parser.h"

#include <cstring>

#include "engine/core/le.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A whole number at p (optional sign, at least one digit), held to the
// 32-bit range; p moves past it. False when there are no digits.
bool readNumber(const char*& p, int32_t& out) {
    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    int64_t v = 0;
    // All digits are consumed, but v stops growing once it reaches 2^31, so 64 bits cannot
    // overflow: 99999999999 stays at 9999999999 and is then held to INT32_MAX.
    for (; *q >= '0' && *q <= '9'; ++q)
        if (v < (int64_t(1) << 31)) v = v * 10 + (*q - '0');
    if (negative) v = -v;
    out = int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    p = q;
    return true;
}

// "<n": the number, as a scanf of "<%d>" reads it (the closing '>' is not
// needed).
bool readValue(const char* p, int32_t& out) { return *p == '<' && readNumber(++p, out); }

// "<NAME><w,h>": the name (1 to 31 characters), then the two numbers.
void readPicture(const char* p, xMarkupWord& w) {
    if (*p++ != '<') return;
    const char* end = std::strchr(p, '>');
    // An empty name or one of 32 characters or more leaves the picture name empty and the word
    // invalid; 31 characters leave room for the terminator.
    if (!end || end == p || size_t(end - p) >= sizeof w.picture) return;
    std::memcpy(w.picture, p, size_t(end - p));
    w.picture[end - p] = 0;
    p = end + 1;
    int32_t width = 0, height = 0;
    // If the size cannot be read, the name already copied stays, with both sizes 0 and valid
    // false.
    if (*p++ != '<' || !readNumber(p, width) || *p++ != ',' || !readNumber(p, height)) return;
    w.pictureWidth = width;
    w.pictureHeight = height;
    w.valid = true;
}

struct Whole {
    const char* word;
    xMarkupCode code;
};
const Whole kWhole[] = {
    {"~L~", xMarkupCode::Left},      {"~R~", xMarkupCode::Right},     {"~C~", xMarkupCode::Centre},
    {"~J~", xMarkupCode::Justify},   {"~Q~", xMarkupCode::Quarter},   {"~H~", xMarkupCode::Half},
    {"~B~", xMarkupCode::Whole},     {"~P~", xMarkupCode::Paragraph}, {"~E~", xMarkupCode::LineEnd},
};
// Recognised by how the word begins, in this order.
const Whole kPrefix[] = {
    {"~GL~", xMarkupCode::PictureLeft}, {"~GR~", xMarkupCode::PictureRight}, {"~GC~", xMarkupCode::PictureCentre},
    {"~TL~", xMarkupCode::KeyedLeft},   {"~TR~", xMarkupCode::KeyedRight},   {"~TC~", xMarkupCode::KeyedCentre},
    {"~F~", xMarkupCode::Font},         {"~COL~", xMarkupCode::Colour},      {"~S~", xMarkupCode::Size},
    {"~M~", xMarkupCode::Margin},       {"~PAGE~", xMarkupCode::Page},
};

}  // namespace

xMarkupWord xParseMarkupWord(const char* word) {
    xMarkupWord w;
    tavr::copyField(w.text, sizeof w.text, word);
    for (const Whole& c : kWhole)
        if (std::strcmp(w.text, c.word) == 0) {
            w.code = c.code;
            w.valid = true;
            return w;
        }
    for (const Whole& c : kPrefix) {
        const size_t n = std::strlen(c.word);
        if (std::strncmp(w.text, c.word, n) != 0) continue;
        // Set before the arguments are read, so ~F~x is still a font code, with valid false, and
        // not an ordinary word.
        w.code = c.code;
        const char* args = w.text + n;
        if (w.isPicture())
            readPicture(args, w);
        else if (c.code == xMarkupCode::Page)
            w.valid = true;
        else
            w.valid = readValue(args, w.value);
        return w;
    }
    return w;
}

bool xReadMarkupWord(const char* text, size_t& pos, xMarkupWord& out) {
    if (!text) return false;
    while (blank(text[pos])) ++pos;
    if (!text[pos]) return false;
    const size_t start = pos;
    while (text[pos] && !blank(text[pos]) && pos - start < xMarkupWord::kMaxRead) ++pos;
    char word[xMarkupWord::kMaxRead + 1];
    std::memcpy(word, text + start, pos - start);
    word[pos - start] = 0;
    out = xParseMarkupWord(word);
    // The length is tested after parsing because a code may use all 63 characters. An ordinary
    // word of 30 gives 24 now, and pos moves back so that the next call reads the other 6.
    if (out.code == xMarkupCode::Text && pos - start > xMarkupWord::kMaxText) {
        pos = start + xMarkupWord::kMaxText;
        out.text[xMarkupWord::kMaxText] = 0;
    }
    return true;
}
