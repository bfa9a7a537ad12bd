// The words of a mark-up text and the codes among them. A text is words
// separated by blanks (tab, line feed, carriage return, space); a word that
// is a mark-up code (or begins like one, with its arguments in the same
// word) steers the layout instead of being shown.
//
//   ~L~ ~R~ ~C~ ~J~          alignment left, right, centred, justified
//   ~Q~ ~H~ ~B~              a quarter, half or whole line of space after the line
//   ~P~ ~E~                  paragraph end (not on an empty line), line end
//   ~GL~ ~GR~ ~GC~ + <NAME.BMP><w,h>   opaque picture at the left, right, centre
//   ~TL~ ~TR~ ~TC~ + ...     the same, colour-keyed
//   ~F~<n> ~COL~<n>          font, colour of the following words
//   ~S~<n> ~M~<n>            read and ignored
//   ~PAGE~                   the page ends after this line
#pragma once
#include <cstddef>
#include <cstdint>

enum class xMarkupCode : int16_t {
    Text = 0,  // an ordinary word
    Left,
    Right,
    Centre,
    Justify,
    Quarter,
    Half,
    Whole,
    Paragraph,
    LineEnd,
    PictureLeft,
    PictureRight,
    PictureCentre,
    KeyedLeft,
    KeyedRight,
    KeyedCentre,
    Font,
    Colour,
    Size,    // ~S~
    Margin,  // ~M~
    Page,
};

struct xMarkupWord {
    // Longest word read at once: a picture code with its file name fits.
    static constexpr size_t kMaxRead = 63;
    // Longest ordinary word; a longer one goes on as the next word.
    static constexpr size_t kMaxText = 24;

    char text[kMaxRead + 1] = {};
    xMarkupCode code = xMarkupCode::Text;
    // ~F~, ~COL~, ~S~, ~M~: the number; valid when it could be read.
    int32_t value = 0;
    bool valid = false;
    // Pictures: the file name (empty when it could not be read) and the
    // room the layout keeps for it (0 when not given).
    char picture[32] = {};
    int32_t pictureWidth = 0, pictureHeight = 0;

    bool isPicture() const { return code >= xMarkupCode::PictureLeft && code <= xMarkupCode::KeyedCentre; }
    bool isKeyedPicture() const { return code >= xMarkupCode::KeyedLeft && code <= xMarkupCode::KeyedCentre; }
};

// The code a whole word stands for (Text when none) with its arguments.
xMarkupWord xParseMarkupWord(const char* word);

// Reads the next word of the text from `pos` (blanks skipped) and parses it;
// false at the end of the text. An ordinary word longer than kMaxText
// characters is cut there and its rest is the next word.
bool xReadMarkupWord(const char* text, size_t& pos, xMarkupWord& out);
