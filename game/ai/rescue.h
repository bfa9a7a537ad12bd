// The computer side's armies without orders standing outside its live
// cities (after a battle, a march or a razed city): each group looks for an
// own city to fall back to, a neutral city to take or an enemy city to
// strike, gets its order and moves at once.
#pragma once

// What one group's look around found: the own city with the best rescue
// value, and the cheapest neutral and enemy cities it can reach with odds
// above 74, each with its cost (own: rescue value), odds and step square.
struct RescueCandidate {
    int city = -1;
    int cost = 0;
    int odds = 0;
    int stepX = 0, stepY = 0;
};
struct RescueTargets {
    RescueCandidate own, neutral, enemy;
};

void doInitialRescue();
// Over the city tiles within 20 squares of (x, y) (75 when `extended`), in
// the scan's order, from the side's last path search; true when any
// candidate was found.
bool scanRescueTargets(int x, int y, RescueTargets& targets, int extended);
// Over the city's twelve links to standing cities of other sides: 4 under
// distance 12, 3 under 20, 2 under 30, else 1 (distance 0 skipped).
int cityLinkThreat(int city);
// Chooses among the candidates, gives the selected group its order and
// moves it.
void decideRescue(const RescueTargets& targets);
