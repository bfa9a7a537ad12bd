// Admission: how a join reaches the host's seats. A joiner asks for a cookie
// (a hello, as long as the answer it draws), the host answers with its tag of
// the joiner's address, nonce and cookie period under a secret of its own and
// keeps nothing; the join request then carries the cookie. The host checks,
// cheapest first: the cookie (a forged sending address never saw one),
// whether the join is one taken before, the bounds on key work per sending
// address (its port aside) and in all, the key work and the tag.
#include <cstring>

#include "engine/core/le.h"
#include "engine/platform/session_transport.h"

namespace plat {

namespace {

// The bytes a cookie is the tag of.
constexpr size_t kCookieInput = 4 + 4 + 2 + 4 + 4;
void cookieInput(uint8_t (&out)[kCookieInput], uint32_t session, const NetAddress& a, uint32_t nonce,
                 uint32_t period) {
    tavr::putU32(out, session);
    tavr::putU32(out + 4, a.ip);
    tavr::putU16(out + 8, a.port);
    tavr::putU32(out + 10, nonce);
    tavr::putU32(out + 14, period);
}

}  // namespace

void SessionTransport::makeCookie(const NetAddress& to, uint32_t nonce, uint32_t period, uint8_t* out) const {
    static_assert(wire::kCookieBytes == keys::kTagBytes, "a cookie is a tag");
    uint8_t in[kCookieInput];
    cookieInput(in, token_, to, nonce, period);
    keys::tag(in, sizeof in, cookieSecret_, out);
}

bool SessionTransport::cookieHolds(const NetAddress& from, const wire::JoinRequest& req) const {
    const uint32_t period = cookiePeriod();
    if (req.epoch != period && req.epoch + 1 != period) return false;
    uint8_t in[kCookieInput];
    cookieInput(in, token_, from, req.nonce, req.epoch);
    return keys::tagMatches(in, sizeof in, cookieSecret_, req.cookie);
}

void SessionTransport::handleJoinHello(const NetAddress& from, const wire::Parsed& p) {
    if (role_ != Role::Host) return;
    if (p.head.session != token_) {
        stranger(from, "a hello for another session");
        return;
    }
    wire::JoinHello hello;
    if (p.bodyLen != sizeof hello || !tavr::loadRecord(hello, p.body, p.bodyLen)) {
        malformed(from, "a hello of the wrong length");
        return;
    }
    if (from == port_->local() || (opt_.loopbackOnly && !from.loopback())) return;
    wire::JoinChallenge c{};
    c.nonce = hello.nonce;
    c.epoch = cookiePeriod();
    makeCookie(from, c.nonce, c.epoch, c.cookie);
    ++stats_.challenges;
    sendOpen(from, wire::kJoinChallenge, &c, sizeof c);
}

void SessionTransport::handleJoinChallenge(const NetAddress& from, const wire::Parsed& p) {
    if (role_ != Role::Joining || from != hostAddr_ || p.head.session != token_) return;
    wire::JoinChallenge c;
    if (p.bodyLen != sizeof c || !tavr::loadRecord(c, p.body, p.bodyLen)) {
        malformed(from, "a challenge of the wrong length");
        return;
    }
    if (c.nonce != joinNonce_ || c.epoch == 0) return;
    joinCookiePeriod_ = c.epoch;
    std::memcpy(joinCookie_, c.cookie, sizeof joinCookie_);
    sendJoinRequest();
}

void SessionTransport::sendJoinHello() {
    wire::JoinHello hello{};
    hello.nonce = joinNonce_;
    sendOpen(hostAddr_, wire::kJoinHello, &hello, sizeof hello);
}

void SessionTransport::sendJoinRequest() {
    wire::JoinRequest req{};
    req.nonce = joinNonce_;
    std::memcpy(req.name, ownName_, sizeof req.name);
    std::memcpy(req.key, own_.pub, sizeof req.key);
    req.epoch = joinCookiePeriod_;
    std::memcpy(req.cookie, joinCookie_, sizeof req.cookie);
    sendKeyed(hostAddr_, joinHost_.key, wire::kJoinRequest, 0, &req, sizeof req);
}

void SessionTransport::handleJoinRequest(const NetAddress& from, const Datagram& d) {
    if (d.p.head.session != token_) {
        stranger(from, "a join for another session");
        return;
    }
    wire::JoinRequest req;
    if (d.p.bodyLen != sizeof req || !tavr::loadRecord(req, d.p.body, d.p.bodyLen)) {
        malformed(from, "a join request of the wrong length");
        return;
    }
    if (from == port_->local() || (opt_.loopbackOnly && !from.loopback())) return;
    // The cookie first: it costs one tag, and a join from an address that
    // did not receive the host's challenge goes no further.
    if (!cookieHolds(from, req)) {
        ++stats_.cookiesRefused;
        logLimited("net: a join from %s without a cookie of the host's for it (%u so far); dropped",
                   formatAddress(from).c_str(), stats_.cookiesRefused);
        return;
    }
    for (const Member& m : members_)
        if (m.used && m.addr != from && std::memcmp(m.pub, req.key, sizeof m.pub) == 0) {
            stranger(from, "a join with a key seated at another address");
            return;
        }
    // A key that joined while its cookie holds joins again only with a later
    // counter: a join seen on the way and sent again seats nobody, and costs
    // no key work. (Past its cookie's life it is refused for the cookie.)
    RecentJoin* recent = recentJoin(req.key);
    if (recent && d.p.head.counter <= recent->counter) {
        replayed(from);
        return;
    }
    // The joiner shows that it holds the key it names: the request is tagged
    // under the key that key and ours give.
    uint8_t key[keys::kKeyBytes];
    bool throttled = false;
    if (!joinKey(from, req.key, key, throttled)) {
        keys::wipe(key, sizeof key);
        if (throttled) {
            ++stats_.joinsThrottled;
            logLimited("net: more joins with new keys in a second than the host takes (%d from one address, %d in "
                       "all); one from %s dropped",
                       kJoinKeysPerAddress, kJoinKeysPerSecond, formatAddress(from).c_str());
        } else {
            forged(from, "a join naming a key that gives no shared value");
        }
        return;
    }
    if (!wire::authentic(d.data, d.n, key)) {
        keys::wipe(key, sizeof key);
        forged(from, "a join not tagged under the key it names");
        return;
    }
    if (!recent) recent = freeRecentJoin();
    if (!recent) {
        // Only when more joins came in than the bounds let in: one is
        // dropped rather than a join still in its cookie's life forgotten.
        keys::wipe(key, sizeof key);
        ++stats_.joinsThrottled;
        logLimited("net: %d joins within their cookies' life; one from %s dropped", kRecentJoins,
                   formatAddress(from).c_str());
        return;
    }
    if (!recent->used) {
        *recent = RecentJoin{};
        recent->used = true;
        std::memcpy(recent->pub, req.key, sizeof recent->pub);
    }
    recent->counter = d.p.head.counter;
    if (req.epoch > recent->period) recent->period = req.epoch;
    seat(from, req, key, d.p.head.counter);
    keys::wipe(key, sizeof key);
}

// The entry of a key whose last join's cookie still holds; null for none.
SessionTransport::RecentJoin* SessionTransport::recentJoin(const uint8_t* pub) {
    const uint32_t period = cookiePeriod();
    for (RecentJoin& j : recentJoins_)
        if (j.used && j.period + 1 >= period && std::memcmp(j.pub, pub, sizeof j.pub) == 0) return &j;
    return nullptr;
}

// A place for a new entry: a free one, or one whose cookie no longer holds.
SessionTransport::RecentJoin* SessionTransport::freeRecentJoin() {
    const uint32_t period = cookiePeriod();
    for (RecentJoin& j : recentJoins_)
        if (!j.used || j.period + 1 < period) {
            j = RecentJoin{};
            return &j;
        }
    return nullptr;
}

// The key a joiner's public key gives: from the few made last (a joiner
// asks again every retry), else made anew, at most kJoinKeysPerAddress a
// second for one sending address, whatever its port, and kJoinKeysPerSecond
// in all, so that one address sending joins by the thousand from as many
// ports leaves the others their share. False (nothing is seated) for a key
// that gives no shared value or past those bounds (throttled).
bool SessionTransport::joinKey(const NetAddress& from, const uint8_t* pub, uint8_t* key, bool& throttled) {
    throttled = false;
    for (const JoinKey& k : joinKeys_)
        if (k.used && std::memcmp(k.pub, pub, sizeof k.pub) == 0) {
            if (!k.valid) return false;
            std::memcpy(key, k.key, keys::kKeyBytes);
            return true;
        }
    const uint64_t t = now();
    if (t - joinKeysSince_ >= 1000) {
        joinKeysSince_ = t;
        joinKeysMade_ = 0;
    }
    // The address's own count of this second; an address not seen this
    // second takes the place of the one seen longest ago.
    JoinSource* src = nullptr;
    for (JoinSource& s : joinSources_)
        if (s.used && s.ip == from.ip) src = &s;
    if (src && t - src->since >= 1000) *src = JoinSource{true, from.ip, t, 0};
    if (!src) {
        src = &joinSources_[0];
        for (JoinSource& s : joinSources_)
            if (!s.used || (src->used && s.since < src->since)) src = &s;
        *src = JoinSource{true, from.ip, t, 0};
    }
    if (src->made >= kJoinKeysPerAddress || joinKeysMade_ >= kJoinKeysPerSecond) {
        throttled = true;
        return false;
    }
    ++src->made;
    ++joinKeysMade_;
    ++stats_.joinKeysMade;
    JoinKey& k = joinKeys_[joinKeysNext_];
    joinKeysNext_ = (joinKeysNext_ + 1) % kJoinKeys;
    k = JoinKey{};
    k.used = true;
    std::memcpy(k.pub, pub, sizeof k.pub);
    k.valid = keys::pairKey(own_, pub, token_, salt_, k.key);
    if (!k.valid) return false;
    std::memcpy(key, k.key, keys::kKeyBytes);
    return true;
}

}  // namespace plat
