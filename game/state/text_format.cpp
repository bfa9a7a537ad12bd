/*
 * Fills placeholders in game texts by scanning them by hand instead of passing them to printf, so
 * a text with wrong or surplus placeholders cannot read arguments that are not there. The
 * single-value forms share one helper; the list forms take their values in order. In all of them a
 * null text gives an empty string and %% gives one percent sign.
 */
#include "game/state/text_format.h"

#include <cstring>

namespace {

// Every matching placeholder gets the same value. The value is appended without being scanned, so
// a percent sign in a name stays as it is.
std::string fill(const char* text, const std::string& value, bool number) {
    std::string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
        } else if (number && p[1] == 'd') {
            out += value;
            ++p;
        } else if (number && p[1] == 'l' && p[2] == 'd') {
            out += value;
            p += 2;
        } else if (!number && p[1] == 's') {
            out += value;
            ++p;
        } else {
            // Only the sign is copied here; the next pass copies the character after it, so "%x"
            // comes out unchanged.
            out += '%';
        }
    }
    return out;
}

}  // namespace

std::string formatTextNumber(const char* text, long number) { return fill(text, std::to_string(number), true); }
std::string formatTextName(const char* text, const char* name) { return fill(text, name ? name : "", false); }

std::string formatTextNumbers(const char* text, std::initializer_list<long> numbers) {
    std::string out;
    if (!text) return out;
    auto next = numbers.begin();
    for (const char* p = text; *p; ++p) {
        // Counts the characters after the percent sign: 1 for %d, 2 for %ld, 0 for no number
        // placeholder.
        int skip = p[0] == '%' && p[1] == 'd' ? 1 : p[0] == '%' && p[1] == 'l' && p[2] == 'd' ? 2 : 0;
        // Once the numbers run out, placeholders stay as written: "%d/%d" with {4} gives "4/%d".
        if (skip && next != numbers.end()) {
            out += std::to_string(*next++);
            p += skip;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string formatTextFields(const char* text, std::initializer_list<TextField> fields) {
    std::string out;
    if (!text) return out;
    auto next = fields.begin();
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        const int numberSkip = p[0] == '%' && p[1] == 'd' ? 1 : p[0] == '%' && p[1] == 'l' && p[2] == 'd' ? 2 : 0;
        const int nameSkip = p[0] == '%' && p[1] == 's' ? 1 : 0;
        const int skip = numberSkip ? numberSkip : nameSkip;
        // A field is used up only by a placeholder of its own kind. With the single name "A", "%d
        // %s" gives "%d A": the field waits past %d.
        if (skip && next != fields.end() && next->number == (numberSkip != 0)) {
            out += next->value;
            ++next;
            p += skip;
        } else {
            out += *p;
        }
    }
    return out;
}
