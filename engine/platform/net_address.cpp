/*
 * Reads and writes IPv4 addresses with ports, the first number of the address in the top byte of a
 * plain integer. The readers share one strict a.b.c.d[:port] parser; resolveAddress alone goes on
 * to the system's resolver, and only for text the parser refused. A reader that fails leaves the
 * caller's address as it was.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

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
        // A sixth digit is refused even after leading zeros. With v held to max, 65535 at most
        // here, the next v * 10 + 9 cannot overflow.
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
    // Parsed into a local, so refusing port 0 leaves out untouched.
    if (!parse(text, a, true) || a.port == 0) return false;
    out = a;
    return true;
}

bool parseAddressOrHost(const std::string& text, NetAddress& out) { return parse(text, out, false); }

bool resolveAddress(const std::string& text, NetAddress& out, std::string* error, bool portOptional) {
    auto bad = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    NetAddress a;
    if (parse(text, a, !portOptional)) {
        if (!portOptional && a.port == 0) return bad("\"" + text + "\" has no port");
        out = a;
        return true;
    }
    std::string name = text;
    uint32_t port = 0;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        size_t pos = colon + 1;
        // A name followed by a colon needs a port from 1 to 65535, even where the port is
        // optional; without a colon it stays 0.
        if (!number(text, pos, 65535, port) || pos != text.size() || port == 0)
            return bad("\"" + text + "\" has no valid port");
        name = text.substr(0, colon);
    } else if (!portOptional) {
        return bad("\"" + text + "\" is not an address (a.b.c.d:port or name:port)");
    }
    // A host name: letters, digits, dots and hyphens only.
    if (name.empty() || name.size() > 253) return bad("\"" + text + "\" is not an address");
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return bad("\"" + text + "\" is not an address");
    // getaddrinfo would read a short form such as 10.1 as an address, so these stop here.
    if (name.find_first_not_of("0123456789.") == std::string::npos)
        return bad("\"" + text + "\" is not an address");  // digits that did not make a.b.c.d
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return bad("no such host \"" + name + "\"");
    // The cast holds because the hints ask for AF_INET alone. Only the first result is used, and
    // it is copied out before the list is freed.
    const sockaddr_in* sa = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    out.ip = ntohl(sa->sin_addr.s_addr);
    out.port = uint16_t(port);
    freeaddrinfo(found);
    return true;
}

std::string formatAddress(const NetAddress& a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u:%u", a.ip >> 24, (a.ip >> 16) & 255, (a.ip >> 8) & 255, a.ip & 255,
                  unsigned(a.port));
    return buf;
}

}  // namespace plat
