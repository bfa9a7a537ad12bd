/*
 * Joins place and message as soon as they are reported and keeps errors and warnings in two lists,
 * each in order of arrival; warnings do not affect ok().
 */
#include "tools/thn3kit/diag.h"

namespace kit {

std::string Origin::str() const {
    if (line > 0) return file + ":" + std::to_string(line);
    return file;
}

void Diag::error(const Origin& at, const std::string& message) {
    errors_.push_back(at.str() + ": error: " + message);
}

void Diag::warn(const Origin& at, const std::string& message) {
    warnings_.push_back(at.str() + ": warning: " + message);
}

std::string Diag::text() const {
    std::string out;
    for (const auto& e : errors_) out += e + "\n";
    for (const auto& w : warnings_) out += w + "\n";
    return out;
}

}  // namespace kit
