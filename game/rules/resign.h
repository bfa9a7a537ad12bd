// A human side lays down its crown: the handler of Resign (440), which the
// host sends on every machine in answer to RequestResign (412).
#pragma once

// Resign (440): nothing unless the side is present, in play and human. Its
// stack selection is cleared; with mode 0 every city it holds is razed
// (status 0) and handed to the neutral side; every army it has is deleted.
// The event ticker, the strategic map and the map's ownership follow. In a
// network game the machine whose player resigned leaves the session and
// quits.
void msgResign(int side, int mode);
