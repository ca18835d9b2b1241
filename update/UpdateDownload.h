#pragma once

#include "update/AutoUpdate.h"
#include "update/HTTP.h"
#include "update/UpdateTrust.h"

#include <cstdint>
#include <string>
#include <vector>

// What a release download reports while it runs, on the thread that runs it.
class UpdateDownloadObserver {
public:
    virtual ~UpdateDownloadObserver() = default;
    // Before the first file (0 of total) and after each one.
    virtual void FileCount(int done, int total) = 0;
    virtual void FileStarted(const AutoUpdateFile& file) = 0;
    // The HTTP client's progress codes for the current file.
    virtual void Progress(int code, uint32_t position, uint32_t maximum) = 0;
    virtual void FileFinished(const AutoUpdateFile& file, const UpdateProof& proof) = 0;
};

// Fetches url into path, checked by the trust while it arrives (its signature
// first, when the trust has a key): the file takes its place only when it
// verified, and a failure leaves an existing file at path untouched. A file
// larger than the trust's MaxFileBytes, announced or received, fails with
// NAME + " is larger than N MB, the most an update file may hold !" at once.
// Raises the trust's refusal, the client's error, or HttpCancelled.
UpdateProof FetchVerifiedFile(IHTTP& http, const UpdateTrust& trust, const std::string& url, const std::string& path,
                              HttpCancel* cancel, const HttpProgressHandler& progress);

// Fetches the files of a release into their download paths, in order. Each
// one is verified by the trust while it arrives and takes its place only
// when it verified: a file that fails, or a transfer that fails, leaves
// nothing at its path. The updater and the extra programs become executable.
// The first failure raises (HttpCancelled when cancelled); creating a folder
// fails with "Unable to create directory tree for file path: " + path.
void DownloadRelease(const std::vector<AutoUpdateFile>& files, IHTTP& http, const UpdateTrust& trust,
                     HttpCancel* cancel, UpdateDownloadObserver& observer);
