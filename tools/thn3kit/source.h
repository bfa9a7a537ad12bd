// The kit's source syntax, shared by every table. A record starts at the
// beginning of a line with its kind and, for most kinds, a number:
//
//     text_button 20 x=270 y=400 width=100 height=24
//         caption="Quit" font=2
//
// Indented lines continue the record. Fields are key=value or bare values
// (numbers or quoted strings); '#' starts a comment outside quotes. Strings
// are UTF-8 in the source and cp1252 in the kit; \" \\ and \xHH escape.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/thn3kit/diag.h"

namespace kit {

struct Value {
    bool isText = false;
    int64_t number = 0;
    std::string text;  // cp1252
};

struct Field {
    std::string key;  // empty for a bare value
    Value value;
    int line = 0;
};

struct Record {
    std::string kind;
    std::optional<int64_t> id;
    std::vector<Field> fields;
    Origin at;
};

// Parses a whole source; syntax errors go to diag and skip their line.
std::vector<Record> parseSource(const std::string& file, const std::string& text, Diag& diag);

// The most a source may hold: the largest is under 100 KB.
constexpr uint64_t kMaxSourceBytes = uint64_t(16) << 20;
// Reads a source whole, a file of at most kMaxSourceBytes (a larger one, a
// folder, a FIFO or a device is refused before any of it is read); false
// when it cannot be read, with `why` (when given) saying so: "missing", or
// what is wrong with what lies there.
bool readTextFile(const std::string& path, std::string& out, std::string* why = nullptr);

}  // namespace kit
