// A picture service that draws nothing and records every call, for tests of
// the readers that fill bitmaps. Pictures listed as missing fail to load.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "game/state/pictures.h"

namespace testenv {

class RecordingPictures final : public PictureService {
public:
    struct Load {
        int id;
        std::string name;  // "" for a bitmap's own picture
        int folderKind;
        bool operator==(const Load&) const = default;
    };
    struct Copy {
        std::string picture;  // the picture last loaded into `from`
        int from, sx, sy, w, h, to, dx, dy;
        bool keyed = false;  // the source's key colour left out
        bool operator==(const Copy&) const = default;
    };

    RecordingPictures() { setPictureService(this); }
    ~RecordingPictures() override { setPictureService(nullptr); }

    bool load(int id, const char* name, int folderKind) override;
    void copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override;
    void copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override;
    void empty(int id) override { emptied.push_back(id); }
    void unload(int id) override;
    bool holds(int id, const char* name, int folderKind) const override;

    // The copies into one bitmap, in order.
    std::vector<Copy> copiesTo(int id) const;

    std::set<std::string> missing;
    std::vector<Load> loads;
    std::vector<Copy> copies;
    std::vector<int> emptied;
    std::vector<int> unloaded;

private:
    std::string loaded_[256];
    Load held_[256]{};  // what each bitmap holds now; name "" when nothing
};

}  // namespace testenv
