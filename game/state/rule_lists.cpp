/*
 * Reads text files divided into bracketed sections and composes names from them by weighted
 * chance. composeRuleName gathers the rule lines, rolls to choose one, and draws a line from each
 * section it names. The section functions share the file's read position: findSectionLine rewinds
 * and stops just after the heading, while countSectionLines and readSectionLine read on from
 * there, so each needs a fresh search before it. pickHeroName applies this to the scenario's hero
 * files, and layRuleList and writeRuleList produce such files.
 */
#include "game/state/rule_lists.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/dice.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"

namespace {

constexpr int kSearchLine = 255;
constexpr int kRuleFileLine = 80;  // lines of up to 79 characters
constexpr int kMaxRuleLines = 10;
constexpr size_t kMaxToken = 31;
constexpr size_t kHeroNameRoom = 15;

bool readLine(xcLineFile& f, std::string& line, int limit) {
    std::vector<char> buffer(size_t(limit) + 1);
    int16_t n = f.xReadLine(buffer.data(), int16_t(limit));
    // A negative length ends the reading, while an empty line has length 0 and still counts as
    // read.
    if (n < 0) return false;
    line.assign(buffer.data(), size_t(n));
    return true;
}

// Splits a rule line into its threshold and section names; false when it
// has fewer than two fields, does not begin with a number, or holds a
// field too long.
bool parseRuleLine(const std::string& line, int& threshold, std::vector<std::string>& sections) {
    std::istringstream in(line);
    std::string token;
    std::vector<std::string> fields;
    // Five fields are the threshold and four sections; anything after them on the line is ignored.
    while (fields.size() < 5 && in >> token) {
        if (token.size() > kMaxToken) return false;
        fields.push_back(token);
    }
    if (fields.size() < 2) return false;
    char* end = nullptr;
    long value = std::strtol(fields[0].c_str(), &end, 10);
    // Only a field without leading digits is refused: "40%" is read as 40.
    if (end == fields[0].c_str()) return false;
    threshold = int(value);
    sections.assign(fields.begin() + 1, fields.end());
    return true;
}

}  // namespace

bool findSectionLine(xcLineFile& f, const char* text) {
    f.xRewind();
    std::string line;
    while (readLine(f, line, kSearchLine))
        if (strcasecmp(line.c_str(), text) == 0) return true;
    return false;
}

int countSectionLines(xcLineFile& f) {
    int n = 0;
    std::string line;
    // Searching from position 0 tests the start of the line only, so a "[" further along does not
    // end the section.
    while (readLine(f, line, kSearchLine) && line.rfind('[', 0) != 0)
        if (!line.empty()) ++n;
    return n;
}

std::string readSectionLine(xcLineFile& f, int n) {
    std::string line;
    while (readLine(f, line, kSearchLine) && line.rfind('[', 0) != 0) {
        if (line.empty()) continue;
        // Empty lines do not use up `n`, the same rule as in countSectionLines, so a pick from 0
        // to count - 1 finds a line.
        if (n-- == 0) return line;
    }
    return {};
}

bool composeRuleName(const char* fileName, int folderKind, std::string& out) {
    out.clear();
    xcLineFile f(fileName, xFILE_READ, folderKind, kRuleFileLine);
    if (!f.xOpen(fileName, xFILE_READ, folderKind) || !findSectionLine(f, "[RULES]")) return false;
    std::vector<RuleLine> rules;
    std::string line;
    while (rules.size() < size_t(kMaxRuleLines)) {
        if (!readLine(f, line, kRuleFileLine - 1)) return false;
        if (line.rfind('[', 0) == 0) break;
        RuleLine r;
        if (line.size() < 5 || !parseRuleLine(line, r.threshold, r.sections)) continue;
        rules.push_back(r);
    }
    if (rules.empty()) return false;
    // The roll is 0 to 99, so a last threshold of 100 ensures a match. Thresholds 30, 70 and 90
    // act as 30, 70 and 100: a roll of 29 takes the first line, 30 the second and 95 the third.
    rules.back().threshold = 100;
    int roll = xRollDice(1, 100, -1);
    const RuleLine* chosen = &rules.back();
    for (const RuleLine& r : rules)
        if (r.threshold > roll) {
            chosen = &r;
            break;
        }
    std::string text;
    for (const std::string& section : chosen->sections) {
        if (!findSectionLine(f, section.c_str())) return false;
        int count = countSectionLines(f);
        // An empty section adds no text and draws no die, but a section that is absent fails the
        // whole name.
        if (count <= 0) continue;
        int pick = xRollDice(1, int16_t(std::min(count, 32767)), -1);
        // Counting has moved the file past the section, so it must be found again before the drawn
        // line is read.
        findSectionLine(f, section.c_str());
        text += readSectionLine(f, pick);
    }
    // `out` is filled only here, so every earlier return leaves it empty.
    out = text;
    return true;
}

std::string pickHeroName(int number, bool female) {
    char letter = female ? 'F' : 'M';
    char name[32];
    std::snprintf(name, sizeof name, "HeroNm%c%d.DAT", letter, number);
    std::string out;
    xcFile probe;
    // The file numbered for this hero takes precedence; the one shared by all heroes of that
    // letter is used when it cannot be opened.
    if (!probe.xOpen(name, xFILE_READ, kFolderScenario)) std::snprintf(name, sizeof name, "HeroNm%c.DAT", letter);
    probe.xClose();
    if (!composeRuleName(name, kFolderScenario, out)) return {};
    if (out.size() > kHeroNameRoom) out.resize(kHeroNameRoom);
    return out;
}

bool layRuleList(const RuleList& list, std::string& text) {
    auto fits = [](const std::string& s) {
        return s.size() < size_t(kRuleFileLine) && s.find_first_of("\r\n") == std::string::npos;
    };
    if (list.rules.size() > size_t(kMaxRuleLines)) return false;
    text = "[RULES]\r\n";
    for (const RuleLine& r : list.rules) {
        if (r.sections.empty() || r.sections.size() > 4) return false;
        std::string line = std::to_string(r.threshold);
        for (const std::string& s : r.sections) {
            if (s.empty() || s.size() > kMaxToken || s.find(' ') != std::string::npos) return false;
            line += " " + s;
        }
        // The whole line needs its own test: four names of 31 characters with their spaces already
        // make 128, well over the 79 allowed.
        if (!fits(line)) return false;
        text += line + "\r\n";
    }
    for (const RuleSection& s : list.sections) {
        if (!fits(s.name) || s.name.rfind('[', 0) != 0) return false;
        text += s.name + "\r\n";
        for (const std::string& line : s.lines) {
            // A content line beginning with "[" would be read back as the next heading and cut the
            // section short.
            if (!fits(line) || line.rfind('[', 0) == 0) return false;
            text += line + "\r\n";
        }
    }
    return true;
}

bool writeRuleList(const char* fileName, int folderKind, const RuleList& list) {
    std::string text;
    // A refused list can leave part of its text behind, so the text is used only on success.
    if (!layRuleList(list, text)) return false;
    rec::RecordWriter w;
    w.out().bytes(text.data(), text.size());
    return w.save(fileName, folderKind);
}
