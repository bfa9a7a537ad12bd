/*
 * Packs by hand the messages whose arguments don't map one to one onto their row's fields, and
 * holds sendPacked, the way out for these senders and the generated ones alike. Each sender fills
 * a local buffer at the row's byte offsets, low byte first, and hands it over with the row found
 * by id. The row then decides whether a flush follows and whether the call waits for the host's
 * relay, so a sender may pump messages before it returns.
 */
#include "game/rules/message_senders.h"
#include "game/state/computer_turn_state.h"

#include <cstring>

#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "engine/pump.h"
#include "game/state/machine_context.h"
#include "game/rules/relay.h"
#include "game/rules/stack_orders.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/city.h"
#include "game/state/spell.h"

namespace msgcat {

namespace {

constexpr int kFlushPumps = 16;

// Ids have gaps (there is no 308), so rowIndex has to turn an id into a table position.
const Row& rowOf(int id) { return kRows[rowIndex(id)]; }

}  // namespace

void sendPacked(const Row& row, const uint8_t* payload, int length) {
    bool relayed = relayWillCarry(row, ::ownPlayer());
    // The count is read before it is raised: with 0 waiting, the message goes out at 1 and
    // waitForRelay gets 0 as the earlier level. Raising it before the send means a relay handled
    // during the flush pumps is already counted.
    int before = gMachine.relay.waiting;
    if (relayed) ++gMachine.relay.waiting;
    gameNetSend(row.id, length > 0 ? payload : nullptr, length);
    if (row.flush()) {
        // Goes straight to gameNetSend, so the flush itself is neither counted as a relay nor
        // flushed again.
        gameNetSend(kFlushId, nullptr, 0);
        for (int i = 0; i < kFlushPumps; ++i) xPumpMessage(0);
    }
    if (relayed) waitForRelay(before);
}

}  // namespace msgcat

using msgcat::Field;
using msgcat::kPayloadRoom;
using msgcat::putField;
using msgcat::rowOf;
using msgcat::sendPacked;

namespace {
}

void sendPlayerReady() {
    uint8_t buf[4];
    tavr::putU32(buf, localSeed32());
    sendPacked(rowOf(310), buf, 4);
}

void sendTurnStart() {
    uint8_t buf[4];
    tavr::putU32(buf, localSeed32());
    sendPacked(rowOf(315), buf, 4);
}

void sendTurnStartAgain() {
    uint8_t buf[4];
    tavr::putU32(buf, uint32_t(g.turnSeed));
    sendPacked(rowOf(315), buf, 4);
}

void sendPlayerEndsTurn(int side, int player) {
    uint8_t buf[4];
    tavr::putU16(buf, uint16_t(side));
    tavr::putU16(buf + 2, uint16_t(player));
    sendPacked(rowOf(488), buf, 4);
}

// Request and order share one layout: side at 0, count at 2, armies from 4, groups from 20, value
// at 36. A null array sends zeros under an unchanged count.
static void sendRegroup(int id, int side, int count, const int* armies, const int* groups, int value) {
    uint8_t buf[38] = {};
    if (count < 0) count = 0;
    // A ninth army would land at offset 20, on top of the first group.
    if (count > 8) count = 8;
    tavr::putU16(buf, uint16_t(side));
    tavr::putU16(buf + 2, uint16_t(count));
    for (int i = 0; i < count; ++i) {
        tavr::putU16(buf + 4 + 2 * i, uint16_t(armies ? armies[i] : 0));
        tavr::putU16(buf + 20 + 2 * i, uint16_t(groups ? groups[i] : 0));
    }
    tavr::putU16(buf + 36, uint16_t(value));
    sendPacked(rowOf(id), buf, 38);
}

void sendRequestRegroupArmies(int side, int count, const int* armies, const int* groups, int value) {
    sendRegroup(329, side, count, armies, groups, value);
}
void sendRegroupArmies(int side, int count, const int* armies, const int* groups, int value) {
    sendRegroup(483, side, count, armies, groups, value);
}

void sendReorderStack(const StackPanelList& list) {
    uint8_t buf[60] = {};
    packStackList(list, buf);
    sendPacked(rowOf(353), buf, sizeof buf);
}

void sendArmyTypeOrder(int side, const int16_t* values) {
    uint8_t buf[32] = {};
    tavr::putU16(buf, uint16_t(side));
    for (int i = 0; i < 15; ++i) tavr::putU16(buf + 2 + 2 * i, uint16_t(values ? values[i] : 0));
    sendPacked(rowOf(441), buf, sizeof buf);
}

void sendStackMove(int count, const void* steps) {
    const msgcat::Row& row = rowOf(333);
    if (count < 0) count = 0;
    if (count > row.size.maxCount) count = row.size.maxCount;
    uint8_t buf[kPayloadRoom] = {};
    tavr::putU16(buf, uint16_t(count));
    // The records are copied as raw bytes, so they must already have the message's layout. A count
    // of 3 copies 36 bytes; null steps leave that many zeroed records.
    if (steps && count > 0) std::memcpy(buf + 2, steps, size_t(row.size.element * count));
    sendPacked(row, buf, row.sizeFor(count));
}

void sendAttackOrder(int side, int x, int y) {
    uint8_t buf[12] = {};
    tavr::putU16(buf, uint16_t(x));
    tavr::putU16(buf + 2, uint16_t(y));
    tavr::putU16(buf + 4, uint16_t(side));
    // Bytes 6 and 7 stay zero, as the seed's field starts at 8.
    tavr::putU32(buf + 8, localSeed32());
    sendPacked(rowOf(335), buf, 12);
}

void sendRequestCastSpell(int caster, const SpellRecord& spell, int32_t value) {
    uint8_t buf[92] = {};
    // The 82 bytes are 16 of name, 2 of mana cost and 64 of effects, ending just before the seed
    // at 84. Reordering the start of SpellRecord would change the message.
    tavr::putU16(buf, uint16_t(caster));
    // name (16), mana cost and the four effects lie in the spell record as in the message
    std::memcpy(buf + 2, &spell, 82);
    // Ends the name even when it fills all 16 bytes.
    buf[2 + 15] = 0;
    tavr::putU32(buf + 84, localSeed32());
    tavr::putU32(buf + 88, uint32_t(value));
    sendPacked(rowOf(352), buf, 92);
}

void sendQuerySaveFile(const char* name) {
    const msgcat::Row& row = rowOf(416);
    uint8_t buf[kPayloadRoom] = {};
    putField(buf, row.fields.field[0], name ? name : "");
    // Only the text and its closing zero travel: "save1" takes 6 bytes, a null name 1.
    sendPacked(row, buf, int(std::strlen(reinterpret_cast<char*>(buf))) + 1);
}

void sendArmyRecord(int index, const ArmyRecord* record) {
    if (playerCount() < 2 || !record) return;
    uint8_t buf[30] = {};
    tavr::putU16(buf, uint16_t(index));
    // The row leaves 28 bytes after the index, so ArmyRecord must not outgrow them.
    std::memcpy(buf + 2, record, sizeof(ArmyRecord));
    sendPacked(rowOf(422), buf, 30);
}

void sendCityRecord(int index, const CityRecord* record) {
    if (playerCount() < 2 || !record) return;
    uint8_t buf[224] = {};
    tavr::putU16(buf, uint16_t(index));
    std::memcpy(buf + 2, record, sizeof(CityRecord));
    sendPacked(rowOf(423), buf, 224);
}

void sendComputerProgress(int progress, int flag, int limit) {
    const int shown = computerTurnState().progressPercent;
    // With 40 shown and the flag clear, progress 0 or 40 goes out and 39 is dropped; with the flag
    // set, limit 39 goes out and 40 is dropped.
    bool send = flag ? limit < shown : (progress == 0 || progress >= shown);
    if (!send) return;
    uint8_t buf[6];
    tavr::putU16(buf, uint16_t(progress));
    tavr::putU16(buf + 2, uint16_t(flag));
    tavr::putU16(buf + 4, uint16_t(limit));
    sendPacked(rowOf(454), buf, 6);
    if (playerCount() > 1) xTimer.xWait(1, 0, 1);
}

void sendTransferBlock(int count, const int* players) {
    const msgcat::Row& row = rowOf(471);
    if (count < 0) count = 0;
    if (count > row.size.maxCount) count = row.size.maxCount;
    uint8_t buf[kPayloadRoom] = {};
    tavr::putU16(buf, uint16_t(count));
    for (int i = 0; i < count; ++i) tavr::putU16(buf + 2 + 2 * i, uint16_t(players ? players[i] : 0));
    sendPacked(row, buf, row.sizeFor(count));
}

void sendScenarioFileData(int32_t kind, int32_t value, const void* data) {
    uint8_t buf[248] = {};
    tavr::putU32(buf, uint32_t(kind));
    if (kind == 3) {
        if (value < 0) value = 0;
        if (value > 240) value = 240;
        if (data) std::memcpy(buf + 8, data, size_t(value));
    } else if (kind == 2 && data) {
        Field f;
        f.offset = 8;
        f.width = 240;
        // The char pointer picks the text form of putField, which stops at the name's end; the
        // void form would read 240 bytes whatever the name's length.
        putField(buf, f, static_cast<const char*>(data));
    }
    // Written after the branches because kind 3 may have cut it: 300 goes out as 240, matching the
    // bytes copied.
    tavr::putU32(buf + 4, uint32_t(value));
    sendPacked(rowOf(518), buf, 248);
}
