// data\initerrs.txt: the start-up error box's caption (line 1), its format
// (line 2, "%s" for the caption and "%s" for the step's line) and one line
// for each engine open step 1 to 11 (lines 3 to 13), then lines for the
// further start-up failures up to 39 (line n + 2 for failure n). The view
// reads it as a line file of 80-character lines ending in CR LF.
#include "tools/thn3kit/initerrs.h"

#include "tools/thn3kit/compile.h"
#include "tools/thn3kit/cp1252.h"
#include "tools/thn3kit/printf_args.h"
#include "tools/thn3kit/whole_file.h"

namespace kit {

void compileInitErrors(const std::string& file, const std::string& text, std::vector<std::string>& lines,
                       Diag& diag) {
    lines.clear();
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        std::string cp;
        if (!utf8ToCp1252(line, cp)) diag.error(Origin{file, number}, "the line is not UTF-8 with cp1252 characters");
        lines.push_back(cp);
        start = end + 1;
    }
    validateInitErrors(lines, file, diag);
}

void validateInitErrors(const std::vector<std::string>& lines, const std::string& file, Diag& diag) {
    if (lines.size() < size_t(kInitErrorLines))
        diag.error(Origin{file, int(lines.size()) + 1},
                   "the file needs " + std::to_string(kInitErrorLines) +
                       " lines: caption, format, and one line for each open step 1 to 11");
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > size_t(kInitErrorLineMax))
            diag.error(Origin{file, int(i) + 1}, "a line holds at most " + std::to_string(kInitErrorLineMax) +
                                                     " characters, not " + std::to_string(lines[i].size()));
    if (lines.size() >= 2) {
        std::vector<std::string> sigs;
        std::string why;
        if (!printfSignatures(lines[1], sigs, why) || sigs != std::vector<std::string>{"%s", "%s"})
            diag.error(Origin{file, 2}, "line 2 is the format: \"%s\" for the caption, then \"%s\" for the step's line");
    }
}

std::vector<uint8_t> writeInitErrors(const std::vector<std::string>& lines) {
    return crLfLines(lines);
}

bool readInitErrors(const char* name, std::vector<std::string>& lines, Diag& diag) {
    lines.clear();
    std::string bytes;
    if (!readWholeFile(name, bytes, diag)) return false;
    // Read whole rather than through the line file, which would hand a long
    // line back in pieces that look like lines of their own.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos || end == start || bytes[end - 1] != '\r') {
            diag.error(Origin{name}, "line " + std::to_string(lines.size() + 1) + " does not end in CR LF");
            return false;
        }
        lines.push_back(bytes.substr(start, end - 1 - start));
        start = end + 1;
    }
    return true;
}

std::string printInitErrors(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += cp1252ToUtf8(l) + "\n";
    return out;
}

}  // namespace kit
