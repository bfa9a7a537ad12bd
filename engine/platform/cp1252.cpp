/*
 * Converts text between cp1252 and UTF-8 by way of Unicode code points. One table covers the 32
 * bytes where the two numberings can differ; the forward lookup indexes it and the reverse lookup
 * searches it, so both directions agree. The string converters work one character at a time on top
 * of these lookups, and the UTF-8 reader skips whatever it cannot turn into a cp1252 byte.
 */
#include "engine/platform/cp1252.h"

namespace plat {

uint32_t cp1252ToUnicode(uint8_t c) {
    // Indexed by the byte minus 0x80, so 0x80 gives 0x20AC, the euro sign. An undefined byte holds
    // its own value, which is how cp1252Defined recognises it.
    static const uint16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return c >= 0x80 && c <= 0x9F ? high[c - 0x80] : c;
}

bool cp1252Defined(uint8_t c) { return c < 0x80 || c > 0x9F || cp1252ToUnicode(c) != c; }

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

uint8_t unicodeToCp1252(uint32_t cp) {
    if (cp == 0) return 0;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return uint8_t(cp);
    // The C1 controls are no typed characters; cp1252 puts printable
    // characters in their place.
    if (cp < 0xA0) return 0;
    for (unsigned c = 0x80; c <= 0x9F; ++c)
        if (cp1252ToUnicode(uint8_t(c)) == cp) return uint8_t(c);
    return 0;
}

std::string utf8ToCp1252(const std::string& utf8) {
    std::string out;
    size_t i = 0, n = utf8.size();
    while (i < n) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        size_t len;
        if (lead < 0x80) {
            cp = lead;
            len = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            len = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            len = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            len = 4;
        } else {
            ++i;  // a stray continuation byte or an invalid lead
            continue;
        }
        // A sequence longer than the rest of the text ends the conversion, so the loop below never
        // reads past the end.
        if (i + len > n) break;
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            ++i;  // resynchronise on the next byte
            continue;
        }
        i += len;
        // Overlong forms would smuggle in characters (a NUL, a slash) that the
        // short form shows plainly.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The index is already past the sequence, so a refused one goes as a whole: 0xC0 0x80
        // decodes to 0, under the two-byte minimum of 0x80, and adds nothing.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        // Zero stands for NUL as well as for no counterpart, so neither reaches the output.
        if (uint8_t c = unicodeToCp1252(cp)) out += char(c);
    }
    return out;
}

std::string cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) appendUtf8(out, cp1252ToUnicode(c));
    return out;
}

}  // namespace plat
