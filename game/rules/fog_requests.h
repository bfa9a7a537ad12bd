// What the explored map asks of the host.
#pragma once

// Asks the host to let the side explore the whole map.
void revealWholeMap(int side);
