// The advisor's verdict file ADVISOR\<picture name>.AVR: exactly 1,216
// bytes, 19 strings of 64 bytes, each ended by a zero within its field.
// Strings 0-3 open the verdict (an average of 0; 1-4; 5-9; 10 wins in
// ten), 4 joins, 5-7 are not read, 8-18 close it for an average of 0-10.
// The battle odds read it, the kit writes and checks it, all through this
// record.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kVerdictStrings = 19, kVerdictStringSize = 64;
inline constexpr int kVerdictOpenings = 4, kVerdictJoin = 4, kVerdictFirstClosing = 8;
inline constexpr int kVerdictFirstUnread = 5, kVerdictLastUnread = 7;

#pragma pack(push, 1)
struct VerdictFile {
    char text[kVerdictStrings][kVerdictStringSize];
};
#pragma pack(pop)
static_assert(sizeof(VerdictFile) == 1216);

// The opening string (0 to kVerdictOpenings - 1) for an average of 0-10
// wins in ten, held to that range.
int verdictOpening(int average);

// The file's name for a side's picture name: "<picture>.AVR".
std::string verdictFileName(const std::string& picture);

// String `index` (0-18) as a text: up to its zero, cut at 63 bytes when the
// field holds none; "" for an index outside 0-18.
std::string verdictString(const VerdictFile& file, int index);
// Sets string `index`, cut to 63 bytes, the rest of its field zeros.
void setVerdictString(VerdictFile& file, int index, const std::string& text);

// Reads the file whole: false (`out` untouched) when it is missing, not a
// plain file or not exactly 1,216 bytes.
bool readVerdictFile(const char* name, int32_t kind, VerdictFile& out);
// Writes the record as the whole file; false when it cannot be written.
bool writeVerdictFile(const char* name, int32_t kind, const VerdictFile& file);
// The first string the verdict reads (all but 5-7) that is empty or not
// ended within its field; -1 when all are sound.
int findBadVerdictString(const VerdictFile& file);
