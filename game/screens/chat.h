// Chat between the players of a network game.
//
// During play a line goes to chosen players as PlayerMessage (428): from the
// chat screen (popup 103), whose toggles choose the recipients, or from the
// message line, where a leading "#" names them (`sendChatLine`). The last
// nine lines this player received are kept; they show in the chat screen,
// or in the main screen's status line while it is closed. Before play the
// set-up chat panel (popup 113) sends Chat (443) to everyone; it keeps seven
// lines with their senders' names and opens by itself when a line arrives.
//
// Contract: every machine receives its own messages too. A PlayerMessage
// whose side is not one its sender plays is dropped where it arrives (the
// handler's registration checks it); a recipient byte counts as set when it
// is not 0. Texts are cut to 63 characters, names to 39.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kGameChatLayout = 103;
inline constexpr int kGameChatScreen = 103;
inline constexpr int kLobbyChatLayout = 113;
inline constexpr int kLobbyChatScreen = 113;
inline constexpr int kGameChatLines = 9;
inline constexpr int kLobbyChatLines = 7;

// A line typed in the message line, after its "#" rules.
void sendChatLine(const char* line);
void sendPlayerMessage(int side, const uint8_t recipients[8], const char* text);
void sendChat(const char* text, const char* playerName, int playerIndex);

// Handlers of 428 and 443.
void msgPlayerMessage(int side, const uint8_t recipients[8], const char* text);
void msgChat(const char* text, const char* name, int playerIndex);
// Registers both handlers (428 with its sender's check).
void registerChatHandlers();

// The in-game chat (the main menu and a load reset it) and the set-up chat
// (the main menu resets it).
void resetGameChat();
void resetLobbyChat();
// Both, and the record of typed lines (a new run, tests).
void resetChat();

// Where the set-up chat finds a network player's name (the front end's
// player table); without one, or when it has none, the session's own name.
using ChatPlayerNameFn = const char* (*)(int player);
void setChatPlayerNames(ChatPlayerNameFn names);

void openGameChatScreen();
void openLobbyChatScreen();

// The side this machine speaks for: the current side when a human plays it
// here, else its first human side in play; -1 for none.
int chatSpeakingSide();

// What the chat holds (tests): line i's text and sender side (8 none), the
// recipient toggle of a network player, the ignore options; the set-up
// chat's line i, its sender's name and index.
const char* gameChatLine(int i);
int gameChatSender(int i);
bool gameChatRecipient(int player);
void setGameChatIgnore(bool on);
void setLobbyChatIgnore(bool on);
const char* lobbyChatLine(int i);
const char* lobbyChatName(int i);
int lobbyChatPlayer(int i);

// Every line handed to sendChatLine since the last reset, oldest first.
const std::vector<std::string>& chatLinesSent();
