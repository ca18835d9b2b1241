/*
 * Reads and writes the history files of the server lists, one file per list in one folder, on
 * behalf of a HistoryStore. The static readers (ReadFiles, ReadList, ListsInFolder, ForEachSample)
 * only read files, so they can run apart from the store. Restore then hands the loaded rings to
 * the store. Saving has two steps: Take drains each list's unsaved samples from the store, and
 * Write appends them to the files through one cached HistoryFileWriter per list. Write and
 * RenameList share the m_writing mutex because both use the writer map and the files.
 */
#include "serverlists/ServerHistory.h"

#include "history/HistoryScan.h"
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
// A history file's bytes; empty when it cannot be read. A file larger than
// any the writer leaves is read only up to that size: the rest is torn tail.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes;
    // The limit is a quarter above the writer's maximum, in integer arithmetic: a maximum of 1000
    // bytes gives a limit of 1250.
    const size_t limit = HistoryFileWriter::kDefaultMaxBytes + (HistoryFileWriter::kDefaultMaxBytes / 4);
    char chunk[1 << 16];
    while (in && bytes.size() < limit) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, size_t(in.gcount()));
    }
    // The last 64 KiB chunk can take the total past the limit by up to 65535 bytes, so the excess
    // is cut off here.
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}
}  // namespace

ServerHistory::ServerHistory(HistoryStore& store, std::string folder) : m_store(store), m_folder(std::move(folder)) {}

void ServerHistory::MakeFolder(const std::string& folder) {
    if (IsDirectory(folder))
        return;
    std::error_code ec;
    // The folder ends with "/", so for "a/b/hist/" the first parent_path is "a/b/hist" and the
    // second is "a/b". Only the ancestors are made with default permissions; the history folder
    // itself is made by mkdir with mode 0700. Errors from both calls go unreported.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path().parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
}

std::string ServerHistory::PathOf(const std::string& list) const {
    return m_folder + HistoryFileName(list);
}

std::vector<ServerHistory::ListRead> ServerHistory::ReadFiles(const std::string& folder,
                                                              const std::vector<std::string>& lists, int64_t sinceMs) {
    std::vector<ListRead> reads;
    for (const std::string& list : lists) {
        const std::string bytes = ReadBytes(folder + HistoryFileName(list));
        // An empty result covers a missing, unreadable or empty file, and such a list gets no
        // ListRead at all, so Restore adopts nothing for it.
        if (bytes.empty())
            continue;
        reads.push_back({list, LoadHistory(bytes, sinceMs)});
    }
    return reads;
}

HistoryRead ServerHistory::ReadList(const std::string& folder, const std::string& list, int64_t sinceMs) {
    // Unlike ReadFiles, an unreadable file is not skipped: its empty bytes are handed to
    // ReadHistory.
    return ReadHistory(ReadBytes(folder + HistoryFileName(list)), sinceMs);
}

std::vector<std::string> ServerHistory::ListsInFolder(const std::string& folder,
                                                      const std::vector<std::string>& knownLists) {
    std::vector<std::string> lists;
    std::error_code ec;
    // With the error_code overload, a missing folder sets ec and the loop runs zero times, so the
    // result is only the known lists found below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string list;
        if (entry.is_regular_file(ec) && HistoryListName(entry.path().filename().string(), list))
            lists.push_back(list);
    }
    // A file name containing '~' cannot be turned back into its list by HistoryListName, so such a
    // file is only found by building each known list's file name and checking that it exists.
    for (const std::string& list : knownLists)
        if (HistoryFileName(list).find('~') != std::string::npos &&
            std::filesystem::is_regular_file(folder + HistoryFileName(list), ec))
            lists.push_back(list);
    // A list found both ways would appear twice; after sort and unique each list appears once, in
    // name order.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    return lists;
}

void ServerHistory::Restore(std::vector<ListRead>&& reads) {
    for (ListRead& r : reads)
        m_store.Adopt(r.list, std::move(r.load.rings));
}

ServerHistory::Taken ServerHistory::Take(bool keep) {
    Taken taken;
    // TakeUnsaved runs for every list even when keep is false, so the store's unsaved samples are
    // drained either way; with keep false they are simply dropped.
    for (const std::string& list : m_store.ListsWithUnsaved()) {
        std::vector<HistoryStore::Unsaved> entries = m_store.TakeUnsaved(list);
        if (keep && !entries.empty())
            taken.emplace_back(list, std::move(entries));
    }
    return taken;
}

bool ServerHistory::Write(const Taken& taken, std::string& error) {
    const std::lock_guard lock(m_writing);
    bool ok = true;
    for (const auto& [list, entries] : taken) {
        MakeFolder(m_folder);
        std::string failure;
        // try_emplace constructs a writer from the path only on a list's first append; later
        // appends reuse it and what it already knows about its file.
        HistoryFileWriter& writer = m_writers.try_emplace(list, PathOf(list)).first->second;
        // Only the first failure's text reaches error, and the loop goes on to append the other
        // lists.
        if (!writer.Append(entries, failure) && ok) {
            ok = false;
            error = failure;
        }
    }
    return ok;
}

void ServerHistory::RenameList(const std::string& from, const std::string& to) {
    const std::lock_guard lock(m_writing);
    // Both writers are dropped because what they know about their files no longer matches after
    // the rename; the next Write makes fresh writers from the new paths.
    m_writers.erase(from);
    m_writers.erase(to);
    const std::string source = PathOf(from), target = PathOf(to);
    // The rename is skipped when the paths are equal, when there is no file to move, or when the
    // target already has a file, which is then kept as it is.
    if (source == target || !PathExists(source) || PathExists(target))
        return;
    std::rename(source.c_str(), target.c_str());
}

void ServerHistory::ForEachSample(const std::string& path, const std::string& server,
                                  const std::vector<HistorySample>& recentSamples,
                                  const std::function<void(const HistorySample&)>& take) {
    // last holds this server's newest time in the file. If the file's newest sample is at 5000 and
    // the recent samples are at 4000 and 6000, only 6000 is passed on; with no file samples, last
    // stays INT64_MIN and every recent sample passes.
    int64_t last = INT64_MIN;
    ScanHistoryFile(path, INT64_MIN, [&](std::string_view key, const HistorySample& s) {
        if (key != server)
            return;
        last = std::max(last, s.timeMs);
        take(s);
    });
    // The store's samples that the file does not have yet.
    for (const HistorySample& s : recentSamples)
        if (s.timeMs > last)
            take(s);
}
