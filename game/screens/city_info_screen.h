// A city as a place on the map: its information (layout 51, screen 55) with
// the level it stands at, the prices of the next levels and the buttons to
// buy them, or, for a razed city, the question whether to rebuild it; the
// confirmation before razing a city or a site (layout 55); and the pick of
// an own city that an effect moves the selected stack to (layout 126).
#pragma once
#include <cstdint>

constexpr int32_t kCityInfoLayout = 51;
constexpr int32_t kRazeLayout = 55;
constexpr int32_t kPickCityLayout = 126;

// For the map square (negative: the centre of the main map): the question
// for a razed city there, else the information on the nearest own city.
void openCityInfoScreen(int x, int y);
// The rebuild question's answer.
void answerRebuildCity(int yes);
// The rule code's hooks: a city changed hands (the screen showing it
// closes), or its level changed (the screen shows it again).
void updateCityInfoScreen(int city);
void refreshCityInfoScreen(int city);
// The city the information shows; -1 when it is not open.
int cityInfoShownCity();

// siteFlag 0: the city `index`; 1: the site `index`.
void openRazeScreen(int siteFlag, int index);
void razeSite(int site);
void razeCity(int city, int flag);
// Opens the raze confirmation for what stands at the square: the city, else
// a site that is not razed.
void openRazeScreenAt(int x, int y);

// The pick of an own city; a click sends the move or says why not.
void openPickCityScreen();
void pickCityAt(int mapX, int mapY);
