#pragma once

#include "platform/KordaxError.h"
#include "update/BackgroundFeed.h"
#include "update/Minisign.h"
#include "update/TrustedComment.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HttpCancel;
class IHTTP;

// The largest "xCurrent.cfg", "zIvirArazav.cfg" or ".minisig" accepted.
inline constexpr uint64_t kUpdateTextLimit = 1024 * 1024;

enum class UpdateVerification {
    None,
    Signature,  // a minisign signature by the trusted key
    Https,      // no key set, and the file came over https with a certificate the system trusts
};

// "signature" or "https"; "" for None.
const char* VerificationName(UpdateVerification how);

// How a file of the update site was found good.
struct UpdateProof {
    UpdateVerification how = UpdateVerification::None;
    std::string trustedComment;  // of the signature, when there is one
    TrustedComment signedFor;    // its fields, read once the comment verified
};

// Why a file of the update site was refused, in one word for scripts
// (rarizu's "refusal"), beside the message the user reads.
namespace UpdateRefusalCode {
inline constexpr const char* kUnsigned = "unsigned";                  // nothing can vouch for it
inline constexpr const char* kBadKey = "bad-key";                     // the update key set is no key
inline constexpr const char* kUnreadableSignature = "bad-signature";  // its .minisig is no signature
inline constexpr const char* kLegacy = "legacy";                      // signed in minisign's legacy form
inline constexpr const char* kOtherKey = "other-key";                 // signed by another key
inline constexpr const char* kChanged = "changed";             // the file or its trusted comment changed after signing
inline constexpr const char* kUnbound = "unbound";             // the comment does not name its file or release
inline constexpr const char* kOtherFile = "other-file";        // the signature of another file
inline constexpr const char* kOtherRelease = "other-release";  // a file of another release
inline constexpr const char* kUndated = "undated";             // no signature time where one is needed
inline constexpr const char* kReplay = "replay";               // older than what was seen or installed before
inline constexpr const char* kFuture = "future";               // signed more than a day from now
}  // namespace UpdateRefusalCode

// A file of the update site that may not be used: its name, the code of why
// and the message. Nothing of the file but what its signature vouches for
// appears in the message.
class UpdateRefusal : public KordaxError {
public:
    UpdateRefusal(std::string code, std::string file, const std::string& message);
    const std::string& Code() const { return m_sCode; }
    const std::string& File() const { return m_sFile; }

private:
    std::string m_sCode;
    std::string m_sFile;
};

// The refusal when nothing could vouch for a file: no key set and a plain-http address.
std::string NotSignedMessage();

// Decides whether a file from the update site may be used. With a public key
// set (the settings' UpdatePublicKey), every file needs a detached signature
// by that key, fetched from its address + ".minisig", in minisign's prehashed
// form (the legacy form would hold a whole download in memory), whose trusted
// comment names this file ("file:NAME") and, once the trust is bound to a
// release, that release ("release:VERSION"). Without a key, only a file
// fetched over https counts. Refusals raise UpdateRefusal naming the file and
// what is wrong; nothing else is done with the file then.
class UpdateTrust {
public:
    // The largest release file by default: MaxUpdateFileMB's default.
    static constexpr uint64_t kDefaultMaxFileBytes = uint64_t(512) << 20;

    // publicKey: minisign's public key, its base64 line or its .pub text;
    // empty for none. deadlineMs bounds each signature's transfer.
    UpdateTrust(const std::string& publicKey, int32_t deadlineMs);

    bool HasKey() const { return m_bHasKey; }
    // Without a key only https addresses can be verified.
    bool CanVerify(const std::string& url) const;
    // "key:ID" for a key, else "url:" + the site's address: whose files a
    // kept release belongs to.
    std::string SiteIdentity(const std::string& siteUrl) const;

    // The same trust, asking every signature to name this release too.
    UpdateTrust ForRelease(const std::string& version) const;
    const std::string& Release() const { return m_sRelease; }

    // Release files larger than this are refused as soon as their announced
    // or received size passes it.
    void SetMaxFileBytes(uint64_t bytes) { m_nMaxFileBytes = bytes; }
    uint64_t MaxFileBytes() const { return m_nMaxFileBytes; }

    // Checks a text already fetched from url.
    UpdateProof VerifyText(IHTTP& http, const std::string& url, const std::string& text,
                           HttpCancel* cancel = nullptr) const;

    // A file checked while it arrives: made before the transfer (its
    // signature is fetched, and one by another key refused, at once), fed
    // every piece, asked for the verdict once it is whole. The pieces are
    // hashed on a thread of their own, so checking costs a download little
    // more than its own time.
    class FileCheck {
    public:
        FileCheck(std::string name, std::string release, UpdateProof proof, std::unique_ptr<MinisignVerifier> verifier);
        ~FileCheck();
        FileCheck(FileCheck&&) noexcept = default;
        // The feed's thread may be writing into the verifier: never replaced under it.
        FileCheck& operator=(FileCheck&&) = delete;
        void Update(const char* data, size_t size);
        UpdateProof Finish();

    private:
        std::string m_sName;
        std::string m_sRelease;
        UpdateProof m_proof;
        std::unique_ptr<MinisignVerifier> m_pVerifier;
        std::unique_ptr<BackgroundFeed> m_pFeed;  // into the verifier
    };
    FileCheck StartFile(IHTTP& http, const std::string& url, HttpCancel* cancel = nullptr) const;
    // A file named name checked against a signature at hand (rarizu update verify).
    FileCheck StartSigned(const std::string& name, const MinisignSignature& signature) const;
    // The signature's text read as the update path reads it: refusals name the file.
    static MinisignSignature ReadSignature(const std::string& name, const std::string& text);

private:
    // The signature of url, parsed; refusals name the file.
    MinisignSignature FetchSignature(IHTTP& http, const std::string& url, const std::string& name,
                                     HttpCancel* cancel) const;

    bool m_bHasKey = false;
    std::optional<MinisignPublicKey> m_key;
    std::string m_sKeyError;
    int32_t m_nDeadlineMs;
    std::string m_sRelease;
    uint64_t m_nMaxFileBytes = kDefaultMaxFileBytes;
};

// Why a file named name failed its signature check ("" when it verified).
std::string MinisignRefusal(const std::string& name, MinisignResult result, const MinisignSignature& signature,
                            const MinisignPublicKey& key);

// A verified signature must have been made for this file, and for this
// release when one is given: raises UpdateRefusal (unbound, other-file,
// other-release) naming both. A proof without a signature passes.
void CheckSignedFor(const std::string& name, const std::string& release, const UpdateProof& proof);

// The last part of an address's path: the file name that messages show.
std::string UrlFileName(const std::string& url);
