#pragma once

#include "update/BackgroundFeed.h"
#include "update/Minisign.h"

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
};

// The refusal when nothing could be verified: no key set and a plain-http address.
std::string NotSignedMessage();

// Decides whether a file from the update site may be used. With a public key
// set (the settings' UpdatePublicKey), every file needs a detached signature
// by that key, fetched from its address + ".minisig", in minisign's prehashed
// form (the legacy form would hold a whole download in memory), and a
// trusted comment that names a file ("file:NAME", as minisign writes it)
// must name this one; without a key, only a file fetched over https counts. Refusals raise KordaxError naming the file
// and what is wrong; nothing else is done with the file then.
class UpdateTrust {
public:
    // publicKey: minisign's public key, its base64 line or its .pub text;
    // empty for none. deadlineMs bounds each signature's transfer.
    UpdateTrust(const std::string& publicKey, int32_t deadlineMs);

    bool HasKey() const { return m_bHasKey; }
    // Without a key only https addresses can be verified.
    bool CanVerify(const std::string& url) const;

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
        FileCheck(std::string name, UpdateProof proof, std::unique_ptr<MinisignVerifier> verifier);
        ~FileCheck();
        FileCheck(FileCheck&&) noexcept = default;
        // The feed's thread may be writing into the verifier: never replaced under it.
        FileCheck& operator=(FileCheck&&) = delete;
        void Update(const char* data, size_t size);
        UpdateProof Finish();

    private:
        std::string m_sName;
        UpdateProof m_proof;
        std::unique_ptr<MinisignVerifier> m_pVerifier;
        std::unique_ptr<BackgroundFeed> m_pFeed;  // into the verifier
    };
    FileCheck StartFile(IHTTP& http, const std::string& url, HttpCancel* cancel = nullptr) const;

private:
    // The signature of url, parsed; refusals name the file.
    MinisignSignature FetchSignature(IHTTP& http, const std::string& url, const std::string& name,
                                     HttpCancel* cancel) const;

    bool m_bHasKey = false;
    std::optional<MinisignPublicKey> m_key;
    std::string m_sKeyError;
    int32_t m_nDeadlineMs;
};

// Why a file named name failed its signature check ("" when it verified).
std::string MinisignRefusal(const std::string& name, MinisignResult result, const MinisignSignature& signature,
                            const MinisignPublicKey& key);

// The file a trusted comment says was signed ("file:NAME" among its
// tab-separated fields), or "" when it names none.
std::string SignedFileName(const std::string& trustedComment);

// The last part of an address's path: the file name that messages show.
std::string UrlFileName(const std::string& url);
