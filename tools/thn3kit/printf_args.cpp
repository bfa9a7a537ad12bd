/*
 * Reduces a printf format to the arguments it takes, so that two texts agree when their lists do.
 * One forward pass checks each conversion and either records it or stops at the first bad one with
 * a reason. Joining turns such a list into a single line of text.
 */
#include "tools/thn3kit/printf_args.h"

#include <cctype>
#include <cstring>

namespace kit {

bool printfSignatures(const std::string& s, std::vector<std::string>& out, std::string& why) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        // Keeps the place of the '%' so that the unknown-conversion message can quote the
        // conversion from its start.
        size_t start = i++;
        if (i < s.size() && s[i] == '%') continue;
        while (i < s.size() && std::strchr("-+ #0", s[i])) {
            // "100% sure" would print its argument; nobody means that.
            if (s[i] == ' ') {
                why = "\"% \" starts a conversion (write %% for a percent sign)";
                return false;
            }
            ++i;
        }
        size_t digits = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // Digits before a '$' are an argument's position, as in "%2$s"; without the '$' they were
        // the width and are dropped.
        if (i < s.size() && s[i] == '$' && i > digits) {
            why = "numbered conversions are not allowed";
            return false;
        }
        if (i < s.size() && s[i] == '*') {
            why = "'*' takes an argument of its own; write the width";
            return false;
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            if (i < s.size() && s[i] == '*') {
                why = "'*' takes an argument of its own; write the precision";
                return false;
            }
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
        // Two letters at most, enough for "hh" and "ll": "%-8.3ld" ends as "%ld".
        std::string length;
        while (i < s.size() && std::strchr("hlLqjzt", s[i]) && length.size() < 2) length += s[i++];
        if (i >= s.size()) {
            why = "a '%' ends the text (write %% for a percent sign)";
            return false;
        }
        char c = s[i];
        if (c == 'n') {
            why = "%n is not allowed";
            return false;
        }
        if (!std::strchr("diouxXeEfFgGaAcsp", c)) {
            why = "unknown conversion \"" + s.substr(start, i - start + 1) + "\" (write %% for a percent sign)";
            return false;
        }
        // A failure further on leaves the signatures found so far in out.
        out.push_back("%" + length + c);
    }
    return true;
}

std::string joinSignatures(const std::vector<std::string>& sigs) {
    std::string out;
    for (const auto& s : sigs) {
        if (!out.empty()) out += ' ';
        out += s;
    }
    return out;
}

}  // namespace kit
