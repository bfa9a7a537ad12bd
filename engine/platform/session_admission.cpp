// Admission: how a join reaches the host's seats. A joiner asks for a cookie
// (a hello naming the key it will join with, as long as the answer it draws),
// the host answers with its tag of the joiner's address and port, nonce, key
// and cookie period under a secret of its own and keeps nothing; the join
// request then carries the cookie. The host checks, cheapest first: the
// cookie (a forged sending address never saw one; it is good for one key),
// whether the key is seated elsewhere, whether the join is one taken before,
// a key it holds already; only then does a join wait for key work, whose
// budget goes to the sending addresses in turn (those never served by lot),
// and then its tag. A join past them all is seated when a seat is free and
// no address that asked longer holds a claim on it.
#include <algorithm>
#include <cstring>

#include "engine/core/le.h"
#include "engine/platform/session_transport.h"

namespace plat {

namespace {

// The bytes a cookie is the tag of.
constexpr size_t kCookieInput = 4 + 4 + 2 + 4 + keys::kPublicBytes + 4;
void cookieInput(uint8_t (&out)[kCookieInput], uint32_t session, const NetAddress& a, uint32_t nonce,
                 const uint8_t* pub, uint32_t period) {
    tavr::putU32(out, session);
    tavr::putU32(out + 4, a.ip);
    tavr::putU16(out + 8, a.port);
    tavr::putU32(out + 10, nonce);
    std::memcpy(out + 14, pub, keys::kPublicBytes);
    tavr::putU32(out + 14 + keys::kPublicBytes, period);
}

}  // namespace

void SessionTransport::makeCookie(const NetAddress& to, uint32_t nonce, const uint8_t* pub, uint32_t period,
                                  uint8_t* out) const {
    static_assert(wire::kCookieBytes == keys::kTagBytes, "a cookie is a tag");
    uint8_t in[kCookieInput];
    cookieInput(in, token_, to, nonce, pub, period);
    keys::tag(in, sizeof in, cookieSecret_, out);
}

bool SessionTransport::cookieHolds(const NetAddress& from, const wire::JoinRequest& req) const {
    const uint32_t period = cookiePeriod();
    if (req.epoch != period && req.epoch + 1 != period) return false;
    uint8_t in[kCookieInput];
    cookieInput(in, token_, from, req.nonce, req.key, req.epoch);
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
    makeCookie(from, c.nonce, hello.key, c.epoch, c.cookie);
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
    joinChallenged_ = true;
    joinCookiePeriod_ = c.epoch;
    std::memcpy(joinCookie_, c.cookie, sizeof joinCookie_);
    sendJoinRequest();
}

void SessionTransport::sendJoinHello() {
    wire::JoinHello hello{};
    hello.nonce = joinNonce_;
    std::memcpy(hello.key, own_.pub, sizeof hello.key);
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

void SessionTransport::handleJoinRequest(const NetAddress& from, const Datagram& d) { admitJoin(from, d, false); }

// The checks of a join, cheapest first. Past them a join whose key is not
// at hand needs key work: unless `mayWork` (its turn came), it waits for it.
void SessionTransport::admitJoin(const NetAddress& from, const Datagram& d, bool mayWork) {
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
    // did not receive the host's challenge, or naming another key than the
    // hello did, goes no further.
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
    bool valid = false;
    if (!knownJoinKey(from, req.key, key, valid)) {
        if (!mayWork) {
            waitForKeyWork(from, d);
            return;
        }
        JoinSource* src = joinSource(from.ip);
        ++stats_.joinKeysMade;
        valid = keys::pairKey(own_, req.key, token_, salt_, key);
        if (src) {
            src->keyed = true;
            src->keyValid = valid;
            std::memcpy(src->pub, req.key, sizeof src->pub);
            std::memcpy(src->key, key, sizeof src->key);
        }
    }
    if (!valid) {
        keys::wipe(key, sizeof key);
        forged(from, "a join naming a key that gives no shared value");
        return;
    }
    if (!wire::authentic(d.data, d.n, key)) {
        keys::wipe(key, sizeof key);
        forged(from, "a join not tagged under the key it names");
        return;
    }
    if (!recent) recent = freeRecentJoin();
    if (!recent) {
        // Only when more joins came in than the budget lets in: one is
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

// The key a joiner's public key gives when the host holds it already: the
// seat's own at that address (a seated client sending its join again), or
// the one made last for the sending address. `valid` false: the key gives no
// shared value.
bool SessionTransport::knownJoinKey(const NetAddress& from, const uint8_t* pub, uint8_t* key, bool& valid) {
    if (const Member* m = memberByAddr(from))
        if (m->keyed && std::memcmp(m->pub, pub, sizeof m->pub) == 0) {
            std::memcpy(key, m->key, keys::kKeyBytes);
            valid = true;
            return true;
        }
    for (const JoinSource& s : joinSources_)
        if (s.used && s.ip == from.ip) {
            if (!s.keyed || std::memcmp(s.pub, pub, sizeof s.pub) != 0) return false;
            std::memcpy(key, s.key, keys::kKeyBytes);
            valid = s.keyValid;
            return true;
        }
    return false;
}

// Whether x's waiting join keeps its place before y's: an address never
// served first (its turn comes by lot), the one that asked last ahead (an
// address that stopped asking is the first to give its place up); then one
// whose last join served was true; then the rest; in those two, the one
// served longest ago first (the order they are served in), among equals
// the one waiting longest.
bool SessionTransport::keptBefore(const JoinSource& x, const JoinSource& y) {
    auto rank = [](const JoinSource& s) { return s.served == 0 ? 0 : s.honest ? 1 : 2; };
    if (rank(x) != rank(y)) return rank(x) < rank(y);
    if (rank(x) == 0) return x.asked > y.asked;
    if (x.served != y.served) return x.served < y.served;
    return x.since < y.since;
}

// The waiting address never served whose turn the lot gives; null for none.
SessionTransport::JoinSource* SessionTransport::drawNewcomer() {
    const uint64_t t = now();
    const uint64_t from = t > kLotMs ? t - kLotMs : 0;
    uint64_t newest = 0;
    uint32_t count = 0;
    for (const JoinSource& s : joinSources_)
        if (s.used && s.waiting && s.served == 0) {
            ++count;
            newest = std::max(newest, s.seen);
        }
    if (count == 0) return nullptr;
    if (newest < from) {  // every spell began before the span: one at random
        uint32_t k = keys::randomBelow(count);
        for (JoinSource& s : joinSources_)
            if (s.used && s.waiting && s.served == 0 && k-- == 0) return &s;
        return nullptr;
    }
    const uint64_t at = from + keys::randomBelow(uint32_t(std::min<uint64_t>(newest - from + 1, 0xFFFFFFFFu)));
    JoinSource* pick = nullptr;
    for (JoinSource& s : joinSources_)
        if (s.used && s.waiting && s.served == 0 && s.seen >= at &&
            (!pick || s.seen < pick->seen || (s.seen == pick->seen && s.since < pick->since)))
            pick = &s;
    return pick;
}

namespace {

// A fresh entry for an address, with what the host knows of it.
template <class Source, class History>
void startSource(Source& place, uint32_t ip, const History* history, uint64_t now) {
    keys::wipe(&place, sizeof place);
    place = Source{};
    place.used = true;
    place.ip = ip;
    if (history) {
        place.served = history->read(ip, History::kServed);
        place.seen = history->read(ip, History::kSpell);
        const uint64_t honest = history->read(ip, History::kHonest);
        place.honest = place.served != 0 && honest != 0 && honest >= place.served;
    }
    if (place.seen == 0) place.seen = now;
    place.asked = now;
}

}  // namespace

// The entry of a sending address, made when there is none: in a free place,
// else in place of an address not waiting, served longest ago (what the host
// knows of it stays in `history_`). Null when every place holds a waiting
// join.
SessionTransport::JoinSource* SessionTransport::joinSource(uint32_t ip) {
    JoinSource* place = nullptr;
    for (JoinSource& s : joinSources_) {
        if (s.used && s.ip == ip) return &s;
        if (!s.used) {
            if (!place || place->used) place = &s;
        } else if (!s.waiting && (!place || (place->used && s.served < place->served))) {
            place = &s;
        }
    }
    if (!place) return nullptr;
    startSource(*place, ip, history_.get(), now());
    return place;
}

// A join past its cheap checks waits for key work: one a sending address,
// the latest (a joiner asks again every retry, with its latest cookie). When
// every place holds a waiting join, the new one takes the place of the one
// that keeps its place last, if the new one comes before it.
void SessionTransport::waitForKeyWork(const NetAddress& from, const Datagram& d) {
    const uint64_t t = now();
    if (history_) {
        const uint64_t asked = history_->read(from.ip, JoinHistory::kAsked);
        if (asked == 0 || t > asked + kSpellGapMs) history_->note(from.ip, JoinHistory::kSpell, t);
        history_->note(from.ip, JoinHistory::kAsked, t);
    }
    JoinSource* src = joinSource(from.ip);
    if (!src) {
        JoinSource incoming;
        startSource(incoming, from.ip, history_.get(), t);
        JoinSource* last = nullptr;
        for (JoinSource& s : joinSources_)
            if (!last || keptBefore(*last, s)) last = &s;
        // An address whose last join was true has every other key: it may
        // put aside a join of one whose was not.
        if (last && (keptBefore(incoming, *last) || (incoming.honest && !last->honest))) {
            ++stats_.joinsThrottled;
            *last = incoming;
            src = last;
        }
    }
    if (!src || d.n > sizeof src->join) {
        ++stats_.joinsThrottled;
        logLimited("net: %d addresses wait with joins; one from %s dropped", kJoinSources,
                   formatAddress(from).c_str());
        return;
    }
    if (src->waiting) {
        ++stats_.joinsThrottled;
        logLimited("net: joins wait for the host's key work; one from %s takes the place of its address's last",
                   formatAddress(from).c_str());
    } else {
        src->waiting = true;
        src->since = t;
    }
    if (history_ && src->served == 0) {
        const uint64_t spell = history_->read(from.ip, JoinHistory::kSpell);
        if (spell) src->seen = spell;
    }
    src->asked = t;
    src->from = from;
    src->len = uint16_t(d.n);
    std::memcpy(src->join, d.data, d.n);
}

// Key work for the waiting joins, as far as the budget goes: an address
// never served first, by lot; then the address served longest ago, among
// equals the one waiting longest; every other key to the first of those
// whose last join served was true. Each join goes through every check again
// (the session may have changed while it waited).
void SessionTransport::serveWaitingJoins() {
    const uint64_t t = now();
    constexpr uint64_t full = uint64_t(kJoinKeysPerSecond) * kJoinBudgetUnit;
    if (t > joinBudgetAt_) {
        const uint64_t added = (t - joinBudgetAt_) * uint64_t(kJoinKeysPerSecond);  // thousandths
        joinBudget_ = added >= full || joinBudget_ + added >= full ? full : joinBudget_ + added;
        joinBudgetAt_ = t;
    }
    while (joinBudget_ >= kJoinBudgetUnit && role_ == Role::Host) {
        JoinSource *next = nullptr, *honest = nullptr;
        bool newcomers = false;
        for (JoinSource& s : joinSources_) {
            if (!s.used || !s.waiting) continue;
            if (s.served == 0) {
                newcomers = true;
                continue;
            }
            if (!next || keptBefore(s, *next)) next = &s;
            if (s.honest && (!honest || keptBefore(s, *honest))) honest = &s;
        }
        if (honestTurn_ && honest) next = honest;
        else if (newcomers) next = drawNewcomer();
        if (!next) break;
        next->waiting = false;
        uint8_t data[wire::kJoinRequestBytes];
        const size_t n = next->len;
        const NetAddress from = next->from;
        std::memcpy(data, next->join, n);
        Datagram d{data, n, {}};
        if (!wire::parse(data, n, d.p)) continue;
        const uint32_t made = stats_.joinKeysMade, forgedBefore = stats_.forged;
        admitJoin(from, d, true);
        if (stats_.joinKeysMade != made) {
            joinBudget_ -= kJoinBudgetUnit;
            honestTurn_ = !honestTurn_;
            const bool honest = stats_.forged == forgedBefore;
            if (history_) {
                history_->note(from.ip, JoinHistory::kServed, t);
                if (honest) history_->note(from.ip, JoinHistory::kHonest, t);
            }
            if (JoinSource* s = joinSource(from.ip)) {
                s->served = t;
                s->honest = honest;
            }
        }
    }
}

// Whether a free seat waits for another address: one claiming longer
// holds a live claim for each free seat.
bool SessionTransport::seatHeldForOthers(uint32_t ip) {
    const uint64_t t = now();
    uint64_t since = t;
    for (const SeatClaim& c : seatClaims_)
        if (c.used && c.ip == ip) since = c.since;
    int ahead = 0;
    for (const SeatClaim& c : seatClaims_)
        ahead += c.used && c.ip != ip && t - c.asked < kClaimLiveMs && c.since < since;
    return ahead > 0 && ahead >= maxPlayers_ - memberCount();
}

// The address was told "full": its claim holds while it asks again. With
// every place taken by a live claim, a new one has none (each of those
// claims longer than it).
void SessionTransport::claimSeat(uint32_t ip) {
    const uint64_t t = now();
    SeatClaim* place = nullptr;
    for (SeatClaim& c : seatClaims_) {
        if (c.used && c.ip == ip) {
            c.asked = t;
            return;
        }
        if (!place && (!c.used || t - c.asked >= kClaimLiveMs)) place = &c;
    }
    if (place) *place = SeatClaim{true, ip, t, t};
}

}  // namespace plat
