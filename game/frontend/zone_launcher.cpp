/*
 * Starts the online service's client program, hands it data through a shared memory block and
 * answers its window messages. start fills the block and then tells the client so; handleMessage
 * turns a result into a status number, with lobbyStep making the connection. An update message
 * stops the client, and after a delay its program file is replaced and start runs again on the
 * values kept from the first time. Delayed messages wait in pendingPost, where a slot is free
 * while its target is 0 and each used slot has its own timer on the launcher window.
 */
#include "game/frontend/zone_launcher.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "engine/platform/transport.h"

namespace {

constexpr uint32_t kIdleWaitMs = 30000;
constexpr uint32_t kInactiveRepostMs = 1000;
constexpr uint32_t kRestartMs = 2000;
constexpr size_t kPathChars = 259;
constexpr size_t kWindowNameChars = 33;

std::string cut(const std::string& text, size_t chars) { return text.substr(0, chars); }

// A file in the client's folder, as the system names it ("folder\name").
std::string inFolder(const std::string& folder, const char* name) { return folder + "\\" + name; }

// Gives -1 for a file that does not open, so a missing and an empty file both fail a test for more
// than 0.
int64_t fileSize(const std::string& path) {
    plat::NativeFile f;
    if (!f.open(path, plat::OpenAccess::Read)) return -1;
    return f.size();
}

template <size_t N>
std::string text(const char (&field)[N]) {
    return tavr::fieldText(field, N);
}

void putText(uint8_t* block, size_t offset, size_t size, const std::string& value) {
    tavr::copyField(reinterpret_cast<char*>(block + offset), size, value.c_str());
}

}  // namespace

ZoneLauncher::~ZoneLauncher() {
    // Its timers on the launcher window go with it.
    for (PendingPost& p : pendingPost)
        if (p.target) cancelPosts(p.target, p.message);
    stop();
}

int ZoneLauncher::start(int32_t major, int32_t minor, const char* cls, const char* title, ZoneSessionDescFn descFn,
                        const char* product, bool productIsRegistered, uint32_t opts, int restart) {
    // A restart skips this block and works with the values stored by the first start. Returns 1 on
    // failure and 0 once the client has been told.
    if (!restart) {
        if (major <= 0 || major >= 1000 || minor < 0 || minor >= 100 || !cls || !title || !product) return 1;
        majorNumber = major;
        minorNumber = minor;
        // Version 2.5 gives "205"; holding minor below 100 keeps two versions from sharing a
        // number.
        productNumber = std::to_string(major * 100 + minor);
        windowClass = cut(cls, kWindowNameChars);
        windowTitle = cut(title, kWindowNameChars);
        sessionDescFn = descFn;
        options = opts;
        if (productIsRegistered) {
            folder = cut(sys_.registeredFolder(product), kPathChars);
            productName = product;
        } else {
            folder = cut(product, kPathChars);
            productName.clear();
        }
        commandLine = cut(inFolder(folder, kZoneClientProgram) + " " + productNumber, kPathChars);
    }
    restartFlag = restart ? 1 : 0;

    if (!sys_.startProgram(inFolder(folder, kZoneClientProgram), productNumber, folder, process)) {
        xLog(0, "online service: the client \"%s\" cannot be started\n", commandLine.c_str());
        stop();
        return 1;
    }
    // Set as soon as the program runs, because stop() does nothing while it is 0 and the failures
    // below rely on it to release process and block.
    running = 1;
    if (!sys_.waitUntilIdle(process, kIdleWaitMs)) {
        xLog(0, "online service: the client did not get ready\n");
        stop();
        return 1;
    }
    clientWindow = sys_.findWindow(kZoneClientWindow, kZoneClientWindow);
    block = clientWindow ? sys_.openSharedBlock(kZoneSharedName, sizeof(ZoneSharedData)) : nullptr;
    if (!clientWindow || !block) {
        xLog(0, "online service: no client window or shared block\n");
        stop();
        return 1;
    }
    putText(block, offsetof(ZoneSharedData, windowClass), sizeof ZoneSharedData::windowClass, windowClass);
    putText(block, offsetof(ZoneSharedData, windowTitle), sizeof ZoneSharedData::windowTitle, windowTitle);
    putText(block, offsetof(ZoneSharedData, productName), sizeof ZoneSharedData::productName, productName);
    tavr::putU32(block + offsetof(ZoneSharedData, restart), uint32_t(restartFlag));
    tavr::putU32(block + offsetof(ZoneSharedData, options), options);
    putText(block, offsetof(ZoneSharedData, programPath), sizeof ZoneSharedData::programPath, sys_.programPath());
    launcherWindow = sys_.findWindow(windowClass, windowTitle);
    // Sent last, when every field is in place, since the message tells the client that the block
    // is filled.
    sys_.sendMessage(clientWindow, kZoneBlockFilled, 0, 0);
    return 0;
}

// Pending posts, the launcher window and the start values survive, which lets the update step post
// a delayed message and restart afterwards.
void ZoneLauncher::stop() {
    if (!running) return;
    sys_.closeProcess(process);
    process = ZoneProcess();
    clientWindow = 0;
    if (block) sys_.closeSharedBlock(block);
    block = nullptr;
    settings_ = ZoneConnectionSettings();
    running = 0;
}

// Slot i owns timer kZoneFirstTimer + i, so the timer's number alone leads back to the message.
// With all slots taken nothing is posted.
void ZoneLauncher::postLater(ZoneWindow window, uint32_t message, int32_t wparam, int32_t lparam, uint32_t ms) {
    for (int i = 0; i < kZonePosts; ++i) {
        PendingPost& p = pendingPost[i];
        if (p.target) continue;
        p = {window, message, wparam, lparam, ms};
        sys_.setTimer(launcherWindow, kZoneFirstTimer + uint32_t(i), ms);
        return;
    }
}

// Goes through all slots, as the same message may be waiting more than once.
void ZoneLauncher::cancelPosts(ZoneWindow window, uint32_t message) {
    for (int i = 0; i < kZonePosts; ++i) {
        PendingPost& p = pendingPost[i];
        if (!p.target || p.target != window || p.message != message) continue;
        p = PendingPost();
        sys_.killTimer(launcherWindow, kZoneFirstTimer + uint32_t(i));
    }
}

// Returns 0 when there is nothing to report, 1 for a failure, and otherwise the client's status.
int ZoneLauncher::handleMessage(uint32_t message, int32_t wparam, int32_t lparam) {
    if (!running) return 0;
    switch (message) {
        case xMSG_TIMER: {
            const uint32_t id = uint32_t(wparam);
            if (id < kZoneFirstTimer || id >= kZoneFirstTimer + kZonePosts) return 0;
            // A window timer repeats until it is killed, and each post is to go out once.
            sys_.killTimer(launcherWindow, id);
            PendingPost& p = pendingPost[id - kZoneFirstTimer];
            if (p.target) {
                // Copied so that the slot is free again before the message is posted.
                const PendingPost post = p;
                p = PendingPost();
                sys_.postMessage(post.target, post.message, post.wparam, post.lparam);
            }
            return 0;
        }
        case kZoneActive: inactive = wparam == 0 ? 1 : 0; return 0;
        case kZoneResult: {
            // wparam 0 marks the first arrival. The repost below carries 1, so the reply and the
            // closing of the process are not repeated while the launcher is inactive.
            if (wparam == 0 && clientWindow) {
                sys_.replyMessage(int32_t(kZoneReply));
                sys_.closeProcess(process);
                process = ZoneProcess();
                sys_.setForeground(launcherWindow);
            }
            if (inactive) {
                postLater(launcherWindow, kZoneResult, 1, lparam, kInactiveRepostMs);
                return 0;
            }
            // The block is live: one copy, checked, then used.
            ZoneSharedData data;
            if (!block || !tavr::loadRecord(data, block, sizeof data)) return 0;
            const uint32_t status = tavr::getU32(data.status);
            if (status <= 1) return 1;
            // Statuses above 4 are passed on without a lobby step, capped so that the conversion
            // to int cannot turn negative.
            if (status > 4) return int(std::min<uint32_t>(status, 0x7FFFFFFF));
            address = text(data.address);
            // The options tested are those now in the block, not the ones given to start.
            if (!(tavr::getU32(data.options) & kZoneNoLobby) && !lobbyStep(status, data)) return 1;
            return int(status);
        }
        case kZoneUpdate:
            if (wparam == 0 && clientWindow) {
                sys_.replyMessage(int32_t(kZoneReply));
                stop();
                launcherWindow = sys_.findWindow(windowClass, windowTitle);
                sys_.setForeground(launcherWindow);
                // stop() has just cleared it, and handleMessage ignores everything while it is 0,
                // including the timer and the delayed update message set up on the next line.
                running = 1;
                postLater(launcherWindow, kZoneUpdate, 1, lparam, kRestartMs);
                return 0;
            }
            if (inactive) {
                postLater(launcherWindow, kZoneUpdate, wparam, lparam, kInactiveRepostMs);
                return 0;
            }
            updateAndRestart();
            return 0;
        default: return 0;
    }
}

void ZoneLauncher::updateAndRestart() {
    const std::string program = inFolder(folder, kZoneClientProgram);
    const std::string update = inFolder(folder, kZoneClientUpdate);
    // A missing or empty update copy leaves the old program; a failed
    // replacement starts the old one again.
    if (fileSize(update) > 0) {
        // The old program goes first, because on Windows std::rename does not replace an existing
        // file.
        plat::removeFile(program);
        if (std::rename(plat::nativePath(update).c_str(), plat::nativePath(program).c_str()) != 0)
            xLog(0, "online service: the client's update copy could not replace it\n");
    }
    running = 0;
    // With restart 1 start uses its stored members, so the earlier arguments only fill the
    // parameter list.
    start(majorNumber, minorNumber, windowClass.c_str(), windowTitle.c_str(), sessionDescFn, productName.c_str(),
          !productName.empty(), options, 1);
}

bool ZoneLauncher::lobbyStep(uint32_t status, const ZoneSharedData& data) {
    lastError.clear();
    std::string provider;
    for (const std::string& name : sys_.serviceProviders())
        if (name.find(kZoneProviderWord) != std::string::npos) {
            provider = name;
            break;
        }
    if (provider.empty()) {
        lastError = "no provider";
        return false;
    }
    // Status 2 creates the session and 3 or 4 join one; only joining needs an address.
    const bool host = status == 2;
    ZoneConnectionSettings s;
    s.flags = host ? ZoneConnectionSettings::kCreate : ZoneConnectionSettings::kJoin;
    s.session.sessionName = text(data.sessionName);
    s.session.password = text(data.password);
    s.player.shortName = s.player.longName = text(data.playerName);
    s.provider = provider;
    if (!host) {
        if (address.empty()) {
            lastError = "no address";
            return false;
        }
        s.address = address;
    }
    // Runs after the block's name and password are in place and before the settings are stored, so
    // its changes reach the connection.
    if (sessionDescFn) sessionDescFn(s.session);
    settings_ = s;
    connection_ = sys_.lobbyConnect(settings_, &lastError);
    if (!connection_) {
        // Makes sure a failed connection leaves some reason in lastError.
        if (lastError.empty()) lastError = "no connection";
        xLog(0, "online service: the lobby connection failed: %s\n", lastError.c_str());
        return false;
    }
    return true;
}
