/*
 * Finds, reads and builds the 50-byte shield records. A name from findShieldFiles goes to
 * readShieldFile, and the record it fills gives shieldPictureName the picture to draw.
 * makeShieldFile and shieldFileBytes go the other way, from a layer and name to bytes that the
 * caller saves.
 */
#include "game/state/shield_file.h"

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/state/record_io.h"

std::vector<std::string> findShieldFiles() {
    std::vector<std::string> files;
    for (const char* f = xFindFirst("SHIELD\\*.SHI"); f; f = xFindNext()) files.push_back(f);
    xFindClose();
    return files;
}

ShieldFileRead readShieldFile(const std::string& file, ShieldFile& out) {
    out = ShieldFile{};
    xcFile f;
    if (!f.xOpen(("SHIELD\\" + file).c_str(), xFILE_READ, 0)) return ShieldFileRead::Missing;
    uint8_t bytes[sizeof(ShieldFile)];
    if (f.xRead(bytes, sizeof bytes) != sizeof bytes || !tavr::loadRecord(out, bytes, sizeof bytes)) {
        out = ShieldFile{};
        return ShieldFileRead::Short;
    }
    // Ended before the layer is checked, so a BadLayer record also has a terminated name.
    out.picture[sizeof out.picture - 1] = '\0';
    return out.layer < kShieldLayers ? ShieldFileRead::Read : ShieldFileRead::BadLayer;
}

std::string shieldEntryName(const std::string& file) {
    // Without a dot, find gives npos and the whole name is kept; "LONGSHIELD.SHI" ends up as
    // "LONGSHIE".
    std::string name = file.substr(0, file.find('.'));
    if (name.size() > 8) name.resize(8);
    return name;
}

std::string shieldPictureName(const ShieldFile& f) {
    if (f.layer >= kShieldLayers) return "";
    return std::string(1, "boc"[f.layer]) + rec::nameOf(f.picture);
}

ShieldFile makeShieldFile(int layer, const char* picture) {
    ShieldFile f{};
    f.layer = uint8_t(layer);
    rec::setName(f.picture, picture ? picture : "");
    return f;
}

std::vector<uint8_t> shieldFileBytes(const ShieldFile& f) {
    rec::RecordWriter w;
    w.record(f);
    return w.bytes();
}
