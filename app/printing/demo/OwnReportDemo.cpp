// The own report's detail dialog over a sample report, and its scheme-1 preview.
//   own_report_demo                      shows the dialog (X11 when there is a display)
//   own_report_demo --png DIALOG PREVIEW renders the dialog and the preview into the files, and
//                                        quits
#include "app/common/CommonResources.h"
#include "app/common/PreviewFrame.h"
#include "app/printing/OwnReportIds.h"
#include "app/printing/PrintingResources.h"
#include "app/printing/ReportDetailDlg.h"

#include "platform/gdi/Printer.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <memory>
#include <string>

namespace {

class OwnReportDemoApp : public CWinApp {
public:
    OwnReportDemoApp() : CWinApp("own_report_demo") {}
};

// Builds the report in memory: title, the lines above and below the table, a two-level column
// header and five body rows. The caller owns the result.
std::unique_ptr<Report> SampleReport() {
    auto report = std::make_unique<Report>();
    report->m_title.m_parts[1].m_strText = "送电线路工程量汇总表";
    report->m_title.m_parts[1].m_nSize = 18;
    report->m_title.m_parts[1].m_bBold = 1;
    report->m_brow.m_parts[0].m_strText = "工程名称：220kV 东郊送电线路";
    report->m_brow.m_parts[2].m_strText = "单位：元";
    report->m_footnote.m_parts[0].m_strText = "编制人：";
    report->m_footnote.m_parts[2].m_strText = "第&[页码]页 共&[总页数]页";
    report->m_nBodyRowHeightMm = 7;
    // A parent of 100 puts a column at the top level. 103 and 106 are the third and sixth entries,
    // the two groups, so the table counts on ids being given from 101 in the order of adding.
    // Inserting or moving an entry means adjusting the parents below it, and the 103 that main
    // looks for.
    const struct {
        int parent, width, group;
        const char* caption;
    } columns[] = {{100, 8, 0, "序号"},      {100, 34, 0, "项目名称"}, {100, 0, 1, "工程量"},
                   {103, 10, 0, "单位"},     {103, 12, 0, "数量"},     {100, 0, 1, "金额"},
                   {106, 14, 0, "单价"},     {106, 16, 0, "合价"}};
    for (const auto& c : columns) {
        TableHeader* column = report->AddChildColumn(c.parent);
        column->m_nWidth = c.width;
        column->m_bGroup = c.group;
        column->m_header.m_strText = c.caption;
        column->m_header.m_bBold = 1;
        // Columns up to 16 wide get body alignment 2 and wider ones 0, so here the name column, 34
        // wide, is the one that gets 0.
        column->m_nBodyAlign = c.width <= 16 ? 2 : 0;
    }
    // Six cells per row, one for each column that is not a group: two at the top level, two under
    // 103 and two under 106.
    const char* items[][6] = {
        {"1", "基础工程 现浇混凝土基础", "m³", "126.40", "468.20", "59180.48"},
        {"2", "杆塔工程 自立式铁塔组立", "t", "84.25", "1320.00", "111210.00"},
        {"3", "架线工程 导线架设 LGJ-240", "km", "12.500", "8650.00", "108125.00"},
        {"4", "附件安装 悬垂绝缘子串", "串", "96", "86.50", "8304.00"},
        {"5", "辅助工程 跨越架搭拆", "处", "6", "2150.00", "12900.00"},
    };
    for (const auto& item : items)
        report->m_bodyRows.push_back({item[0], item[1], item[2], item[3], item[4], item[5]});
    return report;
}

// Messages are handled first, so that whatever they draw is already there when the presenter is
// flushed.
void PumpAndFlush() {
    ui::PumpMessages();
    ui::GetPresenter().Flush();
}

// An empty drawing callback for the preview frame, which is handed the report itself in the same
// call.
void DrawNothing(CDC*, CPrintInfo*, CWnd*) {}

} // namespace

int main(int argc, char** argv) {
    std::string dialogPng, previewPng;
    // The option counts only with two file names after it: at i = 1 that takes an argc of at least
    // 4. Otherwise it is ignored and the dialog is shown interactively.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--png" && i + 2 < argc) {
            dialogPng = argv[++i];
            previewPng = argv[++i];
        }
    ui::UseDefaultPresenter();
    gdi::SetCupsEnabled(false);
    ui::ModuleResources resources;
    AddCommonResources(resources);
    AddPrintingResources(resources);
    // The resources have to be registered before the dialog is created, as it is created from its
    // resource id.
    ui::RegisterResources("lomb", std::move(resources), true);
    OwnReportDemoApp app;
    app.InitApplication();
    auto* main = new CFrameWnd;
    if (!main->Create(nullptr, "Tarn2005"))
        return 1;
    app.m_pMainWnd = main;

    // The inner block ends the dialog's life before the main window is destroyed and the presenter
    // is taken away.
    int code = 0;
    {
        CReportDetailDlg dialog;
        if (!dialog.Create(IDD_REPORT_DETAIL))
            return 1;
        dialog.ShowReport(SampleReport());
        CTreeCtrl& tree = dialog.Tree();
        // The quantity group's first leaf, selected and expanded.
        for (HTREEITEM top = tree.GetRootItem(); top; top = tree.GetNextSiblingItem(top)) {
            tree.Expand(top, TVE_EXPAND);
            for (HTREEITEM item = tree.GetChildItem(top); item; item = tree.GetNextSiblingItem(item)) {
                tree.Expand(item, TVE_EXPAND);
                // The item data holds the column id, and 103 is the quantity group. It is expanded
                // before its first child is selected.
                if (tree.GetItemData(item) == 103)
                    tree.SelectItem(tree.GetChildItem(item));
            }
        }
        dialog.ShowWindow(SW_SHOW);
        if (dialogPng.empty()) {
            MSG msg;
            // Ends when the dialog's window is gone or when GetMessage returns 0 for a quit
            // message, so closing the dialog suffices without a quit message.
            while (::IsWindow(dialog.m_hWnd) && GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } else {
            PumpAndFlush();
            // A failed rendering sets the exit code but does not stop the run, so the preview is
            // still attempted.
            if (!ui::RenderWindowToPng(dialog.m_hWnd, dialogPng.c_str()))
                code = 1;
            auto* frame = new HMainFrame(DrawNothing, main, &dialog, FALSE, dialog.GetReport());
            frame->ShowWindow(SW_RESTORE);
            // SWP_NOMOVE makes the two zeros irrelevant; the call sets just the size, 900 by 820,
            // before the frame is rendered.
            frame->SetWindowPos(nullptr, 0, 0, 900, 820, SWP_NOZORDER | SWP_NOMOVE);
            PumpAndFlush();
            if (!ui::RenderWindowToPng(frame->m_hWnd, previewPng.c_str()))
                code = 1;
            frame->CloseAndReturn();
        }
        // In the interactive run the user may already have closed the dialog, so its window is
        // destroyed only if it still exists.
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
    main->DestroyWindow();
    ui::SetPresenter(nullptr);
    return code;
}
