/*
 * Stands in for the picture service by keeping two notes for each bitmap number from 0 to 255:
 * what it holds now, and the name last loaded into it. Loads set both, unloads clear only the
 * first, and copies read the second to say which picture they drew from.
 */
#include "tests/support/recording_pictures.h"

namespace testenv {

bool RecordingPictures::load(int id, const char* name, int folderKind) {
    std::string n = name ? name : "";
    loads.push_back({id, n, folderKind});
    bool inRange = id >= 0 && id < 256;
    // Emptied before the missing check, so a failed load leaves the bitmap holding nothing.
    if (inRange) held_[id] = {};
    if (missing.count(n)) return false;
    if (inRange) loaded_[id] = n, held_[id] = {id, n, folderKind};
    return true;
}

void RecordingPictures::unload(int id) {
    unloaded.push_back(id);
    if (id >= 0 && id < 256) held_[id] = {};
}

bool RecordingPictures::holds(int id, const char* name, int folderKind) const {
    return id >= 0 && id < 256 && name && *name && held_[id] == Load{id, name, folderKind};
}

void RecordingPictures::copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) {
    std::string picture = from >= 0 && from < 256 ? loaded_[from] : "";
    copies.push_back({picture, from, sx, sy, w, h, to, dx, dy});
}

void RecordingPictures::copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) {
    copy(from, sx, sy, w, h, to, dx, dy);
    // copy has just appended this call's record, so back() is the one to mark.
    copies.back().keyed = true;
}

std::vector<RecordingPictures::Copy> RecordingPictures::copiesTo(int id) const {
    std::vector<Copy> out;
    for (const Copy& c : copies)
        if (c.to == id) out.push_back(c);
    return out;
}

}  // namespace testenv
