/*
 * Decides whether a launcher start or wait can still end when nobody is there to answer, and words
 * the reason if it cannot. An empty string means carry on; any other result is meant for
 * reportLauncherRefusal. Both checks rest on the same test, that the run is headless and its input
 * is spent.
 */
#include "game/frontend/launcher_unattended.h"

#include <cstdio>

#include "engine/net/net_lobby.h"
#include "engine/platform/backend.h"
#include "engine/platform/headless/headless_backend.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/launcher.h"

namespace {

// A run whose input is spent: headless, with no script event or test
// event left to come (nor the close that ends a script).
bool nothingLeftToCome() { return plat::headless() && !plat::host().inputMayCome(); }

}  // namespace

std::string launcherStartRefusal() {
    if (!nothingLeftToCome()) return "";
    if (!xLobbySettingsGiven())
        return "NET.INI asks for a network start (its first line is not SOLO), so the launcher opens first, and "
               "a headless run with no scripted input (THN3_SCRIPT) has nothing to answer it: delete NET.INI, or "
               "make its first line SOLO, to play on one machine";
    // From here on a lobby start is given, and the first obstacle found is the one reported.
    xLobbySettings lobby;
    // Settings that do not parse: the lobby start says why.
    if (!xGivenLobbySettings(lobby)) return "";
    if (lobby.host && lobby.start == 0)
        return "THN3_LOBBY's host waits in the waiting room for its Start Game, and a headless run without "
               "THN3_SCRIPT has nothing to press it: add start=N to start once N players are in";
    if (!autoplayActive())
        return "a headless run without THN3_SCRIPT closes as soon as its input is spent, so it cannot wait in "
               "the waiting room: give it a script that waits (a file holding the line \"wait 120000\")";
    return "";
}

std::string launcherWaitRefusal(const LauncherState& l) {
    if (!autoplayActive() || l.done || !nothingLeftToCome()) return "";
    // A joiner waits for its host, and a host with startWhen at 3, say, waits for players, so
    // neither needs input. A host with startWhen at 0 needs a press and falls through.
    const bool othersDecide = l.page == 5 && (!l.isHost || l.startWhen > 0);
    if (othersDecide) return "";
    // Reached only when the wait is not for other machines; a lost session explains it better than
    // the page number would.
    if (l.sessionLost)
        return "the session was lost in the launcher's waiting room (the host put this machine out of it, or no "
               "longer answered)";
    return "the launcher waits for a choice on its page " + std::to_string(l.page) +
           " and THN3_SCRIPT has no more input for it";
}

void reportLauncherRefusal(const std::string& reason) {
    if (autoplayActive()) {
        failAutoplayStart(reason);
        return;
    }
    std::fprintf(stderr, "thn3: %s\n", reason.c_str());
    std::fflush(stderr);
}
