#include <cstdio>

#include "engine/platform/datagram_port.h"

namespace plat {

namespace {

// Reads a decimal number of at most `digits` digits up to `max`.
bool number(const std::string& s, size_t& pos, uint32_t max, uint32_t& out) {
    size_t start = pos;
    uint32_t v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        v = v * 10 + uint32_t(s[pos] - '0');
        if (v > max || pos - start >= 5) return false;
        ++pos;
    }
    if (pos == start) return false;
    out = v;
    return true;
}

bool parse(const std::string& text, NetAddress& out, bool portRequired) {
    size_t pos = 0;
    uint32_t ip = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t part = 0;
        if (!number(text, pos, 255, part)) return false;
        ip = (ip << 8) | part;
        if (i < 3) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
    }
    uint32_t port = 0;
    if (pos < text.size()) {
        if (text[pos] != ':') return false;
        ++pos;
        if (!number(text, pos, 65535, port) || pos != text.size()) return false;
    } else if (portRequired) {
        return false;
    }
    out.ip = ip;
    out.port = uint16_t(port);
    return true;
}

}  // namespace

bool parseAddress(const std::string& text, NetAddress& out) {
    NetAddress a;
    if (!parse(text, a, true) || a.port == 0) return false;
    out = a;
    return true;
}

bool parseAddressOrHost(const std::string& text, NetAddress& out) { return parse(text, out, false); }

std::string formatAddress(const NetAddress& a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u:%u", a.ip >> 24, (a.ip >> 16) & 255, (a.ip >> 8) & 255, a.ip & 255,
                  unsigned(a.port));
    return buf;
}

}  // namespace plat
