/*
 * Decides whether an update-site file may be used and refuses it otherwise. UpdateTrust holds an
 * optional parsed minisign key (or the error from parsing it), the signature deadline, an optional
 * release binding and a size limit. StartFile picks the path: without a key only an https address
 * passes, with a proof and no verifier. With a key, the ".minisig" is fetched and parsed, and
 * StartSigned rejects legacy and other-key signatures. It then returns a FileCheck whose
 * BackgroundFeed hashes pieces on a thread of its own. FileCheck::Finish waits for the feed, takes
 * the verdict, reads the trusted comment only once it verified, and binds it to the file name and
 * release through CheckSignedFor.
 */
#include "update/UpdateTrust.h"

#include "update/HTTP.h"
#include "util/StringUtils.h"

namespace Code = UpdateRefusalCode;

// The code and file name travel beside the message, so callers can report the refusal in one word
// without parsing the text.
UpdateRefusal::UpdateRefusal(std::string code, std::string file, const std::string& message)
    : KordaxError(message), m_sCode(std::move(code)), m_sFile(std::move(file)) {}

// Only the three failing results produce text; Verified falls out of the switch to an empty
// string.
std::string MinisignRefusal(const std::string& name, MinisignResult result, const MinisignSignature& sig,
                            const MinisignPublicKey& key) {
    switch (result) {
    case MinisignResult::OtherKey:
        return name + " is signed by the key " + MinisignKeyIdText(sig.keyId) + ", not by the trusted update key " +
               MinisignKeyIdText(key.keyId) + " !";
    case MinisignResult::FileChanged: return name + " does not match its signature: it was changed after signing !";
    case MinisignResult::CommentChanged:
        return "The trusted comment of " + name + ".minisig was changed after signing !";
    case MinisignResult::Verified: break;
    }
    return {};
}

const char* VerificationName(UpdateVerification how) {
    switch (how) {
    case UpdateVerification::Signature: return "signature";
    case UpdateVerification::Https: return "https";
    case UpdateVerification::None: break;
    }
    return "";
}

std::string NotSignedMessage() {
    return "The update files are not signed by a trusted key !\r\n"
           "Set the update key in Options or use an https update address.";
}

// An https proof carries no signature, so there is nothing to bind and it passes unchecked.
void CheckSignedFor(const std::string& name, const std::string& release, const UpdateProof& proof) {
    if (proof.how != UpdateVerification::Signature)
        return;
    const TrustedComment& signedFor = proof.signedFor;
    const bool wantsRelease = !release.empty();
    // Unbound when the comment names no file, or when a release is wanted and the comment names
    // none. With release "1.2", a comment holding only file:NAME is refused here.
    if (signedFor.file.empty() || (wantsRelease && signedFor.release.empty()))
        throw UpdateRefusal(
            Code::kUnbound, name,
            "The signature of " + name + " does not name the " +
                (wantsRelease ? "file and release it was made for: its trusted comment must hold file:" + name +
                                    " and release:" + release
                              : "file it was made for: its trusted comment must hold file:" + name) +
                " !");
    // A file signed under another name is not this file, however well it verifies.
    if (signedFor.file != name)
        throw UpdateRefusal(Code::kOtherFile, name, name + " comes with the signature of " + signedFor.file + " !");
    // An empty release skips this test, so a trust not bound by ForRelease accepts a signature for
    // any release.
    if (wantsRelease && signedFor.release != release)
        throw UpdateRefusal(
            Code::kOtherRelease, name,
            name + " is signed for release " + signedFor.release + ", not for release " + release + " !");
}

// Query and fragment are cut off before the last slash is searched: "a/b/x.cfg?v=1" gives "x.cfg",
// and a path with no slash is returned whole.
std::string UrlFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

UpdateTrust::UpdateTrust(const std::string& publicKey, int32_t deadlineMs) : m_nDeadlineMs(deadlineMs) {
    // A whitespace-only key counts as none. A key that fails to parse still sets m_bHasKey, so
    // every file is then refused with bad-key rather than falling back to https.
    m_bHasKey = !StringUtils::Trim(publicKey).empty();
    if (!m_bHasKey)
        return;
    // A key that does not read is reported when it is needed: a check that
    // finds the program up to date has no use for it.
    try {
        m_key = ParseMinisignPublicKey(publicKey);
    } catch (const KordaxError& e) {
        m_sKeyError = e.Message() + "\r\nSet the update key in Options.";
    }
}

bool UpdateTrust::CanVerify(const std::string& url) const {
    return m_bHasKey || IsHttpsUrl(url);
}

std::string UpdateTrust::SiteIdentity(const std::string& siteUrl) const {
    // This tests the parsed key, not m_bHasKey, so a trust whose key did not parse is identified
    // by the site's address.
    return m_key ? "key:" + MinisignKeyIdText(m_key->keyId) : "url:" + siteUrl;
}

UpdateTrust UpdateTrust::ForRelease(const std::string& version) const {
    // The copy keeps the key, its error, the deadline and the size limit; only the release it
    // demands changes.
    UpdateTrust bound = *this;
    bound.m_sRelease = version;
    return bound;
}

MinisignSignature UpdateTrust::ReadSignature(const std::string& name, const std::string& text) {
    try {
        return ParseMinisignSignature(text);
    } catch (const KordaxError& e) {
        throw UpdateRefusal(Code::kUnreadableSignature, name,
                            "The signature " + name + ".minisig cannot be read: " + e.Message() + " !");
    }
}

MinisignSignature UpdateTrust::FetchSignature(IHTTP& http, const std::string& url, const std::string& name,
                                              HttpCancel* cancel) const {
    if (!m_key)
        throw UpdateRefusal(Code::kBadKey, name, m_sKeyError);
    HttpRequest request;
    // A signature is a small text, bounded by kUpdateTextLimit and by the deadline, unlike the
    // release files it vouches for.
    request.maxBytes = kUpdateTextLimit;
    request.deadlineMs = m_nDeadlineMs;
    request.cancel = cancel;
    std::string text;
    try {
        text = GetText(http, url + ".minisig", request);
    } catch (const HttpCancelled&) {
        throw;
    } catch (const KordaxError& e) {
        throw UpdateRefusal(Code::kUnsigned, name,
                            name + " is not signed: its signature " + name +
                                ".minisig could not be fetched !\r\nError: " + e.Message());
    }
    return ReadSignature(name, text);
}

UpdateProof UpdateTrust::VerifyText(IHTTP& http, const std::string& url, const std::string& text,
                                    HttpCancel* cancel) const {
    // A text already at hand is fed in one piece through the same check a streamed download uses.
    FileCheck check = StartFile(http, url, cancel);
    check.Update(text.data(), text.size());
    return check.Finish();
}

UpdateTrust::FileCheck UpdateTrust::StartFile(IHTTP& http, const std::string& url, HttpCancel* cancel) const {
    const std::string name = UrlFileName(url);
    if (!m_bHasKey) {
        if (!IsHttpsUrl(url))
            throw UpdateRefusal(Code::kUnsigned, name, name + ": " + NotSignedMessage());
        // The https proof comes with no verifier: Update then ignores the pieces and Finish
        // returns this proof as it is.
        return FileCheck(name, m_sRelease, {UpdateVerification::Https, {}, {}}, nullptr);
    }
    return StartSigned(name, FetchSignature(http, url, name, cancel));
}

UpdateTrust::FileCheck UpdateTrust::StartSigned(const std::string& name, const MinisignSignature& sig) const {
    // This is tested again because StartSigned is also called directly with a signature that was
    // not fetched through FetchSignature.
    if (!m_key)
        throw UpdateRefusal(Code::kBadKey, name, m_sKeyError);
    if (!sig.prehashed)
        throw UpdateRefusal(Code::kLegacy, name,
                            name +
                                " is signed in minisign's legacy form, which updates do not accept: sign it "
                                "without -l !");
    // The key ids are compared before any data is hashed, so a signature by another key fails
    // before the transfer begins.
    auto verifier = std::make_unique<MinisignVerifier>(*m_key, sig);
    if (!verifier->SameKey())
        throw UpdateRefusal(Code::kOtherKey, name, MinisignRefusal(name, MinisignResult::OtherKey, sig, *m_key));
    return FileCheck(name, m_sRelease, {UpdateVerification::Signature, sig.trustedComment, {}}, std::move(verifier));
}

UpdateTrust::FileCheck::FileCheck(std::string name, std::string release, UpdateProof proof,
                                  std::unique_ptr<MinisignVerifier> verifier)
    : m_sName(std::move(name)), m_sRelease(std::move(release)), m_proof(std::move(proof)),
      m_pVerifier(std::move(verifier)) {
    // m_pFeed is declared after m_pVerifier, so it is destroyed first and never outlives the
    // verifier its lambda writes into.
    if (m_pVerifier)
        m_pFeed = std::make_unique<BackgroundFeed>(
            [v = m_pVerifier.get()](const char* data, size_t size) { v->Update(data, size); });
}

UpdateTrust::FileCheck::~FileCheck() = default;

void UpdateTrust::FileCheck::Update(const char* data, size_t size) {
    if (m_pFeed)
        m_pFeed->Add(data, size);
}

UpdateProof UpdateTrust::FileCheck::Finish() {
    if (!m_pVerifier)
        return m_proof;
    // The feed is drained first, so every piece has reached the verifier before its verdict is
    // asked for.
    m_pFeed->Finish();
    const MinisignResult result = m_pVerifier->Finish();
    // OtherKey keeps its own code; FileChanged and CommentChanged both become "changed".
    if (result != MinisignResult::Verified)
        throw UpdateRefusal(result == MinisignResult::OtherKey ? Code::kOtherKey : Code::kChanged, m_sName,
                            MinisignRefusal(m_sName, result, m_pVerifier->Signature(), m_pVerifier->Key()));
    // Only a comment that verified is read.
    try {
        m_proof.signedFor = ReadTrustedComment(m_proof.trustedComment);
    } catch (const KordaxError& e) {
        throw UpdateRefusal(Code::kUnbound, m_sName,
                            "The trusted comment of " + m_sName + ".minisig cannot be read: " + e.Message() + " !");
    }
    // The file and release binding is checked last, against fields read from a comment the
    // signature has already vouched for.
    CheckSignedFor(m_sName, m_sRelease, m_proof);
    return m_proof;
}
