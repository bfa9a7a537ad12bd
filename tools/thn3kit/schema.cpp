/*
 * Turns one parsed source record into the fixed-size binary record that a schema lays out, and
 * prints such a record back as source text. Both directions walk the schema's field list, whose
 * first entry is the record's number and stands right after the kind instead of as key=value.
 * Compiling lays down defaults first and then overwrites them with the given fields, while
 * printing leaves out whatever still equals its default. Wrong input is reported with its source
 * line and skipped, so one run shows every bad field of a record.
 */
#include "tools/thn3kit/schema.h"

#include <cstring>
#include <set>

#include "engine/core/le.h"
#include "tools/thn3kit/cp1252.h"

namespace kit {

const FieldSpec* RecordSchema::find(const char* key) const {
    for (const auto& f : fields)
        if (std::strcmp(f.key, key) == 0) return &f;
    return nullptr;
}

int32_t getNumber(const uint8_t* record, const FieldSpec& f) { return tavr::getI32(record + f.offset); }

std::string getText(const uint8_t* record, const FieldSpec& f) {
    return tavr::fieldText(reinterpret_cast<const char*>(record + f.offset), f.size);
}

// False means at least one error was reported; out then still has its full size, with the bad
// fields left at their defaults, so check the result before using it. When lines is given it runs
// parallel to schema.fields, and 0 marks a field the source did not mention.
bool compileRecord(const RecordSchema& schema, const Record& src, std::vector<uint8_t>& out, Diag& diag,
                   std::vector<int>* lines) {
    out.assign(schema.size, 0);
    if (lines) {
        lines->assign(schema.fields.size(), 0);
        lines->front() = src.at.line;
    }
    for (const auto& f : schema.fields)
        if (!f.text) tavr::putU32(out.data() + f.offset, uint32_t(f.def));
    bool ok = true;
    const FieldSpec& idField = schema.fields.front();
    if (!src.id || *src.id < schema.minId || *src.id > kMaxI) {
        diag.error(src.at, std::string(schema.kind) + " needs a number of " + std::to_string(schema.minId) +
                               " or more after its kind");
        ok = false;
    } else {
        tavr::putU32(out.data() + idField.offset, uint32_t(*src.id));
    }
    std::set<std::string> seen;
    for (const auto& field : src.fields) {
        Origin at{src.at.file, field.line};
        if (field.key.empty()) {
            diag.error(at, std::string("a ") + schema.kind + " takes key=value fields only");
            ok = false;
            continue;
        }
        const FieldSpec* def = schema.find(field.key.c_str());
        // The number's own key is refused here, since it would overwrite the value already stored
        // from the record's head.
        if (!def || def == &idField) {
            diag.error(at, std::string(schema.kind) + " has no field \"" + field.key + "\"");
            ok = false;
            continue;
        }
        // The key counts as seen before its value is checked, so a repeat is an error even after a
        // bad first value.
        if (!seen.insert(field.key).second) {
            diag.error(at, "field \"" + field.key + "\" is given twice");
            ok = false;
            continue;
        }
        if (lines) (*lines)[size_t(def - schema.fields.data())] = field.line;
        if (def->text) {
            if (!field.value.isText) {
                diag.error(at, "field \"" + field.key + "\" is a quoted text");
                // One byte stays free for the closing zero: a field of size 16 takes at most 15
                // bytes.
                ok = false;
            } else if (field.value.text.size() >= def->size) {
                diag.error(at, "field \"" + field.key + "\" holds at most " + std::to_string(def->size - 1) +
                                   " characters, not " + std::to_string(field.value.text.size()));
                ok = false;
            } else if (field.value.text.find('\0') != std::string::npos) {
                diag.error(at, "field \"" + field.key + "\" cannot hold a zero byte");
                ok = false;
            } else {
                tavr::copyField(reinterpret_cast<char*>(out.data() + def->offset), def->size,
                                field.value.text.c_str());
            }
            continue;
        }
        if (field.value.isText) {
            diag.error(at, "field \"" + field.key + "\" is a number");
            ok = false;
            continue;
        }
        int64_t v = field.value.number;
        // Compared in 64 bits, before the narrowing below could wrap a huge number into range.
        if (v < def->min || v > def->max) {
            diag.error(at, "field \"" + field.key + "\" must lie in " + std::to_string(def->min) + ".." +
                               std::to_string(def->max) + ", not " + std::to_string(v));
            ok = false;
            continue;
        }
        tavr::putU32(out.data() + def->offset, uint32_t(int32_t(v)));
    }
    return ok;
}

// Fields come out group by group, each later group on its own indented line. With a=5 in group 0,
// b=7 in group 2 and nothing set in group 1, record 3 prints its kind, "3 a=5", then "b=7" on the
// next line, with no blank line between.
std::string printRecord(const RecordSchema& schema, const uint8_t* record) {
    int lastGroup = 0;
    for (const auto& f : schema.fields) lastGroup = f.group > lastGroup ? f.group : lastGroup;
    std::string out = std::string(schema.kind) + " " + std::to_string(getNumber(record, schema.fields.front()));
    for (int g = 0; g <= lastGroup; ++g) {
        std::string line;
        for (size_t i = 1; i < schema.fields.size(); ++i) {
            const FieldSpec& f = schema.fields[i];
            if (f.group != g) continue;
            std::string value;
            if (f.text) {
                std::string t = getText(record, f);
                if (t.empty()) continue;
                value = quoteCp1252(t);
            } else {
                int32_t v = getNumber(record, f);
                if (v == f.def) continue;
                value = std::to_string(v);
            }
            line += " ";
            line += f.key;
            line += "=" + value;
        }
        if (line.empty()) continue;
        out += g == 0 ? line : "\n   " + line;
    }
    return out + "\n";
}

}  // namespace kit
