// Sources are UTF-8; the programs' texts are cp1252 bytes. These convert
// between the two, strictly (a character cp1252 lacks is an error here, where
// the engine's codec drops it), and write a text back as a quoted source
// string; the mapping itself is the engine's (engine/platform/cp1252.h).
#pragma once
#include <string>

namespace kit {

// Appends the cp1252 byte of a code point; false when cp1252 has none.
bool appendCp1252(std::string& out, unsigned codePoint);
// Decodes the UTF-8 sequence at s[i], leaving i on its last byte; 0 when it
// is malformed.
unsigned decodeUtf8(const std::string& s, size_t& i);
// A whole UTF-8 text in cp1252; false when it is malformed or a character
// has no cp1252 code.
bool utf8ToCp1252(const std::string& in, std::string& out);
// A cp1252 text in UTF-8 (unassigned bytes as U+FFFD).
std::string cp1252ToUtf8(const std::string& in);
// A cp1252 text as a quoted source string: printable characters as UTF-8,
// '"' and '\' escaped, control and unassigned bytes as \xHH.
std::string quoteCp1252(const std::string& text);

}  // namespace kit
