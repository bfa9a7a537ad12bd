// The launcher in a run with nobody at the keys. A headless run's input is
// its script's (THN3_SCRIPT) or a test's; when none is left, a launcher
// page that waits for a person would wait for ever, so the launcher ends
// the start with the reason instead.
#pragma once
#include <string>

struct LauncherState;

// Before the launcher opens: why it cannot be used in this run, or empty
// when it can. Only a headless run with no input given is refused: NET.INI's
// launcher (its start choice waits for a click), a lobby host without
// `start=N` (its Start Game waits for one), and, outside the play harness,
// any lobby start (such a run closes as soon as its input is spent).
std::string launcherStartRefusal();

// While it is shown, under the play harness: why it waits in vain (a page
// that waits for a person and no input left), or empty. The waiting room
// of a joiner, or of a host with `start=N`, waits for the other machines.
std::string launcherWaitRefusal(const LauncherState& state);

// Says the reason on the standard error: the play harness's "autoplay: "
// line (its run then ends with status 1), or "thn3: " otherwise.
void reportLauncherRefusal(const std::string& reason);
