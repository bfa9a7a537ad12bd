/*
 * Takes UTF-8 sequences apart by their bits and leaves the character mapping to the engine's
 * codec. A whole text is converted through decodeUtf8 and appendCp1252, and the first character
 * that either refuses ends the conversion.
 */
#include "tools/thn3kit/cp1252.h"

#include <cstdio>

#include "engine/platform/cp1252.h"

namespace kit {

// The lead byte gives the count of following bytes, each adding six bits: E2 82 AC has two, so 2,
// then 130, then 8364 (U+20AC). On failure i is left where it was.
unsigned decodeUtf8(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) return 0;
    unsigned cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    i += size_t(extra);
    return cp;
}

bool utf8ToCp1252(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // decodeUtf8 stops on the sequence's last byte, so the loop's ++i reaches the next
        // character.
        unsigned cp = decodeUtf8(in, i);
        if (!cp || !appendCp1252(out, cp)) return false;
    }
    return true;
}

std::string cp1252ToUtf8(const std::string& in) {
    std::string out;
    for (unsigned char c : in) plat::appendUtf8(out, plat::cp1252Defined(c) ? plat::cp1252ToUnicode(c) : 0xFFFD);
    return out;
}

bool appendCp1252(std::string& out, unsigned cp) {
    // The codec's 0 means "no such character", so a real zero must be handled before asking it.
    if (cp == 0) {
        out += '\0';
        return true;
    }
    uint8_t c = plat::unicodeToCp1252(cp);
    if (!c) return false;
    out += char(c);
    return true;
}

std::string quoteCp1252(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c >= 0x80 && plat::cp1252Defined(c)) {
            plat::appendUtf8(out, plat::cp1252ToUnicode(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += '"';
    return out;
}

}  // namespace kit
