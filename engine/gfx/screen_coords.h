// Where the current screen lies and who paints its own pictures. The screen
// stack owns both; the drawing services ask through these hooks so they do
// not depend on it. Until the stack sets them the origin is (0, 0) and
// callback pictures are not painted.
#pragma once
#include <cstdint>

using xScreenOriginFn = void (*)(int32_t* x, int32_t* y);
using xScreenDrawHookFn = void (*)(int32_t id, int32_t x, int32_t y, int32_t extra);

void xSetScreenOriginHook(xScreenOriginFn fn);
void xSetScreenDrawHook(xScreenDrawHookFn fn);

// Local coordinates of the current screen to absolute screen coordinates.
void xLocalToAbs(int32_t& x, int32_t& y);
// The current screen's draw callback (nothing when none is set).
void xCallScreenDraw(int32_t id, int32_t x, int32_t y, int32_t extra);
