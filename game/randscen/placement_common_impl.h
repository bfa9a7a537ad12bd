// The name helpers of placement_common.h.
#pragma once
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace randscen {

template <class Record>
bool nameBorne(const Record* table, int count, const char* name) {
    // The record being named must lie outside the first count records, or it matches itself. The
    // field's size bounds the comparison.
    for (int i = 0; i < count; ++i)
        if (strncasecmp(table[i].name, name, sizeof table[i].name) == 0) return true;
    return false;
}

inline std::string wholeWordsWithin(const std::string& name, size_t room) {
    if (name.size() <= room) return name;
    // With room 10, "Old Stone Keep" steps back from index 10 to the space at 9 and yields "Old
    // Stone".
    size_t end = room;
    while (end > 0 && name[end] != ' ') --end;
    if (end == 0) end = room;
    std::string cut = name.substr(0, end);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut;
}

template <class Record, size_t N>
void makeNameUnique(const Record* table, int count, char (&name)[N], size_t room) {
    if (room >= N) room = N - 1;
    if (!nameBorne(table, count, name)) return;
    const std::string base = rec::nameOf(name);
    // Each try starts from the untouched base, so numbers don't pile up: "Keep" becomes "Keep 2",
    // then "Keep 3". After 999 the last number tried stays.
    for (int n = 2; n < 1000; ++n) {
        const std::string suffix = " " + std::to_string(n);
        const std::string cut = wholeWordsWithin(base, room > suffix.size() ? room - suffix.size() : 0);
        rec::setName(name, (cut + suffix).c_str());
        if (!nameBorne(table, count, name)) return;
    }
}

}  // namespace randscen
