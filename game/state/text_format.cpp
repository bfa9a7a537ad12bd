#include "game/state/text_format.h"

#include <cstring>

namespace {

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
            out += '%';
        }
    }
    return out;
}

}  // namespace

std::string formatTextNumber(const char* text, long number) { return fill(text, std::to_string(number), true); }
std::string formatTextName(const char* text, const char* name) { return fill(text, name ? name : "", false); }
