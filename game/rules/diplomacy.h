// Relations between the sides: each pair has a state (0 peace, 1 neutral,
// 2 war) and each side a proposal toward every other. Proposals travel as
// DiplomacyState (405), states as DiplomacyProposal (406); at the start of a
// side's turn its proposals become states (`resolveSideProposals`). The
// table lives in g.Diplomacy and changes only through these messages, so
// every machine holds the same relations.
#pragma once
#include <cstdint>

constexpr int kDiplomacyPeace = 0;
constexpr int kDiplomacyNeutral = 1;
constexpr int kDiplomacyWar = 2;
constexpr int kDiplomacyStateText = 226;  // the states' names, variant = state

// State and proposal of `side` (0..7) toward `other` (0..8); -1 for a pair
// outside the table.
int diplomacyState(int side, int other);
int diplomacyProposal(int side, int other);

// 405: the proposal of side toward other; a change marks other's changed flag.
void msgDiplomacyState(int side, int other, int value);
// 406: the state of side toward other. A change marks other's changed flag;
// a rise lifts side's own proposal to it; an announced change goes to the
// event list and the best events (kinds 13, 11, 12 for states 0, 1, 2).
void msgDiplomacyProposal(int side, int other, int value, int announce);
// 442: a diplomacy event of side toward other (the computer player's
// counter, event message 18).
void msgDiplomacyEvent(int side, int other);

// The start of the side's turn: a proposal above the state raises the state
// of both sides at once; a state above both proposals falls to the greater
// of them. Sent from the machine that plays the side.
void resolveSideProposals(int side);

// Whether a message that sets a state (406) could have come from the sender,
// who plays `playedSide` (one of the pair): war, or what the resolution of
// `playedSide`'s proposals would send now.
bool diplomacyProposalFits(int side, int other, int value, int playedSide);

// The sides in play other than `side`, by their state toward it (peace first,
// then neutral, then war; lower index first among equals). Fills `sides`
// and `states` (room for 8 each) and returns the count.
int listSideRelations(int side, int* sides, int* states);
