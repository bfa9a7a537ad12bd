// The reports: the side-versus-side record (popup 69), the armies report
// (popup 66), the hero chronicle (popup 70) and the mana report (popup 60).
// Each opens whole-screen with the reports button that leads to the
// reports menu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSideTallyLayout = 69;
constexpr int32_t kArmiesReportLayout = 66;
constexpr int32_t kEventHistoryLayout = 70;
constexpr int32_t kOverallReportLayout = 60;

// 0, or the screen stack's status.
uint16_t openSideTallyScreen();
uint16_t openArmiesReportScreen();
// Not opened (1) without a history file.
uint16_t openEventHistoryScreen();
void fillEventHistoryScreen(bool recount);
// The mana report lists the current side's spells in force first, so that
// its map marks that side's casters.
uint16_t openOverallReportScreen();
// full: the pictures and lines anew; else only the refresh and redraw.
void fillOverallReportScreen(bool full);

// The record's side now chosen (tests).
int sideTallyChosen();
// Armies of each side 0-7 in use on the map (neutral not counted).
void countArmiesOnMap(int32_t out[8]);
// The chronicle's entries: the side's recorded heroes, then the heroes
// the history names as arrived (tests).
struct ChronicleEntry {
    std::string name;
    int key = 0;
};
std::vector<ChronicleEntry> chronicleEntries(int side, const std::vector<uint8_t>& block);
// The mana report's line: the side's own mana a turn, then what it drains
// from the others and what they drain from it, at most 63 characters.
std::string manaBaseLine(int side);
// The summed mana of every standing city with a kind of mana.
int cityManaTotal();
// The chronicle's chosen entry and count (tests).
int chronicleChosen();
int chronicleCount();
