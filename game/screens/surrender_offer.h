// The surrender offer (popup 99, screen 99): the offer's text in the mark-up
// box 1, Accept (2) and Refuse (3). Accept sends the surrenders; Refuse
// hides both buttons and shows the refusal's words for 5 seconds (a key
// ends them early). Either way the box closes and the start of the side's
// turn goes on at stage 10.
#pragma once

inline constexpr int kSurrenderOfferLayout = 99;

// False when the box could not open.
bool openSurrenderOfferDialog();
