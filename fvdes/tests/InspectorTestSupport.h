// What the Inspector's tests share: a designer model of a report with parameters, a detail grid
// and one report header, an Inspector pane over it in a host window, driven by the test driver,
// and the rows and editors of the grid reached by their keys.
#pragma once

#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/Inspector.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fvdestest {

class InspectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(
            ReportText(ParametersText({"Title", "Total"}) + GridText({"A", "B"}, {"X", "Y"})));
        header = fixture.Root().InsertReportHeader();
        header->Controls().SetRect(RECT{0, 0, 400, 200}, false);
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "InspectorTestHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "InspectorTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 640,
                              nullptr, nullptr, nullptr, nullptr);
        inspector = std::make_unique<fvdes::CFVInspector>(fixture.Designer());
        inspector->SetOptions(true, true, true);
        inspector->Create(host, false);
        MoveWindow(inspector->m_hWnd, 0, 0, 320, 640, TRUE);
        driver.Pump();
    }
    void TearDown() override {
        inspector.reset();
        DestroyWindow(host);
    }

    template <class Box = fvdes::CFVControlDesign> Box& AddBox(int type, const RECT& rect) {
        auto* box = static_cast<Box*>(header->Controls().InsertControl(type, true));
        box->SetRect(rect);
        return *box;
    }
    // The elements selected, as the designer's selection.
    void Select(std::initializer_list<fvdes::CFVDesignElement*> elements) {
        bool add = false;
        for (fvdes::CFVDesignElement* element : elements) {
            element->Select(add);
            add = true;
        }
        driver.Pump();
    }
    fvdes::CFVPropertyGrid& Grid() { return inspector->Grid(); }
    // The visible row of the key (-1 when none).
    int RowOf(const char* key) {
        const auto& rows = Grid().Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].item && rows[i].item->Key() == key)
                return static_cast<int>(i);
        return -1;
    }
    fvdes::CFVPropertyItem* Item(const char* key) {
        const int row = RowOf(key);
        return row < 0 ? nullptr : Grid().Rows()[static_cast<size_t>(row)].item;
    }
    POINT ValuePoint(int row) {
        return POINT{Grid().SplitX() + 12,
                     (row - Grid().ScrollPosition()) * Grid().RowHeight() + Grid().RowHeight() / 2};
    }
    // Clicks the row's value: the row becomes current and its editor takes the focus.
    HWND Edit(const char* key) {
        const int row = RowOf(key);
        EXPECT_GE(row, 0) << key;
        if (row < 0)
            return nullptr;
        // Apart from any click before, so it is no double click.
        driver.Advance(1000);
        driver.Click(Grid().m_hWnd, ValuePoint(row));
        return Grid().EditorWindow();
    }
    // Types over the row's value and presses Enter.
    void TypeValue(const char* key, const char* text) {
        Edit(key);
        driver.Type(text);
        driver.Press(VK_RETURN);
    }
    // The next commit error dialog answered with the button; its message recorded.
    void AnswerCommitError(int button) {
        driver.WhenStalled([this, button] {
            HWND dialog = GetActiveWindow();
            refusals.push_back(DialogItemText(dialog, 203));
            ClickDialogButton(dialog, button);
        });
    }

    ui::TestDriver driver;
    DesignerFixture fixture;
    fvdes::CFVReportHeaderDesign* header = nullptr;
    HWND host = nullptr;
    std::unique_ptr<fvdes::CFVInspector> inspector;
    std::vector<std::string> refusals;
};

} // namespace fvdestest
