// The whole-map picture the object popups show (cities, ruins, sites): the
// large strategic picture of the map as it stands at 200 x 250 (the
// scenario's STRAT_L where the map cannot be rendered) with the objects of
// one kind marked and the edited one framed; a press on it names a map
// square.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int kPopupMapW = 200, kPopupMapH = 250;

// Binds the picture to the scenario's STRAT_L and renders the map over it
// (a popup opening).
void loadPopupMapPicture();

// What the picture marks: 1 cities, 2 ruins, 15 sites; `edited` is framed.
void drawPopupMap(int32_t x, int32_t y, int mode, int edited);

// The map square under a point of the picture (local pixels), held to the
// map.
void popupMapSquare(int32_t localX, int32_t localY, int& mapX, int& mapY);

}  // namespace editor
