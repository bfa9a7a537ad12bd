/*
 * Carries a quest through four popups, from a hero's asking to the choice of a reward, and turns
 * clicks into sendRequest calls; the quest records in g are only read here. Each opener sets up
 * its file-level state before openScreenPopup, so that the callbacks find it ready. A difficulty
 * click closes the request and opens the offers, and an offer click closes those and sends the
 * chosen quest. A square-change hook runs the three close functions, which close a popup on top at
 * once and keep the square for one that is covered.
 */
#include "game/screens/quest_screens.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/hero_levels.h"
#include "game/rules/message_senders.h"
#include "game/rules/quests.h"
#include "game/screens/boxes.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/notice.h"
#include "game/screens/ruin_search_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/sound_cues.h"
#include "game/screens/status_line.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/move_undo.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kRequestText = 55, kNoQuestText = 103, kOffersText = 104, kDifficultyText = 56, kAbandonText = 41;
constexpr int kRewardText = 85, kNoRewardText = 86;
constexpr int kQuestBattleText = 23;
// The difficulty is added to this, so 0, 1 and 2 give pictures 114, 115 and 116.
constexpr int kQuestPictureBase = 114;
constexpr int kQuestPortraitBitmap = 46, kQuestPortraitFrame = 63;
constexpr int kQuestMapMode = 8;
constexpr uint32_t kQuestClickGuardMs = 500;
constexpr int kRewardMusic = 7, kPlayMusic = 1;

// Which screen a battle's close waits for, per screen.
struct PendingClose {
    // True from a successful open until xNOTIFY_CLOSED; the close functions do nothing to a popup
    // without it.
    bool open = false;
    // -1 means that no close is waiting. Only x is tested for this, so both are set and cleared
    // together.
    int x = -1, y = -1;
};

// The smaller of the count and the array size, so an nArmy above kArmySlots cannot lead an index
// past g.Army.
int questUsedArmies() { return g.nArmy < kArmySlots ? g.nArmy : kArmySlots; }

// The range test stands first and stops the chain, so g.Army is not touched for 0, a negative or a
// too large index. The openers rely on a true result before they index g.Hero with heroIndex().
bool heroOfCurrentSide(int army) {
    return army >= 1 && army < questUsedArmies() && g.Army[army].inUse() && g.Army[army].isHero() &&
           g.Army[army].owner() == g.currentSide && g.currentSide >= 0 && g.currentSide < kSides;
}

// Tells whether the army is on the square now, not when the square changed; a hero that has moved
// on keeps its popup.
bool standsAt(int army, int x, int y) {
    return army >= 1 && army < questUsedArmies() && g.Army[army].inUse() && g.Army[army].x == x && g.Army[army].y == y;
}

// Compares without regard to case, so "Priest" and "priest" count as one name. The sizes are
// compared first because std::equal reads the second string as far as the first one goes, and the
// casts keep tolower defined for characters above 127.
bool questTypeNamesDiffer(const HeroSetRecord& set) {
    std::string a = rec::nameOf(set.maleName), b = rec::nameOf(set.femaleName);
    if (a.size() != b.size()) return true;
    return !std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
        return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
    });
}

void battleStatus() {
    addStatusMessage(xTextTable.xGetText(kQuestBattleText, 0), 40);
    addStatusMessage(xTextTable.xGetText(kQuestBattleText, 1), 50);
}

// Closes the screen for a battle on (x, y): at once when on top, else when
// it is uncovered.
void closeAt(PendingClose& p, int screen, int army, int x, int y) {
    if (!p.open) return;
    // While covered, the square is kept whoever stands on it; uncovered tests the hero's position
    // later.
    if (xScreenStack.xGetScreenId() != screen) {
        p.x = x, p.y = y;
        return;
    }
    if (!standsAt(army, x, y)) return;
    xScreenStack.xClosePopup();
    battleStatus();
}

void uncovered(PendingClose& p, int army) {
    if (p.x < 0) return;
    const int x = p.x, y = p.y;
    // Cleared before the popup closes, so that a waiting square is used once even if closing
    // brings another notification.
    p.x = p.y = -1;
    if (standsAt(army, x, y)) {
        xScreenStack.xClosePopup();
        battleStatus();
    }
}

// --- request ---

enum : int32_t {
    kRqPicture1 = 2, kRqPicture2 = 3, kRqPicture3 = 4, kRqText = 5, kRqClose = 6, kRqEasy = 7, kRqTextGoesOn = 10
};
int gRequestArmy = 0;
PendingClose gRequestClose;

// Returns 0 where there is no city, which switches every difficulty off. The army must have passed
// heroOfCurrentSide already, since it is used as an index unchecked.
int cityLevelOfHero(int army) {
    const int city = findCityAt(g.Army[army].x, g.Army[army].y);
    return city >= 0 && city < g.nCity ? g.City[city].status : 0;
}

void requestRefresh(xcScreen*) {
    // Worked out anew at each refresh: if the hero is lost or is no longer the current side's, the
    // level falls to 0 and no difficulty stays on.
    const int level = heroOfCurrentSide(gRequestArmy) ? cityLevelOfHero(gRequestArmy) : 0;
    // A difficulty needs both the city level and its game rule. In a city of level 2 with all
    // three rules set, easy and average get state 0 and hard gets state 2.
    const bool on[3] = {level >= 1 && gGameRules.EasyQuests != 0, level >= 2 && gGameRules.AverageQuests != 0,
                        level >= 3 && gGameRules.HardQuests != 0};
    for (int i = 0; i < 3; ++i) xSetCtrlState(kRqEasy + i, on[i] ? 0 : 2);
    xSetCtrlState(kRqClose, 0);
    xScreenStack.xRedrawDirty();
}

void requestDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // Control 3 gives 114 + 3 - 2 = 115, the picture of the middle difficulty.
    if (id >= kRqPicture1 && id <= kRqPicture3) drawFramedPicture(kQuestPictureBase + id - kRqPicture1, x, y);
}

void requestNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gRequestClose.open = false;
    if (code == xNOTIFY_UNCOVERED) uncovered(gRequestClose, gRequestArmy);
}

uint16_t requestEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kRqClose) {
            xScreenStack.xClosePopup();
            return 0;
        }
        if (ev->id >= kRqEasy && ev->id < kRqEasy + 3) {
            // Button 8 is difficulty 1. The request closes before the offers open, so it is not
            // left lying beneath them, nor beneath the notice when there is no offer.
            const int army = gRequestArmy, difficulty = ev->id - kRqEasy;
            xScreenStack.xClosePopup();
            openQuestOffersScreen(army, difficulty);
            return 0;
        }
    }
    commonScreenEvent(*ev);
    return 0;
}

// --- offers ---

enum : int32_t { kOfPicture = 2, kOfFirstTitle = 3, kOfFirstButton = 9, kOfHeading = 13 };
// The first count entries of quest are filled and the rest stay zero; refresh, titles and clicks
// all go by count.
struct OffersState {
    int army = 0, difficulty = 0, count = 0;
    QuestRecord quest[3] = {};
};
OffersState gOffers;
PendingClose gOffersClose;

void offersRefresh(xcScreen*) {
    for (int i = 0; i < 3; ++i) xSetCtrlState(kOfFirstButton + i, i < gOffers.count ? 0 : 2);
    xSetCtrlState(kOfFirstButton + 3, 0);  // our close button
    xScreenStack.xRedrawDirty();
}

void offersDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The generator may hand back another difficulty, so the clamp keeps the picture within 114 to
    // 116.
    if (id == kOfPicture) drawFramedPicture(kQuestPictureBase + std::clamp(gOffers.difficulty, 0, 2), x, y);
}

void offersNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gOffersClose.open = false;
    if (code == xNOTIFY_UNCOVERED) uncovered(gOffersClose, gOffers.army);
}

uint16_t offersEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id >= kOfFirstButton && ev->id <= kOfFirstButton + 3) {
        const int i = ev->id - kOfFirstButton;
        // A copy, since the quest is sent by address after the popup is gone and must not depend
        // on what closing does to gOffers.
        const OffersState chosen = gOffers;
        xScreenStack.xClosePopup();
        // The close button gives i = 3, which is never below count, so it closes without sending.
        // Buttons 0 to 2 send the quest of the same index.
        if (i < chosen.count) sendRequestSetQuest(g.currentSide, &chosen.quest[i]);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// --- quest ---

enum : int32_t { kQsText = 2, kQsMap = 3, kQsDifficulty = 4, kQsClose = 5, kQsAbandon = 6 };
// Set just before the popup opens; the abandon button measures its guard time from here.
uint32_t gQuestOpenedAt = 0;

void questRefresh(xcScreen*) {
    xSetCtrlState(kQsClose, 0);
    xSetCtrlState(kQsAbandon, 0);
    xScreenStack.xRedrawDirty();
}

void questDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The report map is shared with other screens, so openQuestScreen sets its mode before this
    // can draw.
    if (id == kQsMap) reportMap().draw(true, x, y);
}

uint16_t questEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kQsClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && ev->id == kQsAbandon) {
        // A click that follows the opening too closely is swallowed: opened at 1000 ms, a click at
        // 1300 does nothing and one at 1500 asks the question.
        if (xGetMs() - gQuestOpenedAt < kQuestClickGuardMs) return 0;
        const int side = g.currentSide;
        // The quest's level picks the fourth line from entries 4 to 9 of the text: level 2 takes
        // entry 6. A side out of range counts as level 0.
        const int code = side >= 0 && side < kSides ? std::clamp<int>(g.Quest[side].level, 0, 5) : 0;
        const std::string title = xTextTable.xGetText(kAbandonText, 0);
        // The strings are held here because the pointers in p lead into them and must stay valid
        // through the call below.
        const std::string lines[4] = {xTextTable.xGetText(kAbandonText, 1), xTextTable.xGetText(kAbandonText, 2),
                                      xTextTable.xGetText(kAbandonText, 3), xTextTable.xGetText(kAbandonText, code + 4)};
        const char* p[4] = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str()};
        // Nothing is sent yet; abandonQuestAnswer receives the answer and acts on a yes.
        openQuestionScreen(title.c_str(), p, 4, abandonQuestAnswer, 0);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// --- reward ---

enum : int32_t { kRwPicture = 2, kRwHeading = 4, kRwFirstText = 5, kRwFirstButton = 8, kRwDecline = 11 };
// The side and difficulty are kept from the opening, so the requests sent at the end are for the
// side that won the quest, at the difficulty its offers were made for.
struct RewardState {
    int side = -1, army = 0, difficulty = 0, count = 0;
    QuestReward offer[3] = {};
};
RewardState gReward;
PendingClose gRewardClose;

void rewardRefresh(xcScreen*) {
    for (int i = 0; i < 3; ++i) xSetCtrlState(kRwFirstButton + i, i < gReward.count ? 0 : 2);
    xSetCtrlState(kRwDecline, 0);
    xScreenStack.xRedrawDirty();
}

void rewardDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kRwPicture) drawFramedPicture(kQuestPortraitFrame, x, y);
}

void rewardNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gRewardClose.open = false;
    if (code == xNOTIFY_UNCOVERED && gRewardClose.x >= 0) {
        const int x = gRewardClose.x, y = gRewardClose.y;
        // Cleared first, because the call below stores the square again if the popup turns out not
        // to be on top.
        gRewardClose.x = gRewardClose.y = -1;
        // Goes through the whole test again: what counts here is whether the side still owns the
        // army, not where it stands.
        closeRewardChoiceScreenAt(x, y, gReward.side);
    }
}

uint16_t rewardEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id >= kRwFirstButton && ev->id <= kRwDecline) {
        const int i = ev->id - kRwFirstButton;
        const RewardState r = gReward;
        // A click on an offer that was not filled keeps the popup open. Declining is i = 3 and
        // skips this test.
        if (i < 3 && i >= r.count) return 0;
        xScreenStack.xClosePopup();
        // Starts at zero, so a declined reward sends kind, object and amount as 0, with just the
        // fourth value set.
        QuestReward chosen{};
        if (i < 3) chosen = r.offer[i];
        else chosen.fourth = int16_t(r.difficulty);  // declined: the quest's experience alone
        sendRequestQuestReward(r.side, chosen.kind, chosen.object, chosen.amount, chosen.fourth);
        // Sent after the reward, so the reward is asked for while the quest still stands.
        sendRequestClearQuest(r.side, 1);
        // Ends the reward music that openRewardChoiceScreen started.
        playMusic(kPlayMusic, -1, 0);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// Leaves the bitmap as it is when the army has no hero set or the picture has no name. The hero's
// sex chooses between the set's two pictures.
void questLoadPortrait(int army) {
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set) return;
    const std::string name = rec::nameOf(g.Hero[g.Army[army].heroIndex()].female() ? set->femalePicture : set->malePicture);
    if (!name.empty()) pictures().load(kQuestPortraitBitmap, name.c_str(), kFolderHero);
}

// Runs for all three popups at each changed square; those that are not open drop out by their own
// open flag.
void questSquareHook(int x, int y, int) {
    closeQuestRequestScreenAt(x, y);
    closeQuestOffersScreenAt(x, y);
    closeRewardChoiceScreenAt(x, y, gReward.side);
}

// The list keeps each hook once.
void hookSquares() { addSquareChangeHook(questSquareHook); }

// The easy difficulty's picture is the first ruin kind's, which lives in a
// bitmap the ruin screens also fill: load it afresh for every screen that
// shows it, or it is whatever ruin was shown last (or nothing at all).
void loadDifficultyPictures() { loadRuinKindPicture(0); }

}  // namespace

bool openQuestRequestScreen(int army) {
    hookSquares();
    if (!heroOfCurrentSide(army)) return false;
    gRequestArmy = army;
    // Dropped before opening, so a square left from an earlier request cannot close this one.
    gRequestClose = PendingClose{};
    loadDifficultyPictures();
    if (openScreenPopup(kQuestRequestLayout, requestEvent, requestRefresh, standardScreenCursor, requestNotify,
                        requestDraw) != 0)
        return false;
    // Set only once the popup stands; after a failed open the square hook finds nothing to close.
    gRequestClose.open = true;
    xScreenStack.xDrawPopupFrame();
    const HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    const HeroSetRecord* set = heroSetOfArmy(army);
    const int city = findCityAt(g.Army[army].x, g.Army[army].y);
    std::string text;
    // Without a city on the square or a hero set the longer text cannot be filled, so entry 2 with
    // the hero's name alone is used.
    if (city < 0 || !set) {
        text = formatTextName(xTextTable.xGetText(kRequestText, 2), rec::nameOf(h.name).c_str());
    } else {
        // The feminine text is used only when it makes a difference: a heroine whose type has one
        // name for both sexes gets entry 0 and the male name.
        const bool woman = h.female() && questTypeNamesDiffer(*set);
        text = formatTextFields(xTextTable.xGetText(kRequestText, woman ? 1 : 0),
                                {rec::nameOf(h.name), rec::nameOf(woman ? set->femaleName : set->maleName),
                                 rec::nameOf(g.City[city].name)});
    }
    // The hero and the city whole: a long request goes on in a second line.
    xSetCtrlTextOver({kRqText, kRqTextGoesOn}, text.c_str());
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool openQuestOffersScreen(int army, int difficulty) {
    hookSquares();
    if (!heroOfCurrentSide(army)) return false;
    gOffers = OffersState{};
    gOffers.army = army;
    gOffers.difficulty = difficulty;
    int16_t kinds[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The generator may change the difficulty it was given; the next
        // call and the texts take it as it comes back.
        int level = gOffers.difficulty;
        // The first failure ends the loop, so the offers are packed from the front without gaps.
        // kinds and i tell the generator which kinds are already taken.
        if (!generateQuest(army, level, &gOffers.quest[i], kinds, i)) break;
        gOffers.difficulty = gOffers.quest[i].level;
        kinds[i] = gOffers.quest[i].kind;
        ++gOffers.count;
    }
    // With no offer the notice stands alone: no popup has been opened yet, and the caller gets
    // false.
    if (gOffers.count == 0) {
        openNoticeScreen(xTextTable.xGetText(kNoQuestText, std::clamp(gOffers.difficulty, 0, 2)), nullptr);
        return false;
    }
    gOffersClose = PendingClose{};
    loadDifficultyPictures();
    if (openScreenPopup(kQuestOffersLayout, offersEvent, offersRefresh, standardScreenCursor, offersNotify,
                        offersDraw) != 0)
        return false;
    gOffersClose.open = true;
    xScreenStack.xDrawPopupFrame();
    // Titles beyond count are blanked. The temporary string behind c_str() lives until the call on
    // that line ends, so its pointer must not be kept here.
    for (int i = 0; i < 3; ++i)
        xSetCtrlText(kOfFirstTitle + i, i < gOffers.count ? getQuestTitle(gOffers.quest[i]).c_str() : "");
    // Folds levels 0 to 5 onto three headings: level 4 gives 4 % 3 = 1. A negative level leaves a
    // negative remainder, which the clamp raises to 0.
    xSetCtrlText(kOfHeading, formatTextName(xTextTable.xGetText(kOffersText, std::clamp(gOffers.difficulty % 3, 0, 2)),
                                            rec::nameOf(g.Hero[g.Army[army].heroIndex()].name).c_str())
                                 .c_str());
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool openQuestScreen() {
    const int side = g.currentSide;
    if (side < 0 || side >= kSides || !g.Quest[side].active) return false;
    gQuestOpenedAt = xGetMs();
    // The map is created and given its mode before the popup opens, because questDraw may be
    // called as soon as it does.
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kQuestMapMode, -1);
    if (openScreenPopup(kQuestLayout, questEvent, questRefresh, standardScreenCursor, standardScreenNotify, questDraw) !=
        0)
        return false;
    xScreenStack.xDrawPopupFrame();
    xSetTextBoxText(kQsText, getQuestDescription(g.Quest[side]).c_str());
    xSetCtrlText(kQsDifficulty, xTextTable.xGetText(kDifficultyText, std::clamp<int>(g.Quest[side].level, 0, 5)));
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void abandonQuestAnswer(int yes) {
    // A no changes nothing: the quest and its screen stay as they are.
    if (!yes) return;
    if (xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kQuestLayout) xScreenStack.xClosePopup();
    // The side is read when the answer comes, not kept from the question.
    if (g.currentSide >= 0 && g.currentSide < kSides) sendRequestEndQuest(g.currentSide);
}

bool openRewardChoiceScreen() {
    hookSquares();
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return false;
    // Moves made before the reward can no longer be taken back, even if no offer turns up below.
    clearMoveUndo();
    gReward = RewardState{};
    gReward.side = side;
    gReward.army = g.Quest[side].heroArmy;
    // Levels 0 to 5 become difficulties 0 to 2: level 5 gives 2 and level 3 gives 0. Both the
    // offers and a declined reward use this value.
    gReward.difficulty = std::clamp<int>(g.Quest[side].level, 0, 5) % 3;
    // The army comes from the quest record and may have been lost since; it is checked before its
    // hero is looked up.
    if (!heroOfCurrentSide(gReward.army)) return false;
    int16_t kinds[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Works as for the quest offers: it stops at the first failure and hands each call the
        // kinds found so far.
        if (!generateRewardOffer(gReward.army, gReward.difficulty, &gReward.offer[i], kinds, i)) break;
        kinds[i] = gReward.offer[i].kind;
        ++gReward.count;
    }
    if (gReward.count == 0) {
        openNoticeScreen(xTextTable.xGetText(kNoRewardText, 0), xTextTable.xGetText(kNoRewardText, 1));
        return false;
    }
    // Loaded before the popup opens, so that its first drawing already has this hero's portrait.
    questLoadPortrait(gReward.army);
    gRewardClose = PendingClose{};
    if (openScreenPopup(kRewardChoiceLayout, rewardEvent, rewardRefresh, standardScreenCursor, rewardNotify,
                        rewardDraw) != 0)
        return false;
    gRewardClose.open = true;
    // Changed only after a successful open, so a failed one leaves the music alone.
    playMusic(kRewardMusic, -1, 0);
    xScreenStack.xDrawPopupFrame();
    xSetCtrlText(kRwHeading, formatTextName(xTextTable.xGetText(kRewardText, 0),
                                            rec::nameOf(g.Hero[g.Army[gReward.army].heroIndex()].name).c_str())
                                 .c_str());
    for (int i = 0; i < 3; ++i)
        xSetCtrlText(kRwFirstText + i, i < gReward.count ? getRewardOfferText(gReward.offer[i]).c_str() : "");
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void closeQuestRequestScreenAt(int x, int y) { closeAt(gRequestClose, kQuestRequestScreen, gRequestArmy, x, y); }
void closeQuestOffersScreenAt(int x, int y) { closeAt(gOffersClose, kQuestOffersScreen, gOffers.army, x, y); }

void closeRewardChoiceScreenAt(int x, int y, int side) {
    (void)x, (void)y;
    // Ownership is tested before all else, so a square change anywhere on the map is ignored while
    // the side keeps its hero.
    const int army = gReward.army;
    // The hero that won the battle there is still the side's: the choice stays.
    if (army >= 1 && army < questUsedArmies() && g.Army[army].inUse() && g.Army[army].owner() == side) return;
    if (!gRewardClose.open) return;
    if (xScreenStack.xGetScreenId() != kRewardChoiceScreen) {
        gRewardClose.x = x, gRewardClose.y = y;
        return;
    }
    xScreenStack.xClosePopup();
    battleStatus();
    // The hero is gone, so the quest is cleared with no reward asked for. gReward.side is still
    // valid here, since the close notification resets only the open flag.
    sendRequestClearQuest(gReward.side, 1);
}
