// The ruins and sites of the map: the site information (layout 65) and the
// ruin report (layout 64), each walking from place to place by clicks on
// the report map; the notice of a ruin just revealed (layout 53); and the
// offer to rebuild a razed site for gold (layout 56, screen 256).
#pragma once
#include <cstdint>

constexpr int32_t kSiteInfoLayout = 65;
constexpr int32_t kRuinReportLayout = 64;
constexpr int32_t kRuinNoticeLayout = 53;
constexpr int32_t kPlaceOfferLayout = 56;

// A map square; negative coordinates: the centre of the main map.
void openSiteInfoScreen(int x, int y);
void openRuinReportScreen(int x, int y);
// Only for a razed site.
void openPlaceOfferScreen(int site);
// The site or ruin the screen shows; -1 none or not open.
int siteInfoShown();
int ruinReportShown();
// The state line of a site: text 166's variant.
int siteStateVariant(int site);
