/*
 * Stands between choosing a saved game and loading it. openPasswordScreen reads the file's lock
 * into gPw and opens the popup; passwordOk checks the typed text against that lock, hands it over
 * with setTypedPassword, closes the popup and sends the load message. Leaving through Cancel or
 * Esc drops any typed password and loads nothing. Local copies of the text are wiped once they
 * have been used.
 */
#include "game/screens/password_screen.h"

#include <sodium.h>

#include <cstring>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/email_password.h"
#include "game/rules/email_turn.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"

namespace {

struct PasswordScreenState {
    std::string name;
    int mode = kLoadEmail;
    PasswordLock lock;
};
PasswordScreenState gPw;

// A result of 1 or less counts as empty. sodium_memzero is used because a plain memset of a buffer
// about to go out of scope may be optimised away.
bool entryEmpty() {
    char text[256];
    const bool empty = xGetEntryText(kPasswordEntry, text, sizeof text) <= 1;
    sodium_memzero(text, sizeof text);
    return empty;
}

void passwordRefresh(xcScreen*) {
    xSetCtrlState(kPasswordEntry, 0);
    xSetCtrlState(kPasswordOk, gPw.lock.guarded() && entryEmpty() ? 2 : 0);
    xSetCtrlState(kPasswordCancel, 0);
    xScreenStack.xRedrawDirty();
}

void passwordOk() {
    // The Enter key gets here without the OK button, so the button's rule is tested again.
    if (gPw.lock.guarded() && entryEmpty()) return;
    char text[256] = {};
    xGetEntryText(kPasswordEntry, text, sizeof text);
    // The length is tested first, so a text over 15 characters counts as wrong without being
    // compared.
    const bool opens = std::strlen(text) <= size_t(kPasswordChars) &&
                       passwordMatches(gPw.lock.record, gPw.lock.gameId, gPw.lock.side, text);
    if (!opens) {
        sodium_memzero(text, sizeof text);
        // The entry is emptied before the refresh, so that OK is disabled again for a guarded side
        // when the notice appears.
        xSetEntryText(kPasswordEntry, "");
        passwordRefresh(nullptr);
        openNoticeScreen(xTextTable.xGetText(kEmailTurnText, kEmailWrongPassword), nullptr);
        return;
    }
    // The password is handed over before the wipe and before the load message is sent. Name and
    // mode are copied so that the message does not depend on gPw once the popup has closed.
    setTypedPassword(gPw.name.c_str(), gPw.mode, text);
    sodium_memzero(text, sizeof text);
    const std::string name = gPw.name;
    const int mode = gPw.mode;
    xScreenStack.xClosePopup();
    sendLoadGame(name.c_str(), mode);
}

uint16_t passwordEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_TEXT_CHANGED:
            if (ev->id == kPasswordEntry) passwordRefresh(nullptr);
            return 0;
        case xEV_ACTIVATED:
            if (ev->id == kPasswordOk) {
                passwordOk();
            } else if (ev->id == kPasswordCancel) {
                forgetTypedPassword();
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_KEY:
            if (ev->id == 13) {
                passwordOk();
                return 0;
            }
            if (ev->id == 27) {
                forgetTypedPassword();
                xScreenStack.xClosePopup();
                return 0;
            }
            commonScreenEvent(*ev, kScreenshotStep);
            return 0;
        case xEV_HELP: commonScreenEvent(*ev, kHelpStep); return 0;
        default: return 0;
    }
}

}  // namespace

void openPasswordScreen(const char* name, int mode) {
    if (!name) return;
    PasswordLock lock;
    if (!readPasswordLock(name, mode, lock)) {
        sendLoadGame(name, mode);
        return;
    }
    gPw.name = name;
    gPw.mode = mode;
    gPw.lock = lock;
    if (openScreenPopup(kPasswordLayout, passwordEvent, passwordRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return;
    // The entry can be set up only after the popup has opened; if opening fails, nothing is
    // loaded.
    xSetEntryMaxLen(kPasswordEntry, kPasswordChars);
    xSetEntryMasked(kPasswordEntry, true);
    xLetEscapeCancelTyping();
    xActivateEntry(kPasswordEntry);
    passwordRefresh(nullptr);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}
