// Fonts through FreeType, faces found by fontconfig. Glyphs are rendered
// monochrome, as the 8-bit screens need one palette index per pixel.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/fonts.h"
#include "engine/platform/backend.h"

namespace plat {

namespace {

// Font file that answers each open, whatever face, weight or slant is asked for. While it is
// empty, faces are looked up through fontconfig.
std::string g_override;
// Set once the environment has been looked at, even when the variable was missing, so it does not
// tell where the override came from.
bool g_overrideFromEnv = false;
// The override came from THN3_FONT_FILE (not from a call).
bool g_overrideIsVariable = false;
// Reason for the last open that returned null. A later success does not clear it, so it means
// something only right after a failure.
std::string g_failure;

// Looks at the environment on the first call only; a change to the variable after that has no
// effect. An override that is already set is not replaced.
const std::string& overridePath() {
    if (!g_overrideFromEnv) {
        g_overrideFromEnv = true;
        if (const char* env = std::getenv("THN3_FONT_FILE"); env && *env && g_override.empty()) {
            g_override = env;
            g_overrideIsVariable = true;
        }
    }
    return g_override;
}

// Why the font file `file` did not open as a font.
std::string fileFailure(const std::string& file) {
    struct stat st {};
    // The variable is named only when the path really came from it, so the user knows which
    // setting to look at.
    const std::string named = g_overrideIsVariable && file == g_override ? "THN3_FONT_FILE names the font file " + file
                                                                         : "The font file " + file;
    if (::stat(file.c_str(), &st) != 0) return named + ", which is not there.";
    if (S_ISDIR(st.st_mode)) return named + ", which is a folder.";
    return named + ", which FreeType cannot read as a font.";
}

// The faces that layouts name, mapped to free fonts with the same metrics
// where there is one.
std::string familyFor(const std::string& face) {
    // The table's keys are lower case, so "MS Sans Serif" is looked up as "ms sans serif" and
    // gives "Liberation Sans". The cast matters because tolower is undefined for a negative char.
    std::string key;
    for (char c : face) key += char(std::tolower(static_cast<unsigned char>(c)));
    static const std::map<std::string, std::string> table = {
        {"arial", "Liberation Sans"},          {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},  {"tahoma", "Liberation Sans"},
        {"verdana", "DejaVu Sans"},            {"system", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},      {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},        {"fixedsys", "Liberation Mono"},
        {"arial narrow", "Liberation Sans Narrow"},
    };
    auto it = table.find(key);
    // An unlisted face keeps its own spelling and is left to fontconfig.
    return it == table.end() ? face : it->second;
}

// A rendered character as the cache keeps it. The defaults make an empty glyph that draws nothing
// and does not move the pen, which is what a failed load leaves behind.
struct Glyph {
    int advance = 0;
    int left = 0, top = 0;  // bitmap origin relative to pen and baseline
    int width = 0, height = 0;
    // Rows follow each other without padding: pixel k of row j is at j * width + k.
    std::vector<uint8_t> bits;  // one byte a pixel, 1 = ink
};

// One face at one pixel height. It owns the FreeType face and renders a character the first time
// it is measured or drawn.
class FtFont final : public Font {
public:
    FtFont(FT_Face face, int pixelHeight) : face_(face) {
        // A width of 0 tells FreeType to use the same value as the height.
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelHeight));
        const FT_Size_Metrics& m = face_->size->metrics;
        // FreeType gives these in 64ths of a pixel. Both are rounded up so no row is cut off: an
        // ascender of 912 (14.25 pixels) becomes (912 + 63) >> 6 = 15.
        metrics_.ascent = int((m.ascender + 63) >> 6);
        // The descender is negative below the baseline, so it is turned round first: -224 gives
        // (224 + 63) >> 6 = 4.
        metrics_.descent = int((-m.descender + 63) >> 6);
        if (metrics_.descent < 0) metrics_.descent = 0;
        metrics_.height = metrics_.ascent + metrics_.descent;
    }
    ~FtFont() override { FT_Done_Face(face_); }

    FontMetrics metrics() const override { return metrics_; }

    int measure(const char* text, int length) const override {
        int w = 0;
        // The length is an upper limit, as a zero byte ends the text sooner, and a null text
        // measures 0. The cast keeps codes above 127 from becoming negative indexes.
        for (int i = 0; text && i < length && text[i]; ++i) w += glyph(uint8_t(text[i])).advance;
        return w;
    }

    void draw(uint8_t* pixels, int width, int height, int pitch, int x, int y, const char* text, int length,
              uint8_t colour) const override {
        if (!pixels || !text) return;
        int pen = x;
        // The caller's y is the top of the line, while glyphs are placed from the baseline.
        int baseline = y + metrics_.ascent;
        for (int i = 0; i < length && text[i]; ++i) {
            const Glyph& g = glyph(uint8_t(text[i]));
            // top counts upward from the baseline: with the baseline at 20 and top 12, the first
            // row lands on 8.
            int gx = pen + g.left, gy = baseline - g.top;
            for (int j = 0; j < g.height; ++j) {
                int py = gy + j;
                if (py < 0 || py >= height) continue;
                uint8_t* row = pixels + size_t(py) * size_t(pitch);
                for (int k = 0; k < g.width; ++k) {
                    int px = gx + k;
                    // Only ink is written, so the background shows through, and pixels outside the
                    // surface are dropped one by one. Text may therefore start or end off the
                    // screen.
                    if (px >= 0 && px < width && g.bits[size_t(j) * size_t(g.width) + size_t(k)]) row[px] = colour;
                }
            }
            pen += g.advance;
        }
    }

private:
    // Returns the cached glyph or renders it now. The reference stays good while others are added,
    // since the slots sit in a fixed array.
    const Glyph& glyph(uint8_t c) const {
        auto& slot = glyphs_[c];
        if (slot) return *slot;
        // The slot is filled before the load, so a character that fails is remembered as empty and
        // not tried again on each draw.
        slot.emplace();
        Glyph& g = *slot;
        // Text bytes are Windows-1252 and the face is asked by Unicode. A character the font lacks
        // gives index 0, the font's own missing-character glyph.
        FT_UInt index = FT_Get_Char_Index(face_, cp1252ToUnicode(c));
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
        FT_GlyphSlot s = face_->glyph;
        // 64ths again, but rounded to the nearest pixel: 480 (7.5 pixels) gives 8, 470 gives 7.
        g.advance = int((s->advance.x + 32) >> 6);
        g.left = s->bitmap_left;
        g.top = s->bitmap_top;
        const FT_Bitmap& b = s->bitmap;
        // A bitmap in another format keeps its advance but draws nothing, because width and height
        // are still 0.
        if (b.pixel_mode != FT_PIXEL_MODE_MONO) return g;
        g.width = int(b.width);
        g.height = int(b.rows);
        g.bits.assign(size_t(g.width) * size_t(g.height), 0);
        for (int j = 0; j < g.height; ++j) {
            // FreeType's rows are pitch bytes apart, which can be more than the width needs.
            const unsigned char* row = b.buffer + ptrdiff_t(j) * b.pitch;
            // Eight pixels to a byte, the leftmost in the highest bit: pixel 10 is in byte 1,
            // shifted down by 7 - 2 = 5.
            for (int k = 0; k < g.width; ++k)
                g.bits[size_t(j) * size_t(g.width) + size_t(k)] = (row[k >> 3] >> (7 - (k & 7))) & 1;
        }
        return g;
    }

    FT_Face face_;
    FontMetrics metrics_;
    // Indexed by the text byte. Mutable because measure and draw are const yet fill it.
    mutable std::array<std::optional<Glyph>, 256> glyphs_;
};

// Keeps two caches: from the asked face to a font file, and from file, index and size to the open
// font. The fonts belong to it, and callers get plain pointers that last until close.
class FtFonts final : public Fonts {
public:
    FtFonts() {
        // A failed start is not reported here; the null library makes each open fail with a
        // reason.
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~FtFonts() override { close(); }

    // Every font goes, and the libraries let go of what they hold.
    void close() {
        // Fonts go first: their destructors call FT_Done_Face, which needs the library still
        // alive.
        fonts_.clear();
        resolved_.clear();
        if (library_) FT_Done_FreeType(library_);
        // The cleared members let close run twice, as it does when the destructor follows an
        // explicit call. Afterwards open fails.
        library_ = nullptr;
        if (fcReady_) FcFini();
        fcReady_ = false;
    }

    Font* open(const std::string& face, int pixelHeight, bool bold, bool italic) override {
        if (!library_) {
            g_failure = "FreeType could not start.";
            return nullptr;
        }
        if (pixelHeight <= 0 || pixelHeight > 1000) {
            g_failure = "A font of " + std::to_string(pixelHeight) + " pixels was asked for.";
            return nullptr;
        }
        std::string file;
        int index = 0;
        // With an override the face, weight and slant are ignored and the file's first face is
        // used.
        if (!overridePath().empty()) {
            file = overridePath();
        } else if (!resolve(face, bold, italic, file, index)) {
            g_failure = "No font of this machine answers the face \"" + face + "\" (fontconfig).";
            return nullptr;
        }
        // Keyed by file and not by face, so "Arial" and "Tahoma" at 16 pixels, which map to the
        // same family, share one font.
        std::string key = file + "#" + std::to_string(index) + "@" + std::to_string(pixelHeight);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
        FT_Face f = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &f) != 0) {
            g_failure = fileFailure(file);
            return nullptr;
        }
        // Such a face has neither outlines nor bitmap sizes, so no size could be set. No FtFont
        // owns it yet, hence the release by hand.
        if (!FT_IS_SCALABLE(f) && f->num_fixed_sizes == 0) {
            FT_Done_Face(f);
            g_failure = fileFailure(file);
            return nullptr;
        }
        auto font = std::make_unique<FtFont>(f, pixelHeight);
        // Taken before the move, which leaves font empty.
        Font* out = font.get();
        fonts_[key] = std::move(font);
        return out;
    }

private:
    // A face's file is matched once: a match reads every installed font's
    // description (a tenth of a second and more on a loaded machine), and a
    // window that draws its texts anew on each paint asks again and again.
    bool resolve(const std::string& face, bool bold, bool italic, std::string& file, int& index) {
        // Bold italic Arial gives "Arial#bi", plain Arial "Arial#".
        const std::string asked = face + (bold ? "#b" : "#") + (italic ? "i" : "");
        if (auto it = resolved_.find(asked); it != resolved_.end()) {
            file = it->second.first;
            index = it->second.second;
            return true;
        }
        // A failed match is not remembered, so the next open asks again.
        if (!match(face, bold, italic, file, index)) return false;
        resolved_[asked] = {file, index};
        return true;
    }

    bool match(const std::string& face, bool bold, bool italic, std::string& file, int& index) {
        // fontconfig is started on the first match only, so a run with an override never loads it.
        // A failed start is not repeated.
        if (!fcTried_) {
            fcTried_ = true;
            fcReady_ = FcInit() == FcTrue;
        }
        if (!fcReady_) return false;
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyFor(face).c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // FcFontMatch expects both substitutions to be done first: the configuration's rules, then
        // defaults for what the pattern leaves open.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        // This finds the nearest font, not an exact one, so an unknown face normally still gets
        // some font.
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        FcPatternDestroy(pat);
        if (!match) return false;
        FcChar8* path = nullptr;
        bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
        if (ok) {
            // The path points into the match, so it is copied before the pattern is destroyed.
            file = reinterpret_cast<const char*>(path);
            // A collection file holds several faces; the index says which one.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        }
        FcPatternDestroy(match);
        return ok;
    }

    FT_Library library_ = nullptr;
    bool fcTried_ = false, fcReady_ = false;
    std::map<std::string, std::unique_ptr<FtFont>> fonts_;
    std::map<std::string, std::pair<std::string, int>> resolved_;  // face, weight and slant: file and index
};

}  // namespace

namespace {
// Never destroyed by a static destructor: the engine's font list keeps
// pointers to the fonts up to the program's end, which closes them
// (endBackend).
FtFonts* g_ftFonts = nullptr;
}  // namespace

// The object is made on first use. The check for an ended backend comes first, so a late call is
// noticed before anything is created.
Fonts& fonts() {
    if (backendEnded()) calledAfterEnd("fonts");
    if (!g_ftFonts) g_ftFonts = new FtFonts;
    return *g_ftFonts;
}

// The object stays but its fonts are gone: pointers handed out by open must not be used after
// this.
void closeFonts() {
    if (g_ftFonts) g_ftFonts->close();
}

// An empty path goes back to fontconfig. Fonts already open stay valid, since the cache key holds
// their file.
void setFontFileOverride(const std::string& path) {
    overridePath();  // read the environment first, so a later call wins
    g_override = path;
    g_overrideIsVariable = false;
}

const std::string& fontFailure() { return g_failure; }

}  // namespace plat
