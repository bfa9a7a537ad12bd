#include "game/rules/dispatch.h"

#include "game/rules/side_claims.h"

#include <array>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "engine/core/log_limit.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "game/state/machine_context.h"
#include "game/rules/city_levels.h"
#include "game/rules/city_vectors.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/mercenaries.h"
#include "game/rules/heroes.h"
#include "game/rules/hero_levels.h"
#include "game/rules/hero_items.h"
#include "game/rules/message_senders.h"
#include "game/rules/quest_messages.h"
#include "game/rules/relay.h"
#include "game/rules/ruin_search.h"
#include "game/rules/sage.h"
#include "game/rules/spell_requests.h"
#include "game/rules/session_events.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"
#include "game/state/spell.h"

using msgcat::Acts;
using msgcat::Row;

namespace {

constexpr int kIdSpan = msgcat::kLastMessage - msgcat::kFirstSessionEvent + 1;  // -8..521
std::array<MessageHandler, kIdSpan> g_handlers{};
tavr::LogLimit g_dropLog;
tavr::LogLimit g_idleLog;
long g_dropped = 0;

// The seed the host puts into a CastSpell: its own draw, never the asker's.
uint32_t hostSpellSeed() { return localSeed32(); }

void drop(const MsgRecord& m, const char* why) {
    ++g_dropped;
    uint32_t held = 0;
    if (g_dropLog.allow(plat::clock().ms(), held))
        xLog(0, "game: message %d from player %d dropped (%s)%s\n", m.id, m.sender, why,
             held ? "; more were not listed" : "");
}

// Depth of dispatch, kept across a handler's own sends.
struct Depth {
    Depth() { ++gMachine.relay.dispatchDepth; }
    ~Depth() { --gMachine.relay.dispatchDepth; }
};

void runHandler(const Row& row, const GameMessage& m) {
    if (gMachine.observer) gMachine.observer(m.id, m.sender, m.payload, m.length);
    MessageHandler h = g_handlers[size_t(m.id - msgcat::kFirstSessionEvent)];
    if (!h) {
        uint32_t held = 0;
        if (g_idleLog.allow(plat::clock().ms(), held))
            xLog(0, "game: message %s (%d) has no handler yet%s\n", row.name, m.id,
                 held ? "; more were not listed" : "");
        return;
    }
    Depth d;
    h(m);
}

// Drops a peer's message that failed its check, logged with the reason.
void refuse(const Row& row, const GameMessage& m, const char* why) {
    MsgRecord refused{};
    refused.id = row.id;
    refused.sender = int16_t(m.sender);
    drop(refused, why);
}

void answer(const Row& row, const GameMessage& m) {
    uint8_t buf[msgcat::kPayloadRoom] = {};
    const Row& ans = msgcat::kRows[msgcat::rowIndex(row.answer)];
    if (row.id == 365) {  // PlayerEndsTurn names the player who asked
        tavr::putU16(buf, tavr::getU16(m.payload));
        tavr::putU16(buf + 2, uint16_t(m.sender));
    } else if (row.id == 307) {  // SetSideControl: the player who asked, side, control
        if (!setupChangeAllowed(m.sender, int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)))) {
            refuse(row, m, "a side the set-up does not let the asker change");
            return;
        }
        tavr::putU16(buf, uint16_t(m.sender));
        std::memcpy(buf + 2, m.payload, 4);
    } else if (row.id == 352) {
        // RequestCastSpell: a spell the caster knows, read from its file
        // here, not in force for it, its cost within the side's mana; the
        // host draws the seed.
        SpellRecord spell{};
        if (const char* why = castRequestRefusal(m.payload, m.sender, spell)) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
        std::memcpy(buf + 2, spell.name, sizeof spell.name);
        tavr::putU16(buf + 18, uint16_t(spell.manaCost));
        std::memcpy(buf + 20, spell.effect, sizeof spell.effect);
        tavr::putU32(buf + 84, hostSpellSeed());
    } else if (row.id == 348) {  // RequestSearchRuin: the host checks the request and decides the search
        RuinSearchRecord asked;
        std::memcpy(&asked, m.payload, sizeof asked);
        if (const char* why = ruinSearchRefusal(asked, m.sender)) {
            refuse(row, m, why);
            return;
        }
        answerRuinSearch(m.payload, buf);
    } else if (row.id == 328 || row.id == 346 || row.id == 347) {
        // A hero for hire, an item taken or left: only for a hero (or offer)
        // of a side the asker plays, an item within the hero's reach (its
        // square or the city it stands in), an offer the side's rules could
        // make.
        const char* why = nullptr;
        if (row.id == 328) {
            HeroOffer offer;
            std::memcpy(&offer, m.payload, sizeof offer);
            if (!hireRequestAcceptable(offer, m.sender)) why = "an offer the side's rules could not have made";
        } else {
            int army = int16_t(tavr::getU16(m.payload)), item = int16_t(tavr::getU16(m.payload + 2));
            if (row.id == 346 && !pickUpRequestAcceptable(army, item, m.sender))
                why = "an item out of the hero's reach, or a hero of another player";
            if (row.id == 347 && !dropRequestAcceptable(army, item, int16_t(tavr::getU16(m.payload + 4)),
                                                        int16_t(tavr::getU16(m.payload + 6)), m.sender))
                why = "an item the hero does not carry, or a hero of another player";
        }
        if (why) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else if (row.id == 349) {  // RequestSetHeroLevel: the host counts the rise itself
        if (const char* why = heroLevelRequestRefusal(m.payload, m.sender, buf)) {
            refuse(row, m, why);
            return;
        }
    } else if (row.id == 350) {  // RequestUseHeroAbility: a hero the asker plays, an ability it may take
        if (const char* why = heroAbilityRequestRefusal(m.payload, m.sender)) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else if (row.id == 372 || row.id == 498) {  // a quest's reward or end: an active quest of the asker's side
        if (const char* why = questEndRefusal(row.id, m.payload, m.sender)) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else if (row.id == 370 || row.id == 371 || row.id == 410) {  // quests: only for a side the asker plays
        if (const char* why = questRequestRefusal(row.id, m.payload, m.sender)) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else if (row.id == 337) {  // RequestAddGold: the host decides every addition of gold
        const int side = int16_t(tavr::getU16(m.payload)), amount = int16_t(tavr::getU16(m.payload + 2));
        int16_t add = 0;
        const char* why = nullptr;
        if (amount == kSageGemRequest) why = sageGemRefusal(side, m.sender, add);
        else if (!answerGoldRequest(side, amount, m.sender, add, &why) && !why) why = "gold refused";
        if (why) {
            refuse(row, m, why);
            return;
        }
        tavr::putU16(buf, uint16_t(side));
        tavr::putU16(buf + 2, uint16_t(add));
    } else if (row.id == 339 || row.id == 375 || row.id == 398 || row.id == 490) {
        // City tools: the host's own price and the checks of the asker.
        const int a = int16_t(tavr::getU16(m.payload)), b = int16_t(tavr::getU16(m.payload + 2));
        int price = 0, side = -1;
        const char* why = nullptr;
        if (row.id == 339) why = mercenaryRequestRefusal(m.payload, m.sender, side, price);
        else if (row.id == 375) why = rebuildRequestRefusal(a, b, m.sender, price);
        else if (row.id == 398) why = placeOfferRefusal(a, b, m.sender, price);
        else why = moveToCityRefusal(a, b, m.sender);
        if (why) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
        if (row.id == 375) tavr::putU16(buf + 4, uint16_t(price));
        if (row.id == 398) tavr::putU16(buf + 4, uint16_t(price));
        if (row.id == 339) {
            Depth d;
            msgcat::sendPacked(ans, buf, ans.size.bytes);
            if (price > 0) sendAddGold(side, -price);
            return;
        }
    } else if (row.id == 394) {  // RequestExploreRect: the whole map once every city is found, or a sage's section
        if (const char* why = exploreRectRefusal(int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)),
                                                 int16_t(tavr::getU16(m.payload + 4)), int16_t(tavr::getU16(m.payload + 6)),
                                                 int16_t(tavr::getU16(m.payload + 8)), m.sender)) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else if (row.id == 418) {  // ClaimSideRequest: the host passes on only what the claims allow
        if (const char* why = claimRequestRefusal(int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)),
                                                  int16_t(tavr::getU16(m.payload + 4)))) {
            refuse(row, m, why);
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else if (row.id == 412) {  // RequestResign: only the side's own player may resign it
        if (!sidePlayedBy(int16_t(tavr::getU16(m.payload)), m.sender)) {
            refuse(row, m, "a resignation for a side another player plays");
            return;
        }
        std::memcpy(buf, m.payload, ans.size.bytes);
    } else {
        std::memcpy(buf, m.payload, ans.size.bytes);
    }
    Depth d;
    msgcat::sendPacked(ans, buf, ans.size.bytes);
}

// A checked message: the steps by which it acts on this machine.
void apply(const Row& row, const GameMessage& m) {
    int own = ownPlayer();
    switch (row.acts) {
        case Acts::Host:
            if (own != 0) return;
            answer(row, m);
            return;
        case Acts::NonHost:
            if (own == 0) return;
            break;
        case Acts::Sender:
            if (own != m.sender) return;
            break;
        case Acts::All: break;
    }
    if (row.seedAt >= 0 && (!(row.flags & msgcat::kSeedFromHost) || m.sender == 0))
        xSetSeed(tavr::getU32(m.payload + row.seedAt));
    if (row.id == 407) {  // TransferGold: a client's only for a side of its own
        const char* why = transferGoldRefusal(int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)),
                                              int16_t(tavr::getU16(m.payload + 4)), m.sender);
        if (why) {
            refuse(row, m, why);
            return;
        }
    }
    if (row.id == 474) {
        if (gMachine.observer) gMachine.observer(m.id, m.sender, m.payload, m.length);
        Depth d;
        reportOwnChecksum(2);
        return;
    }
    runHandler(row, m);
}

void unwrapRelayed(const MsgRecord& outer, int length) {
    int origin = int16_t(tavr::getU16(outer.payload));
    int id = int16_t(tavr::getU16(outer.payload + 2));
    const Row* row = msgcat::findRow(id);
    if (!row || !relayCarries(*row)) {
        drop(outer, "a relayed message the relay does not carry");
        return;
    }
    if (origin == 0) {
        drop(outer, "a relayed message of the host's own");
        return;
    }
    MsgRecord inner;
    std::memset(&inner, 0, sizeof inner);
    inner.id = int16_t(id);
    inner.sender = int16_t(origin);
    int innerLength = length - 4;
    std::memcpy(inner.payload, outer.payload + 4, size_t(innerLength));
    if (const char* why = msgcat::checkMessage(*row, inner.payload, innerLength, origin, playerCount())) {
        drop(inner, why);
        return;
    }
    innerLength = msgcat::expectedLength(*row, inner.payload, innerLength);  // without the wire's padding
    if (origin == ownPlayer() && gMachine.relay.waiting > 0) --gMachine.relay.waiting;
    GameMessage m{inner.id, inner.sender, innerLength, inner.payload};
    apply(*row, m);
}

}  // namespace

long droppedMessageCount() { return g_dropped; }

void resetDispatchLogLimits() {
    g_dropLog = tavr::LogLimit();
    g_idleLog = tavr::LogLimit();
}

void setMessageHandler(int id, MessageHandler handler) {
    if (id < msgcat::kFirstSessionEvent || id > msgcat::kLastMessage) return;
    g_handlers[size_t(id - msgcat::kFirstSessionEvent)] = handler;
}

MessageHandler messageHandler(int id) {
    if (id < msgcat::kFirstSessionEvent || id > msgcat::kLastMessage) return nullptr;
    return g_handlers[size_t(id - msgcat::kFirstSessionEvent)];
}

void dispatchGameMessage(const MsgRecord& delivered, int32_t length) {
    if (length < 0) length = 0;
    if (length > kMsgMaxPayload) length = kMsgMaxPayload;
    MsgRecord msg;
    std::memset(&msg, 0, sizeof msg);
    std::memcpy(&msg, &delivered, size_t(kMsgHeaderBytes + length));

    // A machine whose game stopped takes nothing more: no host's place, no
    // check's end with its save.
    if (gMachine.stoppedApart) return;
    int id = msg.id;
    if (unsigned(id - msgcat::kFirstSessionEvent) > unsigned(msgcat::kLastMessage - msgcat::kFirstSessionEvent)) {
        drop(msg, "an id outside the catalogue");
        return;
    }
    if (id < 0) {
        if (id > msgcat::kLastSessionEvent) {
            drop(msg, "not a session event");
            return;
        }
        int arg = (id == -8 || id == -4) ? msg.sender : 0;
        if (id == -5 || (id == -4 && arg == 0)) forgetRelays();  // the host that relayed is gone
        handleSessionEvent(id, arg);
        return;
    }
    const Row* row = msgcat::findRow(id);
    if (!row) {
        drop(msg, "an id without a row");
        return;
    }
    if (const char* why = msgcat::checkMessage(*row, msg.payload, length, msg.sender, playerCount())) {
        // A client's own message that fails here will not come back from the host either.
        if (msg.sender == ownPlayer() && relayWillCarry(*row, msg.sender) && gMachine.relay.waiting > 0)
            --gMachine.relay.waiting;
        drop(msg, why);
        return;
    }
    if (id != msgcat::kRelayed)
        length = msgcat::expectedLength(*row, msg.payload, length);  // without the wire's padding
    if (id == msgcat::kRelayed) {
        unwrapRelayed(msg, length);
        return;
    }
    int own = ownPlayer();
    if (gMachine.relay.enabled && playerCount() > 1 && relayCarries(*row) && msg.sender != 0) {
        if (msg.sender == own) return;  // applied when the host relays it
        if (own != 0) {
            drop(msg, "straight from a client, not through the host");
            return;
        }
        // The host: sends it on to every machine, and applies it as it arrives back.
        uint8_t buf[msgcat::kPayloadRoom] = {};
        tavr::putU16(buf, uint16_t(msg.sender));
        tavr::putU16(buf + 2, uint16_t(id));
        int n = length;
        if (n > msgcat::kPayloadRoom - 4) n = msgcat::kPayloadRoom - 4;
        std::memcpy(buf + 4, msg.payload, size_t(n));
        Depth d;
        gameNetSend(msgcat::kRelayed, buf, 4 + n);
        return;
    }
    GameMessage m{msg.id, msg.sender, length, msg.payload};
    apply(*row, m);
}

int dispatchGameMessage(MsgRecord* msg) {
    if (!msg) return 0;
    dispatchGameMessage(*msg, gameSession().deliveredLength);
    return 0;
}
