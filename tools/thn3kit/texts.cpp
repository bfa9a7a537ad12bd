// The text tables (TAVRTEXT.TEX, EDTEXT.TEX): compiled from one source per
// program, written in the engine's layout, read back through the engine's
// reader, printed as source.
#include "tools/thn3kit/texts.h"

#include <map>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "tools/thn3kit/compile.h"
#include "tools/thn3kit/cp1252.h"
#include "tools/thn3kit/printf_args.h"

namespace kit {

// A record with an error is reported and left out, and the loop goes on, so one run shows the
// errors of the whole source. What reaches out.texts is in rising order of number, which
// writeTextTable relies on.
void compileTexts(const std::string& file, const std::vector<Record>& records, TextKit& out, Diag& diag) {
    // One below the lowest valid number, so that text 0 passes the order check.
    int64_t last = -1;
    for (const Record& r : records) {
        if (r.kind != "text") {
            diag.error(r.at, "this file holds text records, not \"" + r.kind + "\"");
            continue;
        }
        if (!r.id || *r.id < 0 || *r.id > kMaxTextNumber) {
            diag.error(r.at, "a text needs a number from 0 to " + std::to_string(kMaxTextNumber));
            continue;
        }
        if (*r.id <= last) {
            diag.error(r.at, "text " + std::to_string(*r.id) +
                                 (*r.id == last ? " is defined twice" : " comes after text " + std::to_string(last) +
                                                                            "; keep the numbers in order"));
            continue;
        }
        // Moved on before the variants are read, so a text with bad fields still counts for the
        // order. After 5, both 3 and 4 are refused, because a refused number does not change last.
        last = *r.id;
        Text t;
        t.number = int32_t(*r.id);
        t.at = r.at;
        bool ok = true;
        // args="..." declares the conversions of the variants that follow it, up to the next args.
        std::string args;
        // True from an args field until the next variant takes it. A second args in between falls
        // through to the error branch below, since it would silently replace the first.
        bool argsUnused = false;
        for (const Field& f : r.fields) {
            Origin at{file, f.line};
            if (f.key == "args" && f.value.isText && !argsUnused) {
                args = f.value.text;
                argsUnused = true;
            } else if (f.key.empty() && f.value.isText) {
                // The table ends each string with a zero byte, so one inside a text would cut it
                // short when read back.
                if (f.value.text.find('\0') != std::string::npos) {
                    diag.error(at, "a text cannot hold a zero byte");
                    ok = false;
                }
                // The text's own args are those of its first variant, which printTexts puts on the
                // head line.
                if (t.variants.empty()) t.args = args;
                t.variants.push_back(f.value.text);
                // variantArgs and variantLines grow in step with variants, so one index serves the
                // three.
                t.variantArgs.push_back(args);
                t.variantLines.push_back(f.line);
                argsUnused = false;
            } else {
                diag.error(at, "a text takes args=\"...\" before its variants and its variants as quoted strings");
                ok = false;
            }
        }
        // Left out when there is no variant at all, as the next check reports that case.
        if (argsUnused && !t.variants.empty()) {
            diag.error(Origin{file, r.fields.back().line}, "args=\"...\" declares no variant after it");
            ok = false;
        }
        if (t.variants.empty()) {
            diag.error(r.at, "text " + std::to_string(t.number) + " has no variant");
            ok = false;
        }
        if (ok) out.texts.push_back(std::move(t));
    }
}

// With declared set, each variant must use the conversions its args name, in the same order.
// Without it, only the form of the conversions and the length are checked.
void validateTexts(const TextKit& kit, bool declared, Diag& diag) {
    for (const Text& t : kit.texts) {
        const std::string name = "text " + std::to_string(t.number);
        // A text without an entry for this variant falls back on the args of the whole text.
        auto argsOf = [&](size_t v) -> const std::string& { return v < t.variantArgs.size() ? t.variantArgs[v] : t.args; };
        std::vector<std::string> want;
        std::string why;
        for (size_t v = 0; v < t.variants.size(); ++v) {
            const std::string& s = t.variants[v];
            Origin at = t.at;
            // A missing or zero line number leaves the error at the text's head.
            if (v < t.variantLines.size() && t.variantLines[v]) at.line = t.variantLines[v];
            std::string label = name + (t.variants.size() > 1 ? " variant " + std::to_string(v + 1) : "");
            const std::string& args = argsOf(v);
            // The list in want is worked out again only when args change and is kept for the
            // variants between. Joining it must give back args exactly, so other words or spacing
            // in args are refused. The break leaves the text's remaining variants unchecked, as
            // they have nothing sound to be compared with.
            if (declared && (v == 0 || args != argsOf(v - 1))) {
                if (!printfSignatures(args, want, why) || joinSignatures(want) != args) {
                    diag.error(v == 0 ? t.at : at, name + ": args lists conversions such as \"%d %s\", not \"" + args + "\"");
                    break;
                }
            }
            if (s.size() > size_t(kMaxTextLength))
                diag.error(at, label + " has " + std::to_string(s.size()) + " characters; the engine shows at most " +
                                   std::to_string(kMaxTextLength));
            std::vector<std::string> sigs;
            if (!printfSignatures(s, sigs, why)) {
                diag.error(at, label + ": " + why);
                continue;
            }
            // A built table keeps no declarations: its variants need only be well formed.
            if (declared && sigs != want)
                diag.error(at, label + " uses \"" + joinSignatures(sigs) + "\" but declares args=\"" + args + "\"");
        }
    }
}

// Lays out one offset per number, the shared empty list, the variant lists and then the strings,
// with offsets counted from behind the leading size word. Texts 0 "Hi" and 2 "A" give offsets in
// bytes 0..11, the empty list at 12, lists at 16 and 24, and strings at 32 and 35.
std::vector<uint8_t> writeTextTable(const TextKit& kit) {
    // Takes the last text for the highest number, so the texts must be in rising order.
    int32_t count = kit.texts.empty() ? 0 : kit.texts.back().number + 1;
    std::vector<uint8_t> data(size_t(count) * 4, 0);
    tavr::ByteWriter w(data);
    // Numbers without a text share one empty variant list.
    uint32_t empty = uint32_t(data.size());
    w.u16(0);
    w.u16(0);
    std::map<int32_t, uint32_t> lists;
    // The strings' start is needed before the lists are written, so their size is summed first: 4
    // bytes for a list's head and 4 for each variant.
    uint32_t strings = uint32_t(data.size());
    for (const Text& t : kit.texts) strings += 4 + 4 * uint32_t(t.variants.size());
    std::vector<uint8_t> text;
    for (const Text& t : kit.texts) {
        lists[t.number] = uint32_t(data.size());
        w.u16(uint16_t(t.variants.size()));
        w.u16(0);
        for (const std::string& s : t.variants) {
            w.u32(strings + uint32_t(text.size()));
            text.insert(text.end(), s.begin(), s.end());
            text.push_back(0);
        }
    }
    data.insert(data.end(), text.begin(), text.end());
    // The offsets are filled in last, over the zeros reserved at the start, once the place of each
    // list is known.
    for (int32_t n = 0; n < count; ++n) {
        auto it = lists.find(n);
        tavr::putU32(data.data() + 4 * n, it == lists.end() ? empty : it->second);
    }
    std::vector<uint8_t> file;
    tavr::ByteWriter f(file);
    f.u32(uint32_t(data.size()));
    f.bytes(data.data(), data.size());
    return file;
}

// Numbers without a variant are skipped, so the gaps that writeTextTable fills do not come back as
// texts.
bool readTextTable(const char* name, TextKit& out, Diag& diag) {
    xcTextTable table(name);
    if (!table.xLoad()) {
        diag.error(Origin{name}, "the text table cannot be loaded");
        return false;
    }
    for (int32_t n = 0; n < table.xTextCount(); ++n) {
        int32_t variants = table.xVariantCount(n);
        if (variants == 0) continue;
        Text t;
        t.number = n;
        t.at = Origin{std::string(name) + ": text " + std::to_string(n)};
        for (int32_t v = 0; v < variants; ++v) {
            t.variants.emplace_back(table.xRawText(n, v));
            std::vector<std::string> sigs;
            std::string why;
            // The file holds no args, so they are derived from the string itself. A malformed
            // string gets none, and validateTexts can report it later.
            t.variantArgs.push_back(printfSignatures(t.variants.back(), sigs, why) ? joinSignatures(sigs) : "");
        }
        t.args = t.variantArgs[0];
        out.texts.push_back(std::move(t));
    }
    return true;
}

// A single variant stays on the head line; several go on lines of their own.
std::string printTexts(const TextKit& kit) {
    std::string out;
    for (const Text& t : kit.texts) {
        out += "text " + std::to_string(t.number);
        if (!t.args.empty()) out += " args=" + quoteCp1252(t.args);
        if (t.variants.size() == 1) {
            out += " " + quoteCp1252(t.variants[0]) + "\n";
            continue;
        }
        out += "\n";
        for (size_t v = 0; v < t.variants.size(); ++v) {
            out += "    ";
            // Args hold until the next args, so they are printed only where they change, also when
            // they change to none.
            if (v > 0 && v < t.variantArgs.size() && t.variantArgs[v] != t.variantArgs[v - 1])
                out += "args=" + quoteCp1252(t.variantArgs[v]) + " ";
            out += quoteCp1252(t.variants[v]) + "\n";
        }
    }
    return out;
}

}  // namespace kit
