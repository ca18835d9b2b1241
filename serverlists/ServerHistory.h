#pragma once

#include "history/HistoryFile.h"
#include "history/HistoryStore.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The history files of the server lists, one per list in one folder
// (GetHistoryDir): the samples of the last hour come back into the store at
// start, and what was measured since goes out to the files from time to
// time. Nothing here touches the list file.
class ServerHistory {
public:
    // folder ends with "/"; it is made on the first save.
    ServerHistory(HistoryStore& store, std::string folder);

    const std::string& Folder() const { return m_folder; }
    // Makes the history folder (ending with "/") when it is missing, for the
    // user only: a history says which servers one plays on.
    static void MakeFolder(const std::string& folder);
    std::string PathOf(const std::string& list) const;

    // What the files of these lists hold since sinceMs, in rings. Touches no
    // store, so it may run on any thread; an unreadable file reads as empty.
    struct ListRead {
        std::string list;
        HistoryLoad load;
    };
    static std::vector<ListRead> ReadFiles(const std::string& folder, const std::vector<std::string>& lists,
                                           int64_t sinceMs);
    // One list's file read as it is, every sample at or after sinceMs.
    static HistoryRead ReadList(const std::string& folder, const std::string& list, int64_t sinceMs);
    // The lists that have a history file in the folder, by name. A cut file
    // name (a long list name's) does not tell its list: such a file is found
    // when one of knownLists (the list file's names) is its list.
    static std::vector<std::string> ListsInFolder(const std::string& folder,
                                                  const std::vector<std::string>& knownLists = {});

    // Their samples into the store, before whatever it measured meanwhile.
    void Restore(std::vector<ListRead>&& reads);

    // Every list's samples measured since the last call, taken from the
    // store; with keep false (history on disk turned off) they are only
    // forgotten and nothing is taken.
    using Taken = std::vector<std::pair<std::string, std::vector<HistoryStore::Unsaved>>>;
    Taken Take(bool keep);
    // Appends what was taken to the lists' files. It touches no store, so it
    // may run off the window's thread (one call at a time). False with the
    // first failure's text when a file could not be written; its samples are
    // then dropped, the others are written.
    bool Write(const Taken& taken, std::string& error);
    // Both at once.
    bool Save(bool keep, std::string& error) { return Write(Take(keep), error); }

    // A renamed list takes its file along (unless a file of the new name is
    // there already).
    void RenameList(const std::string& from, const std::string& to);

    // Every sample of a server handed to take, oldest first: its list's file
    // read a frame at a time, then what the store holds that is newer. The
    // file is read here, so this may run off the window's thread only with
    // recentSamples taken before.
    static void ForEachSample(const std::string& path, const std::string& server,
                              const std::vector<HistorySample>& recentSamples,
                              const std::function<void(const HistorySample&)>& take);

private:
    HistoryStore& m_store;
    std::string m_folder;
    // A writer per list knows its file from the last append, so that an
    // append does not read the file again. Held while writing or renaming.
    std::mutex m_writing;
    std::map<std::string, HistoryFileWriter> m_writers;
};
