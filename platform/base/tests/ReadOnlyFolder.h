// For tests of writers that must keep the old file when a write fails: makes a folder read-only
// for one scope, so the system refuses to create a file in it or to rename one over its files.
// The superuser is never refused by a folder's mode: Locked() says whether the folder refuses
// this process. Asked to refuse the superuser as well, it also marks the folder immutable where
// the file system and the process's rights allow it.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace filetest {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder, bool evenForTheSuperuser = false)
        : m_folder(std::move(folder)) {
        ::chmod(m_folder.c_str(), 0555);
        if (evenForTheSuperuser && !Locked())
            m_immutable = SetImmutable(true);
    }
    ~ReadOnlyFolder() {
        if (m_immutable)
            SetImmutable(false);
        ::chmod(m_folder.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Locked() const {
        const std::string probe = m_folder + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    bool SetImmutable(bool on) const {
        const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string m_folder;
    bool m_immutable = false;
};

} // namespace filetest
