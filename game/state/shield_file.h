// A shield file SHIELD\<entry>.SHI: the layer it belongs to (0 field,
// 1 overlay, 2 charge) and the name of its picture without the layer's
// letter. Only its first 50 bytes, the record, are read. A side keeps the
// entry's name; the picture drawn is the layer's letter ('b', 'o', 'c')
// followed by the picture name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct ShieldFile {
    uint8_t layer;
    char picture[49];  // zero-terminated within the field
};
#pragma pack(pop)
static_assert(sizeof(ShieldFile) == 50);
static_assert(offsetof(ShieldFile, picture) == 1);

inline constexpr int kShieldLayers = 3;

enum class ShieldFileRead {
    Read,
    Missing,   // cannot be opened
    Short,     // shorter than the record
    BadLayer,  // a layer beyond 0-2; `out` holds the record read
};

// The shield files of SHIELD\ in the current folder, by file name
// (NAME.SHI), in the order the search gives them.
std::vector<std::string> findShieldFiles();
// Reads SHIELD\<file> of the current folder. The picture name ends within
// its field (a 49th character is not taken). Missing and Short leave `out`
// cleared.
ShieldFileRead readShieldFile(const std::string& file, ShieldFile& out);
// The entry's name of a file name: its base, at most 8 characters.
std::string shieldEntryName(const std::string& file);
// The name of the picture drawn for a file of a layer 0-2.
std::string shieldPictureName(const ShieldFile& f);

// The record of a layer and picture name (cut to the field, zero-filled).
ShieldFile makeShieldFile(int layer, const char* picture);
// The bytes of the file holding the record.
std::vector<uint8_t> shieldFileBytes(const ShieldFile& f);
