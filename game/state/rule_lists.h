// Rule lists: a text file whose "[RULES]" section says, by cumulative
// percent thresholds, from which of its other sections one line each is
// drawn; the lines drawn, joined, make one text. Heroes offered for hire are
// named from the scenario's "HeroNm<F|M><n>.DAT" or "HeroNm<F|M>.DAT". The
// three section operations serve other line files of the same shape.
//
// A section begins with a line that is exactly its bracketed name (case
// ignored) and ends at the next line beginning with "[" or at the end.
#pragma once
#include <string>
#include <vector>

#include "engine/core/file.h"

// Rewinds and reads lines (up to 255 characters) until one equals `text`,
// case ignored; true when found, the file then just after it.
bool findSectionLine(xcLineFile& f, const char* text);
// From the current position: the non-empty lines before the section's end.
int countSectionLines(xcLineFile& f);
// From the current position: the n-th non-empty line (from 0) of the
// section; empty when the section ends first.
std::string readSectionLine(xcLineFile& f, int n);

// Composes a text from the rule list `fileName` of the folder kind: up to
// ten rule lines "<threshold> <[section]> ..." (one to four sections), the
// last threshold counting as 100; one roll 0..99 picks the first line whose
// threshold is above it, then one line of each of its sections is drawn.
// False (out empty) for a missing file, no "[RULES]", a file that ends
// among the rule lines, no rule line, or a section the file lacks. Lines
// shorter than 5 characters, with fewer than two fields, or with a field
// longer than 31 characters are passed over. Draws the shared dice.
bool composeRuleName(const char* fileName, int folderKind, std::string& out);

// The kit's site names (a rule list in the game folder): the names of the
// sites a random scenario's load adds between cities land cannot connect.
constexpr const char* kLinkSiteNames = "RANDOM\\GRASS\\SITENAME.TXT";

// A hero name of at most 15 characters from the scenario's rule lists for
// hero `number`; empty when the scenario has none.
std::string pickHeroName(int number, bool female);

// A rule list as a designer writes it.
struct RuleLine {
    int threshold = 0;
    std::vector<std::string> sections;  // bracketed names, one to four
};
struct RuleSection {
    std::string name;  // bracketed
    std::vector<std::string> lines;
};
struct RuleList {
    std::vector<RuleLine> rules;  // at most ten
    std::vector<RuleSection> sections;
};
// The text of the file, CR LF lines: "[RULES]", its lines, then each section.
// False when the list does not fit the reader's limits (more than ten rule
// lines, none or more than four sections in a line, a line of 80 or more
// characters, a section line beginning with "[").
bool layRuleList(const RuleList& list, std::string& text);
bool writeRuleList(const char* fileName, int folderKind, const RuleList& list);
