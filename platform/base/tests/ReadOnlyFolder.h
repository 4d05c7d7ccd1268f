// For tests of writers that must keep the old file when a write fails: makes a folder read-only
// for one scope, so the system refuses to create a file in it or to rename one over its files.
// The superuser is never refused: Locked() says whether the folder refuses this process.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace filetest {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : m_folder(std::move(folder)) {
        ::chmod(m_folder.c_str(), 0555);
    }
    ~ReadOnlyFolder() { ::chmod(m_folder.c_str(), 0755); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Locked() const { return ::access(m_folder.c_str(), W_OK) != 0; }

private:
    std::string m_folder;
};

} // namespace filetest
