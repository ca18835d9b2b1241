#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Detached signatures in minisign's format, checked with libsodium (Ed25519;
// BLAKE2b-512 for the prehashed form). The readers are pure: text in, record
// out, KordaxError with the reason when the text is not what minisign writes.

// The 8-byte key number that ties a signature to its key.
using MinisignKeyId = std::array<uint8_t, 8>;

struct MinisignPublicKey {
    MinisignKeyId keyId{};
    std::array<uint8_t, 32> key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": the signature covers the file's BLAKE2b-512 hash
    MinisignKeyId keyId{};
    std::array<uint8_t, 64> signature{};
    std::string untrustedComment;
    std::string trustedComment;  // signed too, by the global signature
    std::array<uint8_t, 64> globalSignature{};
};

// The key as minisign prints it: the key id's hexadecimal text, high byte
// first, without leading zeros.
std::string MinisignKeyIdText(const MinisignKeyId& id);

// A public key: its base64 line alone, or a whole ".pub" file (an
// "untrusted comment:" line, then the base64 line). Blanks around it are
// ignored. Fails with "The update key is not a minisign public key: " + why.
MinisignPublicKey ParseMinisignPublicKey(const std::string& text);

// The base64 line of a key text as ParseMinisignPublicKey accepts it: what
// the settings keep. Fails as ParseMinisignPublicKey.
std::string MinisignPublicKeyLine(const std::string& text);

// A ".minisig" file: four lines, "untrusted comment: ...", the signature in
// base64, "trusted comment: ..." and the global signature in base64. Fails
// with "not a minisign signature: " + why.
MinisignSignature ParseMinisignSignature(const std::string& text);

enum class MinisignResult {
    Verified,
    OtherKey,        // made with another key than the trusted one
    FileChanged,     // the file is not the one that was signed
    CommentChanged,  // the trusted comment is not the one that was signed
};

// Checks a file against a signature while the file goes by in pieces. A
// prehashed signature needs only the running hash; a legacy one keeps the
// whole file in memory, since Ed25519 signs the message itself.
class MinisignVerifier {
public:
    MinisignVerifier(const MinisignPublicKey& key, const MinisignSignature& signature);
    ~MinisignVerifier();
    MinisignVerifier(const MinisignVerifier&) = delete;
    MinisignVerifier& operator=(const MinisignVerifier&) = delete;

    // The key ids already tell whether the signature can be the trusted key's.
    bool SameKey() const;
    void Update(const void* data, size_t size);
    // The verdict over everything given to Update; call once.
    MinisignResult Finish();

    const MinisignPublicKey& Key() const { return m_key; }
    const MinisignSignature& Signature() const { return m_signature; }

private:
    struct HashState;
    MinisignPublicKey m_key;
    MinisignSignature m_signature;
    std::unique_ptr<HashState> m_pHash;
    std::string m_sMessage;  // legacy signatures only
};

// One whole text at once.
MinisignResult VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                              const std::string& data);
