// The resign question: the map's resign command asks the player whether the
// current side gives up; a yes asks the host to resign the side.
#pragma once

// Asks the question (title text 290, lines text 291 variants 0-2); only a
// yes answers.
void openResignQuestion();
// The question's answer: a yes sends RequestResign (412) for the current
// side with mode 0 and, in a game of at most one player, ends the turn at
// once; in a network game the host's turn loop moves the game on. A no does
// nothing.
void onResignAnswer(int yes);
