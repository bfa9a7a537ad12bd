// One 48 x 48 army figure with its medal pips and badges, drawn the same on
// every screen that shows armies.
#pragma once
#include <cstdint>

// Draws at (x, y) of `target` (0 the screen).
// - side -1: `what` is an army of g.Army, its marks come from the army and
//   each badge argument forces its badge on besides;
// - side 0-8: `what` is a figure of the side's sheet (sheet::figureSheet:
//   the neutral side's figures share the ring's sheet), or for a negative
//   value the figure ~what of the special sheet; marks are drawn only when
//   some mark argument is non-zero;
// - what -666: nothing but the frame.
// `frame` is an image frame drawn first (-1 none); mode -1 keyed, 0 through
// the shadow table, 1 through the dim table, other values no figure (the
// marks still follow). At most four pips are drawn.
constexpr int16_t kNoFigure = -666;
void drawArmyFigure(int16_t x, int16_t y, int16_t what, int16_t side, int16_t frame, int16_t target = 0,
                    int16_t mode = -1, uint8_t medals = 0, uint8_t badge1 = 0, uint8_t badge2 = 0,
                    uint8_t badge3 = 0, uint8_t badge4 = 0, uint8_t badge5 = 0);
