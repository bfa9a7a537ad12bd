// Passwords of an e-mail game's sides: each side's player guards the turn
// files with a text of up to 15 characters. A side's 16-byte record in
// g.Password holds
//
//     byte 0      0 no password, 1 hashed
//     bytes 1-4   a random salt
//     bytes 5-15  the first 11 bytes of Argon2id (2 passes, 19 MiB) of the
//                 text, salted with those 4 bytes, g.emailGameId, the side
//                 and a fixed tag
//
// Any other first byte is the older form (each byte of the text inverted):
// it is checked as such and hashed when the password is next stored. The
// text itself is never stored, logged or shown. The passwords keep casual
// eyes off a turn; whoever holds a turn file can still edit it.
//
// Contract: a password screen records the text typed for one file (name
// and load mode); `msgLoadGame` loads an e-mail save only when the side to
// move has no password or that text verifies, and `storeSidePassword` then
// stores it. The typed text is wiped once it has been used.
#pragma once
#include <cstdint>
#include <string>

struct GameRecord;

constexpr int kPasswordChars = 15;
constexpr int kPasswordBytes = 16;

enum PasswordForm : int { kPasswordNone = 0, kPasswordHashed = 1, kPasswordInverted = 2 };

PasswordForm passwordForm(const char (&record)[kPasswordBytes]);

// Whether `typed` opens the record of `side` in a game with `gameId` (any
// text opens a side without a password). Exact, letter case counts.
bool passwordMatches(const char (&record)[kPasswordBytes], int32_t gameId, int side, const char* typed);

// Fills `record` with `text` hashed under a fresh salt; an empty text (or
// one longer than 15 characters, or a hash that fails) leaves none.
void hashPassword(char (&record)[kPasswordBytes], int32_t gameId, int side, const char* text);

// The lock of a saved game: its side to move and that side's record, from
// the file read and checked as a load reads it. False when the file cannot
// be opened, is refused, or is not an e-mail game; a file the load refuses
// (not a regular file, or larger than any saved game) is not opened here,
// so that the load alone names it.
struct PasswordLock {
    int side = -1;
    int32_t gameId = 0;
    char record[kPasswordBytes] = {};
    bool guarded() const;
};
bool readPasswordLock(const char* name, int mode, PasswordLock& out);

// The text typed on the password screen for the file `name` in load mode
// `mode` (kept for the load that follows).
void setTypedPassword(const char* name, int mode, const char* typed);
// Whether the text typed for this file opens the lock.
bool typedPasswordOpens(const char* name, int mode, const PasswordLock& lock);
// After an e-mail game's load: the side to move's record takes the typed
// text (hashed; a side without a password and an empty text stays without
// one; an older record is hashed; a hashed one stays). The typed text is
// wiped.
void storeSidePassword();
void forgetTypedPassword();
