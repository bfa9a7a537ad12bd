/*
 * Applies changes of gold, mana and home city to g.Side and refreshes the screens that show them.
 * updateHomeCity merely chooses a city and sends a request; homeCity itself is written in
 * msgFocusCity.
 */
#include "game/rules/treasury_messages.h"
#include "engine/core/debug_log.h"
#include "game/state/game_log.h"

#include <algorithm>
#include <climits>

#include "game/rules/message_senders.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

// Holds a value at the 16-bit limits instead of letting it wrap: 40000 becomes 32767.
int16_t sat16(long v) { return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }
bool playSide(int s) { return s >= 0 && s < kSides; }
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
bool presentInPlay(int side) { return g.Side[side].present && g.Side[side].playing; }
bool cityStands(int city) { return city >= 0 && city < cityCount() && g.City[city].status != 0; }

}  // namespace

void msgAddGold(int side, int32_t amount) {
    if (side < 0 || side >= kSidesWithNeutral) {
        xLog(1, "AddGold for side %d refused", side);
        return;
    }
    SideRecord& s = g.Side[side];
    if (presentInPlay(side)) {
        // The sum is made in 64 bits so it can't overflow before the clamp; 100 gold less 150
        // gives 0. The statistics below receive the amount asked for, not the change after
        // clamping.
        s.gold = int32_t(std::clamp<long long>((long long)s.gold + amount, 0, kMaxGold));
        if (amount < 0)
            gGameLog.addStat(int16_t(side), 2, int32_t(std::min<long long>(-(long long)amount, INT32_MAX)));
        else
            gGameLog.addStat(int16_t(side), 4, amount);
        if (side == g.currentSide && presenter().topScreenNumber() == kMainGameScreen) presenter().redrawStatusPanel(false);
    } else {
        s.gold = 0;
    }
    if (presenter().topScreenNumber() == kGameOverScreen) presenter().refreshGameOverDialog();
}

void msgAddMana(int side, int32_t amount, bool raiseMaximum) {
    if (side < 0 || side >= kSidesWithNeutral) {
        xLog(1, "AddMana for side %d refused", side);
        return;
    }
    SideRecord& s = g.Side[side];
    s.mana = sat16(long(s.mana) + amount);
    if (raiseMaximum) {
        s.manaMax = sat16(long(s.manaMax) + amount);
        s.manaBase = sat16(long(s.manaBase) + amount);
    }
    // The clamp comes after the maximum is raised: with mana and maximum at 10, adding 5 to both
    // gives 15 of 15, where clamping earlier would have left 10. A negative maximum counts as 0,
    // since a clamp needs its lower bound not above its upper.
    s.mana = int16_t(std::clamp<int>(s.mana, 0, std::max<int>(s.manaMax, 0)));
    if (side == g.currentSide && presenter().topScreenNumber() == kMainGameScreen) presenter().redrawStatusPanel(false);
}

void updateHomeCity(int side) {
    if (!playSide(side)) return;
    const SideRecord& s = g.Side[side];
    int home = s.homeCity, capital = s.capital;
    auto ownStanding = [&](int city) { return cityStands(city) && g.City[city].owner == side; };
    if (home != capital && ownStanding(capital)) {
        sendRequestFocusCity(side, capital);
        return;
    }
    if (ownStanding(home)) return;
    int x = 0, y = 0;
    // A home index outside the table leaves the search starting from (0, 0).
    if (home >= 0 && home < cityCount()) x = g.City[home].x, y = g.City[home].y;
    int nearest = findNearestCity(x, y, side, false);
    // A side with no city to find sends nothing and keeps its old home index.
    if (nearest >= 0) sendRequestFocusCity(side, nearest);
}

void msgFocusCity(int side, int city) {
    if (!playSide(side) || city < 0 || city >= cityCount()) return;
    g.Side[side].homeCity = int16_t(city);
    if (isCurrentHumanSide(side)) {
        presenter().centreMainMap(g.City[city].x, g.City[city].y);
        presenter().redrawStrategicMap(22, -1);
    }
}
