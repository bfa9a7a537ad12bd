/*
 * Wraps libsodium for the session code: random values, X25519 key pairs, a key per pair of peers,
 * and datagram tags. A key pair from makeKeyPair goes into pairKey with the peer's public key, and
 * the key that comes out is what tag and tagMatches take. Whatever draws randomness or derives a
 * key goes through ready() first.
 */
#include "engine/platform/session_keys.h"

#include <sodium.h>

#include <cstring>

#include "engine/core/le.h"

namespace plat::keys {

static_assert(kPublicBytes == crypto_scalarmult_BYTES && kSecretBytes == crypto_scalarmult_SCALARBYTES,
              "X25519 sizes");
static_assert(kKeyBytes == crypto_auth_hmacsha512256_KEYBYTES && kTagBytes == crypto_auth_hmacsha512256_BYTES,
              "HMAC sizes");

bool ready() {
    // Runs once, at the first call, and the result is kept, so a failed start is not tried again.
    // sodium_init gives 1 when the library is already up, hence >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool makeKeyPair(KeyPair& out) {
    if (!ready()) return false;
    randombytes_buf(out.secret, sizeof out.secret);
    return crypto_scalarmult_base(out.pub, out.secret) == 0;
}

void randomBytes(void* out, size_t n) {
    if (!ready()) {
        // sodium_init fails only without any source of randomness; nothing
        // random can be had then, and a session must not start on guesses.
        std::memset(out, 0, n);
        return;
    }
    randombytes_buf(out, n);
}

uint32_t randomId() {
    uint32_t v = 0;
    // Starting at 0 forces the first draw; 0 comes back only when the library cannot start.
    while (v == 0 || v == 0xFFFFFFFFu) {
        if (!ready()) return 0;
        v = randombytes_random();
    }
    return v;
}

uint32_t randomBelow(uint32_t bound) {
    if (bound == 0 || !ready()) return 0;
    return randombytes_uniform(bound);
}

bool pairKey(const KeyPair& own, const uint8_t theirs[kPublicBytes], uint32_t instance,
             const uint8_t salt[kSaltBytes], uint8_t out[kKeyBytes]) {
    if (!ready()) return false;
    uint8_t shared[crypto_scalarmult_BYTES];
    // On failure out is left unwritten.
    if (crypto_scalarmult(shared, own.secret, theirs) != 0) return false;
    // Both ends hash the same bytes: the lower public key first.
    const bool ownFirst = std::memcmp(own.pub, theirs, kPublicBytes) < 0;
    uint8_t inst[4];
    tavr::putU32(inst, instance);
    crypto_generichash_state h;
    crypto_generichash_init(&h, nullptr, 0, kKeyBytes);
    crypto_generichash_update(&h, shared, sizeof shared);
    crypto_generichash_update(&h, ownFirst ? own.pub : theirs, kPublicBytes);
    crypto_generichash_update(&h, ownFirst ? theirs : own.pub, kPublicBytes);
    crypto_generichash_update(&h, inst, sizeof inst);
    crypto_generichash_update(&h, salt, kSaltBytes);
    crypto_generichash_final(&h, out, kKeyBytes);
    // A plain memset of a dying local could be optimised away.
    sodium_memzero(shared, sizeof shared);
    return true;
}

void tag(const uint8_t* data, size_t n, const uint8_t key[kKeyBytes], uint8_t out[kTagBytes]) {
    crypto_auth_hmacsha512256(out, data, n, key);
}

bool tagMatches(const uint8_t* data, size_t n, const uint8_t key[kKeyBytes], const uint8_t given[kTagBytes]) {
    return crypto_auth_hmacsha512256_verify(given, data, n, key) == 0;
}

void wipe(void* p, size_t n) { sodium_memzero(p, n); }

}  // namespace plat::keys
