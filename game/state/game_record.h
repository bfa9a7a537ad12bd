// g: the game's single record of 186,516 bytes. initProgram clears it, the
// scenario loader fills it, the rules change it in place, and a saved game
// writes and reads it as one block, so the member order and every size here
// are part of the saved-game format. Tables of variable fill keep a 16-bit
// count just before them; room not used stays zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/le.h"
#include "game/state/active_spell.h"
#include "game/state/ai_side.h"
#include "game/state/army.h"
#include "game/state/army_type.h"
#include "game/state/battle_report.h"
#include "game/state/city.h"
#include "game/state/diplomacy.h"
#include "game/state/email_game.h"
#include "game/state/game_options.h"
#include "game/state/hero.h"
#include "game/state/hero_set.h"
#include "game/state/item.h"
#include "game/state/production_report.h"
#include "game/state/quest.h"
#include "game/state/ruin.h"
#include "game/state/side.h"
#include "game/state/site.h"
#include "game/state/surrender.h"

constexpr size_t kGameRecordSize = 186516;

#pragma pack(push, 1)
struct GameRecord {
    SideRecord Side[kSidesWithNeutral];
    int16_t currentSide;  // -1 none

    // Per-side values of the game (320 bytes).
    int16_t pendingGold[kSides][kSides];  // [from][to], already paid by `from`
    MedalNotice medalNotice[kSides];
    int16_t questWait[kSides];            // turns before the side may take a new quest
    uint8_t questTurnCounter[kSides];     // turns toward the next quest offer
    uint8_t sideReserve[144];

    int16_t nCity;
    CityRecord City[kCities];
    GameOptions Options;
    uint8_t startArmiesPlaced;  // 1 once the armies of ARMY.INI are applied
    uint8_t optionsSpare;

    // Army types read per side and category.
    int16_t nArmyType[kSidesWithNeutral];  // regular, slots 0-7
    int16_t nGroup3Type[kSidesWithNeutral];
    int16_t nGroup4Type[kSidesWithNeutral];
    int16_t nSpecialType[kSidesWithNeutral];
    int16_t nHeroSet[kSides];
    ArmyTypeRecord ArmyType[kSidesWithNeutral * kArmyTypesPerSide];  // side x 16 + slot
    HeroSetRecord HeroSet[kSides * kHeroSetsPerSide];                // side x 4 + type

    int16_t nArmy;  // one more than the highest slot ever used
    ArmyRecord Army[kArmySlots];
    HeroRecord Hero[kHeroes];
    int16_t nRuin;
    RuinRecord Ruin[kRuins];
    RuinType ruinType[kRuinKinds];
    int16_t nSite;
    SiteRecord Site[kSites];
    SiteType siteType[kSiteKinds];
    int16_t nItem;
    ItemRecord Item[kItems];
    GuardianRecord guardian[kRuinKinds];  // the eight ruin guardians of MISC.DAT
    QuestRecord Quest[kSides];
    uint8_t questResult[kSides];          // QuestResult
    DiplomacyRecord Diplomacy[kSides];
    char cityKindName[kCityKinds][9];
    ActiveSpellRecord ActiveSpell[kActiveSpells];
    ProductionReportRecord ProductionReport;
    StartingHero startingHero[kSides][kStartingHeroesPerSide];
    int16_t SideTally[kSidesWithNeutral][6][kSidesWithNeutral];  // [row side][plane][column side]
    int16_t diplomacyPairValue[kSides][kSides];                  // the computer player's

    // Scenario texts and flags.
    char goldPrefix[6];
    char goldSuffix[8];
    uint8_t randomScenario;   // the scenario lies in RANDSCEN
    uint8_t revealSwitch;     // the scenario reveals known maps again at turn 1
    int16_t scenarioKind;     // special mode: 4 goal city, 5 side-colour artifacts, 6 capitals
    int16_t goalCity;         // -1 none
    int16_t goalHolder;       // -1 none
    int16_t goalTurns;
    int16_t bonusLimit;       // the high FinalBonusLimit, copied when MISC.DAT is read
    uint8_t miscFlags[4];     // cleared when MISC.DAT is read
    int16_t miscValue;        // set to -1 when MISC.DAT is read
    char scenarioName[12];
    int16_t itemCounter;      // picks the random item of a spell
    uint8_t manaShortfall;    // this turn's spell upkeep was not covered
    uint8_t surrenderTaken;   // bit i: the city of surrender list entry i was taken in battle

    EmailGameRecord EmailGame;
    char Password[kSides][16];  // each byte inverted; first byte 0: none
    int16_t viewingSide;        // -1 none
    char armySetName[kSides][32];
    uint8_t hintFlags[3];       // tips on, then the shown-once bits

    SurrenderConditions surrender;
    uint8_t surrenderPending;   // an offer is due at surrenderSide's next turn
    int16_t surrenderSide;
    uint8_t surrenderShown;     // decided: the offer was shown (or no side is left)
    uint8_t surrenderAccepted;
    uint8_t gameEndDue;
    uint8_t gameOver;
    int16_t StackShortcut[kSides][10];  // remembered stacks: army ids, 0 empty

    uint8_t campaignFlag;
    char campaignName[12];
    int16_t campaignScenario;  // the campaign's scenario number, from 0
    int16_t difficultyPreset;  // 0..6
    int16_t gameLimitKind;     // 1 time in tens of minutes, else a last turn
    int16_t gameLimitValue;    // 0 none

    int32_t emailGameId;
    int16_t emailWins[kSides];
    int16_t emailLosses[kSides];
    int16_t emailHumanSides;   // human sides counted when the turn was loaded

    CityType cityType[kCityKinds];
    BattleReportSide battleReportSide[kSides];
    BattleReport battleReport[kBattleReports];
    int32_t turnSeed;          // mixed into the draws each machine makes alike, without the dice
    int16_t eliminationTurn;   // the last turn whose scenario goals were checked
    uint8_t reserve[4];

    AiSideRecord AiSide[kSides];
};
#pragma pack(pop)

static_assert(sizeof(GameRecord) == kGameRecordSize);
static_assert(std::is_trivially_copyable_v<GameRecord>);

// Sizes of the members whose size the saved-game format fixes.
static_assert(sizeof(GameRecord::Side) == 4536);
static_assert(offsetof(GameRecord, pendingGold) - offsetof(GameRecord, currentSide) == 2);
static_assert(offsetof(GameRecord, nCity) - offsetof(GameRecord, pendingGold) == 320);
static_assert(sizeof(GameRecord::City) == 17760);
static_assert(sizeof(GameRecord::Options) == 42);
static_assert(offsetof(GameRecord, ArmyType) - offsetof(GameRecord, nArmyType) == 88);
static_assert(sizeof(GameRecord::ArmyType) == 36288);
static_assert(sizeof(GameRecord::HeroSet) == 44160);
static_assert(sizeof(GameRecord::Army) == 28000);
static_assert(sizeof(GameRecord::Hero) == 7360);
static_assert(sizeof(GameRecord::Ruin) == 9200);
static_assert(sizeof(GameRecord::ruinType) == 80);
static_assert(sizeof(GameRecord::Site) == 7500);
static_assert(sizeof(GameRecord::siteType) == 368);
static_assert(sizeof(GameRecord::Item) == 8640);
static_assert(sizeof(GameRecord::guardian) == 144);
static_assert(sizeof(GameRecord::Quest) == 128);
static_assert(sizeof(GameRecord::questResult) == 8);
static_assert(sizeof(GameRecord::Diplomacy) == 448);
static_assert(sizeof(GameRecord::cityKindName) == 36);
static_assert(sizeof(GameRecord::ActiveSpell) == 3440);
static_assert(offsetof(GameRecord, SideTally) - offsetof(GameRecord, ProductionReport) == 402 + 962);
static_assert(sizeof(GameRecord::SideTally) == 972);
static_assert(sizeof(GameRecord::diplomacyPairValue) == 128);
static_assert(sizeof(GameRecord::EmailGame) == 777);
static_assert(sizeof(GameRecord::Password) == 128);
static_assert(sizeof(GameRecord::armySetName) == 256);
static_assert(sizeof(GameRecord::hintFlags) == 3);
static_assert(sizeof(GameRecord::AiSide) == 9424);

// Where the members lie: the order and sizes above, member after member.
static_assert(offsetof(GameRecord, Side) == 0);
static_assert(offsetof(GameRecord, currentSide) == 4536);
static_assert(offsetof(GameRecord, nCity) == 4858);
static_assert(offsetof(GameRecord, City) == 4860);
static_assert(offsetof(GameRecord, Options) == 22620);
static_assert(offsetof(GameRecord, startArmiesPlaced) == 22662);
static_assert(offsetof(GameRecord, nArmyType) == 22664);
static_assert(offsetof(GameRecord, ArmyType) == 22752);
static_assert(offsetof(GameRecord, HeroSet) == 59040);
static_assert(offsetof(GameRecord, nArmy) == 103200);
static_assert(offsetof(GameRecord, Army) == 103202);
static_assert(offsetof(GameRecord, Hero) == 131202);
static_assert(offsetof(GameRecord, nRuin) == 138562);
static_assert(offsetof(GameRecord, Ruin) == 138564);
static_assert(offsetof(GameRecord, ruinType) == 147764);
static_assert(offsetof(GameRecord, nSite) == 147844);
static_assert(offsetof(GameRecord, Site) == 147846);
static_assert(offsetof(GameRecord, siteType) == 155346);
static_assert(offsetof(GameRecord, nItem) == 155714);
static_assert(offsetof(GameRecord, Item) == 155716);
static_assert(offsetof(GameRecord, guardian) == 164356);
static_assert(offsetof(GameRecord, Quest) == 164500);
static_assert(offsetof(GameRecord, questResult) == 164628);
static_assert(offsetof(GameRecord, Diplomacy) == 164636);
static_assert(offsetof(GameRecord, cityKindName) == 165084);
static_assert(offsetof(GameRecord, ActiveSpell) == 165120);
static_assert(offsetof(GameRecord, ProductionReport) == 168560);
static_assert(offsetof(GameRecord, SideTally) == 169924);
static_assert(offsetof(GameRecord, diplomacyPairValue) == 170896);
static_assert(offsetof(GameRecord, goldPrefix) == 171024);
static_assert(offsetof(GameRecord, AiSide) == kGameRecordSize - 9424);
// The placement chosen for the members the order leaves open; saved games
// depend on it as much as on the rest.
static_assert(offsetof(GameRecord, pendingGold) == 4538);
static_assert(offsetof(GameRecord, startingHero) == 168964);
static_assert(offsetof(GameRecord, scenarioName) == 171056);
static_assert(offsetof(GameRecord, EmailGame) == 171072);
static_assert(offsetof(GameRecord, Password) == 171849);
static_assert(offsetof(GameRecord, viewingSide) == 171977);
static_assert(offsetof(GameRecord, armySetName) == 171979);
static_assert(offsetof(GameRecord, hintFlags) == 172235);
static_assert(offsetof(GameRecord, surrender) == 172238);
static_assert(offsetof(GameRecord, StackShortcut) == 172795);
static_assert(offsetof(GameRecord, campaignFlag) == 172955);
static_assert(offsetof(GameRecord, emailGameId) == 172976);
static_assert(offsetof(GameRecord, cityType) == 173014);
static_assert(offsetof(GameRecord, battleReport) == 173382);
static_assert(offsetof(GameRecord, turnSeed) == 177082);
static_assert(offsetof(GameRecord, eliminationTurn) == 177086);
static_assert(offsetof(GameRecord, reserve) == 177088);
// The small members between them, each pinned too: two of one size that
// traded places would move no other member, yet saved games would read
// each into the other.
static_assert(offsetof(GameRecord, medalNotice) == 4666);
static_assert(offsetof(GameRecord, questWait) == 4690);
static_assert(offsetof(GameRecord, questTurnCounter) == 4706);
static_assert(offsetof(GameRecord, sideReserve) == 4714);
static_assert(offsetof(GameRecord, optionsSpare) == 22663);
static_assert(offsetof(GameRecord, nGroup3Type) == 22682);
static_assert(offsetof(GameRecord, nGroup4Type) == 22700);
static_assert(offsetof(GameRecord, nSpecialType) == 22718);
static_assert(offsetof(GameRecord, nHeroSet) == 22736);
static_assert(offsetof(GameRecord, goldSuffix) == 171030);
static_assert(offsetof(GameRecord, randomScenario) == 171038);
static_assert(offsetof(GameRecord, revealSwitch) == 171039);
static_assert(offsetof(GameRecord, scenarioKind) == 171040);
static_assert(offsetof(GameRecord, goalCity) == 171042);
static_assert(offsetof(GameRecord, goalHolder) == 171044);
static_assert(offsetof(GameRecord, goalTurns) == 171046);
static_assert(offsetof(GameRecord, bonusLimit) == 171048);
static_assert(offsetof(GameRecord, miscFlags) == 171050);
static_assert(offsetof(GameRecord, miscValue) == 171054);
static_assert(offsetof(GameRecord, itemCounter) == 171068);
static_assert(offsetof(GameRecord, manaShortfall) == 171070);
static_assert(offsetof(GameRecord, surrenderTaken) == 171071);
static_assert(offsetof(GameRecord, surrenderPending) == 172788);
static_assert(offsetof(GameRecord, surrenderSide) == 172789);
static_assert(offsetof(GameRecord, surrenderShown) == 172791);
static_assert(offsetof(GameRecord, surrenderAccepted) == 172792);
static_assert(offsetof(GameRecord, gameEndDue) == 172793);
static_assert(offsetof(GameRecord, gameOver) == 172794);
static_assert(offsetof(GameRecord, campaignName) == 172956);
static_assert(offsetof(GameRecord, campaignScenario) == 172968);
static_assert(offsetof(GameRecord, difficultyPreset) == 172970);
static_assert(offsetof(GameRecord, gameLimitKind) == 172972);
static_assert(offsetof(GameRecord, gameLimitValue) == 172974);
static_assert(offsetof(GameRecord, emailWins) == 172980);
static_assert(offsetof(GameRecord, emailLosses) == 172996);
static_assert(offsetof(GameRecord, emailHumanSides) == 173012);
static_assert(offsetof(GameRecord, battleReportSide) == 173334);
// Each table's count lies just before it.
static_assert(offsetof(GameRecord, City) - offsetof(GameRecord, nCity) == 2);
static_assert(offsetof(GameRecord, Army) - offsetof(GameRecord, nArmy) == 2);
static_assert(offsetof(GameRecord, Ruin) - offsetof(GameRecord, nRuin) == 2);
static_assert(offsetof(GameRecord, Site) - offsetof(GameRecord, nSite) == 2);
static_assert(offsetof(GameRecord, Item) - offsetof(GameRecord, nItem) == 2);
static_assert(offsetof(GameRecord, battleReport) - offsetof(GameRecord, battleReportSide) == 48);

extern GameRecord g;

// Clears the whole of g.
void clearGameRecord();

// The first count or index of a loaded record that does not fit its table,
// or null when all fit. A record from a saved game or a peer is checked
// before any of it is used.
const char* findBadCount(const GameRecord& r);
// The cross-indices of a whole game, for a record that is to become the
// running game (a saved game): the owners of the armies and cities in use
// (0..8), their squares and those of the ruins, sites and lying items on a
// map of `width` x `height` (an army may also be off the map, -1 or -2),
// heroes' record indices, item holders (a hero or a ruin), the sides'
// capitals and home cities (-1 or a city), and diplomacy states (0..2).
// The first that does not fit, or null.
const char* findBadIndex(const GameRecord& r, int width, int height);

// g as it is stored: the 186,516 bytes, little-endian.
void writeGameRecord(tavr::ByteWriter& out, const GameRecord& r);
// Reads one stored record over `out` when the bytes hold a whole record whose
// counts fit; otherwise `out` is left unchanged and the result is false.
bool readGameRecord(tavr::ByteReader& in, GameRecord& out);
