// The project item view's quota-row tab on items with many rows, in process and without a
// display (the null presenter paints into memory):
//   QuotaRowsPaintScreen/N: painting the screen of an item of N quota rows near its last rows;
//            the grid asks only for the cells on screen, so 100 and 100,000 rows cost the same.
//   QuotaRowsScrollPage/N: a page down and the new screen painted.
//   QuotaRowsDrop/M: M rows dropped onto an item of 100 rows from another grid (read from the
//            payload, copied with new ids, inserted, shown). The screen painted after it costs
//            the same for any M; the rest grows with the rows, so 1,000, 10,000 and 100,000
//            rows show that a drop grows linearly.
#include "app/common/ClipboardHelper.h"
#include "app/common/CommonResources.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"
#include "app/views/ViewsResources.h"
#include "app/views/XmPropertyView.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class CBenchApp : public CWinApp {
public:
    CBenchApp() : CWinApp("lombviewsbench") {}
};

void Prepare() {
    static const bool prepared = [] {
        ::setenv("LOMB_HOME", LOMB_BIN_DIR, 1);
        ui::SetPresenter(ui::CreateNullPresenter());
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        static CBenchApp app;
        app.InitApplication();
        return true;
    }();
    (void)prepared;
}

// A quota row with every kind of cell filled.
de* MakeRow(int id) {
    auto* row = new de(id, "YX4-" + std::to_string(id % 97), "导线架设 LGJ-240/30 第" + std::to_string(id) + "段");
    row->m_strUnit = "km";
    row->m_strQuantityFormula = "2.5*" + std::to_string(id % 7 + 1);
    row->m_fQuantity = 2.5f * float(id % 7 + 1);
    row->m_fLabourPrice = 1200.5f;
    row->m_fMaterialPrice = 310.25f;
    row->m_fMachinePrice = 845.75f;
    row->m_fLabourCoef = 1.05f;
    row->m_nTerrainRow = id % 3;
    row->m_fInstallMaterialPrice = id % 2 ? 55.5f : 0.0f;
    return row;
}

// The item view on an item of `rows` quota rows, in a window of 1200 × 800.
struct ItemScreen {
    explicit ItemScreen(int rows) {
        Prepare();
        doc = std::make_unique<CLombDoc>();
        doc->m_bAutoDelete = FALSE;
        for (int i = 0; i < 3; ++i)
            doc->m_dxxsb.AddRow("一", "地形" + std::to_string(i + 1), {100, 0, 0, 0, 0});
        auto* subProject = new zxm(1, "", "架空线路", 0, "");
        item = new xm(1, "架线工程");
        for (int i = 0; i < rows; ++i)
            item->m_arrDe.Add(MakeRow(doc->m_nNextDeId++));
        subProject->m_xms.Add(item);
        doc->m_arrZxm.Add(subProject);
        doc->m_pCurXm = item;
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(XmPropertyView);
        context.m_pCurrentDoc = doc.get();
        frame->Create(nullptr, "项目", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800), nullptr,
                      nullptr, 0, &context);
        frame->InitialUpdateFrame(doc.get(), TRUE);
        view = dynamic_cast<XmPropertyView*>(frame->GetActiveView());
        ui::PumpMessages();
    }
    ~ItemScreen() {
        frame->DestroyWindow();
        ui::PumpMessages();
    }
    CVirtualGridCtrl& Grid() { return view->m_deRowsPage.m_grid; }
    void Paint() {
        InvalidateRect(Grid().m_hWnd, nullptr, TRUE);
        UpdateWindow(Grid().m_hWnd);
    }

    std::unique_ptr<CLombDoc> doc;
    xm* item = nullptr;
    CFrameWnd* frame = nullptr;
    XmPropertyView* view = nullptr;
};

void BM_PaintScreen(benchmark::State& state) {
    ItemScreen screen(static_cast<int>(state.range(0)));
    screen.Grid().SetFocusCell(CGridCoord(2, screen.Grid().GetRowCount() - 10));
    screen.Paint();
    for (auto _ : state)
        screen.Paint();
}

void BM_ScrollPage(benchmark::State& state) {
    ItemScreen screen(static_cast<int>(state.range(0)));
    screen.Paint();
    int last = -1;
    for (auto _ : state) {
        SendMessage(screen.Grid().m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
        if (screen.Grid().GetFocusRow() == last)
            screen.Grid().SetFocusCell(CGridCoord(2, 0));
        last = screen.Grid().GetFocusRow();
        UpdateWindow(screen.Grid().m_hWnd);
    }
}

// M rows, as another grid's drag carries them.
CComPtr<IDataObject> Payload(int rows) {
    xm carrier;
    for (int i = 0; i < rows; ++i)
        carrier.m_arrDe.Add(MakeRow(i + 1));
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    carrier.Serialize(ar);
    ar.Close();
    const auto bytes = file.Bytes();
    CComPtr<IDataObject> data;
    ui::CreateDataObject(&data);
    ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat(kFormatDeArray)),
                     std::string(bytes.begin(), bytes.end()));
    return data;
}

void BM_Drop(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    ItemScreen screen(100);
    CComPtr<IDataObject> data = Payload(rows);
    CDeRowsPage& page = screen.view->m_deRowsPage;
    for (auto _ : state) {
        NMVGRID record;
        record.hdr.hwndFrom = screen.Grid().m_hWnd;
        record.hdr.idFrom = IDC_DE_GRID;
        record.hdr.code = VGN_DROPROWS;
        record.row = 50;
        record.text = "DROPEFFECT_COPY";
        record.dataObject = data;
        page.SendMessage(WM_NOTIFY, IDC_DE_GRID, reinterpret_cast<LPARAM>(&record));
        UpdateWindow(screen.Grid().m_hWnd);
        state.PauseTiming();
        for (int i = 0; i < rows; ++i)
            delete screen.item->m_arrDe[50 + i];
        screen.item->m_arrDe.RemoveAt(50, rows);
        page.Refresh();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_PaintScreen)->Name("QuotaRowsPaintScreen")->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollPage)->Name("QuotaRowsScrollPage")->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drop)->Name("QuotaRowsDrop")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
