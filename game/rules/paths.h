// The path records of the path finder: one per side.
#pragma once

// Resets the eight path records and the path finder's set-up. The path
// finder comes with stack movement; until then nothing is kept to reset.
void clearPathRecords();
