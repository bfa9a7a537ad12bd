// The network session and its reliable transport on what peers send: any
// bytes, credited to the host, to a player in the table or to a stranger,
// through the game's poll or the launcher's loop, mixed with the service's
// notices, sends of our own and the passing of time.
//
// Input: chunks of [flags][length][bytes]. Flags: bits 0-1 the sender (the
// host 10, player 30, stranger 99, the host again); bit 2 the launcher's
// loop; bit 3 three seconds pass; bits 4-5 a notice after it (none, player
// 30 left, session lost, player 40 joined); bit 6 seal the check word; bit 7
// send a game message first.
#include <cstdint>
#include <cstring>
#include <deque>

#include "engine/core/debug_log.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/transport.h"

namespace {

class QuietTransport final : public plat::Transport {
public:
    std::deque<plat::TransportNotice> inbox;
    bool host(const char*, const char*, int) override { return false; }
    void startList(const std::vector<std::string>&) override {}
    std::vector<plat::SessionInfo> listed() const override { return {}; }
    std::vector<plat::SessionInfo> list(const std::vector<std::string>&, uint32_t) override { return {}; }
    bool startJoin(const plat::SessionInfo&, const char*) override { return false; }
    plat::JoinState joinState() const override { return plat::JoinState::Joined; }
    bool join(const plat::SessionInfo&, const char*, uint32_t) override { return false; }
    plat::PlayerId ownId() const override { return 20; }
    plat::PlayerId hostId() const override { return 10; }
    bool isHost() const override { return false; }
    bool inSession() const override { return true; }
    int playerCount() const override { return 3; }
    void destroyPlayer() override {}
    // As a real service does, the player put out is reported gone (at
    // once here: the host's answer to a member's request comes back as the
    // same notice).
    void removePlayer(plat::PlayerId id) override {
        plat::TransportNotice x;
        x.type = plat::NoticeType::PlayerLeft;
        x.from = id;
        inbox.push_back(x);
    }
    plat::SendResult send(plat::PlayerId, const void*, size_t n, bool) override {
        if (n < 12 || n > 360 || n % 4) __builtin_trap();
        return plat::SendResult::Ok;
    }
    bool receive(plat::TransportNotice& out) override {
        if (inbox.empty()) return false;
        out = inbox.front();
        inbox.pop_front();
        return true;
    }
    void pump() override {}
    std::string address() const override { return "127.0.0.1:1"; }
};

int onMessage(MsgRecord* m) {
    if (m->id == -8 || m->id == -5 || m->id < -10) __builtin_trap();  // never from outside
    if ((m->id >= 0 || m->id == -4) && (m->sender < 0 || m->sender >= xNetSession.playerCount + (m->id == -4)))
        __builtin_trap();
    return 0;
}

void onEvent(int, int, const char* text, int) {
    if (text && strnlen(text, 64) > 31) __builtin_trap();
}

void notice(QuietTransport& t, plat::NoticeType type, plat::PlayerId who, const uint8_t* data, size_t n) {
    plat::TransportNotice x;
    x.type = type;
    x.from = who;
    std::strcpy(x.name, "Someone");
    x.size = uint16_t(n);
    if (n) std::memcpy(x.data, data, n);
    t.inbox.push_back(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietTransport transport;
    xSetLogLevel(-1);
    transport.inbox.clear();
    xNetSession.xReset();
    xNetSession.receive = onMessage;
    xNetSession.eventCallback = onEvent;
    xNetSession.ownPlayerId = 20;
    const int32_t table[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) xNetSession.playerIds[i] = table[i];
    xNetSession.xCountPlayers();
    xNetSession.tableReceived = size > 0 && (data[0] & 1);
    xNetSession.xConnect(&transport);

    static const plat::PlayerId senders[4] = {10, 30, 99, 10};
    size_t pos = 0;
    while (pos + 2 <= size) {
        uint8_t flags = data[pos];
        size_t n = data[pos + 1];
        pos += 2;
        if (n > size - pos) n = size - pos;
        uint8_t packet[400];
        size_t len = n < sizeof packet ? n : sizeof packet;
        std::memcpy(packet, data + pos, len);
        pos += n;
        if ((flags & 0x40) && len >= 4) xPacketSeal(packet, len);
        if (flags & 0x80) xNetSend(400, packet, int32_t(len > 348 ? 348 : len));

        notice(transport, plat::NoticeType::Data, senders[flags & 3], packet, len);
        switch ((flags >> 4) & 3) {
            case 1: notice(transport, plat::NoticeType::PlayerLeft, 30, nullptr, 0); break;
            case 2: notice(transport, plat::NoticeType::SessionLost, 10, nullptr, 0); break;
            case 3: notice(transport, plat::NoticeType::PlayerJoined, 40, nullptr, 0); break;
            default: break;
        }
        if (flags & 8) plat::headless()->virtualClock().advance(3001);
        if (flags & 4) xNetReceive();
        else xNetPoll();

        if (xNetSession.playerCount < 0 || xNetSession.playerCount > kMaxPlayers || xNetSession.ownIndex < 0 ||
            xNetSession.ownIndex >= kMaxPlayers)
            __builtin_trap();
        for (int p = 0; p < kMaxPlayers; ++p)
            if (xNetLink.nextExpected[p] < 0) __builtin_trap();
    }
    xNetSession.xConnect(nullptr);
    return 0;
}
