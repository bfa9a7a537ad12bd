/*
 * Turns the command-line text into presets in gCommandLine and a few separate globals. A scan
 * finds each '-' or '/', then a parser branches on the letter behind it, and the helpers move one
 * shared position past whatever they consume, so options may follow each other without blanks.
 * Some options act at once during parsing, such as the log, the sound switch and the rules file.
 * The defaults must be set before parsing, because setting them wipes the whole record.
 */
#include "game/state/command_line.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "engine/core/le.h"
#include "engine/tavr.h"
#include "game/state/game_log.h"
#include "game/state/game_rules.h"

CommandLineOptions gCommandLine;
std::string gStartProblem;
int16_t gNoticeTimeout = 5;
uint8_t gWindowsCursors = 0;

void setCommandLineDefaults() {
    CommandLineOptions& o = gCommandLine;
    // Clearing bytewise works only while the record holds plain data; a std::string member would
    // be corrupted. Only defaults other than zero need a line below. gNoticeTimeout and
    // gWindowsCursors lie outside the record and are not reset here.
    std::memset(&o, 0, sizeof o);
    gStartProblem.clear();
    o.worldSize = 5;
    o.worldRuins = 40;
    o.worldFourthCount = 1;
    o.worldSites = 40;
    o.worldSeed = int16_t(xRollDice(1, 30000, 0));
    o.worldCities = 80;
    o.optionPreset = -1;
    o.optP = o.optD = o.optI = o.optK = o.optT = o.optC = 1;
    o.optN = o.optM = o.optU = o.optQ = 1;
    o.optX = 1;
    o.gameLimitKind = -1;
    o.side = -1;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "0" gives 0, anything else (also nothing) 1; only a digit is consumed, so
// an option that follows at once is not lost.
uint8_t digitFlag(const char* t, size_t& pos) {
    if (!isDigit(t[pos])) return 1;
    return t[pos++] == '0' ? 0 : 1;
}

// The digit at pos, consumed; -1 (nothing consumed) when none stands there.
int oneDigit(const char* t, size_t& pos) {
    if (!isDigit(t[pos])) return -1;
    return t[pos++] - '0';
}

// Exactly `count` digits as a decimal number, or -1 with nothing consumed.
long digits(const char* t, size_t& pos, int count) {
    long v = 0;
    // All digits are tested before one is taken: with count 2, "80" gives 80, but "8 " gives -1
    // and leaves pos on the 8. The closing zero byte fails the test, so nothing past the end is
    // read.
    for (int i = 0; i < count; ++i)
        if (!isDigit(t[pos + size_t(i)])) return -1;
    for (int i = 0; i < count; ++i) v = v * 10 + (t[pos++] - '0');
    return v;
}

// True (and past the word) when the text at pos begins with `word`, case ignored.
bool follows(const char* t, size_t& pos, const char* word) {
    size_t n = std::strlen(word);
    // A mismatch leaves pos alone, so callers can try several words in turn and then fall back to
    // the single-letter meaning.
    if (strncasecmp(t + pos, word, n) != 0) return false;
    pos += n;
    return true;
}

// A quoted text (or, unquoted, a word up to the next blank) into a field,
// cut to the field; parsing goes on after the closing quote.
void quotedText(const char* t, size_t& pos, char* field, size_t size) {
    std::string text;
    if (t[pos] == '"') {
        // Without a closing quote the text runs to the end of the line, swallowing any options
        // after it.
        ++pos;
        while (t[pos] && t[pos] != '"') text += t[pos++];
        if (t[pos] == '"') ++pos;
    } else {
        while (t[pos] && t[pos] != ' ' && t[pos] != '\t') text += t[pos++];
    }
    tavr::copyField(field, size, text.c_str());
}

// Handles the r options, with pos on the second letter. Numbers that lack their digits leave the
// default standing.
void randomWorldOption(const char* t, size_t& pos) {
    CommandLineOptions& o = gCommandLine;
    char c = char(std::tolower(static_cast<unsigned char>(t[pos])));
    if (!c) return;
    // Tested before pos moves on, because the word includes the letter itself. A u without the
    // rest of the word falls through to the switch and is ignored.
    if (c == 'u' && follows(t, pos, "ules=")) {
        char name[64];
        size_t n = 0;
        while (t[pos] && t[pos] != ' ' && t[pos] != '\t') {
            // Characters beyond the 63rd are dropped but still passed over, so the tail of a long
            // name is not scanned for options.
            if (n < sizeof name - 1) name[n++] = t[pos];
            ++pos;
        }
        name[n] = 0;
        if (!n) return;
        const std::string problem = rulesFileProblem(name);
        if (problem.empty()) readRulesFile(name);
        else gStartProblem = std::string("the rules file ") + name + " is not used: " + problem;
        return;
    }
    ++pos;
    long v;
    switch (c) {
        case 'c': if ((v = digits(t, pos, 2)) >= 0) o.worldCities = int16_t(v); break;
        case 'd': {
            // Up to five digits, kept to 16 bits.
            long seed = 0;
            int n = 0;
            while (n < 5 && isDigit(t[pos])) seed = seed * 10 + (t[pos++] - '0'), ++n;
            // Values above 32767 wrap to negative seeds: 40000 is stored as -25536.
            if (n) o.worldSeed = int16_t(uint16_t(seed));
            break;
        }
        case 'e': o.worldHidden = digitFlag(t, pos); break;
        case 'h': o.worldH = 1; break;
        case 'i': if ((v = oneDigit(t, pos)) >= 0) o.worldFourthCount = int16_t(v); break;
        case 'm': o.autoRandomWorld = 1; break;
        case 'r': if ((v = digits(t, pos, 2)) >= 0) o.worldRuins = int16_t(v); break;
        // 0 to 4 stand as given; 5 to 9 all become 5.
        case 's': if ((v = oneDigit(t, pos)) >= 0) o.worldSize = int16_t(v <= 4 ? v : 5); break;
        case 't': if ((v = digits(t, pos, 2)) >= 0) o.worldSites = int16_t(v); break;
        case 'v': o.worldFlag = digitFlag(t, pos); break;
        default: break;
    }
}

}  // namespace

// Marks the command line as given even when the letter is missing or unknown. Where a letter also
// begins a longer word, the word is tried first, since the short form would otherwise consume the
// letter and leave the rest to be skipped.
void parseCommandLineOption(const char* t, size_t& pos) {
    CommandLineOptions& o = gCommandLine;
    o.given = 1;
    char c = char(std::tolower(static_cast<unsigned char>(t[pos])));
    if (!c) return;
    ++pos;
    long v;
    switch (c) {
        case 'a': o.autoStart = 1; break;
        case 'b': o.optB = digitFlag(t, pos); break;
        case 'c': o.optC = digitFlag(t, pos); break;
        case 'd': o.optD = digitFlag(t, pos); break;
        case 'e': o.menuSlider25 = digitFlag(t, pos); break;
        case 'f': o.optF = digitFlag(t, pos); break;
        case 'g': {
            int d = oneDigit(t, pos);
            // g1 stores 1 and g2 stores 0; another digit, or none, stores -1.
            o.gameLimitKind = int16_t(d == 1 ? 1 : d == 2 ? 0 : -1);
            break;
        }
        case 'h': o.optH = digitFlag(t, pos); break;
        case 'i': o.optI = digitFlag(t, pos); break;
        case 'j': if ((v = digits(t, pos, 2)) >= 0) o.gameLimitValue = int16_t(v); break;
        case 'k': o.optK = digitFlag(t, pos); break;
        case 'l':
            // The limit needs two digits: l05 sets 5, while l5 changes nothing.
            if (follows(t, pos, "og")) gGameLog.enable();
            else if ((v = digits(t, pos, 2)) >= 0) o.turnTimeLimit = int16_t(v);
            break;
        case 'm':
            if (follows(t, pos, "oorvale")) o.moorvale = 1;
            else o.optM = digitFlag(t, pos);
            break;
        case 'n':
            if (follows(t, pos, "ame=")) {
                o.nameGiven = 1;
                quotedText(t, pos, o.playerName, sizeof o.playerName);
            } else if (follows(t, pos, "overs")) {
                o.noVersionCheck = 1;
            } else if (follows(t, pos, "osound")) {
                xDisableMedia();
            } else {
                o.optN = digitFlag(t, pos);
            }
            break;
        case 'o': {
            int d = oneDigit(t, pos);
            o.optionPreset = int16_t(d == 0 || d == 2 || d == 3 || d == 4 ? d : 1);
            break;
        }
        case 'p': o.optP = digitFlag(t, pos); break;
        case 'q': o.optQ = digitFlag(t, pos); break;
        case 'r': randomWorldOption(t, pos); break;
        case 's':
            if (follows(t, pos, "ide=")) {
                // Sides are 0..7; anything else leaves the choice to the player.
                int d = oneDigit(t, pos);
                if (d >= 0 && d <= 7) o.side = int16_t(d);
            } else {
                o.scenarioGiven = 1;
                quotedText(t, pos, o.scenario, sizeof o.scenario);
            }
            break;
        case 't':
            if (follows(t, pos, "imeout=")) {
                long n = 0;
                int count = 0;
                while (isDigit(t[pos])) {
                    // Growth stops once n reaches 32767, so a long run of digits cannot overflow;
                    // the remaining digits are still consumed and the result is cut to 32767.
                    if (n < 32767) n = n * 10 + (t[pos] - '0');
                    ++pos;
                    ++count;
                }
                if (count) gNoticeTimeout = int16_t(n > 32767 ? 32767 : n);
            } else {
                o.optT = digitFlag(t, pos);
            }
            break;
        case 'u': o.optU = digitFlag(t, pos); break;
        case 'v': {
            // This letter is compared as typed: C, V and G give 1, 2 and 3, and anything else,
            // lower case included, gives 0. A character that is no letter stays for the scan.
            char l = t[pos];
            if (std::isalpha(static_cast<unsigned char>(l))) ++pos;
            o.difficultyPreset = int16_t(l == 'C' ? 1 : l == 'V' ? 2 : l == 'G' ? 3 : 0);
            break;
        }
        case 'w':
            if (follows(t, pos, "incurs")) gWindowsCursors = 1;
            break;
        case 'x': {
            int d = oneDigit(t, pos);
            o.optX = int16_t(d == 0 ? 0 : d == 2 ? 2 : 1);
            break;
        }
        case 'z': o.menuCheck17 = digitFlag(t, pos); break;
        default: break;  // y and unknown letters do nothing
    }
}

void parseCommandLine(const char* text) {
    if (!text) return;
    std::string copy = text;
    const char* t = copy.c_str();
    size_t pos = 0;
    for (;;) {
        while (t[pos] && t[pos] != '/' && t[pos] != '-') ++pos;
        if (!t[pos]) return;
        ++pos;
        // Each round has already passed the introducer, so the loop ends even if the option
        // consumes nothing. In "--a" the second dash is taken as an unknown option letter and the
        // a is then skipped.
        parseCommandLineOption(t, pos);
    }
}

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        // An argument without a blank needs no quotes and is joined unchanged, as is one with a
        // blank that matches neither form below.
        if (a.find_first_of(" \t") != std::string::npos) {
            // The text of s"..." and name="..." goes back inside its quotes.
            std::string lower = a;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            size_t textAt = std::string::npos;
            // textAt is the index where the quoted part begins: 2 for -sMy Land, which becomes
            // -s"My Land". The side option also starts with s but takes a digit, so it is
            // excluded. The lower-case copy serves only for matching; the original spelling is
            // kept.
            if (lower.size() >= 2 && (lower[0] == '-' || lower[0] == '/') && lower[1] == 's' &&
                lower.compare(2, 4, "ide=") != 0)
                textAt = 2;
            else if (size_t n = lower.find("name="); n != std::string::npos)
                textAt = n + 5;
            // A quote already standing at textAt means the text is still quoted, and a second pair
            // would end it early. The size test comes first so that an empty text is not indexed.
            if (textAt != std::string::npos && (textAt == a.size() || a[textAt] != '"'))
                a = a.substr(0, textAt) + "\"" + a.substr(textAt) + "\"";
        }
        if (!line.empty()) line += ' ';
        line += a;
    }
    return line;
}
