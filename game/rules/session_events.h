// The main game screen's handling of the session's events (-8..-4). Until
// the turn loop exists it logs them; a new host starts its move timer and a
// player leaving releases a mover waiting for the host.
#pragma once

// -8 (arg: the player), -7 rejected by the host, -6 session lost, -5 this
// machine became the host, -4 a player left (arg: its index).
void handleSessionEvent(int event, int arg);
