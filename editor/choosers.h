// What the editor's popups choose from: the first line of a type's
// description file, shown wherever a type is listed.
#pragma once

namespace editor {

// The first line (at most 127 characters) of "<name>.TXT" in the folder
// kind, in a buffer the next call overwrites; empty when it does not open.
const char* readTypeDescription(const char* name, int folderKind);

}  // namespace editor
