// Helpers of the drawing layer's tests: the desktop's fonts for a while, owners that delete
// contexts and objects, and filters over recorded drawing.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/TextMeasurer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace gdi::test {

using gdi::ClearRecordedDrawing;
using gdi::RecordedDrawing;

// The desktop's own fonts for the object's lifetime, in a test that otherwise measures text with
// fixed metrics (the test driver's).
class ScopedRealFonts {
public:
    ScopedRealFonts() { gdi::SetTextMeasurer(nullptr); }
    ~ScopedRealFonts() { gdi::SetTextMeasurer(m_kept); }
    ScopedRealFonts(const ScopedRealFonts&) = delete;
    ScopedRealFonts& operator=(const ScopedRealFonts&) = delete;

private:
    std::shared_ptr<gdi::TextMeasurer> m_kept = gdi::CurrentTextMeasurer();
};

class OwnedDC {
public:
    explicit OwnedDC(HDC dc) : m_dc(dc) {}
    ~OwnedDC() { DeleteDC(m_dc); }
    OwnedDC(const OwnedDC&) = delete;
    OwnedDC& operator=(const OwnedDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

class OwnedObject {
public:
    explicit OwnedObject(HGDIOBJ object) : m_object(object) {}
    ~OwnedObject() { DeleteObject(m_object); }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    HGDIOBJ get() const { return m_object; }

private:
    HGDIOBJ m_object;
};

inline HFONT MakeFont(int height, const char* face = "宋体", int weight = FW_NORMAL,
                      bool italic = false) {
    return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
}

inline std::vector<const TextRecord*> Texts(HDC dc) {
    std::vector<const TextRecord*> texts;
    for (const DrawingRecord& record : RecordedDrawing(dc)) {
        if (const TextRecord* text = record.Text())
            texts.push_back(text);
    }
    return texts;
}

inline std::vector<std::string> TextStrings(HDC dc) {
    std::vector<std::string> strings;
    for (const TextRecord* text : Texts(dc))
        strings.push_back(text->text);
    return strings;
}

inline std::vector<const ShapeRecord*> Shapes(HDC dc) {
    std::vector<const ShapeRecord*> shapes;
    for (const DrawingRecord& record : RecordedDrawing(dc)) {
        if (const ShapeRecord* shape = record.Shape())
            shapes.push_back(shape);
    }
    return shapes;
}

// Poppler's tools on files the tests made.
inline bool HaveTool(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The standard output of a shell command.
inline std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

// Runs a poppler tool on a file we made; returns its standard output.
inline std::string RunTool(const char* tool, const std::filesystem::path& file) {
    std::string command = std::string(tool) + " '" + file.string() + "' - 2>/dev/null";
    if (std::string(tool) == "pdfinfo")
        command = std::string(tool) + " '" + file.string() + "' 2>/dev/null";
    return Capture(command);
}

// The value of a "Name: value" line of pdfinfo.
inline std::string InfoField(const std::string& info, const std::string& name) {
    size_t start = info.find(name + ":");
    if (start == std::string::npos)
        return "";
    start = info.find_first_not_of(' ', start + name.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

// A word of a PDF page as pdftotext -bbox gives it, in points from the page's top left.
struct PdfWord {
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The words of every page of a PDF, and the width of its first page in points.
inline std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf,
                                     double* pageWidth = nullptr) {
    const std::string html = Capture("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    static const std::regex page(R"re(<page width="([\d.]+)")re");
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::smatch found;
    if (pageWidth)
        *pageWidth = std::regex_search(html, found, page) ? std::stod(found[1]) : 0;
    std::vector<PdfWord> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        const std::smatch& m = *it;
        words.push_back(
            PdfWord{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

inline std::string DescribeAll(HDC dc) {
    std::string text;
    for (const DrawingRecord& record : RecordedDrawing(dc))
        text += Describe(record) + "\n";
    return text;
}

} // namespace gdi::test
