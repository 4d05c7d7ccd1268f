#include "ViewsTestSupport.h"

#include "app/common/CommonResources.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"
#include "app/views/ViewsResources.h"
#include "data/tests/ContentLoading.h"

#include "platform/base/Paths.h"
#include "platform/rich/RichEdit.h"
#include "app/common/CommonIds.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace viewstest {

void RegisterProgramResources() {
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        rich::RegisterRichEditClasses();
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        return true;
    }();
    (void)registered;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

int SendGridNotify(CWnd& owner, const CVirtualGridCtrl& grid, unsigned gridId, UINT code,
                   int col, int row, const CString& text, IDataObject* data) {
    NMVGRID record;
    record.hdr.hwndFrom = grid.GetSafeHwnd();
    record.hdr.idFrom = gridId;
    record.hdr.code = code;
    record.col = col;
    record.row = row;
    record.text = text;
    record.dataObject = data;
    record.checkState = -1;
    owner.SendMessage(WM_NOTIFY, gridId, reinterpret_cast<LPARAM>(&record));
    return record.checkState;
}

std::unique_ptr<CLombDoc> LoadSample() {
    auto doc = std::make_unique<CLombDoc>();
    content::LoadImage(*doc, "Samples", "sample.tnd");
    doc->SetModifiedFlag(FALSE);
    return doc;
}

xm* FindItem(const xms& items, const std::function<bool(const xm&)>& wanted) {
    for (int i = 0; i < items.GetSize(); ++i) {
        if (wanted(*items.GetAt(i)))
            return items.GetAt(i);
        if (xm* found = FindItem(items.GetAt(i)->m_xms, wanted))
            return found;
    }
    return nullptr;
}

CHostFrame::Request& CHostFrame::Record(const char* what, const CObject* record) {
    requests.emplace_back();
    requests.back().what = what;
    requests.back().record = record;
    return requests.back();
}

void CHostFrame::RetitleNode(const CObject* record) {
    Record("retitle", record);
}

void CHostFrame::SetNodeImage(const CObject* record, int image) {
    Record("image", record).image = image;
}

bool CHostFrame::InsertNode(const CObject* parent, const CObject* record, const CObject* after) {
    Request& request = Record("insert", record);
    request.parent = parent;
    request.after = after;
    return true;
}

bool CHostFrame::InsertNodeBefore(const CObject* parent, const CObject* record,
                                  const CObject* before) {
    Request& request = Record("insert before", record);
    request.parent = parent;
    request.after = before;
    return true;
}

void CHostFrame::RemoveNode(const CObject* record) {
    Record("remove", record);
}

bool CHostFrame::SelectNode(const CObject* record) {
    Record("select", record);
    return true;
}

void CHostFrame::RebuildOutline() {
    Record("rebuild outline", nullptr);
}

void CHostFrame::ShowItemView() {
    Record("show item view", nullptr);
    if (auto* view = dynamic_cast<XmPropertyView*>(GetActiveView()))
        view->Refresh();
}

void CHostFrame::RefreshPane(Pane, const CString& field, bool select) {
    Record("refresh pane", nullptr).field = field;
    if (!field.IsEmpty()) {
        pane.ShowField(field, select);
        return;
    }
    auto* doc = dynamic_cast<CLombDoc*>(GetActiveDocument());
    pane.SetCurrentRow(doc ? doc->m_pCurDe : nullptr, doc);
}

void CHostFrame::ShowPane(CLombDoc* doc) {
    if (!pane.m_hWnd) {
        ASSERT_TRUE(pane.Create(this));
    }
    pane.SetCurrentRow(doc->m_pCurDe, doc);
    pane.MoveWindow(0, 0, 240, 600);
    pane.ShowWindow(SW_SHOW);
}

std::vector<CHostFrame::Request> CHostFrame::Of(const std::string& what) const {
    std::vector<Request> found;
    for (const Request& request : requests)
        if (request.what == what)
            found.push_back(request);
    return found;
}

void HostedViewTest::SetUp() {
    RegisterProgramResources();
    char pattern[] = "/tmp/lombviewsXXXXXX";
    m_folder = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    app.InitApplication();
    doc = LoadSample();
    doc->m_bAutoDelete = FALSE; // the test owns it
}

void HostedViewTest::TearDown() {
    if (frame && frame->GetSafeHwnd())
        frame->DestroyWindow();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

xm* ItemViewTest::Find(const std::function<bool(const xm&)>& wanted) {
    for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i)
        if (xm* found = FindItem(doc->m_arrZxm[i]->m_xms, wanted))
            return found;
    return nullptr;
}

xm* ItemViewTest::ItemWithRows() {
    return Find([](const xm& item) { return item.m_arrDe.GetSize() > 0; });
}

xm* ItemViewTest::ItemWithSubItems() {
    return Find([](const xm& item) { return item.m_xms.GetSize() > 0; });
}

xm* ItemViewTest::EmptyItem() {
    auto* item = new xm(doc->m_nNextXmId++, "新项目");
    doc->m_arrZxm[0]->m_xms.Add(item);
    return item;
}

CView* HostedViewTest::OpenView(const CRuntimeClass* viewClass) {
    frame = new CHostFrame;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc.get();
    if (!frame->Create(nullptr, "视图", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), nullptr,
                       nullptr, 0, &context)) {
        ADD_FAILURE() << "no frame";
        return nullptr;
    }
    frame->InitialUpdateFrame(doc.get(), TRUE);
    driver.Pump();
    return frame->GetActiveView();
}

bool HostedViewTest::RunWithFile(CView& target, unsigned command, const std::string& path) {
    const size_t before = driver.CommonDialogs().size();
    driver.AnswerCommonDialog(
        [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
    target.OnCmdMsg(command, 0, nullptr, nullptr);
    driver.Pump();
    return driver.CommonDialogs().size() > before;
}

void ItemViewTest::Open(xm* item) {
    ASSERT_NE(item, nullptr);
    doc->m_pCurXm = item;
    view = dynamic_cast<XmPropertyView*>(OpenView(RUNTIME_CLASS(XmPropertyView)));
    ASSERT_NE(view, nullptr);
}

void ItemViewTest::Select(xm* item) {
    doc->m_pCurXm = item;
    view->Refresh();
    driver.Pump();
}

std::string ItemViewTest::Text(unsigned id) {
    CString text;
    Page().GetDlgItemText(int(id), text);
    return text.c_str();
}

void ItemViewTest::Exchange(unsigned command, const std::string& path, int choice, int* seen) {
    const char* caption = command == ID_REC_EXPORT ? "数据导出" : "数据导入";
    bool shown = false;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows()) {
            if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != caption)
                continue;
            shown = true;
            if (seen)
                *seen = IsDlgButtonChecked(window, int(IDC_EXCHANGE_FIRST))    ? 0
                        : IsDlgButtonChecked(window, int(IDC_EXCHANGE_SECOND)) ? 1
                                                                               : -1;
            const unsigned radio = choice == 0 ? IDC_EXCHANGE_FIRST : IDC_EXCHANGE_SECOND;
            SendMessage(GetDlgItem(window, int(radio)), BM_CLICK, 0, 0);
            SetDlgItemText(window, int(IDC_EXCHANGE_FILE), path.c_str());
            PostMessage(window, WM_COMMAND, IDOK, 0);
        }
    });
    view->SendMessage(WM_COMMAND, command);
    driver.Pump();
    EXPECT_TRUE(shown) << caption;
}

void ItemViewTest::TypeInto(unsigned id, const char* text) {
    driver.Click(Page().GetDlgItem(int(id))->GetSafeHwnd());
    driver.Press(VK_END);
    driver.Type(text);
}

void QuotaRowsViewTest::OpenRows() {
    item = ItemWithRows();
    ASSERT_NE(item, nullptr);
    Open(item);
    ASSERT_EQ(view->GetActiveIndex(), kXmQuotaRowTab);
}

int QuotaRowsViewTest::Column(const char* field) {
    for (int c = 0; c < Grid().GetColumns()->GetCount(); ++c)
        if (Grid().GetColumn(c)->GetFieldName() == field)
            return c;
    ADD_FAILURE() << "no column " << field;
    return 0;
}

std::string QuotaRowsViewTest::Cell(int row, const char* field) {
    return Grid().CellText(CGridCoord(Column(field), row)).c_str();
}

void QuotaRowsViewTest::TypeCell(int row, const char* field, const char* text) {
    Grid().SetFocusCell(CGridCoord(Column(field), row));
    SetFocus(Grid().GetSafeHwnd());
    driver.Type(text);
    ASSERT_TRUE(Grid().IsEditing()) << field;
    driver.Press(VK_RETURN);
    driver.Pump();
}

void QuotaRowsViewTest::FocusRow(int row) {
    Grid().SetFocusCell(CGridCoord(Column("定额名称"), row));
    driver.Pump();
}

void QuotaRowsViewTest::Command(unsigned id) {
    view->OnCmdMsg(id, 0, nullptr, nullptr);
    driver.Pump();
}

void QuotaRowsViewTest::Notify(UINT code, int col, int row, const CString& text,
                               IDataObject* data) {
    SendGridNotify(Rows(), Grid(), IDC_DE_GRID, code, col, row, text, data);
    driver.Pump();
}

std::vector<int> QuotaRowsViewTest::Ids() const {
    std::vector<int> ids;
    for (int i = 0; item && i < item->m_arrDe.GetSize(); ++i)
        ids.push_back(item->m_arrDe[i]->m_nId);
    return ids;
}

} // namespace viewstest
