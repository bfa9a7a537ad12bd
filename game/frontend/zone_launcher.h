// The online-service launcher: hands the choice of a network game to the
// online service's client, an outside program. It starts the client with the
// game's product number, fills the block of memory the client shares
// ("KVZ Shared Data"), answers the client's window messages, lets the client
// replace itself by its update copy and starts it again, and, when the
// client reports an arranged game, connects to it through the lobby so that
// the launcher can create its player. Everything it asks of the system goes
// through a ZoneSystem (zone_system.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/shell_queue.h"
#include "game/frontend/zone_system.h"

namespace plat {
class Transport;
}

// The window messages between the game and the client.
enum ZoneMessage : uint32_t {
    kZoneStartMessage = 0x6000,  // to the launcher window: start the online service
    kZoneBlockFilled = 0x6001,   // game to client, sent: the block is filled
    kZoneReply = 0x6002,         // the reply to a sent 0x6010 or 0x6020
    kZoneActive = 0x6003,        // launcher to object: wparam 1 active, 0 deactivated
    kZoneResult = 0x6010,        // client to launcher: a result is in the block's status
    kZoneUpdate = 0x6020,        // client to launcher: it ends to be replaced by its update copy
};

// The block "KVZ Shared Data", made by the client. Each text lies within
// its field and is terminated there (the client's texts are 35 bytes wide,
// the last byte being the next field's first, which the next text then
// overwrites, so a text is read only up to the next field).
#pragma pack(push, 1)
struct ZoneSharedData {
    uint8_t status[4];     // client: 0 cancelled, 1 start page, 2 host, 3 join, 4 and above others
    char sessionName[34];  // client
    char password[34];     // client
    char playerName[34];   // client
    char address[34];      // client: where a joiner connects, dotted decimal
    char windowClass[34];  // game: the launcher window's class
    char windowTitle[34];  // game: the launcher window's title
    char productName[36];  // game: the name the client's folder is registered under, or empty
    uint8_t restart[4];    // game: 0 at the first start, 1 after an update
    uint8_t options[4];    // game and client
    uint8_t unused[44];
    char programPath[260];  // game: this program's path
};
#pragma pack(pop)
static_assert(sizeof(ZoneSharedData) == 556);
static_assert(offsetof(ZoneSharedData, sessionName) == 4);
static_assert(offsetof(ZoneSharedData, password) == 38);
static_assert(offsetof(ZoneSharedData, playerName) == 72);
static_assert(offsetof(ZoneSharedData, address) == 106);
static_assert(offsetof(ZoneSharedData, windowClass) == 140);
static_assert(offsetof(ZoneSharedData, windowTitle) == 174);
static_assert(offsetof(ZoneSharedData, productName) == 208);
static_assert(offsetof(ZoneSharedData, restart) == 244);
static_assert(offsetof(ZoneSharedData, options) == 248);
static_assert(offsetof(ZoneSharedData, programPath) == 296);

constexpr const char* kZoneSharedName = "KVZ Shared Data";
constexpr const char* kZoneClientWindow = "Kelvarn Zone";  // the client's window class and title
constexpr const char* kZoneClientProgram = "KelvrnZn.exe";
constexpr const char* kZoneClientUpdate = "KelvrnZn.new";
// Options bit 1: a reported game is not connected through the lobby.
constexpr uint32_t kZoneNoLobby = 0x2;
// The launcher window's timers of the delayed posts: 21071 + slot.
constexpr uint32_t kZoneFirstTimer = 21071;
constexpr int kZonePosts = 4;
// A timer's message is the shell's xMSG_TIMER (wparam: its id).

// Completes the session description before the lobby connection.
using ZoneSessionDescFn = void (*)(ZoneSessionDesc& desc);

class ZoneLauncher {
public:
    explicit ZoneLauncher(ZoneSystem& system) : sys_(system) {}
    ~ZoneLauncher();
    ZoneLauncher(const ZoneLauncher&) = delete;
    ZoneLauncher& operator=(const ZoneLauncher&) = delete;

    // 0 started, 1 failed (bad arguments or a failed step).
    int start(int32_t major, int32_t minor, const char* windowClass, const char* windowTitle,
              ZoneSessionDescFn sessionDescFn, const char* product, bool productIsRegistered, uint32_t options,
              int restart);
    // Lets go of the client (it goes on running), the block and the lobby's
    // records; nothing when not running.
    void stop();
    // The launcher window's timers, 0x6003, 0x6010 and 0x6020. For 0x6010:
    // 0 nothing to do, 1 back to the start page, 2 host, 3 join, 4 and more
    // another result; 0 in every other case.
    int handleMessage(uint32_t message, int32_t wparam, int32_t lparam);

    // The connection the lobby step made (the launcher takes it) and the
    // name record it was made with.
    std::unique_ptr<plat::Transport>& connection() { return connection_; }
    const ZonePlayerName& playerNameRecord() const { return settings_.player; }

    // A post to `window` after `ms` through the launcher window's timer
    // 21071 + slot; nothing when the four slots are taken.
    void postLater(ZoneWindow window, uint32_t message, int32_t wparam, int32_t lparam, uint32_t ms);
    // Forgets every delayed post of `message` to `window`.
    void cancelPosts(ZoneWindow window, uint32_t message);

    int32_t running = 0;
    int32_t inactive = 0;
    int32_t majorNumber = 0, minorNumber = 0;
    std::string productNumber;
    std::string folder;                    // at most 259 characters
    std::string commandLine;               // at most 259 characters
    std::string windowClass, windowTitle;  // at most 33 characters each
    std::string productName;               // empty when the folder was given directly
    ZoneSessionDescFn sessionDescFn = nullptr;
    uint32_t options = 0;
    int32_t restartFlag = 0;
    ZoneProcess process;
    ZoneWindow clientWindow = 0;
    ZoneWindow launcherWindow = 0;
    uint8_t* block = nullptr;  // the shared block while it is open
    struct PendingPost {
        ZoneWindow target = 0;  // 0: the slot is free
        uint32_t message = 0;
        int32_t wparam = 0, lparam = 0;
        uint32_t periodMs = 0;
    } pendingPost[kZonePosts];
    std::string lastError;  // of the lobby step
    std::string address;    // the client's address text, copied

private:
    // Connects to the reported game: true when it was made.
    bool lobbyStep(uint32_t status, const ZoneSharedData& data);
    void updateAndRestart();

    ZoneSystem& sys_;
    ZoneConnectionSettings settings_;
    std::unique_ptr<plat::Transport> connection_;
};

// The session service's provider the lobby step takes: the first whose
// name holds this (the service over the internet protocol on the network).
constexpr const char* kZoneProviderWord = "local network";
