/*
 * Looks up a record's fields by name through its schema, falling back to 0, an empty string or the
 * record's own place, and holds the table of programs.
 */
#include "tools/thn3kit/kit_model.h"

namespace kit {

int32_t KitRecord::number(const char* key) const {
    const FieldSpec* f = schema->find(key);
    return f && !f->text ? getNumber(bytes.data(), *f) : 0;
}

std::string KitRecord::text(const char* key) const {
    const FieldSpec* f = schema->find(key);
    return f && f->text ? getText(bytes.data(), *f) : std::string();
}

Origin KitRecord::fieldAt(const char* key) const {
    const FieldSpec* f = schema->find(key);
    if (!f || lines.empty()) return at;
    // lines runs parallel to schema->fields, so the field's offset in that vector picks its source
    // line.
    int line = lines[size_t(f - schema->fields.data())];
    return line ? Origin{at.file, line} : at;
}

const std::vector<ProgramSpec>& programs() {
    static const std::vector<ProgramSpec> all = {
        {"thn3", "DATA\\THN3.RES", "TAVRTEXT.TEX"},
        {"thn3ed", "DATA\\THN3ED.RES", "EDTEXT.TEX"},
    };
    return all;
}

}  // namespace kit
