// Field tables of the fixed-size records: for each record kind, its fields'
// source names, places in the packed record, defaults, ranges, the table a
// field refers to, and the source line it is written on. One table serves
// compiling a record from its source, printing it back, and checking it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/gfx/palette.h"
#include "tools/thn3kit/source.h"

namespace kit {

enum class Ref { None, Bitmap, Frame, Font, Slider, List };

struct FieldSpec {
    const char* key;
    uint32_t offset;
    uint32_t size;      // 4 for a number, else the text field's bytes
    bool text;
    int32_t def;        // numbers only
    int32_t min, max;
    Ref ref;            // 0 always means "none"
    int group;          // 0 the record's first line, then one line per group
};

struct RecordSchema {
    const char* kind;
    int32_t typeCode;   // control type code; 0 for table records
    uint32_t size;
    std::vector<FieldSpec> fields;  // "id" first
    int32_t minId = 1;              // controls may have id 0 (nothing addresses them)
    const FieldSpec* find(const char* key) const;
};

constexpr int32_t kMinI = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxI = std::numeric_limits<int32_t>::max();

inline FieldSpec numberField(const char* key, size_t offset, int group, int32_t def = 0, int32_t min = kMinI,
                             int32_t max = kMaxI, Ref ref = Ref::None) {
    return FieldSpec{key, uint32_t(offset), 4, false, def, min, max, ref, group};
}
inline FieldSpec flagField(const char* key, size_t offset, int group, int32_t def = 0) {
    return numberField(key, offset, group, def, 0, 1);
}
// Colours start as palette entry 10, the black of our palette.
inline FieldSpec colourField(const char* key, size_t offset, int group, int32_t def = kFirstProgramColour) {
    return numberField(key, offset, group, def, 0, 255);
}
inline FieldSpec refField(const char* key, size_t offset, int group, Ref ref) {
    return numberField(key, offset, group, 0, 0, kMaxI, ref);
}
inline FieldSpec textField(const char* key, size_t offset, size_t size, int group) {
    return FieldSpec{key, uint32_t(offset), uint32_t(size), true, 0, 0, 0, Ref::None, group};
}
#define KIT_OFF(Type, member) offsetof(Type, member)
#define KIT_TEXT(key, Type, member, group) textField(key, offsetof(Type, member), sizeof(Type::member), group)

int32_t getNumber(const uint8_t* record, const FieldSpec& f);
std::string getText(const uint8_t* record, const FieldSpec& f);

// Fills `out` (schema size) from the record's id and key=value fields:
// defaults for the rest. Unknown or repeated keys, bare values, values out
// of range and texts too long for their field are errors. `lines`, when
// given, gets each schema field's source line (0 when left at its default).
bool compileRecord(const RecordSchema& schema, const Record& src, std::vector<uint8_t>& out, Diag& diag,
                   std::vector<int>* lines = nullptr);
// The record as source text, fields at their defaults left out.
std::string printRecord(const RecordSchema& schema, const uint8_t* record);

// The schemas, one table per file.
const RecordSchema& fontSchema();
const RecordSchema& bitmapSchema();
const RecordSchema& mediaSchema();
const RecordSchema& frameSchema();
const RecordSchema& pageSchema();
const RecordSchema& popupSchema();
const std::vector<RecordSchema>& controlSchemas();
const RecordSchema* controlSchema(int32_t typeCode);
const RecordSchema* controlSchema(const std::string& kind);

}  // namespace kit
