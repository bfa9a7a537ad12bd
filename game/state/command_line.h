// The game's command line: options introduced by '-' or '/', recognised by
// their first letter (r options also by the second), some followed by
// digits, a quoted text or a file name. They preset the automatic start, the
// random world, the new-game options, the side to take and the player name,
// and switch the game log, sound and system cursors.
#pragma once
#include <cstdint>
#include <string>

struct CommandLineOptions {
    uint8_t given;
    uint8_t autoStart;
    uint8_t autoRandomWorld;
    uint8_t scenarioGiven;
    char scenario[32];
    int16_t worldSize;
    int16_t worldRuins;
    int16_t worldFourthCount;
    int16_t worldSites;
    int16_t worldSeed;
    int16_t worldCities;
    uint8_t worldFlag;
    uint8_t worldHidden;
    uint8_t worldH;
    uint8_t menuSlider25;
    uint8_t menuCheck17;
    int16_t optionPreset;
    uint8_t optH, optF, optP, optD, optI, optK, optT, optC, optB, optN, optM, optU, optQ;
    int16_t optX;
    int16_t difficultyPreset;
    int16_t turnTimeLimit;
    int16_t gameLimitKind;
    int16_t gameLimitValue;
    uint8_t moorvale;
    uint8_t nameGiven;
    char playerName[32];
    uint8_t noVersionCheck;
    int16_t side;
};

extern CommandLineOptions gCommandLine;
// What of the command line could not be used as given (a rules file that
// cannot be read as rules), for the main menu to report; empty when all was.
extern std::string gStartProblem;
// Seconds of the first network notice (timeout=).
extern int16_t gNoticeTimeout;
// System cursors in place of the animated ones (wincurs).
extern uint8_t gWindowsCursors;

void setCommandLineDefaults();
void parseCommandLine(const char* text);
// Parses the option whose letter stands at `pos` and moves `pos` past it.
void parseCommandLineOption(const char* text, size_t& pos);

// The one command-line text the parser reads, rebuilt from the arguments the
// shell has split and unquoted: an argument holding a blank is quoted again
// (the text of s and name= inside its quotes), so -s"My Land" and
// name="Anna B" arrive as typed.
std::string joinCommandLine(int argc, const char* const* argv);
