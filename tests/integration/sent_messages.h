// The game messages a test's machine sends, kept in order while they are
// dispatched as usual: install `captureAndDispatch` as the session's
// receiver, clear `sentMessages()` where a test begins, and read the ids
// (Flush, 304, left out) or the payloads.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"

namespace sentmsg {

struct SentMessage {
    int id;
    std::vector<uint8_t> payload;
};
inline std::vector<SentMessage>& sentMessages() {
    static std::vector<SentMessage> sent;
    return sent;
}
inline int captureAndDispatch(MsgRecord* m) {
    sentMessages().push_back({m->id, std::vector<uint8_t>(m->payload, m->payload + sizeof m->payload)});
    return dispatchGameMessage(m);
}
inline std::vector<int> sentIds() {
    std::vector<int> out;
    for (const SentMessage& s : sentMessages())
        if (s.id != 304) out.push_back(s.id);
    return out;
}

}  // namespace sentmsg
