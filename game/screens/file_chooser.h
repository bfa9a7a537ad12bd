// The save chooser (popup 44, screen 44): the player of a game on one
// machine names a save, picks a saved game to write over, or deletes one.
//
// Contract: the list holds the saved games of the running game's folder
// (SAVES\*.SAV for a game on one machine or a campaign, NETSAVES\*.SAV for
// a network game, EMAIL\*.EML for an e-mail game) in the folder's order,
// each line the header's save name when it is the file's name but for case,
// else the file's name. Every line keeps the name of its own file: Delete
// removes the file of the chosen line (with an e-mail turn its covering
// .TXT), never one named by the entry, and is usable only while a line is
// chosen. Save is usable while the name is not empty; it closes the
// chooser, makes the name a plain file name (`cleanFileName`, at most 31
// characters), makes it the game's save name and saves through `quickSave`
// with the opener's save flag (1 from the campaign page: a campaign save).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kFileChooserLayout = 44;
inline constexpr int32_t kFileChooserScreen = 44;
// The longest save name (the header's field holds 32 bytes).
inline constexpr int kSaveNameMax = 31;

// Opens the chooser with the game's current save name in the entry. 0, or
// the screen stack's status (nothing opened).
uint16_t openFileChooserScreen(int saveFlag);

// One line of the list and the file it stands for.
struct ChooserLine {
    std::string shown;  // what the list shows
    std::string file;   // the file's name without its extension
};
// The lines of the running game's folder.
std::vector<ChooserLine> fileChooserLines();
// The name the chooser's Save writes under: cleaned and cut to 31.
std::string fileChooserSaveName(const char* typed);
