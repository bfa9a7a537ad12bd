/*
 * Turns source text into records in one pass. parseSource cuts the text into lines and makes a
 * fresh LineParser for each; the parser's methods share one cursor, and each takes up where the
 * one before it stopped. Errors are reported to the caller's Diag and parsing goes on with the
 * next line, so one run can report several. Strings are converted from UTF-8 to cp1252 as they are
 * read, so later steps see the kit's bytes. readTextFile stands apart: it fetches the text but
 * parses nothing.
 */
#include "tools/thn3kit/source.h"

#include <cctype>
#include <sstream>

#include "engine/platform/files.h"
#include "tools/thn3kit/cp1252.h"

namespace kit {
namespace {

// The cast matters: the ctype functions are undefined for negative char values, which UTF-8 bytes
// can be. Capitals are refused, so a key or kind cannot start with one.
bool isIdentStart(char c) { return std::islower(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) {
    return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

class LineParser {
public:
    LineParser(const std::string& line, const Origin& at, Diag& diag) : s_(line), at_(at), diag_(diag) {}

    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool atEnd() {
        skipSpace();
        return i_ >= s_.size() || s_[i_] == '#';
    }
    bool fail(const std::string& message) {
        diag_.error(at_, message);
        return false;
    }

    bool identifier(std::string& out) {
        size_t start = i_;
        if (i_ >= s_.size() || !isIdentStart(s_[i_])) return false;
        while (i_ < s_.size() && isIdentChar(s_[i_])) ++i_;
        out = s_.substr(start, i_ - start);
        return true;
    }

    bool startsNumber() const {
        size_t j = i_;
        if (j < s_.size() && s_[j] == '-') ++j;
        return j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]));
    }

    // The caller must have seen startsNumber succeed, as the first character is read unchecked.
    // The sign comes before the prefix, so -0x10 gives -16.
    bool number(int64_t& out) {
        bool negative = false;
        if (s_[i_] == '-') {
            negative = true;
            ++i_;
        }
        int base = 10;
        if (s_.compare(i_, 2, "0x") == 0) {
            base = 16;
            i_ += 2;
        }
        size_t start = i_;
        uint64_t v = 0;
        while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
            char c = char(std::tolower(static_cast<unsigned char>(s_[i_])));
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10;
            // The loop accepts hex digits in either base, so a decimal number must stop here: 12a
            // stops at the a, and the check after the loop refuses it.
            if (d >= base) break;
            v = v * uint64_t(base) + uint64_t(d);
            // Checked after every digit, so v is at most 32 bits before the next multiplication
            // and cannot overflow 64. The magnitude alone is limited here; the narrower range of a
            // field belongs to its schema.
            if (v > 0xFFFFFFFFull) return fail("number out of range");
            ++i_;
        }
        if (i_ == start) return fail("a number is expected");
        if (i_ < s_.size() && isIdentChar(s_[i_])) return fail("a number is expected");
        out = negative ? -int64_t(v) : int64_t(v);
        return true;
    }

    bool quoted(std::string& out) {
        ++i_;  // opening quote
        out.clear();
        while (i_ < s_.size() && s_[i_] != '"') {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '\\') {
                if (i_ + 1 >= s_.size()) break;
                char e = s_[i_ + 1];
                if (e == '"' || e == '\\') {
                    out += e;
                    i_ += 2;
                } else if (e == 'x' && i_ + 3 < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_ + 2])) &&
                           std::isxdigit(static_cast<unsigned char>(s_[i_ + 3]))) {
                    // Exactly two digits are taken: \x414 gives the letter A followed by the
                    // character 4. The byte goes in as cp1252, without conversion.
                    out += char(std::stoi(s_.substr(i_ + 2, 2), nullptr, 16));
                    i_ += 4;
                } else {
                    return fail("unknown escape in a string (use \\\" \\\\ or \\xHH)");
                }
            } else if (c < 0x20) {
                return fail("control character in a string (write it as \\xHH)");
            } else if (c < 0x80) {
                out += char(c);
                ++i_;
            } else {
                unsigned cp = decodeUtf8(s_, i_);
                if (!cp) return fail("the source is not valid UTF-8");
                if (!appendCp1252(out, cp)) return fail("a character of the string has no cp1252 code");
                // One step for the whole character: this counts on decodeUtf8 leaving the cursor
                // on the last byte of the sequence.
                ++i_;
            }
        }
        if (i_ >= s_.size()) return fail("a string is not closed");
        ++i_;  // closing quote
        return true;
    }

    bool value(Value& out) {
        if (i_ < s_.size() && s_[i_] == '"') {
            out.isText = true;
            return quoted(out.text);
        }
        if (startsNumber()) {
            out.isText = false;
            return number(out.number);
        }
        return fail("a number or a quoted string is expected");
    }

    // Fields to the end of the line.
    bool fields(std::vector<Field>& out, int line) {
        while (!atEnd()) {
            Field f;
            f.line = line;
            size_t save = i_;
            std::string key;
            // When no identifier starts here the cursor has not moved, so the same text is read as
            // a bare value and the key stays empty.
            if (identifier(key)) {
                if (i_ >= s_.size() || s_[i_] != '=') {
                    i_ = save;
                    return fail("\"key=value\" is expected");
                }
                ++i_;
                f.key = key;
            }
            if (!value(f.value)) return false;
            if (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != '#')
                return fail("fields are separated by blanks");
            out.push_back(std::move(f));
        }
        return true;
    }

    size_t i_ = 0;

private:
    // A reference, not a copy: the line must outlive the parser and stay unchanged while it is in
    // use.
    const std::string& s_;
    Origin at_;
    Diag& diag_;
};

}  // namespace

std::vector<Record> parseSource(const std::string& file, const std::string& text, Diag& diag) {
    std::vector<Record> records;
    bool haveRecord = false;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Origin at{file, number};
        LineParser p(line, at, diag);
        // Blank and comment lines are skipped without touching haveRecord, so a record may
        // continue after them. The call also moves the cursor past the indent, ready for fields().
        if (p.atEnd()) continue;
        bool indented = line[0] == ' ' || line[0] == '\t';
        if (indented) {
            if (!haveRecord) {
                diag.error(at, "an indented line continues no record");
                continue;
            }
            p.fields(records.back().fields, number);
            continue;
        }
        Record r;
        r.at = at;
        if (!p.identifier(r.kind)) {
            diag.error(at, "a record starts with its kind in lower case");
            // Forgetting the record keeps the indented lines below a bad header from being added
            // to the record before it.
            haveRecord = false;
            continue;
        }
        p.skipSpace();
        if (p.startsNumber()) {
            int64_t id = 0;
            if (!p.number(id)) {
                haveRecord = false;
                continue;
            }
            r.id = id;
        }
        // The result is ignored on purpose of the flow: the error is already in diag, and the
        // record is kept with the fields read so far, so its continuation lines still have a place
        // to go.
        p.fields(r.fields, number);
        records.push_back(std::move(r));
        haveRecord = true;
    }
    return records;
}

bool readTextFile(const std::string& path, std::string& out, std::string* why) {
    out.clear();
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!plat::readWholeFile(path, bytes, kMaxSourceBytes, &tooLarge)) {
        if (why)
            *why = tooLarge ? "larger than any source can be (" + std::to_string(kMaxSourceBytes >> 20) + " MB)"
                   : plat::pathTaken(path) ? "not a file that can be read (a folder, a FIFO or a device)"
                                           : "missing";
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace kit
