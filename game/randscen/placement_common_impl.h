// The name helpers of placement_common.h.
#pragma once
#include <strings.h>

#include <cstdio>
#include <cstring>

namespace randscen {

template <class Record>
bool nameBorne(const Record* table, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (strncasecmp(table[i].name, name, sizeof table[i].name) == 0) return true;
    return false;
}

template <class Record, size_t N>
void makeNameUnique(const Record* table, int count, char (&name)[N], size_t room) {
    if (room >= N) room = N - 1;
    if (!nameBorne(table, count, name)) return;
    const std::string base = rec::nameOf(name);
    for (int n = 2; n < 1000; ++n) {
        const std::string suffix = " " + std::to_string(n);
        std::string cut = base.substr(0, room > suffix.size() ? room - suffix.size() : 0);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        rec::setName(name, (cut + suffix).c_str());
        if (!nameBorne(table, count, name)) return;
    }
}

}  // namespace randscen
