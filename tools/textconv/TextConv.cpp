// textconv: turns a UTF-8 text source of data/ into the form the program reads, GB18030 with
// CR LF line ends. Fails on text that GB18030 cannot carry faithfully, so that a bad character in
// a source file stops the build instead of reaching the program as '?'.
//
//   textconv <input.utf8> <output>

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

bool ReadWhole(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// UTF-8 lines, any line end, to GB18030 with CR LF. The line number of the first line that does
// not convert back to itself is reported through badLine.
bool Convert(std::string_view text, std::string& out, int& badLine) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string bytes = gb::FromUtf8(line);
        if (gb::ToUtf8(bytes) != line) {
            badLine = lineNumber;
            return false;
        }
        out += bytes;
        out += "\r\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: textconv <input.utf8> <output>\n");
        return 2;
    }
    std::string text;
    if (!ReadWhole(argv[1], text)) {
        std::fprintf(stderr, "textconv: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string out;
    int badLine = 0;
    if (!Convert(text, out, badLine)) {
        std::fprintf(stderr, "%s:%d: not valid UTF-8 or not representable in GB18030\n", argv[1],
                     badLine);
        return 1;
    }
    try {
        CFile file(argv[2], CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write(out.data(), static_cast<UINT>(out.size()));
        file.Close();
    } catch (const CException& e) {
        std::fprintf(stderr, "textconv: cannot write %s: %s\n", argv[2],
                     e.GetErrorMessage().c_str());
        return 1;
    }
    return 0;
}
