#pragma once

#include <string>

// A fresh application directory for one test: KORDAX_APP_DIR points at it
// while the object lives, and the tree is removed afterwards.
class TempAppDir {
public:
    TempAppDir();
    ~TempAppDir();
    TempAppDir(const TempAppDir&) = delete;
    TempAppDir& operator=(const TempAppDir&) = delete;

    const std::string& Path() const { return m_path; }  // ends with "/"
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

private:
    std::string m_path;
};
