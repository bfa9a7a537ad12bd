/*
 * Shows four read-only popups: a paged text, a paged text with a picture and a choice of level,
 * the scenario's description and the about box. Each opening function opens its popup first, then
 * fills the controls and sets their states, and passes on a non-zero result if the popup did not
 * open. Paging state lives in the mark-up box itself, so page line, buttons and picture are worked
 * out again from it after each page turn. The two paged viewers also keep a callback, run once
 * after their Close button has closed the popup.
 */
#include "game/screens/text_viewers.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/palette.h"
#include "engine/platform/memory_status.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/markup_box.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/main_screen.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/scenario_header.h"
#include "game/state/text_format.h"

namespace {

constexpr int kPageLineText = 9;
constexpr int kAboutTitleText = 0, kVersionText = 234, kMemoryText = 235, kAboutLinesText = 236, kPlayerText = 20;
constexpr int kCreditsNoticeText = 458;  // variant 2: not in a game of several players
constexpr const char* kVersion = "1.02";

// The mark-up text box of the screen on top.
xcMarkupText* tvBox(int32_t id) { return dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(id)); }

// Pages count from 0 in the box and from 1 on screen: page 0 of 3 is shown with the numbers 1 and
// 3. If the box is not found the numbers are 1 and 0.
void tvPageLine(int32_t label, int32_t box) {
    const xcMarkupText* t = tvBox(box);
    const int page = t ? t->page : 0, count = t ? t->pageCount : 0;
    xSetCtrlText(label, formatTextNumbers(xTextTable.xGetText(kPageLineText, 0), {page + 1, count}).c_str());
}

// Previous and next page of a box: usable while there is one.
void tvPageButtons(int32_t box, int32_t previous, int32_t next) {
    const xcMarkupText* t = tvBox(box);
    const int page = t ? t->page : 0, count = t ? t->pageCount : 0;
    // State 0 is usable and 2 is not. On page 2 of 3 pages, counted from 0, Previous gets 0 and
    // Next gets 2; a single page or an empty box gives 2 to both.
    xSetCtrlState(previous, count <= 0 || page <= 0 ? 2 : 0);
    xSetCtrlState(next, count > 0 && page < count - 1 ? 0 : 2);
}

// The paged text viewer, popup 48.
enum : int32_t { kTvTitle = 1, kTvPage = 2, kTvText = 3, kTvClose = 4, kTvPrevious = 5, kTvNext = 6 };
ViewerClosedFn gTvClosed = nullptr;

void tvFill() { tvPageLine(kTvPage, kTvText); }

void tvRefresh(xcScreen*) {
    tvPageButtons(kTvText, kTvPrevious, kTvNext);
    xSetCtrlState(kTvClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t tvEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kTvClose) {
            // The callback is copied and cleared before it runs, because it may open this viewer
            // again and store a new one, which a later clearing would wipe out.
            const ViewerClosedFn closed = gTvClosed;
            gTvClosed = nullptr;
            xCloseTopPopup();
            if (closed) closed();
            return 0;
        }
        if (ev->id == kTvPrevious || ev->id == kTvNext) {
            if (ev->id == kTvPrevious) xScrollTextBoxUp(kTvText);
            else xScrollTextBoxDown(kTvText);
            tvFill();
            tvRefresh(nullptr);
        }
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// The picture-and-text viewer, popup 91.
enum : int32_t {
    kPtTitle = 1, kPtClose = 2, kPtPrevious = 3, kPtNext = 4, kPtPage = 5, kPtPicture = 6, kPtText = 7, kPtLevel = 9,
};
ViewerClosedFn gPtClosed = nullptr;
// A copy of the caller's file name, since drawing needs it long after the opening call has
// returned.
std::string gPtFile;
int gPtKind = 0;
bool gPtOther = false;  // a text other than CAMPN.TXT
int gPtLevel = 1;

void ptFill() {
    tvPageLine(kPtPage, kPtText);
    // The picture depends on the page, so each page turn must have it drawn again.
    xMarkCtrlDirty(kPtPicture);
}

void ptRefresh(xcScreen*) {
    tvPageButtons(kPtText, kPtPrevious, kPtNext);
    // The level can be chosen only while the main screen is not open and the text is not
    // CAMPN.TXT; otherwise the three radio buttons are disabled but still show the level.
    const int16_t radios = !mainScreenOpen() && gPtOther ? 0 : 2;
    for (int32_t id = kPtLevel; id < kPtLevel + 3; ++id) xSetCtrlState(id, radios);
    xSetCtrlState(kPtClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t ptEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_ACTIVATED:
        if (ev->id == kPtClose) {
            const ViewerClosedFn closed = gPtClosed;
            gPtClosed = nullptr;
            xCloseTopPopup();
            if (closed) closed();
        } else if (ev->id == kPtPrevious || ev->id == kPtNext) {
            if (ev->id == kPtPrevious) xScrollTextBoxUp(kPtText);
            else xScrollTextBoxDown(kPtText);
            ptFill();
            ptRefresh(nullptr);
        }
        return 0;
    case xEV_RADIO_CHOSEN:
        // The radio buttons have the consecutive ids 9 to 11, which give the levels 0 to 2.
        if (ev->id >= kPtLevel && ev->id < kPtLevel + 3) gPtLevel = int(ev->id - kPtLevel);
        return 0;
    case xEV_TICK: return 0;
    default: commonScreenEvent(*ev, kScreenshotStep | kHelpStep); return 0;
    }
}

void ptDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kPtPicture) return;
    const xcMarkupText* t = tvBox(kPtText);
    // The picture's name is worked out at each draw from the page now shown, or page 0 when the
    // box is not found.
    drawFramedPictureFile(pictureTextPicture(gPtFile.c_str(), gPtKind, t ? t->page : 0), 0, 0, 128, 160, x, y, gPtKind);
}

// The scenario description, popup 90.
enum : int32_t { kSiClose = 2, kSiName = 3, kSiDescription = 9, kSiLine = 10, kSiCities = 11, kSiSides = 12,
                 kSiRuins = 13, kSiSites = 14 };

void siFill() {
    ScenarioHeader h;
    // If the header cannot be read, the name, second line and description keep the layout's text;
    // the counts below come from the game record and are filled in either way.
    if (readScenarioHeader(h)) {
        xSetCtrlText(kSiName, h.name);
        xSetCtrlText(kSiLine, h.secondName);
        xSetTextBoxText(kSiDescription, h.description);
    }
    int sides = 0;
    for (int s = 0; s < kSides; ++s) sides += g.Side[s].present ? 1 : 0;
    xFormatCtrlText(kSiCities, "%d", int(g.nCity));
    xFormatCtrlText(kSiSides, "%d", sides);
    xFormatCtrlText(kSiRuins, "%d", int(g.nRuin));
    xFormatCtrlText(kSiSites, "%d", int(g.nSite));
}

void siRefresh(xcScreen*) {
    xSetCtrlState(kSiClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t siEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kSiClose) xCloseTopPopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// The about box, popup 89.
enum : int32_t { kAbClose = 1, kAbVersion = 2, kAbLine0 = 3, kAbLine1 = 4, kAbPhysical = 8, kAbSwap = 9,
                 kAbVirtual = 10, kAbPlayer = 11, kAbLine2 = 12, kAbTitle = 13 };

void abMemoryLine(int32_t label, uint64_t total, uint64_t free) {
    // Free memory is held to the total, as the unsigned subtraction would otherwise wrap to a huge
    // number: a total of 100 with 120 free gives 0 used.
    const int32_t usedMb = plat::wholeMegabytes(total - (free > total ? total : free));
    xSetCtrlText(label, formatTextNumbers(xTextTable.xGetText(kMemoryText, 0), {usedMb, plat::wholeMegabytes(total)}).c_str());
}

void abFill() {
    xSetCtrlText(kAbTitle, xTextTable.xGetText(kAboutTitleText, 0));
    xSetCtrlText(kAbVersion, formatTextName(xTextTable.xGetText(kVersionText, 0), kVersion).c_str());
    const plat::MemoryStatus m = plat::memoryStatus();
    abMemoryLine(kAbPhysical, m.physicalTotal, m.physicalFree);
    abMemoryLine(kAbSwap, m.swapTotal, m.swapFree);
    abMemoryLine(kAbVirtual, m.virtualTotal, m.virtualFree);
    xSetCtrlText(kAbLine0, xTextTable.xGetText(kAboutLinesText, 0));
    xSetCtrlText(kAbLine1, xTextTable.xGetText(kAboutLinesText, 1));
    xSetCtrlText(kAbLine2, xTextTable.xGetText(kAboutLinesText, 2));
    // The player's number counts from 0, so player 0 of 2 is shown with the numbers 1 and 2.
    xSetCtrlText(kAbPlayer, formatTextNumbers(xTextTable.xGetText(kPlayerText, 0), {ownPlayer() + 1, playerCount()}).c_str());
}

void abRefresh(xcScreen*) {
    xSetCtrlState(kAbClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t abEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kAbClose) xCloseTopPopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// Opens a viewer's popup centred, or moved down to start no higher than
// display line `below` (when 0 or more).
uint16_t openViewerPopup(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                         xScreenDrawFn draw, int32_t below) {
    int32_t cx = -1, cy = -1;
    int32_t ox = 0, oy = 0;
    const int32_t W = xScreenWidth(), H = xScreenHeight();
    // Asks where the centred popup would start and moves its centre down by what is lacking. On a
    // display 480 lines high, with a centred top at 40 and `below` 100, the centre goes from 240
    // to 300 and the top to 100. When no move is needed, -1 is passed for both coordinates.
    if (below >= 0 && xCentrePopupAt(layout, W / 2, H / 2, &ox, &oy) && oy < below) {
        cx = W / 2;
        cy = H / 2 + (below - oy);
    }
    return openScreenPopup(layout, event, refresh, cursor, standardScreenNotify, draw, cx, cy);
}

bool opensIn(const std::string& name, int kind) {
    xcFile f;
    // Here non-zero means success, the reverse of the popup functions.
    return f.xOpen(name.c_str(), xFILE_READ, kind) != 0;
}

}  // namespace

uint16_t openTextViewerScreen(const char* title, const char* file, int folderKind, ViewerClosedFn onClose,
                              int32_t below) {
    const uint16_t r =
        openViewerPopup(kTextViewerLayout, tvEvent, tvRefresh, standardScreenCursor, emptyScreenDraw, below);
    if (r) return r;
    // Stored only once the popup is open, so after a failed opening `onClose` is never called and
    // the caller must go on by itself.
    gTvClosed = onClose;
    xSetCtrlText(kTvTitle, title ? title : "");
    // The file is loaded before tvFill and tvRefresh, which read the page count from the box.
    xLoadTextBoxFile(kTvText, file ? file : "", folderKind);
    tvFill();
    tvRefresh(nullptr);
    return 0;
}

uint16_t openPictureTextScreen(const char* title, const char* file, int folderKind, ViewerClosedFn onClose,
                               int32_t below) {
    // File, folder kind and kind of text are set before the popup opens because its draw and
    // refresh callbacks read them. They stay changed even if the opening fails.
    gPtFile = file ? file : "";
    gPtKind = folderKind;
    gPtOther = strcasecmp(gPtFile.c_str(), "CAMPN.TXT") != 0;
    const uint16_t r = openViewerPopup(kPictureTextLayout, ptEvent, ptRefresh, screenCursor, ptDraw, below);
    if (r) return r;
    gPtClosed = onClose;
    // A difficulty above 2 has no radio button and falls back to level 1; difficulty 2 turns on
    // the button with id 11.
    gPtLevel = gCampaignDifficulty <= 2 ? gCampaignDifficulty : 1;
    xSetRadioOn(kPtLevel + gPtLevel);
    xSetCtrlText(kPtTitle, title ? title : "");
    xLoadTextBoxFile(kPtText, gPtFile.c_str(), folderKind);
    ptFill();
    ptRefresh(nullptr);
    return 0;
}

// The level outlives the popup, so the close callback can still ask for it.
int pictureTextLevelChoice() { return gPtLevel; }

// Only page 0's picture is looked for, as PCX and then as BMP. For "STORY.TXT" on page 2, finding
// STORY0.PCX or STORY0.BMP gives "STORY2", without an extension and without a check that this page
// has a picture; finding neither gives "CAMPAIGN". The result points into a static string that the
// next call changes.
const char* pictureTextPicture(const char* file, int folderKind, int page) {
    static std::string picture;
    std::string base = file ? file : "";
    if (const size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
    if (!base.empty() && (opensIn(base + "0.PCX", folderKind) || opensIn(base + "0.BMP", folderKind)))
        picture = base + std::to_string(page);
    else
        picture = "CAMPAIGN";
    return picture.c_str();
}

uint16_t openScenarioInfoScreen() {
    const uint16_t r = openScreenPopup(kScenarioInfoLayout, siEvent, siRefresh, standardScreenCursor,
                                       standardScreenNotify, emptyScreenDraw);
    if (r) return r;
    // Filled only after the opening has succeeded, since the controls are looked up by id and
    // belong to the new popup.
    siFill();
    siRefresh(nullptr);
    return 0;
}

uint16_t openAboutScreen() {
    const uint16_t r =
        openScreenPopup(kAboutLayout, abEvent, abRefresh, standardScreenCursor, standardScreenNotify, emptyScreenDraw);
    if (r) return r;
    abFill();
    abRefresh(nullptr);
    return 0;
}
