/*
 * Carries out changes to armies that arrive as messages, and runs the disband dialogue that leads
 * to some of them. The dialogue only sends requests; the handlers change the records and then
 * rebuild the map's ownership. A hero's new level also reaches the event lists, the hero's active
 * spells and, for the local human player, the halted start of the turn.
 */
#include "game/rules/army_messages.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/stack_selection.h"
#include "game/state/army_table.h"
#include "game/state/best_events.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/text_format.h"
#include "game/state/machine_context.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kStatusTenths = 20;
constexpr int kBestEventLevel = 10;
constexpr int kEventLevel = 10;
constexpr int kResumeAfterAbilities = 1;
constexpr int kResumeAfterLevel = 60;  // the turn's start after a hero's level

ArmyRecord* armyAt(int army) { return armyInUse(army) ? &g.Army[army] : nullptr; }

// A lasting spell's operand when its caster's level passes 5 or 8.
int16_t strengthen(int16_t operand, int oldLevel, int newLevel) {
    long v = operand;
    // An operand of 10 becomes 20 when the level goes from 4 to 5, 30 from 4 to 9, and 15 from 7
    // to 8.
    if (oldLevel < 6)
        v *= newLevel > 8 ? 3 : 2;
    else if (oldLevel < 8)
        v += v / 2;
    // Repeated growth stops at the 16-bit limits instead of wrapping: 20000 doubled is stored as
    // 32767.
    return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

void askDisbandStack() {
    int side = g.currentSide;
    if (side < 0 || side >= kSides) return;
    const StackSelection& s = gStackSelection[side];
    if (s.leader == 0 || s.count <= 0) return;
    std::string title = xTextTable.xGetText(kDisbandQuestionText, 0);
    std::vector<std::string> lines{xTextTable.xGetText(kDisbandQuestionText, 1),
                                   xTextTable.xGetText(kDisbandQuestionText, 2),
                                   formatTextNumber(xTextTable.xGetText(kDisbandQuestionText, s.count == 1 ? 3 : 4), s.count)};
    if (s.hero != 0) lines.push_back(xTextTable.xGetText(kDisbandQuestionText, 5));
    // The pointers refer to the strings in lines, so they are gathered only after the last line
    // was added; a later push_back could move the strings.
    std::vector<const char*> ptrs;
    for (const auto& l : lines) ptrs.push_back(l.c_str());
    presenter().openQuestionScreen(title.c_str(), ptrs.data(), int(ptrs.size()), disbandStackAnswer);
}

void disbandStackAnswer(int yes) {
    int side = g.currentSide;
    if (!yes || side < 0 || side >= kSides) return;
    int16_t ids[8];
    // The ids are copied before the deselect is sent, so the loop below does not depend on what
    // the selection holds afterwards.
    std::copy(std::begin(gStackSelection[side].army), std::end(gStackSelection[side].army), ids);
    sendDeselectStack(side);
    int count = 0;
    for (int16_t id : ids)
        if (id != 0) {
            sendRequestDisbandArmy(id);
            ++count;
        }
    if (count == 0) return;
    presenter().addStatusMessage(formatTextNumber(xTextTable.xGetText(kDisbandedText, count == 1 ? 0 : 1), count).c_str(),
                     kStatusTenths);
}

void msgDisbandArmy(int army) {
    if (!armyInUse(army)) return;
    const ArmyRecord& a = g.Army[army];
    // The hero test and the owner are read while the record still exists, before deleteArmy.
    if (a.isHero() && a.owner() < kSides) g.Side[a.owner()].heroDisbanded = 1;
    deleteArmy(army, true);
    rebuildMapOwnership();
}

void msgDeleteArmy(int army) {
    if (!armyInUse(army)) return;
    deleteArmy(army, false);
    // Every machine's map follows the deletion, not only the asker's.
    rebuildMapOwnership();
}

void msgKillArmy(int army, int) { msgDeleteArmy(army); }

void msgSetHeroLevel(int army, int level, int value) {
    ArmyRecord* a = armyAt(army);
    if (!a || !a->isHero() || a->heroIndex() >= kHeroes || level < 0 || level > 15) return;
    HeroRecord& h = g.Hero[a->heroIndex()];
    // The old level is kept before it is overwritten, since the spells grow only when a threshold
    // lies between the two.
    int old = h.level();
    h.setLevel(level);
    h.levelValue = int16_t(value);
    std::string name = rec::nameOf(h.name);
    recordBestEvent(kBestEventLevel, a->owner(), level, name.c_str(), a->x, a->y, h.identity);
    presenter().addEventMessage(kEventLevel, a->owner(), level, name.c_str(), a->x, a->y);
    if ((old < 5 && level > 4) || (old < 8 && level > 7)) {
        for (auto& slot : g.ActiveSpell) {
            // Spells name their caster by army number, not by hero index.
            if (!slot.inUse || slot.caster != army) continue;
            for (auto& e : slot.effect) {
                e.operand1 = strengthen(e.operand1, old, level);
                e.operand2 = strengthen(e.operand2, old, level);
            }
        }
    }
    // The level came from the level screen of the turn's start: the player
    // who plays the side spends the points, and the start goes on after it.
    const int side = a->owner();
    // When the abilities screen does not open, nothing else here would resume the turn, so it is
    // started again at once.
    if (isCurrentHumanSide(side) && sidePlayedBy(side, ownPlayer()) &&
        !presenter().openHeroAbilitiesScreen(army, kResumeAfterAbilities))
        startSideTurn(kResumeAfterLevel);
}
