/*
 * Shows the scenario check in a popup and passes the host's clicks back to the rules. It keeps no
 * state of its own: each fill asks the check's queries again, so the rules stay the one source of
 * what is shown. connectScenarioTransferDialog hands the rules a table of callbacks; from then on
 * they drive the dialog through open and refresh, and it answers through scenarioGoOn,
 * scenarioCancel, scenarioOffer and answerOffer. Texts change in fillDialog alone, while
 * dialogRefresh touches just the buttons. Under the play harness the refresh callback also makes
 * the host's choices.
 */
#include "game/frontend/scenario_transfer_dialog.h"

#include <algorithm>
#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/scenario_transfer.h"
#include "game/frontend/setup_page.h"
#include "game/screens/boxes.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/data_dir.h"
#include "game/state/machine_context.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t {
    kGoOn = 2,
    kCancel = 3,
    kFirstLine = 4,  // 4..11
    kState = 17,
    kFirstMark = 18,  // 18..25
    kScenarioLine = 26,
    kFileName = 27,
    kBar = 28,
    kFileCount = 29,
    kOffer = 30,
    kStandardLine = 31,
};
constexpr int kPlayers = 8;
constexpr int kBarWidth = 100, kBarHeight = 16;
constexpr int kBarFrameColour = 35, kBarFillColour = 59;
constexpr int kStateFirst = 4;
constexpr int kTextLine = 476, kTextState = 477, kTextHeading = 479, kTextQuestion = 46, kTextReceive = 47;

// Lines past the player count are blanked and their marks set to 0 on every fill, so a refill
// after the count fell leaves no stale player behind.
void fillDialog() {
    const int players = std::clamp(playerCount(), 1, kPlayers);
    for (int p = 0; p < kPlayers; ++p) {
        if (p >= players) {
            xSetCtrlText(kFirstLine + p, "");
            xSetCtrlImage(kFirstMark + p, 0);
            continue;
        }
        // Variant 1 marks this machine's own player. Players count from 0 but are shown from 1, so
        // player 2 reads as 3.
        const std::string line =
            formatTextNumber(xTextTable.xGetText(kTextLine, p == ownPlayer() ? 1 : 0), p + 1);
        xSetCtrlText(kFirstLine + p, line.c_str());
        xSetCtrlImage(kFirstMark + p, scenarioPresenceFrame(p));
    }
    xSetCtrlText(kScenarioLine, formatTextName(xTextTable.xGetText(kTextHeading, 0), scenarioName()).c_str());
    // The stage picks the line and, once an offer stands, so does the one who looks: the host gets
    // 4 or 7, another machine 5 after accepting and 6 before. With kStateFirst added, a machine
    // that accepted shows variant 4 + 5 = 9.
    int state = 0;
    switch (scenarioTransferStage()) {
        case kTransferAgreed: state = 1; break;
        case kTransferNeeded: state = 3; break;
        case kTransferOffered:
            if (ownPlayer() == 0) state = scenarioTransferPossible() ? 4 : 7;
            else state = scenarioAcceptedHere() ? 5 : 6;
            break;
        default: break;
    }
    // The scenario check's lines follow the join screen's four.
    xSetCtrlText(kState, xTextTable.xGetText(kTextState, kStateFirst + state));
    if (scenarioReceiving()) {
        const int count = scenarioFileCount();
        // The index counts from 0, so index 2 of 5 files gives 3 and 5. Should it reach the count
        // after the last file, the minimum holds the pair at 5 and 5.
        const std::string files = formatTextNumbers(xTextTable.xGetText(kTextReceive, 1),
                                                    {std::min(scenarioFileIndex() + 1, count), count});
        xSetCtrlText(kFileCount, files.c_str());
        xSetCtrlText(kFileName, formatTextName(xTextTable.xGetText(kTextReceive, 0), scenarioFileName()).c_str());
    } else {
        xSetCtrlText(kFileCount, "");
        xSetCtrlText(kFileName, "");
    }
    const bool standardLine = scenarioTransferPossible() && scenarioTransferStage() == kTransferNeeded &&
                              scenarioIsStandard();
    xSetCtrlText(kStandardLine, standardLine ? xTextTable.xGetText(kTextReceive, 2) : "");
    // The bar is painted by dialogDraw and has no text whose change would redraw it, so each fill
    // marks it.
    xMarkCtrlDirty(kBar);
}

void refreshButtons() {
    const bool host = ownPlayer() == 0;
    // State 0 enables a button and 2 disables it; on every machine but the host's all three stay
    // disabled.
    xSetCtrlState(kGoOn, host && scenarioGoOnEnabled() ? 0 : 2);
    xSetCtrlState(kCancel, host && scenarioCancelEnabled() ? 0 : 2);
    xSetCtrlState(kOffer, host && scenarioOfferEnabled() ? 0 : 2);
}

void dialogRefresh(xcScreen*) {
    refreshButtons();
    xScreenStack.xRedrawDirty();
}

void dialogDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kBar) return;
    if (!scenarioReceiving()) return;
    const uint32_t size = scenarioFileSize();
    // The frame leaves 98 pixels inside, so 300 of 1200 bytes fill 300 x 98 / 1200 = 24. Capping
    // the received bytes at the size keeps the fill within the frame, and the zero test guards the
    // division for an empty file.
    const int fill = scenarioReceiving() && size > 0
                         ? int(uint64_t(std::min(scenarioFileReceived(), size)) * (kBarWidth - 2) / size)
                         : 0;
    xDrawLine(x, y, x + kBarWidth - 1, y, kBarFrameColour);
    xDrawLine(x, y + kBarHeight - 1, x + kBarWidth - 1, y + kBarHeight - 1, kBarFrameColour);
    xDrawLine(x, y, x, y + kBarHeight - 1, kBarFrameColour);
    xDrawLine(x + kBarWidth - 1, y, x + kBarWidth - 1, y + kBarHeight - 1, kBarFrameColour);
    for (int row = 1; row < kBarHeight - 1 && fill > 0; ++row)
        xDrawLine(x + 1, y + row, x + fill, y + row, kBarFillColour);
}

uint16_t dialogEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kGoOn) scenarioGoOn();
        else if (ev->id == kCancel) scenarioCancel();
        else if (ev->id == kOffer) scenarioOffer();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

// The play harness: the host goes on once all agree and offers when it may.
void autoplayStep() {
    if (!autoplayActive() || ownPlayer() != 0) return;
    if (scenarioGoOnEnabled()) scenarioGoOn();
    else if (scenarioOfferEnabled()) scenarioOffer();
}

// A dialog already on top is refilled, not opened twice. If opening fails nothing is filled, since
// the top screen would then be another one.
void openDialog() {
    if (!scenarioTransferOnTop() &&
        openScreenPopup(kScenarioTransferLayout, dialogEvent, dialogRefresh, standardScreenCursor,
                        standardScreenNotify, dialogDraw) != 0)
        return;
    fillDialog();
    refreshButtons();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void refreshDialog() {
    if (scenarioTransferOnTop()) {
        fillDialog();
        refreshButtons();
        xScreenStack.xRedrawDirty();
    }
    // Outside the test above on purpose: the harness must go on even while another popup covers
    // the dialog.
    autoplayStep();
}

void closeEvery() {
    while (xScreenStack.depth > 0) {
        const int before = xScreenStack.depth;
        xScreenStack.xClosePopup();
        // A popup that does not close would keep this loop running for ever, so it stops as soon
        // as the depth no longer falls.
        if (xScreenStack.depth >= before) break;
    }
}

void askOffer() {
    // Nobody is there to answer under the harness, so the offer is accepted at once without a
    // question.
    if (autoplayActive()) {
        answerOffer(1);
        return;
    }
    const std::string title = xTextTable.xGetText(kTextQuestion, 0);
    const std::string l1 = xTextTable.xGetText(kTextQuestion, 1), l2 = xTextTable.xGetText(kTextQuestion, 2),
                      l3 = xTextTable.xGetText(kTextQuestion, 3);
    // These pointers lead into the local strings above, which live until the question screen has
    // been opened.
    const char* lines[] = {l1.c_str(), l2.c_str(), l3.c_str()};
    openQuestionScreen(title.c_str(), lines, 3, answerOffer, 1);
}

void showNotice(const char* title, const char* text) { openNoticeScreen(title, text && *text ? text : nullptr, 20, 1); }

void openSetupPage() { openGameSetupScreen(); }

}  // namespace

bool scenarioTransferOnTop() {
    return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kScenarioTransferDialogScreen;
}

void connectScenarioTransferDialog() {
    ScenarioTransferView view;
    view.open = openDialog;
    view.refresh = refreshDialog;
    view.closeEveryPopup = closeEvery;
    view.ask = askOffer;
    view.notice = showNotice;
    view.openSetupPage = openSetupPage;
    setScenarioTransferView(view);
}
