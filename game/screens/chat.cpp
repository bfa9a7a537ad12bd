/*
 * Keeps two chat logs, one for the game, credited to sides, and one for set-up, credited to
 * players, each with its own popup. Typed lines are only sent: the event handlers and sendChatLine
 * write nothing into the logs. A line enters a log when message 428 or 443 arrives and the
 * handlers set by registerChatHandlers pass it to msgPlayerMessage or msgChat, so they must be
 * registered first. Those two append to a fixed-size log, dropping the oldest line when it is
 * full, and refresh the popup if it is on top.
 */
#include "game/screens/chat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/gfx/font_list.h"
#include "engine/net/net_session.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"

namespace {

constexpr int kPlayers = 8;
constexpr int kTextRoom = 64;   // 63 characters and the end
// One past the last side, 0 to 7, so it can stand in the same byte as a real side.
constexpr int kNoSender = 8;
constexpr int kStatusTenths = 80;

// ---- state -----------------------------------------------------------------

struct GameChat {
    // Oldest line first. A place is free only when its text is empty and its sender is kNoSender,
    // so an empty line from a side still takes one.
    char line[kGameChatLines][kTextRoom] = {};
    uint8_t sender[kGameChatLines] = {kNoSender, kNoSender, kNoSender, kNoSender, kNoSender,
                                      kNoSender, kNoSender, kNoSender, kNoSender};
    // Indexed by player, not by side: switching one side's row off also silences the other sides
    // that player plays.
    uint8_t toggle[kPlayers] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t ignore = 0;
    // Follows the popup's loading and closed notices. It stays 1 while another screen covers the
    // popup, so redraws also ask which screen is on top.
    uint8_t open = 0;
    // The seven rows are the eight sides without the one speaking. Both arrays are built when the
    // popup opens.
    uint8_t slotSide[7] = {};
    uint8_t slotPlayer[7] = {};
} gGame;

// Same scheme as GameChat, but a line carries a name and a player, and a place is free when both
// text and name are empty.
struct LobbyChat {
    char line[kLobbyChatLines][kTextRoom] = {};
    char name[kLobbyChatLines][kTextRoom] = {};
    uint8_t player[kLobbyChatLines] = {};
    uint8_t ignore = 0;
    uint8_t open = 0;
} gLobby;

// Each line given to sendChatLine, even one that is then not sent. Lines entered in the popups do
// not pass through here.
std::vector<std::string> gTyped;
ChatPlayerNameFn gNames = nullptr;

// The name source may be unset, or give null or an empty name; the session's own name then serves.
const char* ownChatName() {
    const char* name = gNames ? gNames(ownPlayer()) : nullptr;
    return name && name[0] ? name : gameSession().ownName;
}

// Cuts to room - 1 characters and always ends the text; null becomes an empty string.
void copyText(char* to, size_t room, const char* from) { std::snprintf(to, room, "%s", from ? from : ""); }

// Shortened to `room` pixels in font 5.
std::string cutToWidth(const char* text, int room) { return xFitTextToWidth(text, 5, room); }

bool humanInPlay(int side) { return side >= 0 && side < 8 && sideInPlay(side) && isHumanSide(side); }

// A human side this machine's player plays (every machine marks every
// human side human; the side's player tells whose it is).
bool ownHumanSide(int side) {
    // With at most one player every human side counts as this machine's, whatever its netPlayer
    // says.
    return humanInPlay(side) && (playerCount() <= 1 || g.Side[side].netPlayer == ownPlayer());
}

// ---- the chat screen (layout 103) ------------------------------------------

enum : int32_t {
    kGcClose = 2,
    kGcIgnore = 3,
    kGcEntry = 4,
    kGcFirstEmblem = 5,   // 5..11
    kGcFirstMark = 12,    // 12..18
    kGcFirstToggle = 19,  // 19..25
    kGcFirstSender = 27,  // 27..35
    kGcFirstLine = 36,    // 36..44
};
constexpr int kFrameEmblem = 17, kFrameNoSide = 159, kFrameMark = 28, kFrameSmallEmblem = 105;
constexpr int kGcLineRoom = 260;

// With side 2 speaking, rows 0 to 6 stand for sides 0, 1, 3, 4, 5, 6 and 7. A side that is not
// human or not in play keeps its row but is marked kNoSender.
void buildSlots() {
    const int viewing = chatSpeakingSide();
    int slot = 0;
    for (int s = 0; s < 8 && slot < 7; ++s) {
        if (s == viewing) continue;
        gGame.slotSide[slot] = uint8_t(humanInPlay(s) ? s : kNoSender);
        gGame.slotPlayer[slot] = g.Side[s].netPlayer;
        ++slot;
    }
    for (; slot < 7; ++slot) gGame.slotSide[slot] = kNoSender, gGame.slotPlayer[slot] = 0;
}

bool slotToggle(int slot) {
    // A player number outside the toggle array reads as switched off.
    const int p = gGame.slotPlayer[slot];
    return p < kPlayers && gGame.toggle[p];
}

// Emblems are set only at opening, since later changes touch just the marks and the lines. Frames
// are a base plus the side: side 3 has row emblem 20 and small emblem 108.
void fillGameChat(bool emblems) {
    for (int slot = 0; slot < 7; ++slot) {
        const int side = gGame.slotSide[slot];
        if (emblems) xSetCtrlImage(kGcFirstEmblem + slot, side == kNoSender ? kFrameNoSide : kFrameEmblem + side);
        xSetCtrlImage(kGcFirstMark + slot, side != kNoSender && slotToggle(slot) ? kFrameMark : 0);
    }
    for (int i = 0; i < kGameChatLines; ++i) {
        const bool empty = !gGame.line[i][0] && gGame.sender[i] == kNoSender;
        xSetCtrlImage(kGcFirstSender + i, empty || gGame.sender[i] >= 8 ? 0 : kFrameSmallEmblem + gGame.sender[i]);
        // Only the shown text is cut to the width; the log keeps the line as stored.
        xSetCtrlText(kGcFirstLine + i, cutToWidth(gGame.line[i], kGcLineRoom).c_str());
    }
}

void gameChatRefresh(xcScreen*) {
    for (int slot = 0; slot < 7; ++slot)
        xSetCtrlState(kGcFirstToggle + slot, gGame.slotSide[slot] == kNoSender ? 2 : 0);
    for (int32_t id : {kGcEntry, kGcIgnore, kGcClose}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void gameChatNotify(int32_t code) {
    if (code == xNOTIFY_LOADING) gGame.open = 1;
    else if (code == xNOTIFY_CLOSED) gGame.open = 0;
    else if (code == xNOTIFY_UNCOVERED) fillGameChat(false);
    standardScreenNotify(code);
}

uint16_t gameChatEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kGcClose) {
                xScreenStack.xClosePopup();
            } else if (ev->id >= kGcFirstToggle && ev->id < kGcFirstToggle + 7) {
                const int slot = ev->id - kGcFirstToggle;
                const int p = gGame.slotPlayer[slot];
                // A row without a human side, or whose player has no toggle, ignores the click;
                // the second test also guards the index below.
                if (gGame.slotSide[slot] == kNoSender || p >= kPlayers) return 0;
                gGame.toggle[p] = gGame.toggle[p] ? 0 : 1;
                fillGameChat(false);
                gameChatRefresh(nullptr);
            }
            return 0;
        case xEV_KEY:
            if (ev->id == 13) {
                char text[256] = {};
                xGetEntryText(kGcEntry, text, sizeof text);
                if (!text[0]) return 0;
                const int side = chatSpeakingSide();
                // With no side to speak for, nothing is sent, but the entry is still cleared.
                if (side >= 0) sendPlayerMessage(side, static_cast<const uint8_t*>(gGame.toggle), static_cast<const char*>(text));
                // Emptied and made active again, so the player can type the next line straight
                // away.
                xSetEntryText(kGcEntry, "");
                xActivateEntry(kGcEntry);
                gameChatRefresh(nullptr);
                return 0;
            }
            commonScreenEvent(*ev, kScreenshotStep);
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kGcIgnore) gGame.ignore = xGetCtrlCheck(kGcIgnore) ? 1 : 0;
            return 0;
        case xEV_TICK:
        case xEV_HELP:
            commonScreenEvent(*ev, kTickStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

// ---- the set-up chat panel (layout 113) ------------------------------------

enum : int32_t { kLcClose = 2, kLcEntry = 3, kLcIgnore = 4, kLcFirstLine = 5, kLcFirstName = 13 };
constexpr int kLcLineRoom = 330;
constexpr int kSenderColours[kPlayers] = {15, 13, 72, 70, 59, 39, 43, 103};

void fillLobbyChat() {
    for (int i = 0; i < kLobbyChatLines; ++i) {
        xSetCtrlText(kLcFirstLine + i, cutToWidth(gLobby.line[i], kLcLineRoom).c_str());
        // An unused place gets an empty name label; without this test it would show a lone colon.
        if (!gLobby.line[i][0] && !gLobby.name[i][0]) {
            xSetCtrlText(kLcFirstName + i, "");
            continue;
        }
        std::string name = std::string(gLobby.name[i]) + ":";
        xSetCtrlText(kLcFirstName + i, name.c_str());
        // The colour follows the player's index, so a player keeps it even when the name shown
        // changes.
        xSetLabelStyle(kLcFirstName + i, kSenderColours[gLobby.player[i] % kPlayers], 10, 0);
    }
}

void lobbyChatRefresh(xcScreen*) {
    for (int32_t id : {kLcEntry, kLcIgnore, kLcClose}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void lobbyChatNotify(int32_t code) {
    if (code == xNOTIFY_LOADING) gLobby.open = 1;
    else if (code == xNOTIFY_CLOSED) gLobby.open = 0;
    else if (code == xNOTIFY_UNCOVERED) fillLobbyChat();
    standardScreenNotify(code);
}

uint16_t lobbyChatEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kLcClose) xScreenStack.xClosePopup();
            return 0;
        case xEV_KEY:
            if (ev->id == 13) {
                char text[256] = {};
                xGetEntryText(kLcEntry, text, sizeof text);
                if (!text[0]) return 0;
                // Set-up lines carry a name and a player instead of a side, and there is no choice
                // of recipients.
                sendChat(static_cast<const char*>(text), ownChatName(), ownPlayer());
                xSetEntryText(kLcEntry, "");
                xActivateEntry(kLcEntry);
                lobbyChatRefresh(nullptr);
                return 0;
            }
            commonScreenEvent(*ev, kScreenshotStep);
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kLcIgnore) gLobby.ignore = xGetCtrlCheck(kLcIgnore) ? 1 : 0;
            return 0;
        case xEV_HELP:
            commonScreenEvent(*ev, kHelpStep);
            return 0;
        default:
            return 0;
    }
}

// The generated senders are templates of the same names as the wrappers
// here: every call below passes exactly the wrappers' types.

// Compared without regard to case over the name's length.
bool nameBegins(const char* sideName, const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (!sideName[i]) return false;
        // tolower is undefined for negative values, which a plain char above 127 can be, hence the
        // casts.
        if (std::tolower(static_cast<unsigned char>(sideName[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

}  // namespace

// The current side speaks if this machine's player plays it, otherwise the lowest numbered side
// that player has. During another player's turn one can therefore still chat; -1 means there is no
// such side.
int chatSpeakingSide() {
    const int current = g.currentSide;
    if (ownHumanSide(current)) return current;
    for (int s = 0; s < 8; ++s)
        if (ownHumanSide(s)) return s;
    return -1;
}

// A plain line goes to the players switched on in the chat popup. A line starting with # goes to
// one side by number or to the sides whose names begin with the word after it, and leaves the
// toggles alone.
void sendChatLine(const char* line) {
    if (!line) return;
    xLog(0, "chat line: %s\n", line);
    gTyped.emplace_back(line);
    const int side = chatSpeakingSide();
    if (side < 0) return;
    if (line[0] != '#') {
        sendPlayerMessage(side, static_cast<const uint8_t*>(gGame.toggle), line);
        return;
    }
    uint8_t to[kPlayers] = {};
    const int own = ownPlayer();
    // The sender is made a recipient too, since msgPlayerMessage drops a line not addressed to its
    // own player.
    if (own >= 0 && own < kPlayers) to[own] = 1;
    const char c = line[1];
    if (c == ' ' || c == 0) return;
    const char* text = nullptr;
    if (c >= '1' && c <= '8') {
        // Sides are typed from 1 but stored from 0: "#3hello" sends "hello" to the player of side
        // 2.
        const int addressed = c - '1';
        if (!humanInPlay(addressed)) return;
        if (g.Side[addressed].netPlayer < kPlayers) to[g.Side[addressed].netPlayer] = 1;
        text = line + 2;
    } else {
        std::string name;
        size_t i = 1;
        while (line[i] && line[i] != ' ') name += line[i++];
        bool matched = false;
        for (int s = 0; s < 8; ++s) {
            // There is no stop at the first match, so every human side whose name begins this way
            // is addressed.
            if (!humanInPlay(s) || !nameBegins(g.Side[s].name, name)) continue;
            if (g.Side[s].netPlayer < kPlayers) to[g.Side[s].netPlayer] = 1;
            matched = true;
        }
        // An unknown name sends nothing, rather than passing the line on to everybody.
        if (!matched) return;
        // "#orc attack now" gives the name "orc" and the text "attack now". Without a space i is
        // at the terminator, so the text is empty and the pointer does not step past the end.
        text = line[i] ? line + i + 1 : line + i;
    }
    sendPlayerMessage(side, static_cast<const uint8_t*>(to), text);
}

void sendPlayerMessage(int side, const uint8_t recipients[8], const char* text) {
    uint8_t to[kPlayers];
    // Any non-zero mark becomes 1, and exactly eight bytes are handed to the generated sender.
    for (int p = 0; p < kPlayers; ++p) to[p] = recipients[p] ? 1 : 0;
    ::sendPlayerMessage<int, const uint8_t*, const char*>(side, to, text);
}

void sendChat(const char* text, const char* playerName, int playerIndex) {
    ::sendChat<int, const char*, const char*>(playerIndex, text, playerName);
}

// Takes in a line for the game log. While this player ignores chat, or is not among the
// recipients, the line is dropped without being stored, so it does not appear later either.
void msgPlayerMessage(int side, const uint8_t recipients[8], const char* text) {
    const int own = ownPlayer();
    if (gGame.ignore || own < 0 || own >= kPlayers || !recipients[own]) return;
    int at = 0;
    while (at < kGameChatLines && (gGame.line[at][0] || gGame.sender[at] != kNoSender)) ++at;
    if (at == kGameChatLines) {
        // The log is full: all lines move up one place and the last becomes free. Text and sender
        // must shift together, or lines would be credited to the wrong side; memmove is needed
        // because the ranges overlap.
        std::memmove(gGame.line[0], gGame.line[1], sizeof gGame.line[0] * (kGameChatLines - 1));
        std::memmove(gGame.sender, gGame.sender + 1, kGameChatLines - 1);
        at = kGameChatLines - 1;
    }
    copyText(gGame.line[at], kTextRoom, text);
    gGame.sender[at] = uint8_t(side >= 0 && side < 8 ? side : kNoSender);
    // With the popup closed the line goes to the status line and the popup is not opened, so play
    // is not interrupted. It is in the log by then and can be read later.
    if (!gGame.open) {
        setSideStatusMessage(side, gGame.line[at], kStatusTenths);
        return;
    }
    // Under another screen the line is only stored; the uncovered notice draws it.
    if (xScreenStack.xGetScreenId() == kGameChatScreen) {
        fillGameChat(false);
        gameChatRefresh(nullptr);
    }
}

void msgChat(const char* text, const char* name, int playerIndex) {
    if (gLobby.ignore) return;
    int at = 0;
    while (at < kLobbyChatLines && (gLobby.line[at][0] || gLobby.name[at][0])) ++at;
    if (at == kLobbyChatLines) {
        // Three arrays shift together here, so text, name and colour stay those of one line.
        std::memmove(gLobby.line[0], gLobby.line[1], sizeof gLobby.line[0] * (kLobbyChatLines - 1));
        std::memmove(gLobby.name[0], gLobby.name[1], sizeof gLobby.name[0] * (kLobbyChatLines - 1));
        std::memmove(gLobby.player, gLobby.player + 1, kLobbyChatLines - 1);
        at = kLobbyChatLines - 1;
    }
    copyText(gLobby.line[at], kTextRoom, text);
    // Names are held to 39 characters, less than the array's room and the same limit as in the
    // message handler.
    copyText(gLobby.name[at], 40, name);
    gLobby.player[at] = uint8_t(playerIndex >= 0 && playerIndex < kPlayers ? playerIndex : 0);
    // Unlike the game chat, an arriving line opens the closed popup. It was stored above, so the
    // opening fill already shows it.
    if (!gLobby.open) {
        openLobbyChatScreen();
    } else if (xScreenStack.xGetScreenId() == kLobbyChatScreen) {
        fillLobbyChat();
        lobbyChatRefresh(nullptr);
    }
}

void registerChatHandlers() {
    setMessageHandler(428, [](const GameMessage& m) {
        // Bytes 0 and 1 hold the side, 2 to 9 the recipients, and the text starts at 10. The
        // signed cast turns 0xFFFF into -1, which the range test rejects.
        const int side = int16_t(tavr::getU16(m.payload));
        if (side < 0 || side > 7 || !sidePlayedBy(side, m.sender)) {
            xLog(0, "chat: a line of player %d for side %d, which it does not play, is dropped\n", m.sender, side);
            return;
        }
        char text[kTextRoom] = {};
        // Copies 63 bytes into a zeroed buffer of 64, so the text is ended even if the payload
        // holds no terminator.
        std::memcpy(text, m.payload + 10, kTextRoom - 1);
        msgPlayerMessage(side, m.payload + 2, text);
    });
    setMessageHandler(443, [](const GameMessage& m) {
        // A line is shown under its sender's seat: the player the session
        // credits it to and the name that player has here, whatever the
        // payload says (anyone could write the host's name there). The
        // payload's name serves only where the seat has none.
        char text[kTextRoom] = {}, name[40] = {};
        // The text starts at byte 2 and the name at 66, after 64 bytes of text. Each copy leaves
        // the buffer's last zero in place.
        std::memcpy(text, m.payload + 2, kTextRoom - 1);
        std::memcpy(name, m.payload + 66, sizeof name - 1);
        const char* seated = gNames && m.sender >= 0 && m.sender < kPlayers ? gNames(m.sender) : nullptr;
        const int claimed = int16_t(tavr::getU16(m.payload));
        if (claimed != m.sender)
            xLog(0, "chat: a set-up line of player %d claims player %d; shown as its sender's\n", m.sender, claimed);
        msgChat(text, seated && seated[0] ? seated : name, m.sender);
    });
}

// Clears lines, toggles and the ignore flag but keeps open, because the popup may be up: with open
// lost, new lines would go to the status line instead of into it.
void resetGameChat() {
    const uint8_t open = gGame.open;
    gGame = GameChat{};
    gGame.open = open;
}

// Here a lost open flag would make msgChat open the popup a second time over the first.
void resetLobbyChat() {
    const uint8_t open = gLobby.open;
    gLobby = LobbyChat{};
    gLobby.open = open;
}

// Unlike the two resets above, this clears the open flags too and forgets the typed lines. The
// name source set by setChatPlayerNames stays.
void resetChat() {
    gGame = GameChat{};
    gLobby = LobbyChat{};
    gTyped.clear();
}

void setChatPlayerNames(ChatPlayerNameFn names) { gNames = names; }

void openGameChatScreen() {
    // Must come before the popup opens, since the refresh and fill callbacks read the rows.
    buildSlots();
    if (openScreenPopup(kGameChatLayout, gameChatEvent, gameChatRefresh, standardScreenCursor, gameChatNotify,
                        emptyScreenDraw, -1, -1, 1) != 0)
        return;
    xActivateEntry(kGcEntry);
    // The ignore flag outlasts the popup, so the box is set from it at each opening.
    xSetCtrlCheck(kGcIgnore, gGame.ignore);
    fillGameChat(true);
    gameChatRefresh(nullptr);
}

void openLobbyChatScreen() {
    if (openScreenPopup(kLobbyChatLayout, lobbyChatEvent, lobbyChatRefresh, standardScreenCursor, lobbyChatNotify,
                        emptyScreenDraw) != 0)
        return;
    xActivateEntry(kLcEntry);
    xSetCtrlCheck(kLcIgnore, gLobby.ignore);
    fillLobbyChat();
    lobbyChatRefresh(nullptr);
}

// The readers give an empty text, kNoSender or 0 for an index out of range. A returned pointer
// looks into the log itself, so its text changes once a full log shifts.
const char* gameChatLine(int i) { return i >= 0 && i < kGameChatLines ? gGame.line[i] : ""; }
int gameChatSender(int i) { return i >= 0 && i < kGameChatLines ? gGame.sender[i] : kNoSender; }
bool gameChatRecipient(int player) { return player >= 0 && player < kPlayers && gGame.toggle[player]; }
void setGameChatIgnore(bool on) { gGame.ignore = on ? 1 : 0; }
void setLobbyChatIgnore(bool on) { gLobby.ignore = on ? 1 : 0; }
const char* lobbyChatLine(int i) { return i >= 0 && i < kLobbyChatLines ? gLobby.line[i] : ""; }
const char* lobbyChatName(int i) { return i >= 0 && i < kLobbyChatLines ? gLobby.name[i] : ""; }
int lobbyChatPlayer(int i) { return i >= 0 && i < kLobbyChatLines ? gLobby.player[i] : 0; }
const std::vector<std::string>& chatLinesSent() { return gTyped; }
