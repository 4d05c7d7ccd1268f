// The process's peak resident memory, reset before a measured piece of work, so that each
// benchmark case reports its own.
#pragma once

#include <fstream>
#include <string>

namespace bench {

inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// In MB since the last reset; -1 when the system does not tell.
inline long PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

} // namespace bench
