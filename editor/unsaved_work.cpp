#include "editor/unsaved_work.h"

#include "editor/boxes.h"
#include "editor/map_changes.h"
#include "editor/map_objects.h"
#include "editor/scenario_hub.h"
#include "editor/sides_page.h"
#include "editor/world_page.h"
#include "engine/core/text_table.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/text_entry.h"

namespace editor {

namespace {
constexpr int32_t kLeaveMapText = 132, kLeavePageText = 152;
}

bool askLeavingUnsavedWork(int32_t textId) {
    std::string text[4];
    for (int i = 0; i < 4; ++i) text[i] = xTextTable.xGetText(textId, i);
    return askEditorQuestion(text[0].c_str(), text[1].c_str(), text[2].c_str(), text[3].c_str(), "", nullptr, false,
                             true) == -2;
}

std::string pageEntryText(int32_t id) {
    xcScreen* page = xScreenStack.xLevel(0);
    const auto* entry = page ? dynamic_cast<const xcTextEntry*>(page->xFindElement(id)) : nullptr;
    return entry ? std::string(entry->text) : std::string();
}

namespace {

bool askAboutPage(const xcScreen& page) {
    switch (page.screenNumber) {
        case kMapEditorScreen:
            if (!mapEditorHasUnsavedWork()) return true;
            if (!askLeavingUnsavedWork(kLeaveMapText)) return false;
            restoreStrategicMapPictures();
            return true;
        case kWorldPage: return !worldPageHasUnsavedWork() || askLeavingUnsavedWork(kLeavePageText);
        case kSidesPage: return !sidesPageHasUnsavedWork() || askLeavingUnsavedWork(kLeavePageText);
        default: return true;
    }
}

// Set while the close box's question is on show.
bool gAsking = false;

}  // namespace

bool mayCloseWithUnsavedWork() {
    const xcScreen* page = xScreenStack.xLevel(0);
    if (!page) return true;
    // A close request while the question is asked (the desktop may send
    // two for one press of the close box) waits for its answer.
    if (gAsking) return false;
    gAsking = true;
    const bool yes = askAboutPage(*page);
    gAsking = false;
    return yes;
}

}  // namespace editor
