// The search dialog (popup 21 with control list 221, so it reports screen
// 221: list 21 is the hero abilities screen's): the ruin's name and the
// picture of its kind (bitmap 81, from RUINS\ by the kind's name; a picture
// that cannot be read leaves the place empty), then the search told line by
// line as the timer ticks: the approach (the guardian met, with "a" or "an"
// by its name), the fight's end, and what the hero found; for a named reward
// the reward's own text ("NAME.TXT" of the scenario folder) in the lower
// mark-up box. Close (6, the default button: Enter) is enabled once the whole
// search has been told. The first time in a game the dialog offers the
// one-time hint "Searching" (T_MOVE1.TXT).
//
// Contract: the dialog opens on the machine whose search asked, with the
// host's decided record before it is applied; everything it tells is taken
// from the state then, so an outcome that deletes the hero leaves the text
// as it was. It opens and returns (no wait); the outcome goes on at once.
#pragma once
#include <string>
#include <vector>

struct RuinSearchRecord;

inline constexpr int kRuinSearchLayout = 21;
inline constexpr int kRuinSearchScreen = 221;
inline constexpr int kRuinSearchCloseButton = 6;
// Timer ticks (100 ms each) between two lines of the search.
inline constexpr int kRuinSearchTicksPerLine = 6;
// The one-time hint's bit in byte 2 of g.hintFlags.
inline constexpr int kRuinSearchHintByte = 2;
inline constexpr int kRuinSearchHintBit = 0x80;

// Opens the dialog for the record; false when it cannot open.
bool openRuinSearchDialog(const RuinSearchRecord& r);

// Whether the dialog is open (on top or covered).
bool ruinSearchDialogOpen();

// The lines the dialog tells for the record, on the state as it stands.
std::vector<std::string> ruinSearchNarration(const RuinSearchRecord& r);
// Lines of the narration shown so far, and all of them (tests).
int ruinSearchLinesShown();
int ruinSearchLineCount();
// Whether the ruin kind's picture could be read for the dialog shown last.
bool ruinSearchPictureShown();

// Loads the picture of a ruin kind into bitmap 81, which the search dialog
// and the framed ruin pictures (image frames 72 and 114) show; false when the
// kind has no picture that reads.
bool loadRuinKindPicture(int kind);
