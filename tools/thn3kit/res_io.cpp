/*
 * Turns a ResKit into the bytes of a resource file and such a file back into a ResKit. Writing
 * puts each kind of record into a chunk body and lays the chunks one after another behind the
 * magic. Reading goes through the engine's reader, checks the chunk list first, then fetches
 * tables, layouts and control lists. Every record read carries its schema and an Origin, so a
 * fault names its file and record.
 */
#include "tools/thn3kit/res_io.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/control_records.h"
#include "engine/core/font_record.h"
#include "engine/core/le.h"
#include "engine/core/res_file.h"

namespace kit {
namespace {

// Five 32-bit values and then the body. The length is taken from the body itself, but count and
// recordSize are the caller's word and must agree with it.
void writeChunk(tavr::ByteWriter& w, int32_t type, int32_t subId, int32_t count, int32_t recordSize,
                const std::vector<uint8_t>& body) {
    w.i32(type);
    w.i32(subId);
    w.i32(count);
    w.i32(recordSize);
    w.i32(int32_t(body.size()));
    w.bytes(body.data(), body.size());
}

// A record's place in the list fixes its index: the first becomes record 1. Three fonts give a
// count of 4 and four times schema.size bytes. Each record must be exactly schema.size long, or
// those after it shift.
void writeTable(tavr::ByteWriter& w, int32_t type, const RecordSchema& schema, const std::vector<KitRecord>& records) {
    std::vector<uint8_t> body(schema.size, 0);  // record 0, not used
    for (const auto& r : records) body.insert(body.end(), r.bytes.begin(), r.bytes.end());
    writeChunk(w, type, 0, int32_t(records.size() + 1), int32_t(schema.size), body);
}

// The chunk reaches to the highest id: layouts 2 and 5 give six records, with 0, 1, 3 and 4 left
// zero. Ids must not be negative, and of two layouts with one id the later overwrites the earlier.
void writeLayouts(tavr::ByteWriter& w, int32_t type, const RecordSchema& schema,
                  const std::vector<KitRecord>& layouts) {
    int32_t count = 1;
    for (const auto& l : layouts) count = std::max(count, l.id() + 1);
    std::vector<uint8_t> body(size_t(count) * schema.size, 0);
    for (const auto& l : layouts)
        std::copy(l.bytes.begin(), l.bytes.end(), body.begin() + ptrdiff_t(size_t(l.id()) * schema.size));
    writeChunk(w, type, 0, count, int32_t(schema.size), body);
}

// Reports the first open text field of a record and stops there; the callers then leave the record
// out.
bool terminated(const KitRecord& r, Diag& diag) {
    for (const auto& f : r.schema->fields)
        if (f.text && !tavr::fieldTerminated(reinterpret_cast<const char*>(r.bytes.data() + f.offset), f.size)) {
            diag.error(r.at, std::string("field ") + f.key + " has no terminating zero");
            return false;
        }
    return true;
}

std::string place(const char* name, const char* what, int32_t index) {
    return std::string(name) + ": " + what + " record " + std::to_string(index);
}

void readTable(xcResFile& res, const char* name, int32_t type, const RecordSchema& schema, const char* what,
               std::vector<KitRecord>& out, Diag& diag) {
    xResChunkHeader h;
    if (!res.xFindChunk(type, 0, &h)) {
        diag.error(Origin{name}, std::string("chunk ") + std::to_string(type) + " (" + what +
                                     ") is missing; the engine does not open without it");
        return;
    }
    if (h.recordSize != int32_t(schema.size)) {
        diag.error(Origin{name}, std::string(what) + " records are " + std::to_string(h.recordSize) +
                                     " bytes; the engine reads " + std::to_string(schema.size));
        return;
    }
    // The count includes record 0, so this end is exclusive: a count of 4 reads records 1 to 3.
    int32_t last = h.count;
    if (type == xRES_FONTS && last > kFontTableMaxRecords) {
        diag.error(Origin{name}, "the font table holds " + std::to_string(h.count) + " records; the engine reads " +
                                     std::to_string(kFontTableMaxRecords));
        // The records within the limit are still read, so their own faults show in the same run.
        last = kFontTableMaxRecords;
    }
    for (int32_t i = 1; i < last; ++i) {
        KitRecord r;
        r.schema = &schema;
        r.at = Origin{place(name, what, i)};
        r.bytes.resize(schema.size);
        if (!res.xReadRecord(type, 0, i, r.bytes.data(), schema.size)) {
            diag.error(r.at, "cannot be read");
            continue;
        }
        if (terminated(r, diag)) out.push_back(std::move(r));
    }
}

void readLayouts(xcResFile& res, const char* name, int32_t type, const RecordSchema& schema, const char* what,
                 std::vector<KitRecord>& out, Diag& diag) {
    xResChunkHeader h;
    if (!res.xFindChunk(type, 0, &h)) return;  // a kit without screens of this kind
    if (h.recordSize != int32_t(schema.size)) {
        diag.error(Origin{name}, std::string(what) + " records are " + std::to_string(h.recordSize) +
                                     " bytes; the engine reads " + std::to_string(schema.size));
        return;
    }
    for (int32_t i = 0; i < h.count; ++i) {
        KitRecord r;
        r.schema = &schema;
        r.at = Origin{place(name, what, i)};
        r.bytes.resize(schema.size);
        if (!res.xReadRecord(type, 0, i, r.bytes.data(), schema.size)) {
            diag.error(r.at, "cannot be read");
            continue;
        }
        // A zero record is a gap between layout numbers, as writeLayouts leaves them, and no
        // fault.
        if (std::all_of(r.bytes.begin(), r.bytes.end(), [](uint8_t b) { return b == 0; })) continue;
        if (r.id() != i) {
            diag.error(r.at, "holds layout " + std::to_string(r.id()) + "; a layout's record index is its number");
            continue;
        }
        out.push_back(std::move(r));
    }
}

}  // namespace

std::vector<uint8_t> writeResource(const ResKit& kit) {
    std::vector<uint8_t> out(kResMagic, kResMagic + 8);
    tavr::ByteWriter w(out);
    writeTable(w, xRES_FONTS, fontSchema(), kit.fonts);
    writeTable(w, xRES_BITMAPS, bitmapSchema(), kit.bitmaps);
    writeTable(w, xRES_MEDIA, mediaSchema(), kit.media);
    writeTable(w, xRES_FRAMES, frameSchema(), kit.frames);
    writeLayouts(w, xRES_PAGES, pageSchema(), kit.pages);
    writeLayouts(w, xRES_POPUPS, popupSchema(), kit.popups);
    // Pointers are sorted, so the caller's kit keeps its order and no list is copied.
    std::vector<const ControlList*> lists;
    for (const auto& l : kit.lists) lists.push_back(&l);
    std::sort(lists.begin(), lists.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (const auto* l : lists) {
        std::vector<uint8_t> body;
        tavr::ByteWriter b(body);
        for (const auto& c : l->controls) {
            // Controls differ in size by type, so each is led by its type code, and the chunk's
            // record size is given as 0.
            b.i32(c.schema->typeCode);
            b.bytes(c.bytes.data(), c.bytes.size());
        }
        writeChunk(w, xRES_CONTROLS, l->id, int32_t(l->controls.size()), 0, body);
    }
    return out;
}

// False means that the file did not open as a resource. Faults found in chunks and records go to
// diag while the result stays true, so a caller has to look at both. Records are added to out,
// which is not emptied here.
bool readResource(const char* name, ResKit& out, Diag& diag) {
    xcResFile res;
    res.xSetName(name);
    uint16_t status = res.xOpen();
    if (status == xk_ERROR_RESOPEN) {
        diag.error(Origin{name}, "the resource file cannot be opened");
        return false;
    }
    if (status != 0) {
        diag.error(Origin{name}, "not a resource file: short, wrong magic, or a chunk runs past its end");
        return false;
    }
    // A chunk is known by its type and sub-id together, so control lists with different numbers
    // are no repeats.
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int i = 0; i < res.xChunkCount(); ++i) {
        const xResChunkHeader* h = res.xChunkAt(i);
        if (!seen.insert({h->type, h->subId}).second)
            diag.error(Origin{name}, "chunk " + std::to_string(h->type) + "/" + std::to_string(h->subId) +
                                         " appears twice; the engine reads only the first");
        if (h->type < xRES_FONTS || h->type > xRES_CONTROLS || (h->type != xRES_CONTROLS && h->subId != 0))
            diag.warn(Origin{name}, "chunk " + std::to_string(h->type) + "/" + std::to_string(h->subId) +
                                        " is read by nothing");
    }
    readTable(res, name, xRES_FONTS, fontSchema(), "font", out.fonts, diag);
    readTable(res, name, xRES_BITMAPS, bitmapSchema(), "bitmap", out.bitmaps, diag);
    readTable(res, name, xRES_MEDIA, mediaSchema(), "media", out.media, diag);
    readTable(res, name, xRES_FRAMES, frameSchema(), "frame", out.frames, diag);
    readLayouts(res, name, xRES_PAGES, pageSchema(), "page", out.pages, diag);
    readLayouts(res, name, xRES_POPUPS, popupSchema(), "popup", out.popups, diag);

    // A set asks for each list number once, even if its chunk appears twice, and gives the lists
    // in rising order.
    std::set<int32_t> listIds;
    for (int i = 0; i < res.xChunkCount(); ++i) {
        const xResChunkHeader* h = res.xChunkAt(i);
        if (h->type == xRES_CONTROLS && h->subId > 0) listIds.insert(h->subId);
        if (h->type == xRES_CONTROLS && h->subId <= 0)
            diag.error(Origin{name}, "control list " + std::to_string(h->subId) + ": screen numbers start at 1");
    }
    for (int32_t id : listIds) {
        xCtrlList list;
        std::string where = std::string(name) + ": control list " + std::to_string(id);
        if (!res.xGetCtrlList(id, &list)) {
            diag.error(Origin{where}, "a record has an unknown type code or runs past the chunk");
            continue;
        }
        ControlList cl{id, {}, Origin{where}};
        tavr::ByteReader r(list.body);
        for (int32_t k = 0; k < list.count; ++k) {
            int32_t code = r.i32();
            KitRecord c;
            c.schema = controlSchema(code);
            c.at = Origin{where + " record " + std::to_string(k)};
            // The bytes are taken even if the record is dropped below, since the next type code
            // follows directly after them.
            c.bytes.resize(size_t(xCtrlRecordSize(code)));
            r.bytes(c.bytes.data(), c.bytes.size());
            if (c.schema && terminated(c, diag)) cl.controls.push_back(std::move(c));
        }
        out.lists.push_back(std::move(cl));
    }
    return true;
}

}  // namespace kit
