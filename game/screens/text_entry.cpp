/*
 * Takes typed text through two popups that work in opposite ways. The text entry is modal:
 * openTextEntryScreenOn sets up an engine entry control, runs a nested message loop, and returns
 * the text its event handler copied out on OK. The message line returns to its caller at once; its
 * handler builds the line key by key in gLine and sends it on Enter. Each popup keeps its text in
 * a static buffer, which therefore outlives the popup but is cleared at the next opening.
 */
#include "game/screens/text_entry.h"

#include <cstring>

#include "engine/core/event.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/message_box.h"
#include "engine/platform/host.h"
#include "engine/tavr.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/text_entry.h"
#include "game/rules/cheat.h"
#include "game/screens/chat.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/turn_clock.h"
#include "game/state/machine_context.h"

namespace {

// ---- the text entry (popup 4) ----------------------------------------------

enum : int32_t { kTitle = 1, kCaption1 = 2, kEntry = 3, kCaption2 = 4, kOk = 5, kCancel = 6 };

// Carries the default text in and the confirmed text out; the extra byte is for the closing zero.
char gResult[kTextEntryMax + 1];
TextEntryHelpFn gEntryHelp = nullptr;

void textEntryScreenRefresh(xcScreen*) {
    for (int32_t id : {kEntry, kOk, kCancel}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

// Keys belong to the entry but Ctrl+S (19), the screenshot of every
// screen, which the entry does not take; ticks are not looked at (the wait
// ends with a cancel when the turn's time closes every popup).
uint16_t textEntryScreenEvent(xcEvent* ev) {
    // The returned value steers the modal loop: 0 keeps it waiting, while xMODAL_ACCEPT or
    // xMODAL_CLOSED ends it and becomes the result of xMessageLoop.
    switch (ev->type) {
        case xEV_KEY:
            if (ev->id == 19) xSaveScreenShot();
            return 0;
        case xEV_ACTIVATED:
            if (ev->id == kOk) {
                // The text is read before the popup closes, because the entry control belongs to
                // that popup.
                xGetEntryText(kEntry, gResult, sizeof gResult);
                xScreenStack.xClosePopup();
                return xMODAL_ACCEPT;
            }
            if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
                return xMODAL_CLOSED;
            }
            return 0;
        case xEV_HELP:
            if (gEntryHelp) gEntryHelp(*ev);
            else showControlHelp(*ev);
            return 0;
        default: return 0;
    }
}

void fillTextEntryScreen() {
    xActivateEntry(kEntry);
    textEntryScreenRefresh(nullptr);
    xScreenStack.xRedrawDirty();
}

// The entry never takes more than the result buffer holds, whatever its
// layout says.
void holdEntryLength() {
    // Matters when the caller gave no maximum: with maxLength 0 and a layout that allows 100, the
    // limit is brought down to 64 here. A lower layout limit stays.
    auto* entry = dynamic_cast<xcTextEntry*>(xScreenStack.xFindCtrl(kEntry));
    if (entry && entry->maxLength > kTextEntryMax) xSetEntryMaxLen(kEntry, kTextEntryMax);
}

// ---- the message line (popup 115) ------------------------------------------

enum : int32_t { kLine = 1 };

char gLine[kMessageLineMax + 1];

// An empty line is shown as "-"; gLine itself stays empty, so the dash is never sent.
void showLine() { xSetCtrlText(kLine, gLine[0] ? gLine : "-"); }

// Leaves out the control codes below 32 and the range 127 to 159, and takes the upper half from
// 160 on.
bool typeable(int32_t key) { return (key >= 32 && key <= 126) || (key >= 160 && key <= 255); }

void messageEntryScreenRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

void messageEntryScreenNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) {
        xScreenStack.xDrawPopupFrame();
    } else if (code == xNOTIFY_UNCOVERED) {
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
    }
}

void sendLine() {
    // The cheat check is made only in a game of one player and sees even an empty line, which is
    // never sent as chat.
    if (playerCount() == 1) handleCheatPhrase(gLine);
    if (gLine[0]) sendChatLine(gLine);
}

// Appends the key first and measures the result, then takes it back if the line has grown wider
// than the label allows. With 62 characters typed, the key goes to index 62 and the zero to index
// 63, the last byte of the buffer; at 63 further keys are ignored.
void typeKey(int32_t key) {
    const size_t length = std::strlen(gLine);
    if (length >= size_t(kMessageLineMax)) return;
    gLine[length] = char(key);
    gLine[length + 1] = 0;
    if (xGetTextWidth(gLine, kMessageLineFont) > kMessageLineWidth) {
        gLine[length] = 0;
        return;
    }
    showLine();
    messageEntryScreenRefresh(nullptr);
}

uint16_t messageEntryScreenEvent(xcEvent* ev) {
    if (ev->type == xEV_TICK) {
        checkTurnTimeLimit();
        return 0;
    }
    if (ev->type != xEV_KEY) return 0;
    const int32_t key = ev->id;
    switch (key) {
        case 8:
            // Backspace on an empty line does nothing, which also keeps the index from going below
            // 0.
            if (const size_t length = std::strlen(gLine)) {
                gLine[length - 1] = 0;
                showLine();
                messageEntryScreenRefresh(nullptr);
            }
            break;
        case 13:
            xScreenStack.xClosePopup();
            sendLine();
            break;
        case 19: xSaveScreenShot(); break;
        case 27: xScreenStack.xClosePopup(); break;
        default:
            if (typeable(key)) typeKey(key);
            break;
    }
    return 0;
}

}  // namespace

const char* openTextEntryScreen(const char* title, const char* caption1, const char* caption2, const char* defaultText,
                                int maxLength) {
    return openTextEntryScreenOn(kTextEntryLayout, nullptr, title, caption1, caption2, defaultText, maxLength, true);
}

const char* openTextEntryScreenOn(int32_t layout, TextEntryHelpFn help, const char* title, const char* caption1,
                                  const char* caption2, const char* defaultText, int maxLength, bool escapeCancels,
                                  bool selectDefault) {
    // The clearing supplies the closing zero: strncpy writes none when the default has 64
    // characters or more, and byte 64 is left untouched.
    std::memset(gResult, 0, sizeof gResult);
    if (defaultText) std::strncpy(gResult, defaultText, kTextEntryMax);
    gEntryHelp = help;
    // No notify callback: the frame is drawn here, once.
    if (xScreenStack.xOpenPopup(layout, textEntryScreenEvent, textEntryScreenRefresh, screenCursor, nullptr, nullptr,
                                -1, -1, -1, 0) != 0)
        return nullptr;
    xScreenStack.xDrawPopupFrame();
    if (title) xSetCtrlText(kTitle, title);
    if (caption1) xSetCtrlText(kCaption1, caption1);
    if (caption2) xSetCtrlText(kCaption2, caption2);
    if (maxLength > kTextEntryMax) maxLength = kTextEntryMax;
    if (maxLength >= 1) xSetEntryMaxLen(kEntry, maxLength);
    holdEntryLength();
    xSetEntryPassesEscape(kEntry, escapeCancels);
    // Uses the copy in gResult and not the caller's string, so a longer default arrives already
    // cut to 64 characters.
    if (defaultText) xSetEntryText(kEntry, gResult);
    fillTextEntryScreen();
    if (selectDefault) xSelectEntryText(kEntry);
    const uint16_t result = xTavr.xMessageLoop();
    // Only OK answers with the text; a quit ends the wait with 0 and leaves
    // the popup to the program's end.
    return result == xMODAL_ACCEPT ? gResult : nullptr;
}

void openMessageEntryScreen() {
    // Cleared before the opening is tried, so messageLine gives an empty line even if the popup
    // fails to open.
    std::memset(gLine, 0, sizeof gLine);
    if (xScreenStack.xOpenPopup(kMessageEntryLayout, messageEntryScreenEvent, messageEntryScreenRefresh,
                                standardScreenCursor, messageEntryScreenNotify, nullptr, -1, -1, -1, 0) != 0)
        return;
    showLine();
    messageEntryScreenRefresh(nullptr);
}

const char* messageLine() { return gLine; }
