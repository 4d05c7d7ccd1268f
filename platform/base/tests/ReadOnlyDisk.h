// For tests of what a disk that can only be read does to the writers of its files: a small
// file system in memory mounted on a folder for one scope, written first and then made read-only,
// as a disk mounted read-only is. Mounting needs the superuser's rights: Mounted() says whether
// the folder is the new disk.
#pragma once

#include <sys/mount.h>

#include <string>
#include <utility>

namespace filetest {

class ReadOnlyDisk {
public:
    explicit ReadOnlyDisk(std::string folder) : m_folder(std::move(folder)) {
        m_mounted = ::mount("lomb-test", m_folder.c_str(), "tmpfs", kFlags, "size=4m,mode=0755") == 0;
    }
    ~ReadOnlyDisk() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk&) = delete;
    ReadOnlyDisk& operator=(const ReadOnlyDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // After the files are written: the disk can only be read from now on. False when it could
    // not be made so (a file still open for writing keeps it writable).
    bool MakeReadOnly() const {
        return m_mounted &&
               ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | kFlags,
                       nullptr) == 0;
    }

private:
    static constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;

    std::string m_folder;
    bool m_mounted = false;
};

} // namespace filetest
