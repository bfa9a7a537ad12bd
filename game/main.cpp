// thn3: the game program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/platform/backend.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/core/timer.h"
#include "engine/net/net_lobby.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/autoplay_summary.h"
#include "game/state/command_line.h"
#include "game/frontend/program_hooks.h"
#include "game/rules/session_events.h"

// The backend comes first because the harness checks ask plat::headless(). Harness settings are
// read before xRun, so a refused value ends the program with kAutoplayBadUsage before the shell
// runs. xRun's result is not read here: failures are picked up afterwards from xShellApp and
// xShellView.
int main(int argc, char** argv) {
    std::string error;
    if (!plat::initBackend(nullptr, &error)) {
        std::fprintf(stderr, "thn3: %s\n", error.c_str());
        return 1;
    }
    // The play harness (THN3_AUTOPLAY, docs/testing.md): a headless run that
    // ends by itself when the game or its last turn does.
    if (const char* turns = std::getenv("THN3_AUTOPLAY"); turns && *turns) {
        std::string why;
        // A result of 0 means the text was refused and why holds the reason. A good turn number on
        // another platform leaves why unset, so the next branch fills it in.
        int lastTurn = parseAutoplayTurns(turns, &why);
        if (!lastTurn || !plat::headless()) {
            if (lastTurn) why = "THN3_AUTOPLAY needs THN3_PLATFORM=headless";
            std::fprintf(stderr, "autoplay: %s\n", why.c_str());
            return kAutoplayBadUsage;
        }
        startAutoplay(lastTurn);
        if (const char* save = std::getenv("THN3_AUTOPLAY_SAVE"); save && *save) {
            // The save turn is parsed against lastTurn, so the run's length has to be known first;
            // 0 is a refusal.
            const int saveTurn = parseAutoplaySaveTurn(save, lastTurn, &why);
            if (!saveTurn) {
                std::fprintf(stderr, "autoplay: %s\n", why.c_str());
                return kAutoplayBadUsage;
            }
            startAutoplaySave(saveTurn);
        }
        if (const char* diverge = std::getenv("THN3_AUTOPLAY_DIVERGE"); diverge && *diverge) {
            const int divergeTurn = parseAutoplayDivergeTurn(diverge, lastTurn, &why);
            // Only a client drifts; a host named by THN3_LOBBY is refused at
            // once (one by the command line's settings when the turn comes).
            xLobbySettings lobby;
            const char* lobbyText = std::getenv("THN3_LOBBY");
            if (divergeTurn && lobbyText && xParseLobbySettings(lobbyText, lobby, nullptr) && lobby.host)
                why = "THN3_AUTOPLAY_DIVERGE is for a client of a network game";
            if (!divergeTurn || lobby.host) {
                std::fprintf(stderr, "autoplay: %s\n", why.c_str());
                return kAutoplayBadUsage;
            }
            startAutoplayDiverge(divergeTurn);
        }
        const char* passText = std::getenv("THN3_AUTOPLAY_PASS");
        const int kind = parseAutoplayKind(std::getenv("THN3_AUTOPLAY_KIND"), &why);
        // From here each parser runs only if the one before it succeeded, and -1 is handed down
        // the chain. If kind is -1, then pass, trace, summary and preset all become -1 without
        // another call, so why still holds the first failure's text and the single test of preset
        // covers all five. An unset or empty pass counts as 0.
        const int pass = kind < 0 ? -1 : passText && *passText ? parseAutoplayPass(passText, &why) : 0;
        const int trace = pass < 0 ? -1 : parseAutoplayTrace(std::getenv("THN3_AUTOPLAY_TRACE"), &why);
        const int summary = trace < 0 ? -1 : parseAutoplaySummary(std::getenv("THN3_AUTOPLAY_SUMMARY"), &why);
        const int preset = summary < 0 ? -1 : parseAutoplayPreset(std::getenv("THN3_AUTOPLAY_PRESET"), &why);
        if (preset < 0) {
            std::fprintf(stderr, "autoplay: %s\n", why.c_str());
            return kAutoplayBadUsage;
        }
        const char* email = std::getenv("THN3_AUTOPLAY_EMAIL");
        // Unlike the other texts tested here, an empty value is not taken as unset: it goes to the
        // parser too.
        if (email && !parseAutoplayEmail(email, &why)) {
            std::fprintf(stderr, "autoplay: %s\n", why.c_str());
            return kAutoplayBadUsage;
        }
        // Reached only when every value above was accepted.
        setAutoplayPlay(kind, pass, trace == 1);
        setAutoplayPreset(preset);
        if (email) setAutoplayEmail(email);
        setAutoplaySummary(summary == 1);
    }
    // A harness run has to last until its own end, so the end of the host's script must not close
    // it; other headless runs do close there.
    if (auto* h = plat::headless()) h->scriptedHost().setCloseWhenScriptEnds(!autoplayActive());
    // An explicit level wins even in a harness run. Text that is not a number reads as 0.
    if (const char* lvl = std::getenv("THN3_LOG_LEVEL")) xSetLogLevel(std::atoi(lvl));
    else if (autoplayActive()) xSetLogLevel(-1);  // standard output is the harness's line
    bool seeded = xSeedFromEnvironment();

    setRemovedHook(endRunTurnedAway);
    setProgramCommandLine(joinCommandLine(argc, argv).c_str());
    xProgramHooks hooks;
    hooks.initProgram = initProgram;
    hooks.openProgram = openProgram;
    hooks.exitProgram = exitProgram;
    xShellApp.xRun("thn3", hooks);

    // Start-up failures are handed to the harness rather than returned as 1, so the exit code of
    // such a run comes from reportAutoplayOutcome in every case.
    if (autoplayActive()) {
        if (xShellApp.initFailed) failAutoplayStart("the game's start-up failed");
        if (xShellView.openFailure)
            failAutoplayStart("the game failed to open (" + std::to_string(xShellView.openFailure) +
                              "): " + xShellView.openFailureReason);
        return reportAutoplayOutcome();
    }
    if (xShellApp.initFailed) return 1;
    if (xShellView.openFailure) {
        std::fprintf(stderr, "thn3: the game failed to open (%d): %s\n", xShellView.openFailure,
                     xShellView.openFailureReason.c_str());
        return 1;
    }
    // Harness runs have returned by now, so this line does not mix with theirs on standard output.
    std::printf("thn3: ended after %u ms, dice %s, closed on request\n", xGetMs(),
                seeded ? "seeded from THN3_SEED" : "seeded from the clock");
    return 0;
}
