#include "editor/choosers.h"

#include <algorithm>
#include <string>

#include "game/state/record_io.h"

namespace editor {

const char* readTypeDescription(const char* name, int folderKind) {
    static char line[128];
    line[0] = 0;
    if (!name || !name[0]) return line;
    rec::RecordReader f;
    if (!f.openIfPresent((std::string(name) + ".TXT").c_str(), folderKind)) return line;
    const size_t n = std::min<size_t>(f.remaining(), sizeof line - 1);
    if (!f.bytes(line, n)) return line;
    line[n] = 0;
    for (size_t i = 0; i < n; ++i)
        if (line[i] == '\r' || line[i] == '\n' || line[i] == 0) {
            line[i] = 0;
            break;
        }
    return line;
}

}  // namespace editor
