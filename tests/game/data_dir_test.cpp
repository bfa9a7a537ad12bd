// The data-directory resolver: every folder kind and fallback, the unlisted
// kinds, and names from outside that must not leave their folder.
#include <string>

#include "engine/core/file.h"
#include "engine/tavr.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "tests/support/test_env.h"

namespace {

class DataDirTest : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        clearGameRecord();
        reset();
        ASSERT_TRUE(setScenarioName("Isles"));
        ASSERT_TRUE(setCampaignName("Crown"));
    }
    void TearDown() override {
        reset();
        clearGameRecord();
        Headless::TearDown();
    }
    static void reset() {
        setScenarioName("");
        setCampaignName("");
        setWorldTypeName("");
        setDataOverride(false);
    }
    static std::string resolve(int kind, const char* name) {
        const char* p = resolveGamePath(kind, name);
        return p ? p : "(refused)";
    }
};

TEST_F(DataDirTest, EveryKindHasItsFolder) {
    struct Case {
        int kind;
        const char* prefix;
    };
    const Case cases[] = {
        {1, "SCENARIO\\Isles\\"}, {2, "ARMY\\"},          {3, "CITY\\"},
        {4, "HERO\\"},            {5, "SHIELD\\"},        {7, "TERRAIN\\DATA\\"},
        {9, "TERRAIN\\BONUS\\"},  {10, "RUINS\\"},        {11, "SITES\\"},
        {12, "ITEMS\\"},          {13, "TERRAIN\\SUBTYPE\\"}, {14, "FX\\"},
        {15, "ADVISOR\\"},        {16, "SETS\\Fantasy\\"}, {17, "FLAGS\\"},
        {18, "CAMPAIGN\\Crown\\"}, {19, "SPELL\\"},        {20, "PGS\\"},
        {21, "VIDEO\\"},
        // Kinds without a folder open the name in the current folder.
        {0, ""}, {6, ""}, {8, ""}, {22, ""}, {255, ""}, {-1, ""}, {0x7FFFFFFF, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve(c.kind, "FILE.DAT"), c.prefix) << "kind " << c.kind;

    ASSERT_TRUE(setWorldTypeName("Steppe"));
    EXPECT_EQ(resolve(kFolderSets, "A.PCX"), "SETS\\Steppe\\");
}

TEST_F(DataDirTest, RandomScenarioPrefersTheCurrentFolder) {
    g.randomScenario = 1;
    EXPECT_EQ(resolve(kFolderScenario, "MAP.DAT"), "RANDSCEN\\Isles\\");
    testenv::writeFile("map.dat", "x");  // found without regard to case
    EXPECT_EQ(resolve(kFolderScenario, "MAP.DAT"), "");
    EXPECT_EQ(resolve(kFolderScenario, "CITY.DAT"), "RANDSCEN\\Isles\\");
    g.randomScenario = 0;
    EXPECT_EQ(resolve(kFolderScenario, "MAP.DAT"), "SCENARIO\\Isles\\");
}

TEST_F(DataDirTest, OverrideFolderServesOnlyItsKindsAndOnlyFilesItHolds) {
    testenv::writeFile("VRKData/KNIGHT.ARM", "x");
    testenv::writeFile("VRKData/CASTLE.CIT", "x");
    EXPECT_EQ(resolve(kFolderArmy, "KNIGHT.ARM"), "ARMY\\");  // switch off
    setDataOverride(true);
    for (int kind : {kFolderArmy, kFolderHero, kFolderSites, kFolderItems, kFolderSpell})
        EXPECT_EQ(resolve(kind, "KNIGHT.ARM"), "VRKData\\") << "kind " << kind;
    EXPECT_EQ(resolve(kFolderArmy, "ARCHER.ARM"), "ARMY\\");
    for (int kind : {kFolderCity, kFolderShield, kFolderRuins})
        EXPECT_NE(resolve(kind, "CASTLE.CIT"), "VRKData\\") << "kind " << kind;
}

TEST_F(DataDirTest, CampaignPicturesFallBackToTheEditorsFolder) {
    testenv::writeFile("CAMPAIGN/Crown/INTRO.PCX", "x");
    testenv::writeFile("CAMPAIGN/Crown/BOTH.PCX", "x");
    testenv::writeFile("EDPICTS/BOTH.PCX", "x");
    testenv::writeFile("EDPICTS/EDONLY.PCX", "x");
    EXPECT_EQ(resolve(kFolderCampaign, "INTRO.PCX"), "CAMPAIGN\\Crown\\");
    EXPECT_EQ(resolve(kFolderCampaign, "BOTH.PCX"), "CAMPAIGN\\Crown\\");
    EXPECT_EQ(resolve(kFolderCampaign, "EDONLY.PCX"), "EDPICTS\\");
    // Missing from both: the campaign folder, where the open then fails.
    EXPECT_EQ(resolve(kFolderCampaign, "NONE.PCX"), "CAMPAIGN\\Crown\\");
}

TEST_F(DataDirTest, ArmySetsFallBackToTheSecondFolder) {
    testenv::writeFile("PGS/ORCS.PGS", "x");
    testenv::writeFile("CPGS/ORCS.PGS", "x");
    testenv::writeFile("CPGS/ELVES.PGS", "x");
    EXPECT_EQ(resolve(kFolderArmySets, "ORCS.PGS"), "PGS\\");
    EXPECT_EQ(resolve(kFolderArmySets, "ELVES.PGS"), "CPGS\\");
    EXPECT_EQ(resolve(kFolderArmySets, "DWARVES.PGS"), "PGS\\");
}

TEST_F(DataDirTest, NamesThatLeaveTheirFolderAreRefused) {
    const char* bad[] = {"..",     "...",    ".",     "a\\b",  "a/b",   "..\\MAP.DAT", "x..y", "C:",
                         "C:MAP",  "tab\tx", "\x01",  "del\x7f", "../../etc/passwd"};
    for (const char* name : bad) {
        EXPECT_FALSE(isPlainName(name)) << name;
        EXPECT_FALSE(setScenarioName(name)) << name;
        EXPECT_FALSE(setCampaignName(name)) << name;
        EXPECT_FALSE(setWorldTypeName(name)) << name;
        // A refused file name is refused for every kind, also the unlisted ones.
        for (int kind : {int(kFolderScenario), int(kFolderArmy), int(kFolderCampaign), int(kFolderArmySets), 6, 300})
            EXPECT_EQ(resolveGamePath(kind, name), nullptr) << "kind " << kind << " name " << name;
    }
    EXPECT_EQ(resolveGamePath(kFolderArmy, nullptr), nullptr);
    EXPECT_EQ(resolveGamePath(kFolderArmy, ""), nullptr);
    // The old names stay after a refusal.
    EXPECT_STREQ(scenarioName(), "Isles");
    EXPECT_STREQ(campaignName(), "Crown");
    EXPECT_STREQ(worldTypeName(), "Fantasy");
    // Names too long for their fields are refused rather than cut.
    EXPECT_FALSE(setScenarioName("TwelveLetter"));
    EXPECT_TRUE(setScenarioName("ElevenChars"));
    EXPECT_FALSE(setWorldTypeName("NineChars"));
    EXPECT_TRUE(setWorldTypeName("EightChr"));
    EXPECT_TRUE(isPlainName("MY MAP.DAT"));
    EXPECT_TRUE(isPlainName(".hidden"));
    // A Windows folder drops a final dot or space ("SPECK." is SPECK): no
    // folder is named so, though a file name (with its extension to come)
    // may be.
    for (const char* name : {"SPECK.", "SPECK ", "A. .", "ISLES  "}) {
        EXPECT_TRUE(isPlainName(name)) << name;
        EXPECT_FALSE(isFolderName(name)) << name;
        EXPECT_FALSE(setScenarioName(name)) << name;
        EXPECT_FALSE(setCampaignName(name)) << name;
        EXPECT_FALSE(setWorldTypeName(name)) << name;
    }
    EXPECT_STREQ(scenarioName(), "ElevenChars");
    EXPECT_TRUE(isFolderName("SPE.CK"));
    EXPECT_TRUE(isFolderName(" SPECK"));
}

TEST_F(DataDirTest, FoldersThatNeedANameAreRefusedWithoutOne) {
    ASSERT_TRUE(setScenarioName(""));
    ASSERT_TRUE(setCampaignName(""));
    EXPECT_EQ(resolveGamePath(kFolderScenario, "MAP.DAT"), nullptr);
    EXPECT_EQ(resolveGamePath(kFolderCampaign, "CAMPAIGN.DAT"), nullptr);
    EXPECT_EQ(resolve(kFolderArmy, "KNIGHT.ARM"), "ARMY\\");
}

TEST_F(DataDirTest, RegisteredResolverDecidesWhatTheEngineOpens) {
    testenv::writeFile("SCENARIO/Isles/MAP.DAT", "isles");
    testenv::writeFile("MAP.DAT", "current");
    testenv::writeFile("secret.dat", "secret");
    testenv::writeFile("sub/secret.dat", "secret");

    // Without a resolver every kind opens in the current folder.
    {
        xcFile f;
        ASSERT_TRUE(f.xOpen("MAP.DAT", xFILE_READ, kFolderScenario));
        EXPECT_STREQ(f.xGetPath(), "MAP.DAT");
    }
    registerGamePaths();
    {
        xcFile f;
        ASSERT_TRUE(f.xOpen("MAP.DAT", xFILE_READ, kFolderScenario));
        char buf[8] = {};
        EXPECT_EQ(f.xRead(buf, 5), 5u);
        EXPECT_STREQ(buf, "isles");
    }
    // A refused name opens nothing, not even the file it names from here.
    xcFile f;
    EXPECT_FALSE(f.xOpen("sub\\secret.dat", xFILE_READ, kFolderScenario));
    EXPECT_FALSE(f.xOpen("sub\\secret.dat", xFILE_READ, kFolderVideo));
    EXPECT_FALSE(f.xOpen("sub/secret.dat", xFILE_READ, 0x40));
    EXPECT_TRUE(f.xOpen("sub\\secret.dat", xFILE_READ, kFolderCurrent)) << "the game's own paths use kind 0";
    f.xClose();
    // A plain name of an unlisted kind opens here.
    EXPECT_TRUE(f.xOpen("secret.dat", xFILE_READ, 0x40));
}

}  // namespace
