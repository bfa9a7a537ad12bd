#include "game/frontend/zone_system.h"

#include <unistd.h>

#include "engine/core/debug_log.h"
#include "engine/platform/files.h"
#include "engine/platform/transport.h"
#include "game/frontend/launcher.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/launcher_settings.h"

namespace {

constexpr const char* kLauncherTitle = "Thanegar III: Gloamrike Rising";

// This machine: the client's folder is registered in ZONE.INI. The client is
// a program for another system, so a client found there cannot be started
// either; no other program has windows or named memory the game could reach.
// The launcher window is the launcher's own, with its posted messages and
// timers.
class LauncherZoneSystem final : public ZoneSystem {
public:
    std::string registeredFolder(const std::string& productName) override { return readZoneFolder(productName); }

    bool startProgram(const std::string& program, const std::string&, const std::string& folder,
                      ZoneProcess& out) override {
        out = ZoneProcess();
        if (folder.empty()) xLog(0, "online service: no client folder in ZONE.INI\n");
        else if (!plat::fileExists(program)) xLog(0, "online service: no client at \"%s\"\n", program.c_str());
        else
            xLog(0, "online service: \"%s\" is a program for another system and cannot be started here\n",
                 program.c_str());
        return false;
    }
    bool waitUntilIdle(const ZoneProcess&, uint32_t) override { return false; }
    void closeProcess(ZoneProcess& process) override { process = ZoneProcess(); }

    ZoneWindow findWindow(const std::string& windowClass, const std::string& title) override {
        const bool launcher = windowClass == kLauncherTitle && title == kLauncherTitle && gLauncher.page >= 0;
        return launcher ? kLauncherWindow : 0;
    }
    uint8_t* openSharedBlock(const char*, size_t) override { return nullptr; }
    void closeSharedBlock(uint8_t*) override {}

    int32_t sendMessage(ZoneWindow to, uint32_t message, int32_t wparam, int32_t lparam) override {
        if (to == kLauncherWindow) launcherWindowMessage(message, wparam, lparam);
        return 0;
    }
    bool postMessage(ZoneWindow to, uint32_t message, int32_t wparam, int32_t lparam) override {
        if (to != kLauncherWindow) return false;
        launcherPostMessage(message, wparam, lparam);
        return true;
    }
    // Messages come only from the launcher itself, which waits for no reply.
    void replyMessage(int32_t) override {}
    // The launcher window is the only one this program shows at the time.
    void setForeground(ZoneWindow) override {}
    bool setTimer(ZoneWindow window, uint32_t id, uint32_t periodMs) override {
        if (window != kLauncherWindow) return false;
        launcherSetTimer(id, periodMs);
        return true;
    }
    void killTimer(ZoneWindow window, uint32_t id) override {
        if (window == kLauncherWindow) launcherKillTimer(id);
    }

    std::string programPath() override {
        char path[4096];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        return n > 0 ? std::string(path, size_t(n)) : std::string();
    }

    std::vector<std::string> serviceProviders() override { return launcherConnectionMethods(); }
    std::unique_ptr<plat::Transport> lobbyConnect(const ZoneConnectionSettings& settings, std::string* error) override {
        return openLobbyConnection(settings, error);
    }
};

}  // namespace

ZoneSystem& launcherZoneSystem() {
    static LauncherZoneSystem system;
    return system;
}
