#include "game/screens/notice.h"

#include "engine/platform/backend.h"

void openNoticeScreen(const char* title, const char* text) {
    plat::host().messageBox(title ? title : "", text ? text : "", plat::kMbOk);
}
