// The introduction text popup (10): up to four paragraphs of a text file
// the game shows when a scenario starts (INTRO.TXT) or when a ruin is
// searched. The file holds each paragraph as one line, paragraphs parted by
// the lines "~H~" and "~P~" ("~E~" parts them too, in any case).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace editor {

inline constexpr int32_t kIntroTextPopup = 10;
inline constexpr int kIntroParagraphs = 4;
inline constexpr size_t kIntroParagraphMax = 255;

using IntroParagraphs = std::array<std::string, kIntroParagraphs>;

// The paragraphs of a file's text: lines of one paragraph joined with one
// blank, each paragraph cut at 255 characters, empty lines and parting lines
// before any text skipped, a fifth paragraph ignored.
IntroParagraphs parseIntroText(const std::string& text);
// The file's text: each non-empty paragraph a line, "~H~" and "~P~" between
// two of them. Empty when every paragraph is empty.
std::string layIntroText(const IntroParagraphs& paragraphs);

// Reads the file (a missing one gives four empty paragraphs).
IntroParagraphs readIntroText(const std::string& winPath);
// Writes the paragraphs whole (through a temporary), or deletes the file
// when all four are empty. False when the file could not be written.
bool writeIntroText(const std::string& winPath, const IntroParagraphs& paragraphs);

// Opens popup 10 on the file; an empty or null name edits the current
// scenario's INTRO.TXT. OK writes (a failed write shows the not-written
// notice and keeps the popup open), Cancel closes. 0, or the screen
// stack's status.
uint16_t openIntroTextPopup(const char* fileName);
// Whether popup 10's paragraphs differ from those it opened with.
bool introTextPopupHoldsChanges();

}  // namespace editor
