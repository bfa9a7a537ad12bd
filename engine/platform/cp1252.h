// The one cp1252 codec of the engine and the kit. Texts cross between the
// engine (cp1252, as the game's files hold them) and the desktop (UTF-8) in
// titles, message boxes and typed text; the kit's sources are UTF-8 and its
// output cp1252; fonts look glyphs up by code point.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The Unicode code point of a cp1252 byte (the five bytes cp1252 leaves
// undefined map to themselves).
uint32_t cp1252ToUnicode(uint8_t c);
// False for the five bytes cp1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
bool cp1252Defined(uint8_t c);

// Appends a code point (at most U+10FFFF) in UTF-8.
void appendUtf8(std::string& out, uint32_t codePoint);

// The cp1252 byte of a Unicode code point, or 0 when cp1252 has none.
uint8_t unicodeToCp1252(uint32_t codePoint);

// A UTF-8 text in cp1252: characters cp1252 lacks and broken sequences are
// dropped, so what reaches the engine is always a character it can draw.
std::string utf8ToCp1252(const std::string& utf8);

// A cp1252 text in UTF-8 (the bytes cp1252 leaves undefined pass as the C1
// code points of the same number).
std::string cp1252ToUtf8(const std::string& cp1252);

}  // namespace plat
