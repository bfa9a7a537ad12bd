// The session protocol's cryptography, on libsodium: every endpoint has an
// X25519 key pair; two endpoints of a session share a key drawn from their
// pair's Diffie-Hellman value, both public keys and the session's random salt,
// so each pair of players has a key of its own and no two sessions share one.
// Datagrams carry an HMAC-SHA-512-256 tag under that key. Random values
// (instances, nonces, salts, secret keys) come from the system's
// cryptographic generator.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::keys {

constexpr size_t kPublicBytes = 32;
constexpr size_t kSecretBytes = 32;
constexpr size_t kKeyBytes = 32;
constexpr size_t kTagBytes = 32;
constexpr size_t kSaltBytes = 16;

struct KeyPair {
    uint8_t pub[kPublicBytes] = {};
    uint8_t secret[kSecretBytes] = {};
};

// False only when the library cannot start (no source of randomness).
bool ready();
// A fresh key pair; false when the library cannot start.
bool makeKeyPair(KeyPair& out);
// Random bytes from the cryptographic generator.
void randomBytes(void* out, size_t n);
// A random 32-bit value that is neither 0 nor 0xFFFFFFFF.
uint32_t randomId();
// A random value below `bound` (0 for a bound of 0), each as likely.
uint32_t randomBelow(uint32_t bound);

// The key this endpoint (own) shares with the holder of `theirs` in the
// session of `instance` and `salt`. False for a public key that gives no
// shared value (a low-order point: a forged key).
bool pairKey(const KeyPair& own, const uint8_t theirs[kPublicBytes], uint32_t instance,
             const uint8_t salt[kSaltBytes], uint8_t out[kKeyBytes]);

// The tag of n bytes under key.
void tag(const uint8_t* data, size_t n, const uint8_t key[kKeyBytes], uint8_t out[kTagBytes]);
// Whether `given` is the tag of the n bytes under key (compared in constant time).
bool tagMatches(const uint8_t* data, size_t n, const uint8_t key[kKeyBytes], const uint8_t given[kTagBytes]);

// Wipes secret bytes.
void wipe(void* p, size_t n);

}  // namespace plat::keys
