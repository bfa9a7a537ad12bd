#include "editor/program_hooks.h"

#include <cstdio>

#include "editor/entry_page.h"
#include "engine/gfx/palette.h"
#include "engine/core/res_file.h"
#include "engine/tavr.h"

int initProgram() { return 1; }

int openProgram() {
    xResFile.xSetName("DATA\\THN3ED.RES");
    uint16_t r = xTavr.xOpenDefault();
    if (r != 0) return r;
    if (xPalette.xLoad("THN3.PAL", 0) == 0)
        xPalette.xSetBlack();
    else
        std::fprintf(stderr, "thn3ed: THN3.PAL could not be loaded: the editor's colours are missing.\n");
    return openEditorEntryPage();
}

void exitProgram() {}
