/*
 * Builds the same texts as CurrentFileText and DescriptorText, but piece by piece. Info, AddFile
 * and ExtUpdater each make one VALUE line, Version wraps them, and Descriptor wraps the VERSION
 * texts. A test can therefore order the elements freely or add an ExtUpdater, which SiteRelease
 * cannot express.
 */
#pragma once

#include <string>

// Texts of an update site's two files for tests.
namespace UpdateSiteFiles {

// "xCurrent.cfg" naming the program and a version.
inline std::string Current(const std::string& version, const std::string& exeName = "KordaxVuraza.exe") {
    return "<CURRENT NAME = \"Kordax Rarizu\", EXENAME = \"" + exeName + "\">\r\n\t<VALUE>\"" + version +
           "\"<\\VALUE>\r\n<\\CURRENT>\r\n";
}

// "zIvirArazav.cfg" with the given VERSION elements.
inline std::string Descriptor(const std::string& versions) {
    // The EXENAME here is fixed rather than a parameter, and the versions text is inserted exactly
    // as given.
    return "<AUTOUPDATE NAME = \"Kordax Rarizu\", EXENAME = \"KordaxVuraza.exe\", MAXWAIT = \"INFINITE\">\r\n" +
           versions + "<\\AUTOUPDATE>\r\n";
}

inline std::string Version(const std::string& name, const std::string& date, const std::string& values) {
    return "\t<VERSION NAME = \"" + name + "\", RELEASEDATE = \"" + date + "\">\r\n" + values + "\t<\\VERSION>\r\n";
}

inline std::string Info(const std::string& line) {
    return "\t\t<VALUE NAME = \"Info\">\"" + line + "\"<\\VALUE>\r\n";
}

inline std::string AddFile(const std::string& wwwPath, const std::string& localPath, const std::string& file) {
    return "\t\t<VALUE NAME = \"AddFile\", WWWPATH = \"" + wwwPath + "\", LOCALPATH = \"" + localPath + "\">\"" + file +
           "\"<\\VALUE>\r\n";
}

inline std::string ExtUpdater(const std::string& wwwPath, const std::string& file) {
    // The updater's MAXWAIT is always "30" in texts built here.
    return "\t\t<VALUE NAME = \"ExtUpdater\", WWWPATH = \"" + wwwPath + "\", MAXWAIT = \"30\">\"" + file +
           "\"<\\VALUE>\r\n";
}

}  // namespace UpdateSiteFiles
