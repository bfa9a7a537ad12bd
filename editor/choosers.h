// The choosers and look-ups the editor's pages share with its object
// popups.
#pragma once
#include <string>

namespace editor {

// The first line (at most 127 characters) of "<name>.TXT" in the folder
// kind; empty when the file does not open or the name is not plain.
std::string readTypeDescription(const char* name, int folderKind);

}  // namespace editor
