#pragma once

#include "HttpSite.h"
#include "MinisignKeys.h"

#include <memory>
#include <string>
#include <vector>

// One release of an update descriptor written for a test.
struct SiteRelease {
    std::string name;
    std::string releaseDate;
    std::vector<std::string> info;
    // "AddFile" entries: file name and LOCALPATH; all are served from the site.
    std::vector<std::pair<std::string, std::string>> addFiles;
};

// An update site for one test: the directory root + "site/update/" served by
// python's http.server, with the update files written into it as the test
// asks, each signed by the site's own minisign key (made in root). The site
// answers from the first call of Url() on.
class UpdateSite {
public:
    explicit UpdateSite(const std::string& root);

    // The update URL, ending with "/".
    std::string Url();
    // "xCurrent.cfg" naming the executable and the newest version.
    void WriteCurrent(const std::string& version, const std::string& exeName = "KordaxVuraza.exe");
    // "zIvirArazav.cfg" with the releases, newest first; answers its text.
    std::string WriteDescriptor(const std::vector<SiteRelease>& releases,
                                const std::string& exeName = "KordaxVuraza.exe");
    // Written and signed as the site's convention asks, for the release of the
    // last WriteCurrent or WriteDescriptor; with sign false, without a signature.
    void WriteFile(const std::string& name, const std::string& content, bool sign = true);
    // The public key the site's files are signed with: what UpdatePublicKey holds to trust it.
    const std::string& PublicKey() const { return m_keys.PublicKeyLine(); }
    // The file on disk, for a test that changes it behind the signature's back.
    std::string Path(const std::string& name) const { return m_sDirectory + name; }
    // The updater: a shell script that writes its working directory into the record file.
    void WriteUpdater(const std::string& recordFile);
    HttpSite& Http();

private:
    std::string m_sServed;
    std::string m_sDirectory;
    MinisignKeys m_keys;
    std::string m_sRelease;  // what the signatures name
    std::unique_ptr<HttpSite> m_pHttp;
};

// The current-version file and the descriptor as the update site holds them.
std::string CurrentFileText(const std::string& version, const std::string& exeName);
std::string DescriptorText(const std::string& url, const std::vector<SiteRelease>& releases,
                           const std::string& exeName);
