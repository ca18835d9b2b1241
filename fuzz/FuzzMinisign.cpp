// The readers of minisign's public keys and signatures over arbitrary text,
// and the verifier over whatever follows: a key, a blank line, a signature, a
// blank line, the signed data. Whatever the readers accept, checking the data
// in pieces must give the verdict of checking it whole, and a key that reads
// must come back from its base64 line.
#include "platform/KordaxError.h"
#include "update/Minisign.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// The text up to the next blank line, moving `from` past it.
std::string Part(const std::string& text, size_t& from) {
    const size_t end = text.find("\n\n", from);
    const std::string part = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() : end + 2;
    return part;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    const std::string keyText = Part(text, from);
    const std::string signatureText = Part(text, from);
    const std::string signedData = text.substr(from);

    MinisignPublicKey key;
    try {
        key = ParseMinisignPublicKey(keyText);
        if (ParseMinisignPublicKey(MinisignPublicKeyLine(keyText)).key != key.key)
            std::abort();
    } catch (const KordaxError&) {
        return 0;
    }
    MinisignSignature signature;
    try {
        signature = ParseMinisignSignature(signatureText);
    } catch (const KordaxError&) {
        return 0;
    }
    const MinisignResult whole = VerifyMinisign(key, signature, signedData);
    MinisignVerifier pieces(key, signature);
    for (size_t at = 0; at < signedData.size(); at += 7)
        pieces.Update(signedData.data() + at, std::min<size_t>(7, signedData.size() - at));
    if (pieces.Finish() != whole)
        std::abort();
    return 0;
}
