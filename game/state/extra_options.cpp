/*
 * Reads and writes single fields of the raw 24-byte options record at fixed byte offsets, so its
 * layout does not depend on the platform's alignment.
 */
#include "game/state/extra_options.h"

#include "engine/core/le.h"

ExtraOptions gExtraOptions{};

namespace {

enum : size_t { kMoveDeduction = 0, kVectoring = 8, kNoVectorTarget = 18 };

}  // namespace

int moveDeductionOf(const ExtraOptions& extra) { return tavr::getI16(extra.bytes + kMoveDeduction); }
void setMoveDeduction(ExtraOptions& extra, int value) {
    // Only the low 16 bits are kept, and getI16 reads them back as signed: -1 is stored as 65535
    // and returns as -1.
    tavr::putU16(extra.bytes + kMoveDeduction, uint16_t(value));
}
bool vectoringOn(const ExtraOptions& extra) { return extra.bytes[kVectoring] != 0; }
void setVectoringOn(ExtraOptions& extra, bool on) { extra.bytes[kVectoring] = uint8_t(on); }
bool noVectorTargetOn(const ExtraOptions& extra) { return extra.bytes[kNoVectorTarget] != 0; }
void setNoVectorTargetOn(ExtraOptions& extra, bool on) { extra.bytes[kNoVectorTarget] = uint8_t(on); }

int extraMoveDeduction() {
    // A negative value deducts nothing (it would add moves).
    const int v = moveDeductionOf(gExtraOptions);
    return v < 0 ? 0 : v;
}
