// Heroes searching ruins. The asking machine sends the ruin, the army and
// the hero (RequestSearchRuin 348); the host checks the request, decides the
// outcome on its own generator and answers with the decided record
// (SearchRuinResult 433), which every machine checks and applies.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

#pragma pack(push, 1)
struct RuinSearchRecord {
    int16_t ruin;
    int16_t army;
    int16_t hero;          // the army's hero record
    uint8_t lost;          // 1: the guardian won
    uint8_t spare7;
    int16_t kind;          // the ruin's content (RuinContent), 0 when nothing is given
    int16_t itemOrType;    // item (kind 3) or army type 8..11 (kind 4)
    int16_t amount;        // gold, mana, allies; the sage's gem value (kind 6)
    char rewardName[10];   // kind 5: base name of the reward's text file
    EffectRecord effect;   // kind 5: what the reward grants
};
#pragma pack(pop)
static_assert(sizeof(RuinSearchRecord) == 40);
static_assert(offsetof(RuinSearchRecord, lost) == 6);
static_assert(offsetof(RuinSearchRecord, kind) == 8);
static_assert(offsetof(RuinSearchRecord, amount) == 12);
static_assert(offsetof(RuinSearchRecord, rewardName) == 14);
static_assert(offsetof(RuinSearchRecord, effect) == 24);

// The search command of the current side's selected stack: a hero on an
// unsearched ruin asks the host. With nothing selected the status line says
// so (texts 249/0-1); nothing else is sent or shown otherwise.
void searchRuin();
// The same request without the search dialog (the computer player). False
// when the selection's hero cannot search `ruin`.
bool requestRuinSearch(int ruin);

// The decision, on the local generator of the machine that makes it (the
// host): whether `army` (a hero) beats the ruin's guardian and what it finds.
void rollRuinSearch(int ruin, int army, RuinSearchRecord& out);

// The host's check of a player's request: the ruin in the table, not
// searched, known to the side when hidden; the army a hero in use of a side
// the player plays, on the ruin's square; the hero record the army's own.
// Null when it may go on, else why not.
const char* ruinSearchRefusal(const RuinSearchRecord& r, int player);
// The host's answer to an accepted request: the request's ruin, army and
// hero, the rest decided here.
void answerRuinSearch(const uint8_t* request, uint8_t* answer);

// A carried record's own check (before any handler reads it): indices
// within their tables, kind 0..6, ally type 8..11, amount not negative, the
// reward's name ended within its field and plain, effect opcode 0..60.
bool ruinSearchFits(const RuinSearchRecord& r);

// Handler of SearchRuinResult: the outcome on every machine, and the search
// dialog on the machine whose search asked for it.
void msgSearchRuinResult(const RuinSearchRecord& r);

// The ruin this machine asked to search, or -1 (the dialog opens for it).
int pendingRuinSearch();
void clearPendingRuinSearch();
