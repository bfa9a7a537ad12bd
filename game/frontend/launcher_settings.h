// The launcher's two settings files in the current folder: SCREEN.INI holds
// the screen size for the full-screen start ("640 480 8 ", "800 600 8 " or
// "1024 768 8 ", no line break), NET.INI asks for a network start ("NET",
// the game name, the player name, one a line). Both are read and written by
// the engine's readers and writers, so the launcher and the engine read a
// file alike.
#pragma once
#include <cstddef>
#include <string>

// 0 for 640 x 480, 1 for 800 x 600, 2 for 1024 x 768, by the width that
// tavr::readScreenIni reads (the engine's reader, so the choice shown is the
// width the full-screen start opens); 0 for any other width and for no file.
int readScreenChoice(const char* file = "SCREEN.INI");
// Writes the choice (0-2) exactly as above; false when the file cannot be
// written (it stays as it was) or the choice is out of range.
bool writeScreenChoice(int choice, const char* file = "SCREEN.INI");

// Reads lines 2 and 3 (the game name, the player name) as tavr::netName
// keeps them; a missing line leaves its name as it was. With no file the
// names become "Your Game" and "Your Name". False when there was no file.
bool readNetIni(std::string& gameName, std::string& playerName, const char* file = "NET.INI");
// Writes "NET", the game name, the player name (each as tavr::netName keeps
// it); false when the file cannot be written.
bool writeNetIni(const std::string& gameName, const std::string& playerName, const char* file = "NET.INI");

// The online service's client folder registered for a product: the line
// "<product name>=<folder>" of ZONE.INI whose name matches (any case); ""
// when there is none, or when the file is no plain file (refused by the
// engine's file layer with a notice on the standard error). Only the first
// kZoneIniMostBytes of the file are read.
inline constexpr size_t kZoneIniMostBytes = 64 * 1024;
std::string readZoneFolder(const std::string& productName, const char* file = "ZONE.INI");
