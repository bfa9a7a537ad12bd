#include "game/map/map_view.h"

void MapView::invalidate() {}
void MapView::centreOn(int, int) {}
void StrategicMapView::redrawMode(int) {}
void StrategicMapView::revealArea(int, int, int) {}
void StrategicMapView::loadPicture(bool) {}
