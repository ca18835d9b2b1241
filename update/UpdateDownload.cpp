/*
 * Downloads update files while verifying them as they stream. FetchVerifiedFile opens a trust
 * check before the transfer, feeds each received piece both to that check and to a ReplacingFile
 * at the target path, and commits the file only after the check's verdict. DownloadRelease walks a
 * release's files in order, creating each hidden download folder, fetching through
 * FetchVerifiedFile, making program entries executable and reporting every step to the observer.
 */
#include "update/UpdateDownload.h"

#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "update/HTTP.h"
#include "util/Utils.h"

#include <cerrno>

namespace {
// The updater and the extra programs are the entries that do not belong
// anywhere in the program directory: they run from the staging folder.
bool IsProgram(const AutoUpdateFile& file) {
    // Entries with an empty local path are the programs run from the staging folder, so only they
    // are made executable.
    return file.m_sLocalPath.empty();
}
}  // namespace

UpdateProof FetchVerifiedFile(IHTTP& http, const UpdateTrust& trust, const std::string& url, const std::string& path,
                              HttpCancel* cancel, const HttpProgressHandler& progress) {
    // The check starts before any byte is requested: with a key, the signature is fetched and one
    // by another key refused here, so no file data is written for it.
    UpdateTrust::FileCheck check = trust.StartFile(http, url, cancel);
    ReplacingFile target(path);
    HttpRequest request;
    request.cancel = cancel;
    request.progress = progress;
    // No deadline while data flows (the read time-out ends a silent one), but a size.
    request.maxBytes = trust.MaxFileBytes();
    try {
        http.Fetch(
            url,
            [&](const char* data, size_t size) {
                check.Update(data, size);
                target.Write(data, size);
            },
            request);
    } catch (const HttpTooLarge&) {
        // The limit is shown in MB by shifting out 20 bits: the default of 512 << 20 bytes reads
        // "512 MB".
        throw KordaxError(UrlFileName(url) + " is larger than " + std::to_string(trust.MaxFileBytes() >> 20) +
                          " MB, the most an update file may hold !");
    }
    // Finish runs before Commit, so a refusal or a failed signature throws before the downloaded
    // file takes the place of path.
    const UpdateProof proof = check.Finish();
    target.Commit();
    return proof;
}

void DownloadRelease(const std::vector<AutoUpdateFile>& files, IHTTP& http, const UpdateTrust& trust,
                     HttpCancel* cancel, UpdateDownloadObserver& observer) {
    const int total = int(files.size());
    observer.FileCount(0, total);
    int done = 0;
    for (const AutoUpdateFile& file : files) {
        // Cancellation is checked between files as well as inside the transfer, so a cancel after
        // a file finishes stops before the next one starts.
        if (cancel && cancel->Cancelled())
            throw HttpCancelled();
        observer.FileStarted(file);
        if (!CreateDirectoryTree(file.m_sDownloadPath, FILE_ATTRIBUTE_HIDDEN))
            throw KordaxError("Unable to create directory tree for file path: " + file.m_sDownloadPath);
        const std::string path = file.m_sDownloadPath + file.m_sFileName;
        const UpdateProof proof = FetchVerifiedFile(
            http, trust, file.m_sWwwPath + file.m_sFileName, path, cancel,
            [&observer](int code, uint32_t position, uint32_t maximum) { observer.Progress(code, position, maximum); });
        if (IsProgram(file) && !MakeExecutable(path))
            throw KordaxError(SystemErrorMessage("Unable to make the program executable: " + path, errno));
        observer.FileFinished(file, proof);
        // The count is raised before it is reported: three files report (0,3) first, then (1,3),
        // (2,3) and (3,3).
        observer.FileCount(++done, total);
    }
}
