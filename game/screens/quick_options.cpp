/*
 * Ties three controls to Preferences flags and hands the table to the shared checks popup.
 */
#include "game/screens/quick_options.h"

#include "game/screens/preference_checks.h"

namespace {

constexpr PreferenceCheck kQuickChecks[] = {
    {3, &Preferences::showOwnCities},
    {4, &Preferences::showOtherCities},
    {5, &Preferences::showRuins},
};

}  // namespace

int openQuickOptionsScreen(int x, int y) {
    // The 3 is the number of rows in kQuickChecks and must follow it.
    return openPreferenceChecksPopup(kQuickOptionsLayout, kQuickChecks, 3, x, y);
}
