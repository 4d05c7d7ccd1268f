// What the report engine's tests share: reports created through the component layer, as the
// application creates them, their text, and the message boxes the engine shows.
#pragma once

#include "fvegn30/fvegn30.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fvtest {

// A report made by the registered engine server, by its ProgID.
inline CComPtr<IFolvoReport> CreateReport() {
    CComPtr<IFolvoReport> report;
    EXPECT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
    return report;
}

inline std::string SaveText(IFolvoReport* report) {
    CComBSTR text;
    EXPECT_EQ(report->SaveToStr(&text), S_OK);
    return std::string(text.view());
}

// Loads text given as a string (a UTF-8 BSTR); the success flag.
inline bool LoadText(IFolvoReport* report, const std::string& text) {
    BOOL loaded = FALSE;
    CComBSTR data(std::string_view{text});
    EXPECT_EQ(report->LoadFromStr(data, &loaded), S_OK);
    return loaded != FALSE;
}

inline VARIANT Index(LONG number) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = number;
    return v;
}

// A name index; the variant owns the BSTR until it is cleared (CComVariant).
inline CComVariant NameIndex(const char* name) {
    return CComVariant(name);
}

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
};

// Answers and records the message boxes shown while it lives, the engine server's included.
class MessageBoxes {
public:
    MessageBoxes() {
        m_previous =
            ui::SetMessageBoxHook([this](HWND, const char* text, const char* caption, UINT type) {
                shown.push_back({text ? text : "", caption ? caption : "", type});
                return IDOK;
            });
    }
    ~MessageBoxes() { ui::SetMessageBoxHook(m_previous); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    std::vector<ShownBox> shown;

private:
    ui::MessageBoxHook m_previous;
};

} // namespace fvtest
