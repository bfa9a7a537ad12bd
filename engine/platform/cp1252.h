// Texts cross between the engine (cp1252, as the game's files hold them) and
// the desktop (UTF-8) in titles, message boxes and typed text.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The cp1252 byte of a Unicode code point, or 0 when cp1252 has none.
uint8_t unicodeToCp1252(uint32_t codePoint);

// A UTF-8 text in cp1252: characters cp1252 lacks and broken sequences are
// dropped, so what reaches the engine is always a character it can draw.
std::string utf8ToCp1252(const std::string& utf8);

// A cp1252 text in UTF-8 (the bytes cp1252 leaves undefined pass as the C1
// code points of the same number).
std::string cp1252ToUtf8(const std::string& cp1252);

}  // namespace plat
