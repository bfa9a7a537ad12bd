/*
 * Keeps the per-side passwords of e-mail games and checks a typed text against them when a saved
 * game is loaded. setTypedPassword remembers a text for one file, typedPasswordOpens tests it
 * against the lock read from that file and marks it as belonging to this load, and
 * storeSidePassword then writes it into the loaded game in hashed form. The three share `gTyped`
 * and must run in that order. Two stored forms are accepted, an older inverted text and a salted
 * hash, but only the hash is written.
 */
#include "game/rules/email_password.h"

#include <sodium.h>
#include <strings.h>

#include <cstring>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "game/state/save_header.h"

namespace {

// A hashed record is a form byte of 1, then 4 salt bytes, then 11 hash bytes: 16 in all.
constexpr int kSaltBytes = 4;
constexpr int kHashBytes = kPasswordBytes - 1 - kSaltBytes;  // 11
constexpr char kTag[7] = {'t', 'h', 'n', '3', '-', 'p', 'w'};
// The pass count and the memory size (19 MiB) are not kept in the record. Changing either makes
// every password already stored fail to match.
constexpr unsigned long long kPasses = 2;
constexpr size_t kMemory = size_t(19) << 20;

// Holds one entry at a time. The text buffer is zero-filled before a copy, which is what
// terminates it.
struct TypedEntry {
    std::string name;
    int mode = -1;
    char text[kPasswordChars + 1] = {};
    bool forThisLoad = false;  // the load under way is the entry's file
};
TypedEntry gTyped;

// The library is started on the first call and the outcome kept; a failure makes hashing fail from
// then on.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The text's 11 stored bytes under the record's salt.
bool passwordHash(const uint8_t* salt4, int32_t gameId, int side, const char* text, uint8_t (&out)[kHashBytes]) {
    // The 16-byte salt is the record's 4 bytes, the game id (4), the side (1) and the tag (7). The
    // same text therefore hashes differently for another side or game, and a record copied between
    // them no longer matches. Callers use `out` only when this returns true.
    if (!sodiumReady()) return false;
    uint8_t salt[crypto_pwhash_SALTBYTES] = {};
    static_assert(crypto_pwhash_SALTBYTES == kSaltBytes + 4 + 1 + sizeof kTag);
    std::memcpy(salt, salt4, kSaltBytes);
    tavr::putU32(salt + kSaltBytes, uint32_t(gameId));
    salt[kSaltBytes + 4] = uint8_t(side);
    std::memcpy(salt + kSaltBytes + 5, kTag, sizeof kTag);
    uint8_t full[crypto_pwhash_BYTES_MIN];
    static_assert(sizeof full >= kHashBytes);
    const bool ok = crypto_pwhash(full, sizeof full, text, std::strlen(text), salt, kPasses, kMemory,
                                  crypto_pwhash_ALG_ARGON2ID13) == 0;
    std::memcpy(out, full, kHashBytes);
    sodium_memzero(full, sizeof full);
    return ok;
}

// An overlong text is refused, not shortened, so two long texts with the same beginning cannot
// count as equal.
bool textFits(const char* text) { return text && std::strlen(text) <= size_t(kPasswordChars); }

}  // namespace

// The first byte alone decides. An inverted text beginning with 'A' (0x41) starts with 0xBE, and
// an inverted empty text with 0xFF, so neither is mistaken for the other two forms.
PasswordForm passwordForm(const char (&record)[kPasswordBytes]) {
    if (record[0] == 0) return kPasswordNone;
    if (record[0] == 1) return kPasswordHashed;
    return kPasswordInverted;
}

// A record without a password accepts any text, and null counts as empty. Both comparisons take
// the same time wherever the bytes differ.
bool passwordMatches(const char (&record)[kPasswordBytes], int32_t gameId, int side, const char* typed) {
    if (!typed) typed = "";
    switch (passwordForm(record)) {
        case kPasswordNone: return true;
        case kPasswordHashed: {
            if (!textFits(typed) || !*typed) return false;
            uint8_t hash[kHashBytes];
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record);
            const bool ok = passwordHash(bytes + 1, gameId, side, typed, hash) &&
                            sodium_memcmp(hash, bytes + 1 + kSaltBytes, kHashBytes) == 0;
            sodium_memzero(hash, sizeof hash);
            return ok;
        }
        case kPasswordInverted: {
            if (!textFits(typed)) return false;
            // The older form: the text and its end, each byte inverted.
            char plain[kPasswordBytes + 1] = {}, given[kPasswordBytes + 1] = {};
            for (int i = 0; i < kPasswordBytes; ++i) plain[i] = char(~record[i]);
            size_t n = strnlen(plain, kPasswordBytes);
            // Bytes after the text's end are cleared, so leftovers in the record do not count.
            // Stored BE BD FF becomes "AB" plus zeros and equals a typed "AB" padded the same way.
            std::memset(plain + n, 0, sizeof plain - n);
            std::memcpy(given, typed, std::strlen(typed));
            const bool ok = sodium_memcmp(plain, given, kPasswordBytes) == 0;
            sodium_memzero(plain, sizeof plain);
            sodium_memzero(given, sizeof given);
            return ok;
        }
    }
    return false;
}

// An empty or overlong text leaves a zeroed record, which reads as no password. `text` must not
// point into `record`, which is cleared first.
void hashPassword(char (&record)[kPasswordBytes], int32_t gameId, int side, const char* text) {
    std::memset(record, 0, sizeof record);
    if (!text || !*text || !textFits(text) || !sodiumReady()) return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record);
    randombytes_buf(bytes + 1, kSaltBytes);
    uint8_t hash[kHashBytes];
    if (!passwordHash(bytes + 1, gameId, side, text, hash)) {
        std::memset(record, 0, sizeof record);
        xLog(0, "password: the password of side %d could not be stored\n", side);
        return;
    }
    // The form byte is set only once the hash exists; a failed hash returns above with the record
    // zeroed again, its new salt included.
    record[0] = 1;
    std::memcpy(bytes + 1 + kSaltBytes, hash, kHashBytes);
    sodium_memzero(hash, sizeof hash);
}

bool PasswordLock::guarded() const { return passwordForm(record) != kPasswordNone; }

// False means there is no lock to ask about: the file is unreadable, is not an e-mail game, or
// names a side out of range. `out` is written only on success, and the side is checked before it
// indexes the passwords.
bool readPasswordLock(const char* name, int mode, PasswordLock& out) {
    const std::string path = loadFilePath(name, mode);
    std::vector<uint8_t> bytes;
    // A file the load will refuse is left to the load to name, once.
    if (path.empty() || !plat::regularFileWithin(path, kSavedGameMaxBytes) ||
        !plat::readWholeFile(path, bytes, kSavedGameMaxBytes))
        return false;
    SavedGameImage image;
    if (readSavedGame(bytes.data(), bytes.size(), image) != 0) return false;
    const int side = image.turnOrder.currentSide;
    if (image.header.gameType != kGameEmail || side < 0 || side >= kSides) return false;
    out.side = side;
    out.gameId = image.game->emailGameId;
    std::memcpy(out.record, image.game->Password[side], kPasswordBytes);
    return true;
}

// Forgetting first also zeroes the buffer, so a shorter text keeps no tail of the previous one. A
// text that does not fit leaves the entry empty.
void setTypedPassword(const char* name, int mode, const char* typed) {
    forgetTypedPassword();
    gTyped.name = name ? name : "";
    gTyped.mode = mode;
    if (textFits(typed)) std::memcpy(gTyped.text, typed, std::strlen(typed));
}

// Also records whether the entry belongs to this file, by mode and by name without regard to case;
// storeSidePassword depends on that mark. A text typed for another file counts as empty.
bool typedPasswordOpens(const char* name, int mode, const PasswordLock& lock) {
    gTyped.forThisLoad = name && mode == gTyped.mode && strcasecmp(gTyped.name.c_str(), name) == 0;
    return passwordMatches(lock.record, lock.gameId, lock.side, gTyped.forThisLoad ? gTyped.text : "");
}

// Works on the game now in `g`, so the load must be complete. With no password set, the typed text
// becomes the side's password; an inverted record is replaced by a hash when the text matches; a
// hashed record stays as it is.
void storeSidePassword() {
    const int side = gTurnOrder.currentSide;
    const char* typed = gTyped.forThisLoad ? gTyped.text : "";
    if (side >= 0 && side < kSides) {
        char(&record)[kPasswordBytes] = g.Password[side];
        const PasswordForm form = passwordForm(record);
        // Only a text that opens the record replaces it.
        if (form != kPasswordHashed && passwordMatches(record, g.emailGameId, side, typed))
            hashPassword(record, g.emailGameId, side, typed);
    }
    // Runs on every path, so a typed text serves one load only.
    forgetTypedPassword();
}

void forgetTypedPassword() {
    // sodium_memzero is used because a plain memset of memory not read again may be optimised
    // away.
    sodium_memzero(gTyped.text, sizeof gTyped.text);
    gTyped.name.clear();
    gTyped.mode = -1;
    gTyped.forThisLoad = false;
}
