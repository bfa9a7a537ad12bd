// The reports: the side-versus-side record (popup 69), the armies report
// (popup 66) and the hero chronicle (popup 70). Each opens whole-screen
// with the reports button that leads to the reports menu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSideTallyLayout = 69;
constexpr int32_t kArmiesReportLayout = 66;
constexpr int32_t kEventHistoryLayout = 70;

// 0, or the screen stack's status.
uint16_t openSideTallyScreen();
uint16_t openArmiesReportScreen();
// Not opened (1) without a history file.
uint16_t openEventHistoryScreen();
void fillEventHistoryScreen(bool recount);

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
// The chronicle's chosen entry and count (tests).
int chronicleChosen();
int chronicleCount();
