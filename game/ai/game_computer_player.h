// The game's computer player behind the rules' interface
// (game/rules/computer_player_port.h).
#pragma once

// Installs the computer player on the running machine (every machine of a
// game calls it once, at start-up).
void installComputerPlayer();
