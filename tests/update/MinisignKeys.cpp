/*
 * Runs the minisign command-line tool for tests. The constructor generates a key pair without a
 * password into dir + name + ".pub" and ".key", then reads the public key line back from the .pub
 * file. Sign and SignRelease run the tool again to write detached signatures with that secret key.
 * Any nonzero exit from the tool throws with the tool's error output.
 */
#include "MinisignKeys.h"

#include "query/ChildProcess.h"
#include "update/TrustedComment.h"

#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
constexpr char kMinisign[] = "/usr/bin/minisign";

// argv[1] is the tool's mode flag (-G or -S here), so the message names which step failed.
void Run(const std::vector<std::string>& argv) {
    std::string out, err;
    if (ChildProcess::Run(argv, out, err) != 0)
        throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + err);
}
}  // namespace

bool MinisignKeys::Available() {
    return ::access(kMinisign, X_OK) == 0;
}

MinisignKeys::MinisignKeys(const std::string& dir, const std::string& name)
    : m_sPubFile(dir + name + ".pub"), m_sKeyFile(dir + name + ".key") {
    // -W makes the secret key without a password, and -f overwrites files that an earlier pair of
    // the same name left behind.
    Run({kMinisign, "-G", "-W", "-f", "-p", m_sPubFile, "-s", m_sKeyFile});
    std::ifstream in(m_sPubFile);
    std::string comment;
    // The first line of the .pub file is its untrusted comment and is dropped; the second line,
    // the base64 key, is kept.
    std::getline(in, comment);
    std::getline(in, m_sPublicKeyLine);
}

void MinisignKeys::Sign(const std::string& file, const std::string& trustedComment, bool legacy) const {
    std::vector<std::string> argv{kMinisign, "-S", "-s", m_sKeyFile, "-m", file};
    if (!trustedComment.empty())
        argv.insert(argv.end(), {"-t", trustedComment});
    if (legacy)
        argv.push_back("-l");
    Run(argv);
}

void MinisignKeys::SignRelease(const std::string& file, const std::string& release, int64_t timestamp,
                               const std::string& signedName) const {
    const std::string name = signedName.empty() ? std::filesystem::path(file).filename().string() : signedName;
    Sign(file, ReleaseTrustedComment(timestamp < 0 ? int64_t(std::time(nullptr)) : timestamp, name, release));
}
