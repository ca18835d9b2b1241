#pragma once

#include <cstdint>
#include <string>

// A minisign key pair without a password, made by the real minisign tool in a
// folder of the test's own, and the detached signatures it makes with it.
class MinisignKeys {
public:
    // Makes dir + name + ".pub" and ".key".
    explicit MinisignKeys(const std::string& dir, const std::string& name = "update");

    // Whether the minisign tool is installed (the tests that need it skip without it).
    static bool Available();

    const std::string& PublicKeyLine() const { return m_sPublicKeyLine; }
    const std::string& PubFile() const { return m_sPubFile; }

    // Writes file + ".minisig"; legacy signs the file itself instead of its hash.
    void Sign(const std::string& file, const std::string& trustedComment = {}, bool legacy = false) const;
    // Signed as the update site's convention asks: the trusted comment names
    // the file (its own name unless given), the release and the time (now
    // unless given, in seconds since 1970).
    void SignRelease(const std::string& file, const std::string& release, int64_t timestamp = -1,
                     const std::string& signedName = {}) const;

private:
    std::string m_sPubFile;
    std::string m_sKeyFile;
    std::string m_sPublicKeyLine;
};
