// The requests the world state sends to the host. Until the message core
// routes them, each applies its answer's handler at once, as a game on one
// machine would.
#pragma once

void sendRequestFocusCity(int side, int city);          // answered by FocusCity
void sendRequestExploreRect(int side, int x, int y, int w, int h);  // ExploreRect
void sendDeselectStack(int side);                        // DeselectStack
void sendRequestDisbandArmy(int army);                   // DisbandArmy
