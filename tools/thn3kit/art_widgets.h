// Pictures of the engine's screen parts, drawn by code: button strips,
// check-box and radio strips, slider arrows and thumb, popup frames, page
// backgrounds and an emblem. The layouts below are what the screen
// layouts and frame tables must name.
#pragma once
#include "tools/thn3kit/art_canvas.h"

namespace kitart {

// A bitmap button strip of w x h frames, one under the other: rows 0-3 the
// states normal, pressed, disabled, highlighted, row 4 (at y = 4 h) the
// default button in its normal state.
Canvas buttonStrip(int w, int h);

// A check-box (or radio button) strip of s x s frames, one under the other:
// frame index = state (0-3) + 4 when checked.
Canvas checkStrip(int s);
Canvas radioStrip(int s);

// The game's check-box strip in the colours of its screens (gold and brown),
// frames as above: a bevelled box with a black cross when checked; a
// disabled box is dark inside, with its cross in dull gold when checked, so
// that it reads as on or off and as not to be changed.
Canvas gameCheckStrip(int s);

// The slider sheet: cells of kSliderCell x kSliderCell.
//   row 0: up arrow normal, pressed, disabled; down arrow normal, pressed, disabled
//   row 1: left arrow normal, pressed, disabled; right arrow normal, pressed, disabled
//   row 2: thumb; horizontal track piece; vertical track piece
inline constexpr int kSliderCell = 16;
Canvas sliderSheet();

// A popup frame of w x h: a bevelled stone border `border` pixels wide with
// studs at the corners; the inside is the key colour, so the frame can be
// drawn keyed over a popup's own background.
Canvas popupFrame(int w, int h, int border = 8);

// A page background of w x h: a dark blue field with a soft pattern and a
// stone rim.
Canvas pageBackground(int w, int h);

// An emblem of s x s: a shield on the key colour.
Canvas emblem(int s);

// The game's end: the picture of victory, of defeat (each 216 x 200, side
// by side) and the 31 x 36 mark of an empty side slot after them.
constexpr int kEndgamePictureWidth = 216;
constexpr int kEndgamePictureHeight = 200;
constexpr int kEmptySideWidth = 31;
constexpr int kEmptySideHeight = 36;
constexpr int kEndgameSheetWidth = 2 * kEndgamePictureWidth + kEmptySideWidth;
Canvas endgameSheet();

// The pictures of the turn's notices, each 128 x 160 side by side: the map
// revealed, armies lost for want of gold, gold received.
constexpr int kNoticePictureWidth = 128;
constexpr int kNoticePictureHeight = 160;
constexpr int kNoticeSheetWidth = 3 * kNoticePictureWidth;
Canvas noticeSheet();

// The mana report's pictures of a realm's kind of mana, each 31 x 36 side
// by side: kind 3 (a red flame), kind 2 (a blue drop), kind 1 (a violet
// orb), in the colours of the report map's mana boxes.
constexpr int kManaKindWidth = 31;
constexpr int kManaKindHeight = 36;
constexpr int kManaKindSheetWidth = 3 * kManaKindWidth;
Canvas manaKindSheet();

}  // namespace kitart
