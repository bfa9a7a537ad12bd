// The message pumps. Rules every loop here keeps:
// - Pumps nest to any depth: a wait inside a handler inside a wait is fine.
// - Quit is sticky: a quit read inside a nested pump stays pending, so every
//   enclosing loop sees it and ends in turn, out to the outermost.
// - Every wait ends on a pending quit, whatever else it waits for.
// - Each pass runs the idle step (media, network, screen), so the screen is
//   right and messages arrive inside nested waits too.
// The timer's waits (xcTimer::xWaitUntil, xWait, xWaitOrInput) live here as
// well: they are pumps with a deadline.
#pragma once
#include <cstdint>

// One step of the pump; the check-events flag also hands one queued event
// to the current screen and returns that callback's result.
uint16_t xPumpMessage(int checkEvents);
// True once a quit was posted; every waiting loop ends on it.
bool xQuitPending();
// The engine's idle step: media poll, then network poll, then the screen.
void xIdle();
