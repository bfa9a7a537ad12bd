/*
 * Tells the outcome of a ruin search in a popup, one line at a time. openRuinSearchDialog turns
 * the search record into a list of narration lines, loads the picture and shows the first line;
 * the tick events then reveal the others, and the close button works only when the whole tale is
 * told. All of this runs on the shared record gSearch, which must be filled before the popup opens
 * because the draw and refresh callbacks read it. Closing the dialog hands over to the sage
 * screen.
 */
#include "game/screens/ruin_search_screen.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/ruin_search.h"
#include "game/rules/turn_calls.h"
#include "game/screens/sage_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/army_table.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t {
    kSearchTitle = 1,
    kSearchPicture = 2,
    kSearchStory = 3,
    kSearchRewardBox = 4,
    kSearchClose = kRuinSearchCloseButton
};

// loadRuinKindPicture loads into this bitmap and searchDraw reads from it, so both must name the
// same one.
constexpr int kSearchPictureBitmap = 81;
// The unsearched cell of a ruin kind's picture file.
constexpr int kSearchCellX = 1, kSearchCellY = 1, kSearchCellW = 86, kSearchCellH = 88;

constexpr int kSearchNoGuardianText = 424;
// The variant follows the fight: 0 comes first whenever there is a guardian, then 1 or 2 by the
// record's lost flag.
constexpr int kSearchGuardianText = 425;  // 0 met, 1 slain, 2 the hero fell
constexpr int kSearchNothingText = 426;
constexpr int kSearchGoldText = 427;
constexpr int kSearchManaText = 428;  // 0 the find, 1 one point, 2 more
constexpr int kSearchItemText = 429;
constexpr int kSearchAlliesText = 430;  // 0 one, 1 more
constexpr int kSearchRewardText = 431;
constexpr int kSearchSageText = 432;
constexpr int kSearchHintTitle = 5;

// Progress of one telling. shown counts the lines already visible, so it is also the index of the
// next one, and ticks counts towards that line.
struct SearchDialog {
    std::vector<std::string> lines;
    int shown = 0;
    int ticks = 0;
    bool picture = false;
    bool hintOffered = false;
    std::string rewardFile;  // "NAME.TXT" of a named reward, else empty
    int rewardLine = -1;     // the line after which the reward's text shows
};
SearchDialog gSearch;
// Set once the popup has opened and cleared by notification 4, so it stays set while another
// screen, such as the hint, lies over the dialog.
bool gSearchOpen = false;

void searchNotify(int32_t code) {
    if (code == 4) gSearchOpen = false;
    standardScreenNotify(code);
}

// Decides by the first letter alone, in either case. A null or empty word takes "a", so a missing
// name still gives a printable line.
const char* searchArticle(const char* word) {
    // The cast matters: tolower is undefined for a negative char, which a letter beyond ASCII can
    // be.
    const char c = char(std::tolower(static_cast<unsigned char>(word ? word[0] : 0)));
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' ? "an" : "a";
}

const char* searchText(int number, int variant) { return xTextTable.xGetText(number, variant); }

// An empty narration counts as told, so such a dialog can be closed at once.
bool taleTold() { return gSearch.shown >= int(gSearch.lines.size()); }

// The narration so far, one paragraph a line.
std::string taleSoFar() {
    // Built anew from the first line each time, because the text box is given its whole text and
    // not an addition. The separator goes only between lines.
    std::string story;
    for (int i = 0; i < gSearch.shown && i < int(gSearch.lines.size()); ++i) {
        if (i) story += " ~P~ ";
        story += gSearch.lines[size_t(i)];
    }
    return story;
}

void showTale() {
    xSetTextBoxText(kSearchStory, taleSoFar().c_str());
    // The reward's text waits for the line that announces it. With a guardian met, slain and a
    // reward found, rewardLine is 2, so the file loads when shown reaches 3.
    if (!gSearch.rewardFile.empty() && gSearch.shown > gSearch.rewardLine)
        xLoadTextBoxFile(kSearchRewardBox, gSearch.rewardFile.c_str(), kFolderScenario);
    xSetCtrlState(kSearchClose, taleTold() ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void searchDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kSearchPicture && gSearch.picture)
        xTransBmap(kSearchPictureBitmap, kSearchCellX, kSearchCellY, kSearchCellW, kSearchCellH, x, y);
}

// Sets the button again from the progress of the tale, so a refresh in the middle of it cannot
// leave the dialog closable.
void searchRefresh(xcScreen*) {
    xSetCtrlState(kSearchClose, taleTold() ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

bool searchDialogOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kRuinSearchScreen; }

// Advances the tale by one line each kRuinSearchTicksPerLine ticks and stops counting when it is
// complete.
void searchTick(const xcEvent& ev) {
    if (!taleTold() && ++gSearch.ticks >= kRuinSearchTicksPerLine) {
        gSearch.ticks = 0;
        ++gSearch.shown;
        showTale();
    }
    // Offered from the dialog's own loop, not from the message that opened it.
    if (!gSearch.hintOffered) {
        // Marked before the hint opens, so a tick that arrives during that call does not offer it
        // a second time.
        gSearch.hintOffered = true;
        openHintScreen(kSearchHintTitle, "T_MOVE1.TXT", kRuinSearchHintByte, kRuinSearchHintBit);
    }
    // The hint may now lie on top, and the common tick step is meant for this dialog only while it
    // is the top screen.
    if (searchDialogOnTop()) commonScreenEvent(ev, kTickStep);
}

uint16_t searchEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            // The tale is tested here too, so a close event that comes early is ignored whatever
            // state the button has.
            if (ev->id == kSearchClose && taleTold()) {
                xScreenStack.xClosePopup();
                openSageAfterSearch();  // a sage found waits for the dialog to close
            }
            return 0;
        case xEV_TICK: searchTick(*ev); return 0;
        default: commonScreenEvent(*ev, kScreenshotStep | kHelpStep); return 0;
    }
}

bool loadSearchPicture(const RuinRecord& ruin) { return loadRuinKindPicture(ruin.kind); }

// The side the searching hero plays for, while its army stands.
int searchingSide(const RuinSearchRecord& r) {
    // Gives -1 for army 0, for a number outside the table and for an army no longer in use; the
    // caller then leaves the type's name blank.
    if (r.army <= 0 || r.army >= kArmySlots || !armyInUse(r.army)) return -1;
    const int side = g.Army[r.army].owner();
    return side >= 0 && side < kSidesWithNeutral ? side : -1;
}

// Adds the lines for what was found: two for mana, one for everything else, and the "nothing" text
// for a kind not listed.
void addSearchOutcome(const RuinSearchRecord& r, std::vector<std::string>& lines) {
    switch (r.kind) {
        case kRuinGold: lines.push_back(formatTextNumber(searchText(kSearchGoldText, 0), r.amount)); break;
        case kRuinMana:
            lines.push_back(searchText(kSearchManaText, 0));
            // The amount picks singular or plural: a find of 1 uses variant 1, a find of 5 uses
            // variant 2.
            lines.push_back(formatTextNumber(searchText(kSearchManaText, r.amount == 1 ? 1 : 2), r.amount));
            break;
        case kRuinItem: {
            // An item number outside the table gives an empty name instead of a read past its end.
            const std::string item =
                r.itemOrType >= 0 && r.itemOrType < kItems ? rec::nameOf(g.Item[r.itemOrType].name) : "";
            lines.push_back(formatTextName(searchText(kSearchItemText, 0), item.c_str()));
            break;
        }
        case kRuinAllies: {
            const int side = searchingSide(r);
            // Army types lie in blocks, one for each side, so the same type number means a
            // different entry for each. The slot may be negative when the side is -1; it is used
            // only after both parts are checked.
            const int slot = side * kArmyTypesPerSide + r.itemOrType;
            const std::string type = side >= 0 && r.itemOrType >= 0 && r.itemOrType < kArmyTypesPerSide
                                         ? rec::nameOf(g.ArmyType[slot].name)
                                         : "";
            if (r.amount == 1)
                lines.push_back(
                    formatTextFields(searchText(kSearchAlliesText, 0), {searchArticle(type.c_str()), type}));
            else lines.push_back(formatTextFields(searchText(kSearchAlliesText, 1), {long(r.amount), type}));
            break;
        }
        case kRuinReward: lines.push_back(searchText(kSearchRewardText, 0)); break;
        case kRuinSage: lines.push_back(searchText(kSearchSageText, 0)); break;
        default: lines.push_back(searchText(kSearchNothingText, 0)); break;
    }
}

}  // namespace

// Fails on a negative kind, an unnamed kind or a picture that does not load. Kinds past the end
// wrap round, so kRuinKinds + 2 shows the picture of kind 2.
bool loadRuinKindPicture(int kind) {
    if (kind < 0) return false;
    const std::string name = rec::nameOf(g.ruinType[kind % kRuinKinds].name);
    return !name.empty() && pictures().load(kSearchPictureBitmap, name.c_str(), kFolderRuins);
}

// Builds the lines without touching the dialog's state, so it can be called with no dialog open. A
// ruin out of range gives no lines.
std::vector<std::string> ruinSearchNarration(const RuinSearchRecord& r) {
    std::vector<std::string> lines;
    if (r.ruin < 0 || r.ruin >= kRuins) return lines;
    const RuinRecord& ruin = g.Ruin[r.ruin];
    const bool guarded = ruin.guardian >= 0 && ruin.guardian < kRuinKinds;
    if (guarded) {
        const std::string name = rec::nameOf(g.guardian[ruin.guardian].name);
        lines.push_back(formatTextFields(searchText(kSearchGuardianText, 0), {searchArticle(name.c_str()), name}));
        lines.push_back(formatTextName(searchText(kSearchGuardianText, r.lost ? 2 : 1), name.c_str()));
        // A hero who fell found nothing, so the tale ends after two lines and leaves out the
        // outcome.
        if (r.lost) return lines;
    } else {
        lines.push_back(searchText(kSearchNoGuardianText, 0));
    }
    addSearchOutcome(r, lines);
    return lines;
}

int ruinSearchLinesShown() { return gSearch.shown; }
int ruinSearchLineCount() { return int(gSearch.lines.size()); }
bool ruinSearchPictureShown() { return gSearch.picture; }
bool ruinSearchDialogOpen() { return gSearchOpen; }

bool openRuinSearchDialog(const RuinSearchRecord& r) {
    if (r.ruin < 0 || r.ruin >= kRuins) return false;
    const RuinRecord& ruin = g.Ruin[r.ruin];
    gSearch = SearchDialog{};
    gSearch.lines = ruinSearchNarration(r);
    // rewardName is a fixed array that may lack its closing zero, so memchr must find one before
    // the name is read as a string. Without a plain name the tale is still told, but no reward
    // text is loaded.
    if (!r.lost && r.kind == kRuinReward && std::memchr(r.rewardName, 0, sizeof r.rewardName) &&
        isPlainName(r.rewardName)) {
        gSearch.rewardFile = std::string(r.rewardName) + ".TXT";
        // The outcome is the last line of the narration, so the reward's text appears together
        // with the end of the tale.
        gSearch.rewardLine = int(gSearch.lines.size()) - 1;
    }
    gSearch.picture = loadSearchPicture(ruin);
    if (openScreenPopup(kRuinSearchLayout, searchEvent, searchRefresh, standardScreenCursor, searchNotify, searchDraw) !=
        0)
        return false;
    gSearchOpen = true;
    xScreenStack.xDrawPopupFrame();
    xSetCtrlText(kSearchTitle, rec::nameOf(ruin.name).c_str());
    // The approach shows at once; each later line waits its ticks.
    gSearch.shown = gSearch.lines.empty() ? 0 : 1;
    // With three lines, one shows now, the second after one interval and the third after two; only
    // then is the close button enabled.
    showTale();
    xScreenStack.xRefresh();
    return true;
}
