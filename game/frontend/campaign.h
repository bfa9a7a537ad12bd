// A running campaign: its progress page (page 4) and the steps between two
// scenarios (texts, videos, the reward's army upgrade, the carried heroes
// popup 50, the start of the next scenario), driven by a small step
// machine. Events: 0 start the chosen campaign, 1 go on with the current
// scenario (a loaded game), 2 the campaign is over, 5 the scenario was won,
// 6 it was lost.
//
// Contract: each step either opens a screen whose close runs the next step
// (a text viewer, the army upgrade, popup 50) or runs the next one itself;
// a text named but missing runs the next step at once. When CAMPAIGN.DAT
// cannot be read, or names no scenario at the campaign's index, at a step
// that needs it, notice text 128 shows and the main menu opens: nothing
// of the campaign changes.
#pragma once
#include <cstdint>
#include <string>

#include "game/state/campaign_file.h"

inline constexpr int32_t kCampaignPage = 4;
inline constexpr int32_t kCarriedHeroesLayout = 50;
inline constexpr int32_t kCarriedHeroesScreen = 150;

enum CampaignEvent : int { kCampaignStart = 0, kCampaignContinue = 1, kCampaignOver = 2, kCampaignWon = 5,
                           kCampaignLost = 6 };

// Playback flags of the campaign's videos: after a won scenario, and before
// a scenario.
inline constexpr int kVideoAfterFlags = 149;
inline constexpr int kVideoBeforeFlags = 181;

// What the steps do outside the machine; the game's own by default, tests
// put in their own.
struct CampaignPort {
    virtual ~CampaignPort() = default;
    // Opens the paged text viewer (or, `withPicture`, the picture viewer)
    // on file `file` of the campaign folder; its close runs the next step.
    // False when nothing opened.
    virtual bool showText(const std::string& title, const std::string& file, bool withPicture);
    virtual void playVideo(const std::string& name, int flags);
    virtual void playMusic(int situation);
    virtual void stopMusic();
    // The army upgrade of a reward; false when it did not open.
    virtual bool openArmyUpgrade(const CampaignReward& reward);
    virtual bool openCarriedHeroes();
    virtual void openPage();
    virtual void openMainMenu();
    virtual void notice(const std::string& title, const std::string& text);
    // The sides are set and the options read: PlayerReady loads the game.
    virtual void startScenario();
};
void setCampaignPort(CampaignPort* port);  // null: the game's own

void openCampaignScreen(int event);
void runCampaignStep();
// Stops the step machine (a new run, tests).
void resetCampaignSteps();
// The step machine's event and step (-1 before the first step).
int campaignEventNow();
int campaignStepNow();

// Popup 50: the heroes the campaign side carries into the next scenario.
// 0 when it opened.
uint16_t openCarriedHeroesScreen();

