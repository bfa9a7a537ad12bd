// Three read-only reports over the whole screen: the hero report (popup 20)
// of the side's heroes or of every hero the side can see, by level; the
// hero-type report (popup 108) of any side's four hero sets; the army-type
// report (popup 106) of a side's army types in groups.
#pragma once
#include <cstdint>

inline constexpr int kHeroReportLayout = 20;
inline constexpr int kHeroTypesReportLayout = 108;
inline constexpr int kArmyTypesReportLayout = 106;

// One row of the hero report.
struct HeroReportRow {
    int16_t side = -1;
    int16_t army = 0;  // 0: an empty row
    int16_t hero = -1;
    char name[16] = {};
    int16_t level = 0;
    int16_t experience = 0;
    int16_t nextThreshold = -1;  // -1 at the top level
    uint8_t female = 0;
};
inline constexpr int kOwnHeroRows = 6;
inline constexpr int kAllHeroRows = 48;

// The rows of the side's own heroes in use (allHeroes false, at most 6) or
// of every hero in use whose square the side can see (at most 48), by
// level then experience, highest first; equal ones keep army order. The
// count.
int listHeroReportRows(int side, bool allHeroes, HeroReportRow* out);

// The army-type report's rows for the side: heading -1 and the side's own
// types 0-7, -2 and its mercenaries 12-14 (when it takes them), -3 and its
// allies 8-11, each group by value byte 154, highest first (the empty
// groups left out), then always -4 and type 15. The count (at most 20).
inline constexpr int kArmyTypeRowsMax = 20;
int listArmyTypeRows(int side, int16_t* out);

// Each opens on the current side; true when it opened.
bool openHeroReportScreen();
bool openHeroTypesReportScreen();
bool openArmyTypesReportScreen();
