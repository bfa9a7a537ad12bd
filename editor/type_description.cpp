/*
 * Reads the first line of the named .TXT file, up to 127 bytes, and gives an empty string for an
 * unusable name or a file that does not open.
 */
#include <algorithm>

#include "editor/choosers.h"
#include "engine/core/file.h"
#include "game/state/data_dir.h"

namespace editor {

std::string readTypeDescription(const char* name, int folderKind) {
    if (!name || !*name || !isPlainName(name)) return "";
    xcFile file;
    if (!file.xOpen((std::string(name) + ".TXT").c_str(), xFILE_READ, folderKind)) return "";
    char buffer[128] = {};
    const uint32_t n = file.xRead(buffer, sizeof buffer - 1);
    file.xClose();
    std::string line(buffer, std::min<size_t>(n, sizeof buffer - 1));
    const size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.resize(end);
    line.resize(std::min(line.size(), size_t(127)));
    // Going through c_str cuts the line at its first zero byte.
    return line.c_str();
}

}  // namespace editor
