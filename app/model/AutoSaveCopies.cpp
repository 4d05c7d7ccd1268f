#include "app/model/AutoSaveCopies.h"

#include "platform/base/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kCopyPrefix = "~lo";

bool IsWritableFolder(const CString& folder) {
    return FolderExists(folder) && ::access(folder, W_OK | X_OK) == 0;
}

// The process number in a copy's name, or 0 when the name is not a copy's.
long ProcessOfCopy(const std::string& name) {
    if (name.rfind(kCopyPrefix, 0) != 0)
        return 0;
    const size_t dash = name.find('-', 3);
    if (dash == std::string::npos || dash == 3)
        return 0;
    long process = 0;
    for (size_t i = 3; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || process > 100000000)
            return 0;
        process = process * 10 + (name[i] - '0');
    }
    return process;
}

bool ProcessRuns(long process) {
    return std::filesystem::exists("/proc/" + std::to_string(process));
}

} // namespace

CString GetAutoSaveFolder() {
    const CString program = GetProgramFolder();
    const CString inProgram = JoinPath(program, "AuSave");
    if (FolderExists(inProgram) ? IsWritableFolder(inProgram)
                                : (IsWritableFolder(program) && CreateFolder(inProgram)))
        return inProgram;
    CString data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = JoinPath(home, ".local/share");
    if (data.IsEmpty())
        return CString();
    const CString inData = JoinPath(data, "lomb/AuSave");
    return CreateFolder(inData) ? inData : CString();
}

CString CreateAutoSaveCopy(const CString& folder) {
    if (folder.IsEmpty())
        return CString();
    const std::string prefix = kCopyPrefix + std::to_string(::getpid()) + "-";
    return CreateTempFile(folder, prefix.c_str());
}

std::vector<CString> FindOrphanedAutoSaveCopies(const CString& folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::file_time_type, CString>> found;
    std::error_code error;
    for (fs::directory_iterator it(folder.str(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const long process = ProcessOfCopy(it->path().filename().string());
        if (process <= 0 || process == ::getpid() || ProcessRuns(process))
            continue;
        found.emplace_back(it->last_write_time(error), CString(it->path().string().c_str()));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CString> copies;
    for (auto& entry : found)
        copies.push_back(entry.second);
    return copies;
}
