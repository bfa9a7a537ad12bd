// The hire dialog (popup 16): the hero offered to a human side at the start
// of its turn, with its figure, its allies, the city and the price. The
// player may rename the hero and choose its figure by sex; Hire asks for the
// hero (RequestHireHero), Decline lets it go (not for a free hero). Either
// way the side's turn start goes on after the offer (stage 30).
#pragma once

inline constexpr int kHireHeroLayout = 16;
// Its Hire button (Enter), the one way past a free hero's offer.
inline constexpr int kHireHeroButton = 16;

// Opens the dialog for the offer this machine drew (`pendingHeroOffer`);
// false when it cannot open (the turn start then goes on at once).
bool openHireHeroDialog();
// The offer as the dialog holds it (tests).
struct HeroOffer;
const HeroOffer& shownHeroOffer();
