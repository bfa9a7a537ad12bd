// The questions the rules ask about the world and the per-square bits that
// follow from the tables of g: who owns and who occupies a square.
#pragma once
#include <cstdint>
#include <string>

constexpr int kAnySide = 9;
// g.Options byte 2: the hidden map (squares must be explored), fog (squares
// out of sight are fogged), every side's explorations shown; byte 7: ruin
// knowledge (ruins must be learnt) and nearby ruins learnt on the move.
constexpr uint8_t kOptionShowAllExplored = 0x01;
constexpr uint8_t kOptionHiddenMap = 0x10;
constexpr uint8_t kOptionFog = 0x20;
constexpr uint8_t kOptionRuinKnowledge = 0x10;
constexpr uint8_t kOptionLearnNearbyRuins = 0x20;
bool hiddenMapOn();
bool fogOn();
bool ruinKnowledgeOn();

// Rebuilds the owner and occupation bits of every square: all squares
// unowned (8) and free; every standing city's owner on its four squares;
// every army in use on the map its side on its square, occupied; every
// ruin's known-sides mask into its square.
void rebuildMapOwnership();
// The same for one square (after an army record was replaced): the owner
// and occupied bits of what stands there now.
void remarkSquare(int x, int y);
// The owner a square keeps once no army stands on it: that of the standing
// city covering it (the last in the table, as the rebuild has it), else
// none (kNoSide).
int standingCityOwnerAt(int x, int y);

// Lookups over the tables of g. Distances are the larger of |dx| and |dy|.
// Every index read from a table is checked against its table, so a record
// whose counts were spoiled answers "none" rather than reading past it.

// The first ruin or site exactly at (x, y); -1 none.
int findRuinAt(int x, int y);
int findSiteAt(int x, int y);
// The first city whose name equals `name` (case ignored); -1 none.
int findCityByName(const char* name);
// The lowest-numbered city covering (x, y) (its square and the three right
// of and below it), standing or not; -1 none.
int findCityAt(int x, int y);
// The nearest city of `side` (9: any side). With `exploredOnly` and the
// hidden map, a city whose own square the viewing side has not explored is
// passed over. Ties keep the lower index; -1 none.
int findNearestCity(int x, int y, int side, bool exploredOnly);
// The nearest ruin; with `knownOnly` unexplored squares (hidden map) and
// ruins the viewing side does not know (ruin knowledge) are passed over.
int findNearestRuin(int x, int y, bool knownOnly);
// The nearest site; with `exploredOnly` and the hidden map, unexplored
// squares are passed over.
int findNearestSite(int x, int y, bool exploredOnly);
// The nearest standing city in the site's area, else the nearest standing
// city; -1 none.
int findSiteCity(int site);

// One 34-byte record of AREA.DAT: an area's name and a value.
#pragma pack(push, 1)
struct AreaRecord {
    char name[32];
    int16_t value;
};
#pragma pack(pop)
static_assert(sizeof(AreaRecord) == 34);
constexpr int kNoAreaText = 10;
constexpr int16_t kNoAreaValue = 10;
// Record n of AREA.DAT (scenario folder, else the current folder). Without
// the file, or when it holds no record n, the name is text 10 variant 0 and
// the value 10. The name is always terminated.
void readAreaRecord(int n, AreaRecord& out);

// The number of armies in use at (x, y), scanning slots from 1 up; the
// first 8 ids go into `list` (zeroed first) when one is given. 0 for a
// negative square.
int findArmiesAt(int x, int y, int16_t* list8);
// Two names equal when case is ignored; a null name equals none.
bool sameNameIgnoringCase(const std::string& a, const char* b);
// The side's army type 0..15 whose short name equals `name` (case ignored);
// -1 none.
int findArmyTypeByName(int side, const char* name);
// The side's order values of army types 0..16; null for a side outside 0..8.
const int16_t* getSideArmyTypeOrder(int side);

// A change of the world that may open or close a way (explored squares,
// city owners): the path finder starts its next wave afresh.
void noteWorldChange();
