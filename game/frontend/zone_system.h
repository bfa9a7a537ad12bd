// What the online-service launcher (zone_launcher.h) asks of the system: a
// program started in its folder, its window, the block of memory it shares,
// messages to windows, the launcher window's timers, the folder where the
// service's client is registered and the lobby connection to the game the
// client arranged. `launcherZoneSystem()` is this machine's own; tests put a
// stand-in client behind the same calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Transport;
}

// A window as the system names it; 0 is none.
using ZoneWindow = uint64_t;

// A started program's handles (0: none).
struct ZoneProcess {
    uint64_t process = 0;
    uint64_t thread = 0;
};

// The player name record given to the session: a short and a long name.
struct ZonePlayerName {
    std::string shortName;
    std::string longName;
};

// The session description of a lobby connection.
struct ZoneSessionDesc {
    uint32_t flags = 0;
    int maxPlayers = 0;
    std::string application;  // the game's application identity
    std::string sessionName;
    std::string password;
};

// The connection settings handed to the lobby: create (2) or join (1) a
// session through a provider, a joiner at an address.
struct ZoneConnectionSettings {
    static constexpr uint32_t kCreate = 2, kJoin = 1;
    uint32_t flags = 0;
    ZoneSessionDesc session;
    ZonePlayerName player;
    std::string provider;
    std::string address;  // a joiner's: where the host is, in dotted decimal form
};

class ZoneSystem {
public:
    virtual ~ZoneSystem() = default;

    // The client's folder registered for a product name; "" when none.
    virtual std::string registeredFolder(const std::string& productName) = 0;

    // Starts `program` with one argument, `folder` its current folder.
    virtual bool startProgram(const std::string& program, const std::string& argument, const std::string& folder,
                              ZoneProcess& out) = 0;
    // Until the program waits for input, at most `ms`; false on a time-out or failure.
    virtual bool waitUntilIdle(const ZoneProcess& process, uint32_t ms) = 0;
    // Lets go of the handles; the program goes on running.
    virtual void closeProcess(ZoneProcess& process) = 0;

    virtual ZoneWindow findWindow(const std::string& windowClass, const std::string& title) = 0;
    // The named block another program made, `size` bytes of it, read and
    // written in place; null when there is none.
    virtual uint8_t* openSharedBlock(const char* name, size_t size) = 0;
    virtual void closeSharedBlock(uint8_t* block) = 0;

    virtual int32_t sendMessage(ZoneWindow to, uint32_t message, int32_t wparam, int32_t lparam) = 0;
    virtual bool postMessage(ZoneWindow to, uint32_t message, int32_t wparam, int32_t lparam) = 0;
    // The value handed back to the sender of the message being handled.
    virtual void replyMessage(int32_t value) = 0;
    virtual void setForeground(ZoneWindow window) = 0;
    virtual bool setTimer(ZoneWindow window, uint32_t id, uint32_t periodMs) = 0;
    virtual void killTimer(ZoneWindow window, uint32_t id) = 0;

    // The running program's own path.
    virtual std::string programPath() = 0;

    // The session service providers by name, and a connection made through
    // one of them as the settings ask (null, with the reason, on failure).
    virtual std::vector<std::string> serviceProviders() = 0;
    virtual std::unique_ptr<plat::Transport> lobbyConnect(const ZoneConnectionSettings& settings,
                                                          std::string* error) = 0;
};

// This machine's own: the client is looked for in the folder a line of
// ZONE.INI names ("<product name>=<folder>", read as NET.INI is); the
// launcher window is the launcher's, and the lobby connection is made on the
// launcher's connection methods.
ZoneSystem& launcherZoneSystem();
