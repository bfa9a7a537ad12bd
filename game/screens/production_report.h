// The production report (popup 67, screen 267): the armies the current
// side's cities made, sent on or received at the start of this turn, five a
// page, with the report map showing every vectoring line of the side.
// Previous and next wrap round; the reports button opens the reports menu
// in its place.
//
// Contract: reads g.ProductionReport only (the start of the turn fills it).
#pragma once

inline constexpr int kProductionReportLayout = 67;
inline constexpr int kProductionReportNumber = 267;

bool openProductionReportScreen();
// Tests: the page shown and the number of pages.
int productionReportPage();
int productionReportPages();
