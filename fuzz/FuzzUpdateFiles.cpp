// The readers of an update site's two files over arbitrary content, and the
// guard that keeps downloads inside the staging folder: whatever it lets
// through must really stay there.
#include "platform/KordaxError.h"
#include "update/AutoUpdate.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const std::string kProgramDir = "/opt/kordax/";

void CheckConfinement(const AutoUpdateCfg& cfg, const AutoUpdateVersion& version) {
    const auto files = version.GetDownloadList();
    try {
        CheckDownloadPaths(files, cfg.StagingDir());
    } catch (const KordaxError&) {
        return;
    }
    for (const AutoUpdateFile& f : files) {
        const std::string path = f.m_sDownloadPath + f.m_sFileName;
        if (path.compare(0, cfg.StagingDir().size(), cfg.StagingDir()) != 0 || path.find("/../") != std::string::npos ||
            f.m_sFileName.find('/') != std::string::npos || f.m_sFileName == "..")
            std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        AutoUpdateCurrent current;
        current.Parse(text);
        VersionAtLeast("3.0.0.0", current.GetVersion());
    } catch (const KordaxError&) {
    }
    try {
        AutoUpdateCfg cfg("http://127.0.0.1/update/", kProgramDir);
        cfg.Parse(text);
        for (const auto& version : cfg.m_vVersions) {
            CheckConfinement(cfg, *version);
            try {
                VersionAtLeast("3.0.0.0", version->m_sName);
            } catch (const KordaxError&) {
            }
        }
    } catch (const KordaxError&) {
    }
    return 0;
}
