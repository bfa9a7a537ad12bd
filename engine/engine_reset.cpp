/*
 * Returns the engine's global objects to their starting values, one subsystem after another. The
 * order matters: users of a resource go before its owner, so screens close first, then media, then
 * graphics, and only later the files, queue, timer and shell. Objects are either assigned a fresh
 * instance or reset by their own call.
 */
#include "engine/engine_reset.h"

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/event.h"
#include "engine/core/file.h"
#include "engine/core/icon_resources.h"
#include "engine/core/le.h"
#include "engine/core/res_file.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/screen_coords.h"
#include "engine/media/media.h"
#include "engine/net/net_link.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_session.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/ui/input.h"
#include "engine/ui/input_hooks.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"

void xResetEngineState() {
    // Screens first: their elements hold bitmaps, fonts and sounds.
    xScreenStack.xCloseScreen();
    // Assigning a fresh object brings back every member's default, including members added later.
    xInput = xcInput{};
    xInputHooks = xcInputHooks{};
    xEndPlacement();
    xSetCursorTracking(1);
    xSetScreenFailure(0, 0);

    // Media hold the backend's sound buffers.
    xMediaList.xReset();
    xSoundSystem = xcSoundSystem{};
    xResetMediaSwitch();

    xCloseGraphics();
    xSetScreenOriginHook(nullptr);
    xSetScreenDrawHook(nullptr);
    xSetDrawColour(0);
    xScreenIniWidth = 640;
    xScreenIniHeight = 480;
    xScreenIniDepth = 8;

    xResFile.xClose();
    xTextTable.xFree();
    xTextTable.variantDraw = nullptr;
    // The stored name is put back too, so a later xLoad without a name does not reopen another
    // program's table.
    tavr::copyField(xTextTable.fileName, sizeof xTextTable.fileName, "TAVRTEXT.TEX");
    for (int slot = 0; slot < 4; ++slot) xCloseFileSlot(slot);
    xSetDataDirResolver(nullptr);
    xSetIconResources(nullptr);

    xEventQueue.xClear();
    xSetScreenHooks(nullptr, nullptr);
    // This clears running, so the next xTimerStartEngine asks the shell for its timer again.
    xTimer = xcTimer{};
    xShellReset();
    xShellResetState();

    xResetDice();

    xNetSession.xReset();
    xNetLink.xReset();
    xSetLobbySettings(nullptr);

    xTavr = xcTavr{};
    // Last, so the steps above still log under the old settings.
    xResetLog();
}
