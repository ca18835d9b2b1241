/*
 * Parses minisign public keys and signature files into fixed-size records and checks a file
 * against a signature with libsodium. Both parsers decode base64 lines into byte arrays after
 * checking the two-byte algorithm tag. MinisignVerifier then takes the file in pieces through
 * Update: it feeds a BLAKE2b-512 running hash for a prehashed ("ED") signature, or buffers the
 * bytes for a legacy ("Ed") one. Finish checks the key ids, then the file signature, then the
 * global signature over the signature bytes plus the trusted comment. Every entry point calls Init
 * first, so libsodium is started before any of its functions run.
 */
#include "update/Minisign.h"

#include "platform/KordaxError.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr char kUntrustedPrefix[] = "untrusted comment: ";
constexpr char kTrustedPrefix[] = "trusted comment: ";
// Public key layout: the 2-byte algorithm tag "Ed", the 8-byte key id and the 32-byte Ed25519 key,
// 42 bytes in all.
constexpr size_t kKeyBytes = 2 + 8 + 32;
// Signature line layout: the 2-byte tag, the 8-byte key id and the 64-byte Ed25519 signature, 74
// bytes in all.
constexpr size_t kSignatureBytes = 2 + 8 + 64;
constexpr size_t kHashBytes = crypto_generichash_BYTES_MAX;  // 64: BLAKE2b-512

void Init() {
    // sodium_init returns 1 when libsodium is already started, so calling Init on every entry is
    // harmless; only a negative result fails.
    if (sodium_init() < 0)
        throw KordaxError("The signature library could not start !");
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // Example: "  ab \n" has its first non-blank at 2 and its last at 3, so substr(2, 2) gives
    // "ab".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Base64 of exactly `size` bytes, or false.
bool DecodeBase64(const std::string& text, uint8_t* out, size_t size) {
    // Each 4 characters decode to at most 3 bytes, plus 3 spare for a partial group; a
    // 56-character key line gets 45 bytes of room for its 42.
    std::vector<uint8_t> buffer(text.size() / 4 * 3 + 3);
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(buffer.data(), buffer.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // end must reach the text's end so trailing characters are not silently ignored, and the
    // length must match exactly, so a shorter or longer payload is refused.
    if (end != text.data() + text.size() || length != size)
        return false;
    std::memcpy(out, buffer.data(), size);
    return true;
}

// The lines of a text, each without its line end (LF or CR LF).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // A text ending in "\n" yields no trailing empty line, since from then equals the size;
    // "a\n\nb" yields "a", "" and "b".
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The base64 line of a key given alone or as a whole ".pub" file.
std::string KeyLine(const std::string& text) {
    // Trimming the whole text first keeps blank lines before or after the key from counting; any
    // other line count is refused.
    const auto lines = Lines(Trim(text));
    if (lines.size() == 1)
        return Trim(lines[0]);
    if (lines.size() == 2 && StartsWith(lines[0], kUntrustedPrefix))
        return Trim(lines[1]);
    throw KordaxError("The update key is not a minisign public key: give its base64 line or its .pub file !");
}

bool VerifyEd25519(const uint8_t* signature, const uint8_t* message, size_t size, const uint8_t* key) {
    return crypto_sign_verify_detached(signature, message, size, key) == 0;
}
}  // namespace

struct MinisignVerifier::HashState {
    crypto_generichash_state state;
};

std::string MinisignKeyIdText(const MinisignKeyId& id) {
    char text[17];
    // The last array byte is the highest, so it is printed first; two hex digits plus snprintf's
    // terminating zero fit the 3 bytes allowed.
    for (size_t i = 0; i < id.size(); ++i)
        std::snprintf(text + 2 * i, 3, "%02X", unsigned(id[id.size() - 1 - i]));
    // Without leading zeros, as the tool writes it in a .pub file's comment.
    const std::string digits(text, 16);
    const size_t first = digits.find_first_not_of('0');
    // An all-zero id would leave no digits, so it prints "0".
    return first == std::string::npos ? "0" : digits.substr(first);
}

std::string MinisignPublicKeyLine(const std::string& text) {
    // Called only for its check, which throws on a bad key; the record is dropped and the trimmed
    // base64 line returned.
    ParseMinisignPublicKey(text);
    return KeyLine(text);
}

MinisignPublicKey ParseMinisignPublicKey(const std::string& text) {
    Init();
    const std::string line = KeyLine(text);
    uint8_t bytes[kKeyBytes];
    if (!DecodeBase64(line, bytes, kKeyBytes))
        throw KordaxError("The update key is not a minisign public key: its text is not 42 bytes in base64 !");
    // Only the "Ed" tag is accepted for a key; signatures may also carry "ED".
    if (bytes[0] != 'E' || bytes[1] != 'd')
        throw KordaxError("The update key is not a minisign public key: it is not an Ed25519 key !");
    MinisignPublicKey key;
    std::memcpy(key.keyId.data(), bytes + 2, 8);
    std::memcpy(key.key.data(), bytes + 10, 32);
    return key;
}

MinisignSignature ParseMinisignSignature(const std::string& text) {
    Init();
    // The text is not trimmed here, so blank lines before the first line count and fail the
    // four-line check.
    const auto lines = Lines(text);
    // Tolerates one or more empty lines at the end, as editors leave them.
    size_t count = lines.size();
    while (count > 0 && lines[count - 1].empty())
        --count;
    if (count != 4)
        throw KordaxError("not a minisign signature: it has " + std::to_string(count) + " lines, not 4");
    if (!StartsWith(lines[0], kUntrustedPrefix))
        throw KordaxError("not a minisign signature: the first line is not an untrusted comment");
    if (!StartsWith(lines[2], kTrustedPrefix))
        throw KordaxError("not a minisign signature: the third line is not a trusted comment");
    MinisignSignature sig;
    uint8_t bytes[kSignatureBytes];
    if (!DecodeBase64(Trim(lines[1]), bytes, kSignatureBytes))
        throw KordaxError("not a minisign signature: the signature line is not 74 bytes in base64");
    // "Ed" signs the message itself; "ED" signs its BLAKE2b-512 hash, which lets the verifier
    // stream large files.
    if (bytes[0] == 'E' && bytes[1] == 'd')
        sig.prehashed = false;
    else if (bytes[0] == 'E' && bytes[1] == 'D')
        sig.prehashed = true;
    else
        throw KordaxError("not a minisign signature: unknown signature algorithm");
    std::memcpy(sig.keyId.data(), bytes + 2, 8);
    std::memcpy(sig.signature.data(), bytes + 10, 64);
    if (!DecodeBase64(Trim(lines[3]), sig.globalSignature.data(), sig.globalSignature.size()))
        throw KordaxError("not a minisign signature: the global signature is not 64 bytes in base64");
    // The comments are kept byte for byte after the prefix, untrimmed, since the global signature
    // covers the trusted comment's exact bytes.
    sig.untrustedComment = lines[0].substr(std::strlen(kUntrustedPrefix));
    sig.trustedComment = lines[2].substr(std::strlen(kTrustedPrefix));
    return sig;
}

MinisignVerifier::MinisignVerifier(const MinisignPublicKey& key, const MinisignSignature& signature)
    : m_key(key), m_signature(signature) {
    Init();
    // Only a prehashed signature gets a hash state; a legacy one collects the whole file in
    // m_sMessage instead.
    if (m_signature.prehashed) {
        m_pHash = std::make_unique<HashState>();
        // Unkeyed hashing with a 64-byte output, which must match the size Finish reads.
        crypto_generichash_init(&m_pHash->state, nullptr, 0, kHashBytes);
    }
}

// Defined here, where HashState is complete, so the unique_ptr can delete it.
MinisignVerifier::~MinisignVerifier() = default;

bool MinisignVerifier::SameKey() const {
    return m_key.keyId == m_signature.keyId;
}

void MinisignVerifier::Update(const void* data, size_t size) {
    if (m_pHash)
        crypto_generichash_update(&m_pHash->state, static_cast<const unsigned char*>(data), size);
    else
        m_sMessage.append(static_cast<const char*>(data), size);
}

MinisignResult MinisignVerifier::Finish() {
    // A key id mismatch returns OtherKey before any cryptographic work.
    if (!SameKey())
        return MinisignResult::OtherKey;
    bool fileSigned = false;
    if (m_pHash) {
        uint8_t hash[kHashBytes];
        // Finalising consumes the hash state, one reason Finish must be called only once.
        crypto_generichash_final(&m_pHash->state, hash, sizeof hash);
        fileSigned = VerifyEd25519(m_signature.signature.data(), hash, sizeof hash, m_key.key.data());
    } else {
        fileSigned = VerifyEd25519(m_signature.signature.data(), reinterpret_cast<const uint8_t*>(m_sMessage.data()),
                                   m_sMessage.size(), m_key.key.data());
        // Swapping with an empty string releases the buffered file's memory instead of only
        // clearing its length.
        std::string().swap(m_sMessage);
    }
    if (!fileSigned)
        return MinisignResult::FileChanged;
    // The global signature covers the file's signature and the trusted comment.
    std::string global(reinterpret_cast<const char*>(m_signature.signature.data()), m_signature.signature.size());
    global += m_signature.trustedComment;
    if (!VerifyEd25519(m_signature.globalSignature.data(), reinterpret_cast<const uint8_t*>(global.data()),
                       global.size(), m_key.key.data()))
        return MinisignResult::CommentChanged;
    return MinisignResult::Verified;
}

MinisignResult VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                              const std::string& data) {
    // The one-shot form streams the whole text in a single Update call.
    MinisignVerifier verifier(key, signature);
    verifier.Update(data.data(), data.size());
    return verifier.Finish();
}
