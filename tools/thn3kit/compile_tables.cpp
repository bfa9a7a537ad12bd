// The resource tables from their sources: one record a line, all of one kind.
#include "tools/thn3kit/compile.h"

namespace kit {

void compileTable(const RecordSchema& schema, const std::vector<Record>& records, std::vector<KitRecord>& out,
                  Diag& diag) {
    for (const Record& r : records) {
        if (r.kind != schema.kind) {
            diag.error(r.at, "this file holds " + std::string(schema.kind) + " records, not \"" + r.kind + "\"");
            continue;
        }
        KitRecord k;
        k.schema = &schema;
        k.at = r.at;
        if (compileRecord(schema, r, k.bytes, diag, &k.lines)) out.push_back(std::move(k));
    }
}

}  // namespace kit
