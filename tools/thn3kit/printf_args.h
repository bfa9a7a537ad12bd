// The printf conversions of a text, so that a text and the argument list its
// callers pass can be held together. A conversion's signature is '%', its
// length modifier and its letter ("%d", "%ld", "%s"); flags, width and
// precision do not change what is passed.
#pragma once
#include <string>
#include <vector>

namespace kit {

// The signatures in order; false with a reason for a malformed conversion,
// one that takes an extra argument ('*'), a numbered one, or %n.
bool printfSignatures(const std::string& text, std::vector<std::string>& out, std::string& why);
// "%d %s" form of a list.
std::string joinSignatures(const std::vector<std::string>& sigs);

}  // namespace kit
