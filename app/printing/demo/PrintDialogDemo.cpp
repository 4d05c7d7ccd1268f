// The report print dialog over the sample estimate, with the budget form (landscape) and the
// item list (portrait) kept as tasks and the budget form shown in the preview.
//   print_dialog_demo                          shows the dialog (X11 when there is a display)
//   print_dialog_demo --png FILE               renders it into FILE once the form is shown, and
//                                              quits
//   print_dialog_demo --continuous-png FILE    renders the continuous printing dialog of the two
//                                              tasks, each on its own page, into FILE, and quits
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/printing/FormPageSetup.h"
#include "app/printing/PrintDialogs.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/PrintingResources.h"
#include "app/printing/ReportPrintDlg.h"

#include "fvegn30/FVPrinter.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The continuous printing dialog as the desk opens it for the document's tasks: the forms differ
// in orientation, so each keeps its own.
bool RenderContinuousPrintDialog(CReportPrintDlg& desk, CLombDoc& doc, const std::string& png) {
    std::vector<FormPageSetup> pages;
    for (int i = 0; i < doc.m_arrPrintTask.GetSize(); ++i)
        if (std::optional<FormPageSetup> page =
                TemplatePageSetup(doc.m_arrPrintTask[i]->m_strTemplate))
            pages.push_back(*page);
    CContinuousPrintDlg settings(desk.Report(), &doc, &desk, pages);
    if (!settings.Create(IDD_CONTINUOUS_PRINT, &desk))
        return false;
    settings.CenterWindow();
    settings.ShowWindow(SW_SHOW);
    ui::PumpMessages();
    ui::GetPresenter().Flush();
    const bool written = ui::RenderWindowToPng(settings.m_hWnd, png.c_str());
    settings.DestroyWindow();
    return written;
}

} // namespace

int main(int argc, char** argv) {
    std::string png;
    bool continuous = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--png" || option == "--continuous-png") && i + 1 < argc) {
            continuous = option == "--continuous-png";
            png = argv[++i];
        }
    }
    ui::UseDefaultPresenter();
    gdi::SetCupsEnabled(false);
    ui::ModuleResources resources;
    AddPrintingResources(resources);
    ui::RegisterResources("lomb", std::move(resources), true);
    AfxInitRichEdit2();
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);

    int code = 0;
    {
        CLombDoc doc;
        try {
            CFile file(JoinPath(GetProgramSubFolder("Samples"), "sample.tnd").c_str(),
                       CFile::modeRead | CFile::typeBinary);
            CArchive ar(&file, CArchive::load);
            doc.Serialize(ar);
        } catch (...) {
            std::fprintf(stderr, "the sample estimate could not be read\n");
            return 1;
        }
        doc.CalculateCosts();
        // The budget form and the item list of the first sub-project as tasks.
        CComPtr<IFolvoReport> reader;
        reader.CoCreateInstance(kFolvoReportProgId);
        for (int kind : {kItemBudget, kSubProjectItemList}) {
            for (const ReportCatalogueEntry& row : GetReportCatalogue()) {
                if (row.m_nReportKind != kind)
                    continue;
                PrintList* task = NewCatalogueEntry(reader, row);
                if (!task)
                    break;
                const PrintSelection object = TopLevelPrintSelections(doc, kind).at(0);
                task->m_nObjectId = object.m_nObjectId;
                task->m_bTopLevel = object.m_bTopLevel;
                task->m_strObjectCaption = object.m_strObjectCaption;
                doc.m_arrPrintTask.Add(task);
                break;
            }
        }

        CReportPrintDlg dialog;
        dialog.m_pDocument = &doc;
        if (!dialog.Create(IDD_REPORT_PRINT))
            return 1;
        dialog.ShowWindow(SW_SHOWMAXIMIZED);
        HWND tasks = ::GetDlgItem(dialog.m_hWnd, IDC_TASK_LIST);
        ::SendMessage(tasks, LB_SETCURSEL, 0, 0);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_LIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(tasks));
        if (png.empty()) {
            MSG msg;
            while (::IsWindow(dialog.m_hWnd) && GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } else if (continuous) {
            ui::PumpMessages();
            code = RenderContinuousPrintDialog(dialog, doc, png) ? 0 : 1;
        } else {
            ui::PumpMessages();
            ui::GetPresenter().Flush();
            if (!ui::RenderWindowToPng(dialog.m_hWnd, png.c_str()))
                code = 1;
        }
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
    ui::SetPresenter(nullptr);
    return code;
}
