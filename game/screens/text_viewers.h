// The screens that show texts and facts: the paged text viewer (popup 48)
// for the help text, the scenario's introduction and other text files; the
// picture-and-text viewer (popup 91) of campaign texts, whose picture follows
// the page; the scenario description (popup 90) from SCENARIO.DAT; the
// credits, drawn straight onto the display from DATA\CREDITS.TXT; and the
// about box (popup 89) with the version and the memory figures.
//
// Contract: a viewer closes itself before it calls its close callback. A
// text that cannot be loaded leaves the box empty and the page buttons
// disabled; the previous-page button is usable past the first page, the
// next-page button before the last. The picture viewer shows the picture
// "<base><page>" of the text's base name (its name without the extension)
// when "<base>0" exists as PCX or BMP in the text's folder kind, else
// "CAMPAIGN"; its three level radios (the campaign's difficulty 0-2, kept
// in a working copy until the campaign takes it) are usable only before
// play and for a text other than CAMPN.TXT. The credits return when their
// "#E:" line is done or at the first key or click, and put the screen back.
#pragma once
#include <cstdint>

inline constexpr int32_t kTextViewerLayout = 48;
inline constexpr int32_t kTextViewerScreen = 48;
inline constexpr int32_t kPictureTextLayout = 91;
inline constexpr int32_t kPictureTextScreen = 91;
inline constexpr int32_t kScenarioInfoLayout = 90;
inline constexpr int32_t kScenarioInfoScreen = 90;
inline constexpr int32_t kAboutLayout = 89;
inline constexpr int32_t kAboutScreen = 89;

using ViewerClosedFn = void (*)();

// Each: 0, or the screen stack's status (nothing opened). The two viewers
// open centred; with `below` 0 or more they open no higher than that
// display line (a page's heading above it stays in view), as far as the
// display has room.
uint16_t openTextViewerScreen(const char* title, const char* file, int folderKind, ViewerClosedFn onClose,
                              int32_t below = -1);
uint16_t openPictureTextScreen(const char* title, const char* file, int folderKind, ViewerClosedFn onClose,
                               int32_t below = -1);
uint16_t openScenarioInfoScreen();
uint16_t openAboutScreen();
// The whole credits sequence; returns when it has ended.
void showCredits();
// The credits of a line file (folder kind 0), the game's or the editor's:
// nothing when it does not open; a file without "#E:" ends at its end.
// `prefixesAnyCase` compares the lines' three-character codes without
// regard to case.
void runCreditsFile(const char* file, bool prefixesAnyCase);

// The picture the picture viewer shows for a text file on a page.
const char* pictureTextPicture(const char* file, int folderKind, int page);
// The picture viewer's working copy of the campaign level (0-2).
int pictureTextLevelChoice();

// The credits' darkening table: for each palette entry, the entry of 10-245
// (never the key colour 11) nearest to three quarters of its red, green and
// blue, by 3 dR^2 + 4 dG^2 + 2 dB^2. `rgb6` holds 256 six-bit triples.
void makeDarkenTable(const uint8_t (*rgb6)[3], uint8_t table[256]);

// Called with the display line a credits line was drawn at, once it has
// faded in (tests keep pictures of the credits with it); null: none.
using CreditsLineHook = void (*)(int line);
void setCreditsLineHook(CreditsLineHook hook);

// The first line of a credits page at this display height: the 480 lines of
// the credits centred, and 10 below their top.
int creditsTopLine(int displayHeight);
// Where a heading is drawn when the current line is `line`: moved down 10
// unless the line is above 10.
int creditsHeadingLine(int line);
