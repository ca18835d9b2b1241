#include "update/UpdateTrust.h"

#include "platform/KordaxError.h"
#include "update/HTTP.h"
#include "util/StringUtils.h"

std::string MinisignRefusal(const std::string& name, MinisignResult result, const MinisignSignature& sig,
                            const MinisignPublicKey& key) {
    switch (result) {
    case MinisignResult::OtherKey:
        return name + " is signed by the key " + MinisignKeyIdText(sig.keyId) + ", not by the trusted update key " +
               MinisignKeyIdText(key.keyId) + " !";
    case MinisignResult::FileChanged:
        return name + " does not match its signature: it was changed after signing !";
    case MinisignResult::CommentChanged:
        return "The trusted comment of " + name + ".minisig was changed after signing !";
    case MinisignResult::Verified:
        break;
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

std::string SignedFileName(const std::string& trustedComment) {
    // Tab-separated fields, as minisign writes them: "timestamp:N\tfile:NAME\thashed".
    size_t from = 0;
    while (from <= trustedComment.size()) {
        size_t end = trustedComment.find('\t', from);
        if (end == std::string::npos)
            end = trustedComment.size();
        if (trustedComment.compare(from, 5, "file:") == 0)
            return trustedComment.substr(from + 5, end - from - 5);
        from = end + 1;
    }
    return {};
}

std::string UrlFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

UpdateTrust::UpdateTrust(const std::string& publicKey, int32_t deadlineMs) : m_nDeadlineMs(deadlineMs) {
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

MinisignSignature UpdateTrust::FetchSignature(IHTTP& http, const std::string& url, const std::string& name,
                                              HttpCancel* cancel) const {
    if (!m_key)
        throw KordaxError(m_sKeyError);
    HttpRequest request;
    request.maxBytes = kUpdateTextLimit;
    request.deadlineMs = m_nDeadlineMs;
    request.cancel = cancel;
    std::string text;
    try {
        text = GetText(http, url + ".minisig", request);
    } catch (const HttpCancelled&) {
        throw;
    } catch (const KordaxError& e) {
        throw KordaxError(name + " is not signed: its signature " + name + ".minisig could not be fetched !\r\nError: " +
                          e.Message());
    }
    try {
        return ParseMinisignSignature(text);
    } catch (const KordaxError& e) {
        throw KordaxError("The signature " + name + ".minisig cannot be read: " + e.Message() + " !");
    }
}

UpdateProof UpdateTrust::VerifyText(IHTTP& http, const std::string& url, const std::string& text,
                                    HttpCancel* cancel) const {
    FileCheck check = StartFile(http, url, cancel);
    check.Update(text.data(), text.size());
    return check.Finish();
}

UpdateTrust::FileCheck UpdateTrust::StartFile(IHTTP& http, const std::string& url, HttpCancel* cancel) const {
    const std::string name = UrlFileName(url);
    if (!m_bHasKey) {
        if (!IsHttpsUrl(url))
            throw KordaxError(name + ": " + NotSignedMessage());
        return FileCheck(name, {UpdateVerification::Https, {}}, nullptr);
    }
    const MinisignSignature sig = FetchSignature(http, url, name, cancel);
    if (!sig.prehashed)
        throw KordaxError(name + " is signed in minisign's legacy form, which updates do not accept: sign it "
                                 "without -l !");
    auto verifier = std::make_unique<MinisignVerifier>(*m_key, sig);
    if (!verifier->SameKey())
        throw KordaxError(MinisignRefusal(name, MinisignResult::OtherKey, sig, *m_key));
    return FileCheck(name, {UpdateVerification::Signature, sig.trustedComment}, std::move(verifier));
}

UpdateTrust::FileCheck::FileCheck(std::string name, UpdateProof proof, std::unique_ptr<MinisignVerifier> verifier)
    : m_sName(std::move(name)), m_proof(std::move(proof)), m_pVerifier(std::move(verifier)) {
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
    m_pFeed->Finish();
    const MinisignResult result = m_pVerifier->Finish();
    if (result != MinisignResult::Verified)
        throw KordaxError(MinisignRefusal(m_sName, result, m_pVerifier->Signature(), m_pVerifier->Key()));
    // A file signed under another name is not this file, however well it verifies.
    const std::string signedAs = SignedFileName(m_proof.trustedComment);
    if (!signedAs.empty() && signedAs != m_sName)
        throw KordaxError(m_sName + " comes with the signature of " + signedAs + " !");
    return m_proof;
}
