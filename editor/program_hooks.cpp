#include "editor/program_hooks.h"

#include <cstdio>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/main_menu.h"
#include "editor/page_flow.h"
#include "editor/program_icon.h"
#include "editor/unsaved_work.h"
#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/core/res_file.h"
#include "engine/core/string_resources.h"
#include "engine/core/text_table.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/palette.h"
#include "engine/tavr.h"
#include "engine/ui/input.h"
#include "game/frontend/anim_cursor_types.h"
#include "game/screens/progress.h"

namespace editor {
namespace {

const xStringResource kEditorStrings[] = {
    {1, "Thanegar III Editor"},
    {0, nullptr},
};

// The editor's loads show their progress in its own box.
void openEditorProgressBox(const char* caption) { openEditorProgressScreen(caption); }

}  // namespace

int initProgram() {
    // The editor's screens are laid out for 640 x 480 only.
    xScreenIniWidth = 640;
    xScreenIniHeight = 480;
    clearEditorRecord();
    return 1;
}

int openProgram() {
    xResFile.xSetName("DATA\\THN3ED.RES");
    const uint16_t r = xTavr.xOpenDefault();
    if (r != 0) return r;
    xTavr.quitQuery = canCloseEditor;
    xSetStringResources(kEditorStrings);
    xTavr.xSetTitle(xLoadString(1));
    xSetIconResources(editorIcons());
    xTavr.xSetIcon(xLoadIcon(kEditorIconId), 1);
    xSetDataDirResolver(resolveEditorPath);
    if (xPalette.xLoad("THN3.PAL", 0) == 0)
        xPalette.xSetBlack();
    else
        std::fprintf(stderr, "thn3ed: THN3.PAL could not be loaded: the editor's colours are missing.\n");
    // Seeds the dice from the clock (unless THN3_SEED did).
    xRollDice(1, 1, 1);
    if (createAnimCursorTypes() != 0) return 4;
    if (!xTextTable.xLoad("EDTEXT.TEX"))
        std::fprintf(stderr, "thn3ed: EDTEXT.TEX could not be loaded: the editor's texts are missing.\n");
    // Captions of bitmap text buttons: style 1, two pixels up.
    xInput.captionStyle = 1;
    xInput.captionOffsetY = -2;
    setProgressOpener(openEditorProgressBox);
    installEditorPages();
    // A main menu that cannot open fails start-up with its screen status.
    return openEditorMainMenuScreen();
}

void exitProgram() { xTextTable.xFree(); }

int canCloseEditor() { return mayCloseWithUnsavedWork() ? 1 : 0; }

}  // namespace editor
