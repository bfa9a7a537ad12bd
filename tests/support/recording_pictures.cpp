#include "tests/support/recording_pictures.h"

namespace testenv {

bool RecordingPictures::load(int id, const char* name, int folderKind) {
    std::string n = name ? name : "";
    loads.push_back({id, n, folderKind});
    if (missing.count(n)) return false;
    if (id >= 0 && id < 256) loaded_[id] = n;
    return true;
}

void RecordingPictures::copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) {
    std::string picture = from >= 0 && from < 256 ? loaded_[from] : "";
    copies.push_back({picture, from, sx, sy, w, h, to, dx, dy});
}

void RecordingPictures::copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) {
    copy(from, sx, sy, w, h, to, dx, dy);
    copies.back().keyed = true;
}

std::vector<RecordingPictures::Copy> RecordingPictures::copiesTo(int id) const {
    std::vector<Copy> out;
    for (const Copy& c : copies)
        if (c.to == id) out.push_back(c);
    return out;
}

}  // namespace testenv
