// Loading shipped files of the program folder with the data classes, for the content tests.
#pragma once

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/StringArray.h"

#include <set>
#include <string>
#include <vector>

namespace content {

// Reads one object's image from a file of the program folder, the way the pickers and the
// new-document dialog read libraries and templates.
inline void LoadImage(CObject& object, const char* folder, const CString& fileName) {
    CFile file(JoinPath(GetProgramSubFolder(folder), fileName).c_str(),
               CFile::modeRead | CFile::typeBinary);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
}

// The names a formula refers to: its tokens between the operators, without the numbers.
inline std::vector<std::string> FormulaNames(const std::string& formula) {
    std::vector<std::string> names;
    std::string token;
    auto flush = [&] {
        if (!token.empty() && !(token[0] >= '0' && token[0] <= '9') && token[0] != '.')
            names.push_back(token);
        token.clear();
    };
    for (char c : formula) {
        if (std::string("+-*/^() \t").find(c) != std::string::npos)
            flush();
        else
            token += c;
    }
    flush();
    return names;
}

inline std::set<std::string> Keys(const CStringArray& list) {
    std::set<std::string> keys;
    for (int i = 0; i < list.GetSize(); ++i)
        keys.insert(list[i].str());
    return keys;
}

} // namespace content
