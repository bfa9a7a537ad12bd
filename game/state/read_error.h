// The failure convention of the scenario and type file readers: a reader
// returns 1 on success and 0 on failure, and before failing it formats text
// 490 (variant = code) with the file name into the one shared error text,
// which the loader then shows with its own stage text.
#pragma once
#include <cstddef>
#include <string>

enum ReadErrorCode : int {
    kReadFileMissing = 20,
    kReadFileShort = 21,
    kReadBadCount = 22,
    kReadShortRecord = 23,  // also a record that does not hold what it must
    kReadPictureMissing = 24,
    kReadFileTooLarge = 25,  // larger than its format can be: not read
    kReadFileRefused = 26,   // there, but no file that can be read (a folder, a FIFO, a device, a broken link)
};

constexpr int kReadErrorText = 490;

// The format of text 490 for a code (its variant): "%s" stands for the file
// name and "%d" for the code. A code the loaded text table has no text for
// gets a fixed text.
const char* readErrorFormat(int code);

// Fills a format the way text 490 is filled. The format may come from a
// data file, so it is never handed to printf: only %s, %d and %% are
// replaced and every other character is copied as it stands.
std::string fillReadErrorFormat(const char* format, int code, const char* fileName);

// Formats text 490 with the code and the file name into the shared error
// text (replacing what it held); returns 0, the readers' failure result.
int readError(int code, const char* fileName);

// The shared error text.
const char* loadErrorText();
void clearLoadErrorText();
// Appends to the shared error text (the loader's stage text), cut at its room.
void appendLoadErrorText(const char* text);

constexpr size_t kLoadErrorTextSize = 512;
