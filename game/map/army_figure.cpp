/*
 * Draws the optional frame, then the figure, then the marks over it. An army record and a bare
 * figure number are first reduced to the same values (sheet, cell, pip count, badge switches,
 * whether marks are wanted), so the drawing after the branch is shared. The early returns come
 * after the frame, so a refused figure still leaves a requested frame drawn.
 */
#include "game/map/army_figure.h"

#include "game/map/map_canvas.h"
#include "game/map/sheet_geometry.h"
#include "game/state/game_record.h"
#include "game/state/side.h"

namespace {
constexpr int kMaxPips = 4;
// Badge k is the state word's bit: 13, 12, 11, 14, 15.
constexpr unsigned kBadgeBits[5] = {13, 12, 11, 14, 15};
}  // namespace

void drawArmyFigure(int16_t x, int16_t y, int16_t what, int16_t side, int16_t frame, int16_t target, int16_t mode,
                    uint8_t medals, uint8_t badge1, uint8_t badge2, uint8_t badge3, uint8_t badge4,
                    uint8_t badge5) {
    MapCanvas& cv = mapCanvas();
    if (frame != -1) cv.imageFrame(frame, x, y);
    if (what == kNoFigure) return;
    const uint8_t forced[5] = {badge1, badge2, badge3, badge4, badge5};
    bool badges[5];
    int figure, sheetId, pips;
    bool marks;
    if (side == -1) {
        if (what <= 0 || what >= kArmySlots) return;
        const ArmyRecord& a = g.Army[what];
        figure = a.type();
        // Heroes use the cells from 16 on, picked by the bits of first above the low five: 0x60
        // gives 16 + 3 = 19. An index outside the hero table falls back to 16.
        if (a.isHero()) figure = 16 + (a.heroIndex() < kHeroes ? g.Hero[a.heroIndex()].first >> 5 : 0);
        if (!(a.special & 2) && a.owner() > kNeutralSide) return;
        sheetId = (a.special & 2) ? sheet::kBmpSummonSheet : sheet::figureSheet(a.owner());
        pips = a.bonus();
        for (int k = 0; k < 5; ++k) badges[k] = forced[k] || a.flag(kBadgeBits[k]);
        marks = true;
    } else {
        if (side < 0 || side > kNeutralSide) return;
        if (what < 0) {
            // -1 gives cell 0 and -32 gives 31; -33 gives 32, which the limit below refuses.
            figure = ~what;
            sheetId = sheet::kBmpSummonSheet;
        } else {
            figure = what;
            sheetId = sheet::figureSheet(side);
        }
        if (figure > 31) return;
        pips = medals;
        marks = medals != 0;
        for (int k = 0; k < 5; ++k) {
            badges[k] = forced[k] != 0;
            marks = marks || badges[k];
        }
    }
    sheet::Rect r = sheet::figureCell(figure);
    switch (mode) {
        case -1: cv.copyKeyed(sheetId, r.x, r.y, r.w, r.h, target, x, y); break;
        case 0: cv.copyShadowed(sheetId, r.x, r.y, r.w, r.h, target, x, y); break;
        case 1: cv.copyDimmed(sheetId, r.x, r.y, r.w, r.h, target, x, y); break;
        default: break;
    }
    if (!marks) return;
    if (pips > kMaxPips) pips = kMaxPips;
    // Pips and badges share this counter, so an absent badge leaves no gap: two pips with badges 0
    // and 3 take places 0 to 3.
    int k = 0;
    for (int n = 0; n < pips; ++n, ++k) {
        sheet::Rect p = sheet::kMedalPip;
        cv.copyKeyed(sheet::kBmpIconSheet, p.x, p.y, p.w, p.h, target, x + sheet::markX(k), y + sheet::markY(k));
    }
    for (int b = 0; b < 5; ++b) {
        if (!badges[b]) continue;
        sheet::Rect p = sheet::armyBadge(b);
        cv.copyKeyed(sheet::kBmpIconSheet, p.x, p.y, p.w, p.h, target, x + sheet::markX(k), y + sheet::markY(k));
        ++k;
    }
}
