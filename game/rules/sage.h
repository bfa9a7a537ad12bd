// The sage of a ruin: what a hero's side may take from it, once. A search
// result of a sage (SearchRuinResult 433, its gem's gold decided by the
// host) is recorded on every machine as it applies: the side, the ruin, the
// gem and the unsearched ruins near it. The side then takes one of three:
//   - the gem's gold: RequestAddGold with kSageGemRequest, which the host
//     answers with AddGold of the gem it recorded, once a visit;
//   - what a listed ruin holds: RevealRuinToSide (the sage is its only
//     sender), which every machine checks against its record;
//   - a section of the map (hidden map only): RequestExploreRect of one of
//     the nine sections, which the host checks.
// Whichever applies first ends the visit on every machine; the visit also
// ends with the turn.
#pragma once
#include <cstdint>

// At most this many ruins are listed; their distance from the sage (the
// larger of |dx| and |dy|) is below kSageReach.
constexpr int kSageOffers = 16;
constexpr int kSageReach = 25;
constexpr int kSageSections = 9;

// The choice kinds: the gem's gold, a ruin's secret, a map section.
enum SageChoice { kSageGold = 0, kSageKnowledge = 1, kSageSection = 2 };

// RequestAddGold's amount that asks for the gold of the side's sage gem.
inline constexpr int kSageGemRequest = -32767;

// The ruins a sage names: their reward kinds (1..5), their indices in
// g.Ruin and their value bytes (the item of kind 3).
struct SageOffer {
    int16_t count = 0;
    int16_t kind[kSageOffers] = {};
    int16_t ruin[kSageOffers] = {};
    int16_t value[kSageOffers] = {};
};

// A rectangle of squares.
struct SageRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Texts of the sage.
constexpr int kSageGoldText = 433;       // 0 the line (gold), 1 title, 2 description (gold)
constexpr int kSageTreasureText = 434;   // 0 the line, 1 title, 2 description, 3 the secret (ruin)
constexpr int kSageManaText = 435;
constexpr int kSageItemText = 436;       // 3 the secret (item, ruin)
constexpr int kSageAlliesText = 437;
constexpr int kSageUnusualText = 438;
constexpr int kSageSectionHelpText = 439;  // 0 title, 1 description
constexpr int kSageSectionText = 440;      // 0..8 the sections

// Every ruin other than `sageRuin` in the table, not searched, of reward
// kind 1..5 and within reach of the sage, in ruin order; the count.
int listSageRuins(int sageRuin, SageOffer& out);

// The nine sections of a map the sage of `sageRuin` may uncover, cut to the
// map: their dice come from the turn seed (kind 6, the ruin), so every
// machine draws them alike. With W, H the map's size, e = W / 15 (at least
// 4), f = H / 15 (at least 5), s the size of the rule RuinSageMapSize
// (held to 0..4: -4, 0, 4, 10, 20).
void sageSections(int sageRuin, SageRect (&out)[kSageSections]);
// The half sizes e and f of a section of a map of that size.
void sageSectionSpan(int mapWidth, int mapHeight, int& e, int& f);

// The text of a ruin's secret (the knowledge choice), at most 63 chars.
void sageSecretText(int ruin, char* out, int size);

// Every machine, as a sage's search result applies.
void recordSageVisit(int side, int army, int ruin, int gem);
// Whether the side's visit of this turn waits for its choice.
bool sageVisitOpen(int side);
// The open visit's ruin and gem (-1 / 0 without one).
int sageVisitRuin(int side);
int sageVisitGem(int side);
// The side's choice applied: its visit ends.
void clearSageVisitOf(int side);
// A new game: no visit waits.
void clearSageVisits();

// Carries out a choice (kind, list line or section) for the side of `army`.
// False when the line does not fit the kind (nothing is sent).
bool applySageChoice(int army, int sageRuin, int kind, int line);

// A computer side's sage, on the host: the computer player chooses, the
// choice is carried out, and after a section the cities uncovered are
// exposed.
void takeComputerSageReward(int army, int sageRuin, int gem);

// Checks. The host's answer to the gem's gold request from `player`: the
// gem, and the visit ends; null when granted, else why not.
const char* sageGemRefusal(int side, int player, int16_t& add);
// RevealRuinToSide on every machine: a listed ruin of the side's open visit.
const char* sageSecretRefusal(int side, int ruin);
// RequestExploreRect on the host, for a side the player plays: the whole
// map (the turn start's reveal once every city is found), or one of the
// open visit's sections.
const char* exploreRectRefusal(int side, int x, int y, int width, int height, int player);
// On every machine after the host's ExploreRect: a section of the side's
// open visit ends it.
void noteSageSectionExplored(int side, int x, int y, int width, int height);
// After the host's AddGold: the gem's gold of the side's open visit ends it.
void noteSageGoldAdded(int side, int amount);
