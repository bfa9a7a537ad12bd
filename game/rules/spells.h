// Spells and hero abilities: what a cast spell does to the world, the allies
// a battle brings, and the queries the hero screens and the computer player
// ask of an ability.
//
// Casting runs on every machine from the CastSpell message in the same
// order: every draw of the shared dice (summon counts) follows the message's
// seed, and the random item comes from g.itemCounter. Only what one machine
// shows (status texts, sounds) depends on the viewing side. An army that is
// not a hero army in use casts nothing.
#pragma once
#include <cstdint>
#include <string>

#include "game/state/effect.h"
#include "game/state/spell.h"

// The power factor of a hero's grade (the low four bits of its first byte):
// 1 below 5, 2 for 5..7, 3 from 8.
int spellPowerFactor(int grade);

// Carries out the spell's four records for the casting hero army; the
// lasting ones take the first free slot of g.ActiveSpell.
void applySpell(int army, const SpellRecord& spell);

// The parts of a cast, each on its own.
// Every army on the caster's square without the led flag gets it.
void markArmiesHeroLed(int army);
// Every army on the caster's square that is not blessed is promoted.
void promoteArmiesHere(int army);
// Summoned and allied armies, items and other heroes' spells within `reach`
// (|dx| + |dy|) of the caster: at most grade + 1 of them are removed. Each
// returns the number removed.
int slayArmiesNear(int army, int reach);
int destroyItemsNear(int army, int reach);
int dispelSpellsNear(int army, int reach);

// The item's value word; 0 for an index outside the table.
int getItemValue(int item);

// Title and body of an ability for the hero screens. Opcode 0 gives two
// empty strings; opcodes without a description leave both as they are.
void describeEffect(const EffectRecord& e, std::string& title, std::string& body);

// The computer player's score of an ability offered `distance` away. Its
// rolls come from this machine's own generator: the shared dice do not move.
int rateEffectForComputer(int army, const EffectRecord& ability, int distance);

// Ally kinds 1..5 by grade 1..5 and count 1..15; row and column 0 unused.
constexpr int kAllyKinds = 5;
extern const int16_t kAllyGrant[6][16][kAllyKinds];

// Creates the allies a battle brings round (x, y): grade clamped to 1..5,
// count to 1..15, kinds 5 down to 1. The number created. A human current
// side keeps it for announceAlliesJoined.
int grantAllies(int side, int grade, int count, int x, int y);
// At the end of the turn: tells the current side's player how many allies
// joined, once.
void announceAlliesJoined();

// Texts and sound cues of casting.
constexpr int kNoItemText = 286;
constexpr int kItemFoundText = 287;
constexpr int kSpellText = 376;  // variants 3 and 4: a spell's cost and the side's mana
constexpr int kAlliesJoinedText = 484;
constexpr int kItemsDestroyedText = 485;
constexpr int kSpellsDispelledText = 486;
constexpr int kArmiesSlainText = 487;
constexpr int kSlayCue = 33;
constexpr int kDestroyCue = 34;
constexpr int kDispelCue = 35;

// Handler of CancelSpellsForUpkeep: frees the side's slots in order until
// their upkeep reaches `amount`.
void msgCancelSpellsForUpkeep(int side, int amount);

// Handler of CastSpell: a hero army's side pays the mana and the spell is
// applied.
void msgCastSpell(int army, const SpellRecord& spell);
