/*
 * Builds an update site on disk for tests and writes its files there. The constructor creates root
 * + "site/update/". WriteFile signs each file with the site's key for the release kept in
 * m_sRelease, so WriteCurrent and WriteDescriptor set that release first, and any file written
 * after them is signed for the same release. Http() starts the server lazily on first use; Url()
 * and WriteDescriptor go through it. CurrentFileText and DescriptorText build the two texts in the
 * site's tagged format, each line ending in \r\n.
 */
#include "UpdateSite.h"

#include <filesystem>
#include <fstream>

UpdateSite::UpdateSite(const std::string& root)
    : m_sServed(root + "site/"), m_sDirectory((std::filesystem::create_directories(m_sServed + "update/"), m_sServed + "update/")),
      m_keys(root, "site") {}

HttpSite& UpdateSite::Http() {
    // The server is made only on the first call and reused after that, so a test that never asks
    // for the URL starts none.
    if (!m_pHttp)
        m_pHttp = std::make_unique<HttpSite>(m_sServed);
    return *m_pHttp;
}

std::string UpdateSite::Url() {
    return Http().Url("update/");
}

void UpdateSite::WriteFile(const std::string& name, const std::string& content, bool sign) {
    // The temporary stream is closed at the end of this statement, so the whole content is on disk
    // before the next line signs it. An existing file of that name is truncated.
    std::ofstream(m_sDirectory + name, std::ios::binary) << content;
    if (sign)
        m_keys.SignRelease(m_sDirectory + name, m_sRelease);
    else
        std::filesystem::remove(m_sDirectory + name + ".minisig");
}

void UpdateSite::WriteCurrent(const std::string& version, const std::string& exeName) {
    // Set before writing, so xCurrent.cfg's own signature names this version.
    m_sRelease = version;
    WriteFile("xCurrent.cfg", CurrentFileText(version, exeName));
}

std::string UpdateSite::WriteDescriptor(const std::vector<SiteRelease>& releases, const std::string& exeName) {
    // Calling Url() starts the server, so every AddFile entry carries the live address.
    const std::string text = DescriptorText(Url(), releases, exeName);
    // With no releases, the signatures keep naming the release set before. Otherwise they name the
    // first release, which is the newest.
    if (!releases.empty())
        m_sRelease = releases.front().name;
    WriteFile("zIvirArazav.cfg", text);
    return text;
}

void UpdateSite::WriteUpdater(const std::string& recordFile) {
    // The script writes a .part file and renames it, so a test waiting for the record file sees it
    // only once it is whole. pwd -P prints the directory with symbolic links resolved.
    WriteFile("zIvirArazav.exe", "#!/bin/sh\npwd -P > '" + recordFile + ".part' && mv '" + recordFile + ".part' '" +
                                     recordFile + "'\n");
}

std::string CurrentFileText(const std::string& version, const std::string& exeName) {
    return "<CURRENT NAME = \"Kordax Rarizu\", EXENAME = \"" + exeName + "\">\r\n\t<VALUE>\"" + version +
           "\"<\\VALUE>\r\n<\\CURRENT>\r\n";
}

std::string DescriptorText(const std::string& url, const std::vector<SiteRelease>& releases,
                           const std::string& exeName) {
    // Each release becomes one VERSION element: its Info lines first, then its AddFile lines, all
    // with the same WWWPATH, the site URL. For example, release "3.1" with info {"a"} adds the
    // VERSION line, one Info VALUE line and the closing VERSION line.
    std::string text = "<AUTOUPDATE NAME = \"Kordax Rarizu\", EXENAME = \"" + exeName + "\", MAXWAIT = \"INFINITE\">\r\n";
    for (const SiteRelease& r : releases) {
        text += "\t<VERSION NAME = \"" + r.name + "\", RELEASEDATE = \"" + r.releaseDate + "\">\r\n";
        for (const std::string& line : r.info)
            text += "\t\t<VALUE NAME = \"Info\">\"" + line + "\"<\\VALUE>\r\n";
        for (const auto& [file, localPath] : r.addFiles)
            text += "\t\t<VALUE NAME = \"AddFile\", WWWPATH = \"" + url + "\", LOCALPATH = \"" + localPath + "\">\"" +
                    file + "\"<\\VALUE>\r\n";
        text += "\t<\\VERSION>\r\n";
    }
    // The closing tag is added even with no releases, which gives an empty AUTOUPDATE element.
    return text + "<\\AUTOUPDATE>\r\n";
}
