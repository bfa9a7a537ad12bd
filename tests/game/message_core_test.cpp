// The game message core on one machine: the catalogue against the message
// sizes the game's peers rely on, every generated sender through the table
// and back, the hostile messages the checks keep away from g, and the
// dispatch steps (requests answered inside their send, copies that only
// clients take, seeds, the checksum request).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/rules/hero_hire.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/relay.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/state/game_rules.h"
#include "game/state/computer_turn_state.h"
#include "game/state/spell.h"
#include "tests/game/world_fixture.h"

namespace {

using msgcat::Check;
using msgcat::Field;
using msgcat::kRows;
using msgcat::Row;

struct Sent {
    int id;
    int sender;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;

// Every message as the session delivers it, then the dispatcher.
int captureAndDispatch(MsgRecord* m) {
    int n = xNetSession.deliveredLength;
    g_sent.push_back({m->id, m->sender, std::vector<uint8_t>(m->payload, m->payload + n)});
    return dispatchGameMessage(m);
}

std::vector<int> g_applied;
void noteApplied(int id, int, const uint8_t*, int) { g_applied.push_back(id); }

class MessageCore : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g_sent.clear();
        g_applied.clear();
        xNetSession.receive = captureAndDispatch;
        gMachine.observer = noteApplied;
        gMachine.relay = RelayState{};
        // A world in which every index kind has a valid entry.
        addCity(2, 2, 0);
        addCity(8, 6, 1);
        army1 = addArmy(0, 3, 3);
        army2 = addArmy(1, 9, 7);
        addItem("Ring");
        addRuin(12, 9, "Crypt");
        g.nSite = 1;
        g.Site[0].x = 5;
        g.Site[0].y = 5;
        g.Side[0].gold = 500;
        g.Side[1].mana = 10;
        g.Side[1].manaMax = 40;
    }
    void TearDown() override {
        gMachine.observer = nullptr;
        gMachine.relay = RelayState{};
        World::TearDown();
    }
    // A delivered message from `sender`, with this payload and length.
    static void deliver(int id, int sender, const std::vector<uint8_t>& payload, int length = -1) {
        MsgRecord m{};
        m.id = int16_t(id);
        m.sender = int16_t(sender);
        if (!payload.empty())
            std::memcpy(m.payload, payload.data(), std::min<size_t>(payload.size(), sizeof m.payload));
        dispatchGameMessage(m, length < 0 ? int(payload.size()) : length);
    }
    static std::vector<uint8_t> words(std::initializer_list<int> v) {
        std::vector<uint8_t> p;
        for (int x : v) {
            p.push_back(uint8_t(x));
            p.push_back(uint8_t(x >> 8));
        }
        return p;
    }
    int army1 = 0, army2 = 0;
};

TEST_F(MessageCore, TheCatalogueHasEveryRowWithItsSize) {
    // The game's message sizes, as peers send them (0: no payload; -1 the
    // save name's strlen + 1; the counted ones by their count).
    const int kSizes[][2] = {
        {301, 0},  {302, 36}, {303, 0},   {304, 0},   {305, 18},  {306, 0},   {307, 4},   {309, 22}, {310, 4},
        {311, 0},  {312, 0},  {315, 4},   {316, 30},  {318, 42},  {319, 2},   {320, 2},   {321, 2},  {322, 2},
        {323, 2},  {324, 2},  {325, 2},   {326, 2},   {327, 4},   {328, 214}, {329, 38},  {330, 6},  {331, 2},
        {332, 4},  {333, 2},  {334, 2},   {335, 12},  {336, 2},   {337, 4},   {339, 8},   {340, 4},  {341, 2},
        {342, 4},  {343, 6},  {344, 4},   {345, 4},   {346, 4},   {347, 8},   {348, 40},  {349, 6},  {350, 4},
        {352, 92}, {353, 60}, {354, 2},   {360, 8},   {361, 6},   {362, 2},   {363, 4},   {364, 2},  {365, 2},
        {366, 0},  {367, 0},  {368, 10},  {369, 2},   {370, 18},  {371, 4},   {372, 10},  {373, 41}, {374, 42},
        {375, 6},  {376, 0},  {377, 0},   {378, 0},   {379, 9},   {380, 2},   {381, 2},   {382, 2},  {383, 2},
        {384, 2},  {385, 2},  {386, 2},   {387, 2},   {388, 2},   {389, 2},   {390, 2},   {391, 2},  {392, 2},
        {393, 4},  {394, 10}, {395, 70},  {396, 2},   {397, 4},   {398, 6},   {399, 6},   {400, 2},  {401, 4},
        {402, 6},  {403, 6},  {404, 232}, {405, 6},   {406, 8},   {407, 6},   {408, 2},   {409, 2},  {410, 2},
        {411, 4},  {412, 4},  {413, 4},   {414, 14},  {415, 42},  {416, -1},  {417, 2},   {418, 6},  {419, 6},
        {420, 16}, {421, 0},  {422, 30},  {423, 224}, {424, 0},   {426, 0},   {427, 0},   {428, 74}, {429, 0},
        {430, 0},  {431, 8},  {432, 214}, {433, 40},  {434, 8},   {435, 6},   {436, 10},  {437, 92}, {438, 2},
        {439, 2},  {440, 4},  {441, 32},  {442, 4},   {443, 106}, {444, 8},   {445, 0},   {446, 0},  {447, 2},
        {448, 4},  {449, 44}, {450, 4},   {451, 2},   {452, 4},   {454, 6},   {455, 2},   {456, 6},  {457, 6},
        {458, 2},  {459, 4},  {460, 8},   {461, 4},   {462, 4},   {463, 4},   {464, 6},   {465, 4},  {466, 4},
        {467, 2},  {468, 4},  {469, 12},  {470, 0},   {471, 2},   {472, 0},   {473, 262}, {474, 0},  {475, 2},  {476, 10},
        {477, 4},  {478, 4},  {479, 18},  {480, 4},   {481, 2},   {482, 4},   {483, 38},  {484, 6},  {485, 2},
        {486, 0},  {487, 24}, {488, 4},   {489, 4},   {490, 4},   {491, 4},   {492, 6},   {493, 4},  {494, 4},
        {495, 4},  {496, 2},  {497, 0},   {498, 2},   {499, 2},   {500, 4},   {501, 4},   {502, 2},  {503, 2},
        {505, 8},  {506, 2},  {507, 0},   {508, 0},   {509, 0},   {510, 0},   {511, 0},   {512, 0},  {513, 184},
        {514, 2},  {515, 0},  {516, 0},   {517, 0},   {518, 248}, {519, 0},   {520, 0},   {521, 0},
    };
    // Every game message plus the relay's envelope (300).
    ASSERT_EQ(msgcat::kRowCount, int(std::size(kSizes)) + 1);
    EXPECT_EQ(std::size(kSizes), 207u);
    for (const auto& s : kSizes) {
        const Row* r = msgcat::findRow(s[0]);
        ASSERT_NE(r, nullptr) << s[0];
        if (s[1] < 0) {
            EXPECT_EQ(r->size.kind, msgcat::SizeKind::Text) << s[0];
        }
        else EXPECT_EQ(r->sizeFor(0), s[1]) << s[0];
    }
    for (int id : {300, 308, 313, 314, 317, 338, 351, 355, 356, 357, 358, 359, 425, 453, 504, 522, -5})
        EXPECT_EQ(msgcat::findRow(id) == nullptr, id != 300) << id;
    for (int i = 1; i < msgcat::kRowCount; ++i) EXPECT_LT(kRows[i - 1].id, kRows[i].id);
    // The fields with their own offsets in the message layouts.
    const int kOffsets[][3] = {
        {302, 1, 32}, {302, 2, 34}, {305, 1, 2},  {316, 2, 11}, {316, 3, 20}, {329, 2, 4},
        {329, 3, 20}, {329, 4, 36}, {352, 4, 84}, {352, 5, 88}, {395, 2, 4},  {395, 3, 5},   {395, 4, 68},
        {404, 1, 4},  {414, 2, 8},  {414, 4, 12}, {415, 1, 2},  {428, 2, 10}, {437, 4, 84},  {443, 1, 2},
        {443, 2, 66}, {444, 1, 4},  {473, 3, 6},  {518, 1, 4},  {518, 2, 8},  {335, 3, 8},   {335, 2, 4},
        {352, 1, 2},  {352, 2, 18}, {352, 3, 20}, {437, 1, 2},  {437, 2, 18}, {437, 3, 20},
    };
    for (const auto& o : kOffsets) EXPECT_EQ(msgcat::findRow(o[0])->fields.field[o[1]].offset, o[2]) << o[0];
    // Only the host sends the answers and its own messages.
    for (int id : {300, 305, 315, 318, 319, 367, 376, 393, 408, 416, 422, 449, 461, 474, 488, 513, 520})
        EXPECT_TRUE(msgcat::findRow(id)->hostOnly()) << id;
    for (int id : {301, 302, 326, 365, 399, 469, 485, 493, 521}) EXPECT_FALSE(msgcat::findRow(id)->hostOnly()) << id;
}

// The argument a round trip gives a field: a value its check accepts.
struct ArgValues {
    int army;
    static int number(const Field& f, int i, int army) {
        switch (f.check) {
            case Check::Range: return f.hi;
            case Check::Side: return 2;
            case Check::SideOrNeutral: return 8;
            case Check::Army: return army;
            case Check::ArmySlot: return 7;
            case Check::City:
            case Check::StartPlace:
            case Check::CityOrNone: return 1;
            case Check::Item:
            case Check::Ruin:
            case Check::Site:
            case Check::Player:
            case Check::SenderPlayer: return 0;
            case Check::SpellSlot: return 39;
            case Check::SquareX:
            case Check::SquareXOrNone: return 15;
            case Check::SquareY: return 11;
            default: return f.width == 1 ? 200 + i : f.width == 4 ? 70000 + i : -300 - i;
        }
    }
};

ArmyRecord g_army;
CityRecord g_city;
GameRules g_rules;
HeroOffer g_offer;
uint8_t g_bytes[348];

const void* recordArg(const Field& f) {
    switch (f.record) {
        case msgcat::RecordKind::Army: return &g_army;
        case msgcat::RecordKind::City: return &g_city;
        case msgcat::RecordKind::Rules: return &g_rules;
        case msgcat::RecordKind::HeroOffer: return &g_offer;
        default: return g_bytes;
    }
}

template <class T>
T argFor(const Row& row, size_t i, int army) {
    const Field& f = row.fields.field[i];
    if constexpr (std::is_same_v<T, int>) return ArgValues::number(f, int(i), army);
    else if constexpr (std::is_same_v<T, const char*>) return "Ab";
    else return recordArg(f);
}

template <int Id, class Fn, size_t... I>
void callSender(Fn send, int army, std::index_sequence<I...>) {
    constexpr const Row& row = kRows[msgcat::rowIndex(Id)];
    [[maybe_unused]] auto pick = [&](auto idx) {
        constexpr size_t k = decltype(idx)::value;
        constexpr Field f = kRows[msgcat::rowIndex(Id)].fields.field[k];
        if constexpr (f.isNumber()) return argFor<int>(row, k, army);
        else if constexpr (f.isText()) return argFor<const char*>(row, k, army);
        else return argFor<const void*>(row, k, army);
    };
    send(pick(std::integral_constant<size_t, I>{})...);
}

struct RoundTrip {
    int id;
    void (*call)(int army);
};

template <int Id, class Fn>
void roundTrip(Fn send, int army) {
    if constexpr (!(kRows[msgcat::rowIndex(Id)].flags & msgcat::kOwnSender))
        callSender<Id>(send, army, std::make_index_sequence<kRows[msgcat::rowIndex(Id)].fields.count>{});
}

#define THN3_ROUND_TRIP(id_, Name_, size_, acts_, answer_, seed_, flags_, fields_) \
    RoundTrip{id_, [](int army) { roundTrip<id_>([](auto... a) { send##Name_(a...); }, army); }},
const RoundTrip kRoundTrips[] = {THN3_GAME_MESSAGES(THN3_ROUND_TRIP)};
#undef THN3_ROUND_TRIP

TEST_F(MessageCore, EveryGeneratedSenderSendsItsFieldsWhereTheTableReadsThem) {
    g_army = g.Army[army1];
    g_city = g.City[0];
    setDefaultRules(&g_rules);
    // The free hero side 0 is due in the first turn, at its city.
    g.Side[0].initialHero = 1;
    gGameRules.InitialHeroes = 1;
    g_offer = HeroOffer{};
    g_offer.side = 0;
    g_offer.city = 0;
    std::strcpy(g_offer.name, "Ab");
    g_offer.identity = 5;
    for (size_t i = 0; i < sizeof g_bytes; ++i) g_bytes[i] = uint8_t(i * 7 + 1);
    int tried = 0;
    for (const RoundTrip& t : kRoundTrips) {
        const Row& row = *msgcat::findRow(t.id);
        if (row.flags & msgcat::kOwnSender) continue;
        ++tried;
        g_sent.clear();
        // 399 and 461 and the other handlers change g; the army stays valid
        // (a deleting handler, 439 or 458, has it put back).
        if (!g.Army[army1].inUse()) g.Army[army1] = g_army;
        // The host answers an item request only for a hero with the item at
        // its feet (346) or in its hands on its own square (347).
        if (t.id == 346 || t.id == 347) {
            ArmyRecord& a = g.Army[army1];
            a.setType(kHeroArmyType);
            a.setHeroIndex(0);
            a.x = 15;
            a.y = 11;
            ItemRecord& it = g.Item[0];
            it.setState(t.id == 346 ? kItemOnMap : kItemCarried);
            it.holder = 0;
            it.x = 15;
            it.y = 11;
        }
        // Generating a random world (378, when the front end's handlers are
        // registered, as by an earlier test of the same run) lays out a new
        // map and empties the city, ruin and site tables: the requests after
        // it need this world back.
        std::unique_ptr<GameRecord> before;
        MapHeader headerBefore = gMapHeader;
        std::vector<MapCell> cellsBefore;
        std::string scenarioBefore;
        if (t.id == 378) {
            before = std::make_unique<GameRecord>(g);
            cellsBefore.assign(gMapCells, gMapCells + kMapCellArea);
            scenarioBefore = scenarioName();
        }
        t.call(army1);
        if (before) {
            g = *before;
            gMapHeader = headerBefore;
            std::copy(cellsBefore.begin(), cellsBefore.end(), gMapCells);
            setScenarioName(scenarioBefore.c_str());
        }
        if (t.id == 346 || t.id == 347) g.Army[army1] = g_army;
        ASSERT_FALSE(g_sent.empty()) << t.id;
        const Sent& s = g_sent[0];
        EXPECT_EQ(s.id, t.id);
        EXPECT_EQ(s.sender, 0);
        ASSERT_EQ(int(s.payload.size()), row.size.bytes) << t.id;
        std::vector<uint8_t> p(s.payload);
        p.resize(348);
        for (int k = 0; k < row.fields.count; ++k) {
            const Field& f = row.fields.field[k];
            if (f.isNumber()) {
                int want = ArgValues::number(f, k, army1);
                if (f.width == 1) want &= 0xFF;
                EXPECT_EQ(msgcat::fieldValue(f, p.data()), want) << t.id << " field " << k;
            } else if (f.isText()) {
                EXPECT_STREQ(reinterpret_cast<const char*>(p.data() + f.offset), "Ab") << t.id;
            } else {
                EXPECT_EQ(std::memcmp(p.data() + f.offset, recordArg(f), f.width), 0) << t.id << " field " << k;
            }
        }
        // The flushing senders follow with Flush; requests are answered here.
        if (row.flush()) {
            EXPECT_TRUE(g_sent.size() >= 2 && g_sent[1].id == 304) << t.id;
        }
        bool refused = false;
        for (int k = 0; k < row.fields.count; ++k) refused |= row.fields.field[k].check == Check::Refused;
        // The quests' requests are answered only within the quests' rules
        // (tests/game/quest_rewards_test.cpp): not for these values.
        const bool questRule = t.id == 370 || t.id == 371 || t.id == 410 || t.id == 372 || t.id == 498;
        // A hero's level and abilities: only for a hero that rises, or may
        // take the ability (tests/game/hero_levels_test.cpp).
        const bool heroRule = t.id == 349 || t.id == 350;
        // A ruin search is answered only for a hero on the ruin, with the
        // host's own decision (tests/game/ruin_search_test.cpp).
        const bool ruinSearch = t.id == 348;
        // Gold is answered only to spend within the side's gold, or for the
        // turn's income (tests/game/gold_transfer_test.cpp).
        const bool goldRule = t.id == 337;
        // The city tools' requests are answered only for a side the asker
        // plays, at the host's own price, for the offer it computes, with
        // the move the effect granted (tests/game/city_tools_test.cpp).
        const bool cityTool = t.id == 339 || t.id == 375 || t.id == 398 || t.id == 490;
        // Squares are answered only for the whole map or a sage's section
        // (tests/integration/magic_items_machines_test.cpp).
        const bool squares = t.id == 394;
        // A side's claim is passed on only while the claims of a loaded
        // game are open (tests/game/side_claims_test.cpp).
        const bool claim = t.id == 418;
        if (row.acts == msgcat::Acts::Host && t.id != 307 && t.id != 365 && !refused && !questRule && !ruinSearch &&
            !goldRule && !cityTool && !heroRule && !squares && !claim) {
            ASSERT_GE(g_sent.size(), 2u) << t.id;
            EXPECT_EQ(g_sent[1].id, row.answer);
            EXPECT_EQ(g_sent[1].payload, s.payload) << t.id;
        }
    }
    EXPECT_GT(tried, 180);
}

TEST_F(MessageCore, TextsAreCutToTheirFieldAndZeroFilled) {
    sendSetPlayerName(1, "A name far longer than twenty characters");
    ASSERT_EQ(g_sent.size(), 1u);
    const std::vector<uint8_t>& p = g_sent[0].payload;
    ASSERT_EQ(p.size(), 22u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 2)), "A name far longer t");
    g_sent.clear();
    sendSetPlayerName(1, "Bo");
    for (size_t i = 2 + 3; i < 22; ++i) EXPECT_EQ(g_sent[0].payload[i], 0) << i;
}

TEST_F(MessageCore, TheHandWrittenSendersKeepTheirLayouts) {
    // A StackMove of no steps is the count alone.
    sendStackMove(0, nullptr);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].payload, words({0}));
    g_sent.clear();
    uint8_t steps[24];
    for (int i = 0; i < 24; ++i) steps[i] = uint8_t(i);
    sendStackMove(2, steps);
    EXPECT_EQ(g_sent[0].payload.size(), 26u);
    // AttackOrder: x, y, side, then a seed; the save query: strlen + 1.
    g_sent.clear();
    sendAttackOrder(3, 5, 6);
    ASSERT_EQ(g_sent[0].payload.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(g_sent[0].payload.begin(), g_sent[0].payload.begin() + 6), words({5, 6, 3}));
    g_sent.clear();
    sendQuerySaveFile("GAME1");
    ASSERT_EQ(g_sent[0].payload.size(), 6u);
    // Records of armies and cities go only to other players.
    g_sent.clear();
    sendArmyRecord(army1, &g.Army[army1]);
    sendCityRecord(0, &g.City[0]);
    EXPECT_TRUE(g_sent.empty());
    // Regrouping lists its count of armies.
    int armies[2] = {army1, army2}, groups[2] = {3, 4};
    sendRequestRegroupArmies(0, 2, armies, groups, 9);
    ASSERT_EQ(g_sent.size(), 2u);  // the request and its answer
    EXPECT_EQ(g_sent[1].id, 483);
    EXPECT_EQ(tavr::getU16(g_sent[1].payload.data() + 22), 4);
    EXPECT_EQ(tavr::getU16(g_sent[1].payload.data() + 36), 9);
}

TEST_F(MessageCore, SeedsTransfersAndSpellsKeepTheirLayouts) {
    // Seeds come from the local generator, not the dice.
    setLocalSeed(3);
    uint32_t want = localSeed32();
    setLocalSeed(3);
    xSetSeed(11);
    sendPlayerReady();
    ASSERT_EQ(g_sent.size(), 1u);
    ASSERT_EQ(g_sent[0].payload.size(), 4u);
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data()), want);
    EXPECT_EQ(xGetSeed(), want) << "player 0's PlayerReady seeded the dice with it";
    g_sent.clear();
    sendTurnStart();
    ASSERT_EQ(g_sent[0].payload.size(), 4u);
    EXPECT_EQ(xGetSeed(), tavr::getU32(g_sent[0].payload.data()));
    // A spell request: caster, then the spell's name, cost and effects as
    // the spell record lays them out, then a seed and the value.
    SpellRecord spell{};
    std::strcpy(spell.name, "Firestorm");
    spell.manaCost = 25;
    spell.effect[3].opcode = 7;
    g_sent.clear();
    sendRequestCastSpell(army1, spell, -5);
    ASSERT_EQ(g_sent[0].payload.size(), 92u);
    const uint8_t* p = g_sent[0].payload.data();
    EXPECT_EQ(tavr::getU16(p), army1);
    EXPECT_STREQ(reinterpret_cast<const char*>(p + 2), "Firestorm");
    EXPECT_EQ(tavr::getU16(p + 18), 25);
    EXPECT_EQ(std::memcmp(p + 20, spell.effect, 64), 0);
    EXPECT_EQ(int32_t(tavr::getU32(p + 88)), -5);
    // A transfer list: count and indices; scenario file pieces: data or a name.
    g_sent.clear();
    const int players[2] = {1, 2};
    sendTransferBlock(2, players);
    EXPECT_EQ(g_sent[0].payload, words({2, 1, 2}));
    g_sent.clear();
    sendScenarioFileData(3, 5, "abcdefgh");
    ASSERT_EQ(g_sent[0].payload.size(), 248u);
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data() + 4), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_sent[0].payload.data() + 8)), "abcde");
    g_sent.clear();
    sendScenarioFileData(2, 70000, "MAP.DAT");
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data() + 4), 70000u);
    EXPECT_STREQ(reinterpret_cast<const char*>(g_sent[0].payload.data() + 8), "MAP.DAT");
    g_sent.clear();
    sendScenarioFileData(1, 12, "MAP.DAT");
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data() + 4), 12u);
    EXPECT_EQ(g_sent[0].payload[8], 0);
    // Computer progress: by the step.
    computerTurnState().progressPercent = 10;
    g_sent.clear();
    struct Progress {
        int progress, flag, limit;
        bool sent;
    } progress[] = {{0, 0, 0, true}, {5, 0, 0, false}, {10, 0, 0, true}, {3, 1, 9, true}, {3, 1, 10, false}};
    for (const Progress& c : progress) {
        g_sent.clear();
        computerTurnState().progressPercent = 10;  // a sent 454 applies here too
        sendComputerProgress(c.progress, c.flag, c.limit);
        EXPECT_EQ(g_sent.size(), c.sent ? 1u : 0u) << c.progress << " " << c.flag << " " << c.limit;
    }
    computerTurnState().progressPercent = 0;
}

TEST_F(MessageCore, HostileMessagesAreDroppedAndChangeNothing) {
    xNetSession.playerCount = 3;  // the host of three players
    std::vector<uint8_t> longText(70, 'A');
    longText[0] = 1;
    longText[1] = 0;
    longText[2] = 0;
    longText[3] = 0;
    std::vector<uint8_t> save(41, 0);
    std::memcpy(save.data(), "..", 2);
    std::vector<uint8_t> scenario(18, 0);
    std::memcpy(scenario.data() + 2, "..\\X", 4);
    std::vector<uint8_t> lobbyName(36, 0);
    std::memcpy(lobbyName.data(), "Bo\x07", 3);
    std::vector<uint8_t> checksum(12, 0);
    tavr::putU32(checksum.data(), 2);
    GameRules noFaces;
    setDefaultRules(&noFaces);
    noFaces.RuinGoldNormal.sides = 0;
    std::vector<uint8_t> rules(sizeof noFaces);
    std::memcpy(rules.data(), &noFaces, sizeof noFaces);
    GameRules noDivisor;
    setDefaultRules(&noDivisor);
    noDivisor.MedalDice2 = 0;
    std::vector<uint8_t> rules2(sizeof noDivisor);
    std::memcpy(rules2.data(), &noDivisor, sizeof noDivisor);
    std::vector<uint8_t> armyRec(30, 0);
    armyRec[0] = 5;
    ArmyRecord bad = g.Army[army1];
    bad.kind = uint16_t(ArmyRecord::Owner::put(bad.kind, 12));
    std::memcpy(armyRec.data() + 2, &bad, sizeof bad);

    struct Case {
        const char* what;
        int id;
        int sender;
        std::vector<uint8_t> payload;
        int length;   // -1: the payload's size
        int players;  // 0: three
    } cases[] = {
        {"forged AddGold from a client", 461, 1, words({0, 100}), -1, 0},
        {"forged TurnStart", 315, 2, words({1, 2}), -1, 0},
        {"forged PlayerEndsTurn", 488, 1, words({0, 1}), -1, 0},
        {"forged TransferBlock", 471, 1, words({1, 1}), -1, 0},
        {"AddGold too short", 461, 0, words({0, 100}), 3, 0},
        {"AddGold too long", 461, 0, words({0, 100, 0, 0}), 8, 0},
        {"StackMove shorter than its count", 333, 0, words({2, 0, 0, 0, 0, 0, 0}), 14, 0},
        {"StackMove count above 8", 333, 0, words({9}), 2 + 12 * 9, 0},
        {"StackMove count negative", 333, 0, words({-1}), 2, 0},
        {"side 9 of AddMana", 399, 0, words({9, 5, 0}), -1, 0},
        {"side 8 of FocusCity", 477, 0, words({8, 0}), -1, 0},
        {"army 0", 458, 0, words({0}), -1, 0},
        {"army past nArmy", 458, 0, words({army2 + 1}), -1, 0},
        {"army -1", 492, 0, words({-1, 2, 0}), -1, 0},
        {"city past nCity", 477, 0, words({0, 2}), -1, 0},
        {"item past nItem", 459, 0, words({army1, 1}), -1, 0},
        {"ruin past nRuin", 395, 0, words({0, 1, 0, 0}), 70, 0},
        {"site past nSite", 463, 0, words({1, 0}), -1, 0},
        {"spell slot 40", 400, 0, words({40}), -1, 0},
        {"player not seated", 484, 0, words({3, 0, 1}), -1, 0},
        {"square off the map", 476, 0, words({0, 16, 0, 1, 1}), -1, 0},
        {"square below the map", 476, 0, words({0, 0, -1, 1, 1}), -1, 0},
        {"unterminated text", 395, 0, longText, 70, 0},
        {"a save name of ..", 373, 0, save, -1, 0},
        {"a scenario name with a path", 305, 0, scenario, -1, 0},
        {"a lobby name with a control character", 302, 1, lobbyName, -1, 0},
        {"a checksum for another player", 469, 1, checksum, -1, 0},
        {"sender 8", 399, 8, words({0, 5, 0}), -1, 10},
        {"sender not seated", 399, 3, words({0, 5, 0}), -1, 0},
        {"id 453", 453, 0, words({0}), -1, 0},
        {"id 504", 504, 0, {}, -1, 0},
        {"id 522", 522, 0, {}, -1, 0},
        {"id -9", -9, 0, {}, -1, 0},
        {"a die of no faces", 513, 0, rules, -1, 0},
        {"a medal die of 0", 513, 0, rules2, -1, 0},
        {"an army record of owner 12", 422, 0, armyRec, -1, 0},
        {"a hero offer of identity 0", 432, 0, std::vector<uint8_t>(214, 0), -1, 0},
        {"a spell, not yet checked", 437, 0, std::vector<uint8_t>(92, 0), -1, 0},
        {"a relayed request", 300, 0, words({1, 337, 0, 100}), -1, 0},
        {"a relayed message of the host", 300, 0, words({0, 399, 0, 5, 0}), -1, 0},
        {"a relay from a client", 300, 1, words({1, 399, 0, 5, 0}), -1, 0},
        {"a relayed AddMana of a bad side", 300, 0, words({1, 399, 9, 5, 0}), -1, 0},
    };
    for (const Case& c : cases) {
        xNetSession.playerCount = int16_t(c.players ? c.players : 3);
        auto before = takeStateSnapshot();
        uint32_t cells = computeStateChecksum();
        std::vector<uint8_t> mapBefore(reinterpret_cast<uint8_t*>(gMapCells),
                                       reinterpret_cast<uint8_t*>(gMapCells) + sizeof gMapCells);
        long dropped = droppedMessageCount();
        g_applied.clear();
        g_sent.clear();
        deliver(c.id, c.sender, c.payload, c.length);
        auto after = takeStateSnapshot();
        EXPECT_EQ(describeStateDifference(*before, *after), "") << c.what;
        EXPECT_EQ(std::memcmp(&before->g, &g, sizeof g), 0) << c.what;
        EXPECT_EQ(std::memcmp(mapBefore.data(), gMapCells, sizeof gMapCells), 0) << c.what;
        EXPECT_EQ(computeStateChecksum(), cells) << c.what;
        EXPECT_EQ(droppedMessageCount(), dropped + 1) << c.what;
        EXPECT_TRUE(g_applied.empty()) << c.what;
        EXPECT_TRUE(g_sent.empty()) << c.what;
    }
}

TEST_F(MessageCore, TheWirePaddingIsAccepted) {
    // A peer's 6-byte AddMana arrives padded to 8 bytes.
    xNetSession.playerCount = 2;
    deliver(399, 0, words({1, 5, 0, 0}), 8);
    EXPECT_EQ(g.Side[1].mana, 15);
}

TEST_F(MessageCore, ARequestAndItsAnswerApplyInsideTheSend) {
    sendRequestAddGold(0, -250);
    EXPECT_EQ(g.Side[0].gold, 250);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[1].id, 461);
    // Squares no sage gave are refused; the whole map is answered.
    sendRequestExploreRect(1, 0, 0, 3, 2);
    EXPECT_FALSE(cell(2, 1).explored & 2) << "no sage gave these squares";
    sendRequestExploreRect(1, 0, 0, gMapHeader.width, gMapHeader.height);
    EXPECT_TRUE(cell(2, 1).explored & 2);
    EXPECT_TRUE(cell(gMapHeader.width - 1, gMapHeader.height - 1).explored & 2);
    sendRequestDisbandArmy(army2);
    EXPECT_FALSE(armyInUse(army2));
}

TEST_F(MessageCore, AnEndTurnRequestIsAnsweredWithTheRequester) {
    xNetSession.playerCount = 3;
    deliver(365, 2, words({5}));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, 488);
    EXPECT_EQ(g_sent[0].payload, words({5, 2}));
    // A client does not answer.
    g_sent.clear();
    xNetSession.ownIndex = 1;
    deliver(365, 2, words({5}));
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(MessageCore, CopiesOfArmiesAndCitiesIdleOnTheHost) {
    xNetSession.playerCount = 2;
    std::vector<uint8_t> army(30, 0);
    army[0] = uint8_t(army1);
    ArmyRecord moved = g.Army[army1];
    moved.x = 7;
    std::memcpy(army.data() + 2, &moved, sizeof moved);
    std::vector<uint8_t> city(224, 0);
    CityRecord renamed = g.City[1];
    std::strcpy(renamed.name, "Elsewhere");
    city[0] = 1;
    std::memcpy(city.data() + 2, &renamed, sizeof renamed);
    for (int own : {0, 1}) {
        xNetSession.ownIndex = int16_t(own);
        deliver(422, 0, army);
        deliver(423, 0, city);
        EXPECT_EQ(g.Army[army1].x, own ? 7 : 3) << own;
        EXPECT_STREQ(g.City[1].name, own ? "Elsewhere" : "City1") << own;
    }
}

TEST_F(MessageCore, PlayerReadySeedsOnlyFromPlayerZeroAndTurnStartAlways) {
    xNetSession.playerCount = 2;
    std::vector<uint8_t> v(4);
    tavr::putU32(v.data(), 0x1234ABCD);
    xSetSeed(7);
    deliver(310, 1, v);
    EXPECT_EQ(xGetSeed(), 7u);
    deliver(310, 0, v);
    EXPECT_EQ(xGetSeed(), 0x1234ABCDu);
    xSetSeed(7);
    deliver(315, 0, v);
    EXPECT_EQ(xGetSeed(), 0x1234ABCDu);
    // AttackOrder carries its seed to the battle: it seeds nothing now.
    xSetSeed(7);
    std::vector<uint8_t> attack = words({3, 3, 0, 0});
    attack.insert(attack.end(), v.begin(), v.end());
    deliver(335, 0, attack);
    EXPECT_EQ(xGetSeed(), 7u);
}

TEST_F(MessageCore, AChecksumRequestIsAnsweredWithKindTwo) {
    deliver(474, 0, {});
    // On one machine the host's own answer completes the check: 470 follows.
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[1].id, 470);
    EXPECT_EQ(g_sent[0].id, 469);
    ASSERT_EQ(g_sent[0].payload.size(), 12u);
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data()), 0u);
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data() + 4), stateCheckValue());
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data() + 8), 2u);
}

TEST_F(MessageCore, AMessageWithoutAHandlerChangesNothing) {
    // SideFlag passes its checks; its handler, which an earlier test of the
    // same run may have registered, is taken away for this one.
    const MessageHandler kept = messageHandler(482);
    setMessageHandler(482, nullptr);
    auto before = takeStateSnapshot();
    long dropped = droppedMessageCount();
    deliver(482, 0, words({1, 1}));
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
    EXPECT_EQ(droppedMessageCount(), dropped);
    EXPECT_EQ(g_applied, std::vector<int>{482});
    setMessageHandler(482, kept);
}

int g_pumps = 0;
void countPump() { ++g_pumps; }
// The host's relay of the client's AddMana arrives at the first pump.
void relayOnFirstPump() {
    if (g_pumps++ > 0) return;
    MsgRecord m{};
    m.id = 300;
    const int16_t v[] = {1, 399, 1, 5, 0};
    std::memcpy(m.payload, v, sizeof v);
    dispatchGameMessage(m, int32_t(sizeof v));
}

TEST_F(MessageCore, AClientsSenderWaitsForItsRelayOnlyOutsideADispatch) {
    xNetSession.playerCount = 2;
    xNetSession.ownIndex = 1;
    gMachine.pump = countPump;
    g_pumps = 0;
    // Not applied at its send; the wait is bounded when no relay comes.
    sendAddMana(1, 5, 0);
    EXPECT_EQ(g.Side[1].mana, 10);
    EXPECT_EQ(g_pumps, kRelayPumps);
    // The host's relay applies it, with the client as sender.
    g_applied.clear();
    deliver(300, 0, words({1, 399, 1, 5, 0}));
    EXPECT_EQ(g.Side[1].mana, 15);
    EXPECT_EQ(gMachine.relay.waiting, 0);
    // A message the client's own check refuses is not waited for.
    g_pumps = 0;
    sendAddMana(9, 5, 0);
    EXPECT_EQ(g_pumps, 0);
    EXPECT_EQ(gMachine.relay.waiting, 0);
    // Inside a dispatch the sender returns at once.
    gMachine.relay.dispatchDepth = 1;
    sendAddMana(1, 5, 0);
    EXPECT_EQ(g_pumps, 0);
    gMachine.relay.dispatchDepth = 0;
    // A relay lost for good does not hold up the next send: each waits for
    // its own.
    gMachine.relay.waiting = 3;
    gMachine.pump = relayOnFirstPump;
    g_pumps = 0;
    sendAddMana(1, 5, 0);
    EXPECT_EQ(g_pumps, 1);
    EXPECT_EQ(gMachine.relay.waiting, 3);
    gMachine.pump = countPump;
    g_pumps = 0;
    // The host leaving (session event -4 for index 0) forgets them all.
    deliver(-4, 0, {});
    EXPECT_EQ(gMachine.relay.waiting, 0);
    // Requests are not relayed: the host answers them.
    gMachine.relay.waiting = 0;
    sendRequestAddGold(1, 5);
    EXPECT_EQ(g_pumps, 0);
    gMachine.pump = nullptr;
}

TEST_F(MessageCore, TheLocalGeneratorIsTheDiceGeneratorWithItsOwnState) {
    setLocalSeed(1);
    xSetSeed(1);
    uint16_t a = localRandom();
    EXPECT_EQ(a, xNextRandom());
    uint32_t dice = xGetSeed();
    localRandom();
    localRoll(3, 6, 0);
    EXPECT_EQ(xGetSeed(), dice);
    for (int i = 0; i < 100; ++i) {
        int r = localRoll(2, 6, 1);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 13);
    }
}

}  // namespace
