// The lobby settings (THN3_LOBBY, or the command line's) on arbitrary text:
// settings that are taken name a role, an address and a player, admit 2 to
// 8 players and start by themselves at most when all are in.
//
// An address that names a host would be looked up on the network: such a
// value is put back to a numeric address before the reader sees it, so the
// target never asks a name server (numeric and malformed addresses are
// read as they stand).
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/net/net_lobby.h"

namespace {

// Only digits, dots and colons: never a name to look up.
bool numeric(const std::string& value) {
    return value.find_first_not_of("0123456789.: \t") == std::string::npos;
}

std::string withoutNames(const std::string& text) {
    std::string out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(pos, end - pos);
        const size_t eq = item.find('=');
        if (eq != std::string::npos) {
            std::string key = item.substr(0, eq);
            for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (key.find("address") != std::string::npos && !numeric(item.substr(eq + 1)))
                item = item.substr(0, eq + 1) + "127.0.0.1:31730";
        }
        out += item;
        if (end < text.size()) out += ';';
        pos = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xSetLogOutput([](const char*) {});
    const std::string text = withoutNames(std::string(reinterpret_cast<const char*>(data), size));
    xLobbySettings s;
    std::string error;
    if (xParseLobbySettings(text.c_str(), s, &error)) {
        if (s.address.empty() || s.player.empty() || s.players < 2 || s.players > 8 ||
            (s.start != 0 && (s.start < 2 || s.start > s.players)))
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
