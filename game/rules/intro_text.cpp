#include "game/rules/intro_text.h"

#include "engine/core/file.h"
#include "game/rules/turn_calls.h"
#include "game/state/data_dir.h"

bool hasIntroText() {
    noteTurnCall("hasIntroText");
    // Tests of the turn's stages may have it answer yes without a file.
    if (gTurnCalls.yes.count("hasIntroText")) return true;
    xcFile f;
    return f.xOpen(kIntroTextFile, xFILE_READ, kFolderScenario) != 0;
}
