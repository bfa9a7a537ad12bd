// The session service that the engine's network session and reliable
// transport sit on: host, list, join, players, send and a non-blocking
// receive of data and of player and session notices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class TransportNoticeType : uint8_t { Data, PlayerJoined, PlayerLeft, SessionLost };

struct TransportNotice {
    TransportNoticeType type = TransportNoticeType::Data;
    uint32_t from = 0;               // sending player's id, as the service saw it
    std::string name;                // joined player's name
    std::vector<uint8_t> data;       // for Data
};

struct SessionInfo {
    std::string name;
    std::string address;  // host:port
    int players = 0;
    int maxPlayers = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual bool host(const std::string& sessionName, const std::string& playerName, int maxPlayers) = 0;
    virtual std::vector<SessionInfo> list(const std::vector<std::string>& addresses) = 0;
    virtual bool join(const std::string& address, const std::string& playerName) = 0;
    virtual uint32_t ownId() const = 0;
    virtual bool isHost() const = 0;
    // to == 0 sends to every other player.
    virtual bool send(uint32_t to, const void* data, size_t n, bool guaranteed) = 0;
    virtual bool receive(TransportNotice& out) = 0;
    virtual void leave() = 0;
};

}  // namespace plat
