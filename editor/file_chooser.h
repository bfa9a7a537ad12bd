// The file chooser (popup 9): every file of one folder matching a pattern,
// each shown by the first line of its description text (its base name when
// it has none), sorted with a "-" line for no file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

inline constexpr int32_t kFileChooserPopup = 9;

struct FileChoice {
    std::string shown;
    std::string base;  // empty for "-"
};

// The lines: "-" and every file of `folder` + `pattern` (one folder), by
// shown text without regard to case (an entry moves up only past a
// strictly greater one), "-" sorted with the rest.
std::vector<FileChoice> listFileChoices(const char* pattern, const char* folder, int descriptionKind);

// The chosen base name ("" for "-"), or null when nothing was chosen.
using FileChoiceFn = void (*)(const char* base);
// Opens popup 9 with a title; the line of `currentName` is selected. 0, or
// the screen stack's status.
uint16_t openFileChooserScreen(const char* title, FileChoiceFn callback, const char* pattern, const char* folder,
                               const char* currentName, int descriptionKind);

}  // namespace editor
