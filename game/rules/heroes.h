// Heroes offering themselves at the start of a side's turn: whether one
// offers, at what price, in which city and with which allies; who the new
// hero is (name, sex, class); and the host's check of a player's request to
// hire one.
//
// The offer is drawn on the one machine that runs the side's turn start
// (its human player's, or the host for a computer side), from that
// machine's local generator: the other machines never see the draws, only
// the RequestHireHero that follows. It waits in the machine's context
// (`pendingHeroOffer`) for the hire dialog or, for a computer side, is
// asked for at once.
#pragma once
#include <cstdint>
#include <vector>

#include "game/rules/hero_hire.h"

// The rows of the ally tables, indexed by HeroAllyNumbers or
// HeroAllyQuality (0..4).
struct HeroAllyTables {
    int oneAllyBelow[5];
    int twoAlliesBelow[5];
    int betterTypeFrom[5];
    int typeEightBelow[5];
    int bestTypeFrom[5];
};
extern const HeroAllyTables kHeroAllyTables;

// The allies that three rolls of 1..100 bring: a count of 1-3 by the first
// roll, and a type 8-11 by the other two, from the ally tables at the rules'
// levels (HeroAllyNumbers, HeroAllyQuality), for a side with `allyTypes` of
// the four ally types.
struct HeroAllies {
    int count;
    int type;
};
HeroAllies pickHeroAllies(int a, int b, int c, int numbersLevel, int qualityLevel, int allyTypes);

// One record of a side's HEROID%d.DAT: the heroes a scenario designer names
// for the side, drawn in place of random ones.
#pragma pack(push, 1)
struct HeroIdRecord {
    char name[16];
    int16_t sex;        // 0 or 1
    int16_t heroClass;  // 0..3
};
#pragma pack(pop)
static_assert(sizeof(HeroIdRecord) == 20);

// The side's HEROID%d.DAT from the scenario folder. False (nothing read)
// when the file is absent, its count is 0 or runs past the file, or a
// record has a name not ended in its field, a sex other than 0-1 or a class
// other than 0-3: such a file counts as absent.
bool readHeroIdFile(int side, std::vector<HeroIdRecord>& out);

// This machine's offer waiting for its dialog (cleared by a reset of the
// machine context).
HeroOffer& pendingHeroOffer();

// At the start of the side's turn: true with `pendingHeroOffer()` filled
// when a hero offers itself. Draws only this machine's local generator.
bool checkHeroOffer(int side);
// Name, sex and class of a new hero for the offer's side; level, flags,
// effects and the four values cleared. Local generator.
void makeNewHeroIdentity(HeroOffer& offer);

// The hire dialog's change of sex: the offer takes the sex and a new name
// for it from the scenario's name lists, else one of that sex drawn from the
// ten names of the side's hero set for the class (at most 102 draws); when
// none turns up the name stays. Local generator.
void renameHeroForSex(HeroOffer& offer, int sex);

// The prices an offer to the side may carry now: `lo`..`hi`, the hero-cost
// dice after the reductions the side has. On the first turn only a free
// hero (0..0) when the side has one due; otherwise none (false).
bool heroPriceRange(int side, int* lo, int* hi);
// The host's check of a RequestHireHero from `player`: a side the player
// plays, a city of that side, a price the side's dice can give.
bool hireRequestAcceptable(const HeroOffer& offer, int player);

// The name a new hero has when nothing else names it.
constexpr const char* kDefaultHeroName = "Dizudi";
