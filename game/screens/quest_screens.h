// The quest screens of a hero of the current side: the request in a city
// (popup 39, screen 42), the offers of a difficulty (popup 40, screen 43),
// the side's quest with its map (popup 41) and the reward choice when a
// quest ends well (popup 42, screen 45).
#pragma once

inline constexpr int kQuestRequestLayout = 39;
inline constexpr int kQuestRequestScreen = 42;
inline constexpr int kQuestOffersLayout = 40;
inline constexpr int kQuestOffersScreen = 43;
inline constexpr int kQuestLayout = 41;
inline constexpr int kRewardChoiceLayout = 42;
inline constexpr int kRewardChoiceScreen = 45;

// A hero army in use of the current side asks for a quest.
bool openQuestRequestScreen(int army);
// Up to three quests of the difficulty (0-2) for the hero; with none a
// notice (text 103) and no screen.
bool openQuestOffersScreen(int army, int difficulty);
// The current side's active quest; its abandon button asks first.
bool openQuestScreen();
// The reward choice of the current side's quest hero: up to three offers
// and the declined choice; it asks for the reward (372) and then for the
// quest's end (371). With no offer a notice (text 86) and no screen.
bool openRewardChoiceScreen();
// The question's answer: yes gives the quest up (RequestEndQuest).
void abandonQuestAnswer(int yes);

// A battle on (x, y) closes the screen when its hero stands there (at once
// when on top, else when uncovered); the reward choice stays open while the
// hero there is still in use and the side's.
void closeQuestRequestScreenAt(int x, int y);
void closeQuestOffersScreenAt(int x, int y);
void closeRewardChoiceScreenAt(int x, int y, int side);
