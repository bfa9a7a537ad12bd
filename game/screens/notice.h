// The notice box: a title and a text the player must acknowledge. Until the
// game's own notice screen exists it is the platform's message box.
#pragma once

void openNoticeScreen(const char* title, const char* text);
