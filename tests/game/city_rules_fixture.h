// The world of the city rules' tests: army types with prices in the army
// folder, cities with production slots, the texts the actions show, and the
// logs of the status line, events, sound cues and the debug view.
#pragma once
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "game/ai/computer_hooks.h"
#include "game/state/army_creation.h"
#include "game/rules/city_actions.h"
#include "game/rules/city_bytes.h"
#include "game/state/extra_options.h"
#include "game/rules/production.h"
#include "game/ai/game_computer_player.h"
#include "game/rules/computer_player_port.h"
#include "game/state/city_files.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/text_table_file.h"

namespace testenv {

class CityWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        std::vector<std::vector<std::string>> t(143);
        t[kNotYourCityText] = {"not yours"};
        t[kRazedText] = {"razed"};
        t[kRazedNameText] = {"%s razed"};
        t[kCityInRuinsText] = {"in ruins"};
        writeFile("TAVRTEXT.TEX", tableFile(t));
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
        for (int s = 0; s < kSidesWithNeutral; ++s)
            for (int k = 0; k < kArmyTypesPerSide; ++k) {
                ArmyTypeRecord& r = g.ArmyType[s * kArmyTypesPerSide + k];
                r.strength = 3, r.moves = 12, r.hits = 2, r.buildTime = 2, r.value158 = 4, r.view = 2;
                std::snprintf(r.shortName, sizeof r.shortName, "T%d", k);
            }
        shown.install();
        installComputerPlayer();
        gAiDebugLines = &debug;
        gExtraOptions = ExtraOptions{};
        g.ProductionReport = ProductionReportRecord{};
    }
    void TearDown() override {
        gAiDebugLines = nullptr;
        setComputerPlayer(nullptr);
        shown.uninstall();
        gExtraOptions = ExtraOptions{};
        clearProductionWait(false);
        xTextTable.xFree();
        World::TearDown();
    }

    // ARMY/<name>.ARM with this price.
    static void writeArmyType(const char* name, int price) {
        ArmyTypeRecord r{};
        rec::setName(r.shortName, name);
        r.price = int16_t(price);
        writeFile(std::string("ARMY/") + name + ".ARM", bytesOf(r));
    }
    struct Slot {
        const char* name;
        bool kept;
    };
    static void setSlots(int city, std::initializer_list<Slot> slots) {
        CityRecord& c = g.City[city];
        int i = 0;
        for (const Slot& s : slots) {
            rec::setName(c.productionName[i], s.name);
            c.available[i] = s.kept ? 1 : 0;
            ++i;
        }
    }
    // The city's production list holds the side's types `types`.
    static void setList(int city, std::initializer_list<int> types) {
        CityRecord& c = g.City[city];
        c.listLength = 0;
        for (int t : types) c.list[c.listLength++] = uint8_t(t);
    }
    static long totalGold() {
        long sum = 0;
        for (int s = 0; s < kSides; ++s) sum += g.Side[s].gold;
        return sum;
    }

    // What the rules showed: status lines, event kinds, sound cues, the city
    // screens' calls; and the computer player's debug lines.
    RecordingPresenter shown;
    std::vector<std::string>& status = shown.statusLines;
    std::vector<int>& events = shown.eventKinds;
    std::vector<int>& cues = shown.soundCues;
    std::vector<std::string> debug;
};

}  // namespace testenv
