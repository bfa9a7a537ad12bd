// A step of a program that runs long without reading its events or its
// network (loading a game, building its views, a computer side's plans)
// calls xLongStep now and then, so that what must not wait for it goes on:
// the engine points the hook at its network session's service, which keeps
// the other machines from taking this one for gone (engine/net). The hook
// keeps its own pace; a call costs a look at the clock.
#pragma once

using xLongStepFn = void (*)();

// Null: nothing runs.
void xSetLongStepHook(xLongStepFn fn);
void xLongStep();
