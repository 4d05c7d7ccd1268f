/*
 * Fills a report made from the current design with sample records and shows it in a print preview
 * or a viewer dialog. PrepareSimulatedReport creates the report engine, saves the design into it
 * and connects a sink; when the engine raises its fetch event, the sink has AppendSampleRecords
 * write the records. Grouping fields keep a value over a run of records, other fields get a fresh
 * one per record. The random numbers are seeded from value and record numbers, so runs repeat
 * alike. The sink must stay connected until the report has been shown.
 */
#include "fvdes/control/Simulation.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerDialogs.h"
#include "fvdes/model/DesignElement.h"
#include "fvdes/model/ReportDesign.h"

#include "fvegn30/fvegn30.h"

#include "reuse/Messages.h"

#include "platform/base/Clock.h"
#include "platform/base/OleDate.h"
#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Variant.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HostedControl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fvdes {

namespace {

// Positions count from 1. The result stays null when no field is handed out, and the callers test
// for that.
CComPtr<IFVField> SampleFieldAt(IFVFields* fields, LONG index) {
    CComPtr<IFVField> field;
    fields->get_Item(CComVariant(index), &field);
    return field;
}

std::string SampleFieldName(IFVField* field) {
    CComBSTR name;
    field->get_Name(&name);
    return std::string(name.view());
}

FVFieldType SampleFieldType(IFVField* field) {
    // The type stays string if the call does not fill it in.
    FVFieldType type = fvftString;
    field->get_FieldType(&type);
    return type;
}

// The number follows the field's name: a field City with 12 gets the text "City 12".
void PutSampleText(IFVField* field, int number) {
    const std::string text = SampleFieldName(field) + " " + std::to_string(number);
    field->put_AsString(CComBSTR(std::string_view(text)));
}

// A grouping field and its countdown. recordsLeft tells how many more records take the current
// value, valueNumber counts the values started so far and yields the value itself, and multiplier
// stretches the runs of outer groups.
struct SampleGroupEntry {
    CComPtr<IFVField> field;
    int multiplier = 0;
    int recordsLeft = 0;
    int valueNumber = 0;
};

// The fields named by the groups' ByFields, in group order; a name of no field is skipped.
std::vector<SampleGroupEntry> SampleGroupFields(IFVDetailGrid* grid, IFVFields* fields) {
    std::vector<SampleGroupEntry> entries;
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    LONG count = 0;
    if (groups)
        groups->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVGroup> group;
        groups->get_Item(CComVariant(i), &group);
        if (!group)
            continue;
        CComBSTR byFields;
        group->get_ByFields(&byFields);
        const std::string text(byFields.view());
        size_t start = 0;
        // An empty text is skipped altogether. "A;B" gives A and B; the last name ends at the
        // text's end, which puts start past the size and stops the loop. A trailing separator
        // leads to a lookup of an empty name.
        while (!text.empty() && start <= text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            // Starts at 0, so a name for which the lookup sets no position is passed over.
            LONG index = 0;
            fields->IndexByName(CComBSTR(std::string_view(text).substr(start, end - start)),
                                &index);
            if (index >= 1)
                if (CComPtr<IFVField> field = SampleFieldAt(fields, index))
                    entries.push_back(SampleGroupEntry{field});
            start = end + 1;
        }
    }
    // Outer groups get the larger multiplier: three fields get 3, 2 and 1, so outer values tend to
    // last longer than inner ones.
    for (size_t j = 0; j < entries.size(); ++j)
        entries[j].multiplier = static_cast<int>(entries.size() - j);
    return entries;
}

void PutGroupValue(SampleGroupEntry& entry, CFVSampleRandom& random, DATE today) {
    IFVField* field = entry.field;
    // The number was raised when the value was started, so the first value of a field is number 1.
    const int number = entry.valueNumber;
    switch (SampleFieldType(field)) {
    case fvftString:
        PutSampleText(field, number);
        break;
    case fvftInteger:
        field->put_AsInteger(number);
        break;
    case fvftFloat:
    case fvftCurrency:
        // Fixed within a group, another value in the next one.
        field->put_AsFloat(number * 1.5);
        break;
    case fvftDateTime:
        // A DATE counts days, so value number 3 is midnight three days after today.
        field->put_AsDateTime(today + number);
        break;
    case fvftBoolean:
        field->put_AsBoolean(random.Next() % 2 == 0 ? TRUE : FALSE);
        break;
    default:
        break;
    }
}

void PutFreeValue(IFVField* field, CFVSampleRandom& random, DATE now) {
    switch (SampleFieldType(field)) {
    case fvftString:
        PutSampleText(field, random.Next() % 10000);
        break;
    case fvftInteger:
        // Shifted to give negative numbers as well: a remainder of 7250 becomes 2250, one of 1000
        // becomes -4000.
        field->put_AsInteger(random.Next() % 10000 - 5000);
        break;
    case fvftFloat:
    case fvftCurrency:
        // The same draw in hundredths: a remainder of 7250 gives 22.5.
        field->put_AsFloat((random.Next() % 10000 - 5000) * 0.01);
        break;
    case fvftBoolean:
        field->put_AsBoolean(random.Next() % 2 == 0 ? TRUE : FALSE);
        break;
    case fvftDateTime:
        // The remainder counts hundredths of a day: 250 gives a time two and a half days after
        // now.
        field->put_AsDateTime(now + (random.Next() % 10000) * 0.01);
        break;
    default:
        break;
    }
}

DATE CurrentLocalDate() {
    SYSTEMTIME time{};
    GetLocalTime(&time);
    DATE date = 0;
    SystemTimeToVariantTime(&time, &date);
    return date;
}

} // namespace

// Sorts the grid's fields into grouping and free ones, then appends the records one by one. A
// report without a grid, recordset or fields is left unchanged.
void AppendSampleRecords(IFolvoReport* report, DATE now) {
    if (!report)
        return;
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    if (!grid)
        return;
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    CComPtr<IFVFields> fields;
    if (recordset)
        recordset->get_Fields(&fields);
    if (!fields)
        return;
    std::vector<SampleGroupEntry> groupFields = SampleGroupFields(grid, fields);
    std::vector<CComPtr<IFVField>> freeFields;
    LONG count = 0;
    fields->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVField> field = SampleFieldAt(fields, i);
        if (!field)
            continue;
        // Fields are compared by interface pointer, which relies on the collection handing out the
        // same pointer for a field each time.
        bool grouped = false;
        for (const SampleGroupEntry& entry : groupFields)
            grouped = grouped || entry.field.p == field.p;
        if (!grouped)
            freeFields.push_back(field);
    }
    // Cutting off the fraction leaves midnight, so group dates carry no time of day.
    const DATE today = std::floor(now);
    CFVSampleRandom random;
    for (int r = 0; r < kSampleRecordCount; ++r) {
        recordset->Append();
        // The order runs from outer to inner. An outer restart has already refilled the inner
        // countdowns when their turn comes, so they do not restart twice for one record.
        for (size_t j = 0; j < groupFields.size(); ++j) {
            if (groupFields[j].recordsLeft == 0) {
                // A new value here starts a new value in every inner group too.
                for (size_t k = j; k < groupFields.size(); ++k) {
                    SampleGroupEntry& entry = groupFields[k];
                    // Seeding with the value's number makes the length of a run depend on that
                    // number and the multiplier alone.
                    random.Seed(static_cast<unsigned>(entry.valueNumber));
                    // Adding 1 keeps a remainder of 0 from giving an empty run. A remainder of 4
                    // with multiplier 2 gives (4 + 1) * 2 = 10 records.
                    entry.recordsLeft = (random.Next() % 10 + 1) * entry.multiplier;
                    ++entry.valueNumber;
                }
            }
            --groupFields[j].recordsLeft;
            PutGroupValue(groupFields[j], random, today);
        }
        // Seeded anew for each record, so the free values do not depend on how many numbers the
        // groups used up.
        random.Seed(static_cast<unsigned>(r));
        for (IFVField* field : freeFields) {
            // A remainder of 0 leaves the field unset in this record, so the report also shows
            // missing values. This draw comes before the value's own and is part of the repeatable
            // sequence.
            if (random.Next() % 20 == 0)
                continue;
            PutFreeValue(field, random, now);
        }
        recordset->Post();
    }
}

// Sink

CFVSimulationSink::CFVSimulationSink() : CDispatchSink(DIID__IFolvoReportEvents) {}

CFVSimulationSink::~CFVSimulationSink() {
    Unadvise();
}

// An earlier connection is dropped first, because only one cookie is kept. The members are set
// only after the connection succeeded, so a failure leaves the sink unconnected and Unadvise
// without effect.
HRESULT CFVSimulationSink::Advise(IFolvoReport* report) {
    Unadvise();
    CComPtr<IConnectionPointContainer> container;
    if (!report || FAILED(report->QueryInterface(&container)) || !container)
        return E_FAIL;
    CComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(DIID__IFolvoReportEvents, &point)) || !point)
        return E_FAIL;
    const HRESULT hr = point->Advise(static_cast<IDispatch*>(this), &m_cookie);
    if (FAILED(hr))
        return hr;
    m_report = report;
    m_advised = true;
    return S_OK;
}

void CFVSimulationSink::Unadvise() {
    if (!m_advised)
        return;
    // Cleared at the start, so a further call returns at once. The report and the cookie are still
    // needed to find and end the connection, and are reset last.
    m_advised = false;
    CComPtr<IConnectionPointContainer> container;
    CComPtr<IConnectionPoint> point;
    if (SUCCEEDED(m_report->QueryInterface(&container)) && container &&
        SUCCEEDED(container->FindConnectionPoint(DIID__IFolvoReportEvents, &point)) && point)
        point->Unadvise(m_cookie);
    m_report = nullptr;
    m_cookie = 0;
}

HRESULT CFVSimulationSink::OnEvent(DISPID member, DISPPARAMS* params) {
    if (member != DISPID_FVREPORT_FETCHRECORD)
        return S_OK;
    AppendSampleRecords(m_report, CurrentLocalDate());
    // The engine asks only once.
    VARIANT* flag = DispArgument(params, 0);
    // The pointer member is valid only for this exact type, so any other argument is left alone.
    if (flag && flag->vt == (VT_BYREF | VT_BOOL) && flag->pboolVal)
        *flag->pboolVal = TRUE;
    return S_OK;
}

// Actions

CComPtr<IFolvoReport> PrepareSimulatedReport(CFVDesigner& designer,
                                             CComPtr<CFVSimulationSink>& sink) {
    // A null result means there is nothing to show, and the sink is then left as it was. A missing
    // engine is reported to the user here, a missing design is not.
    CComPtr<IFolvoReport> report;
    CFVReportDesign* root = designer.Root();
    if (!root)
        return report;
    if (FAILED(report.CoCreateInstance(CLSID_FolvoReport, nullptr, CLSCTX_ALL)) || !report) {
        FVReuse::ShowMessageById(FVReuse::IDS_FVD_NO_ENGINE, FVReuse::MB_ICONERROR);
        return nullptr;
    }
    // The design is written into a new report object, so the sample records go there and not into
    // the design.
    root->Save(report, kWithChildren);
    // A query set up in the design runs, under the database layer's limits.
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    if (grid)
        grid->get_Recordset(&recordset);
    if (recordset)
        recordset->put_SkipQuery(FALSE);
    CFVSimulationSink* created = nullptr;
    CreateComObject(&created);
    // Attach takes over the created pointer without adding a reference.
    sink.Attach(created);
    // Connected before the caller shows the report; otherwise the fetch event would find nobody to
    // supply records.
    sink->Advise(report);
    return report;
}

void RunSimulatedPreview(CFVDesigner& designer) {
    CComPtr<CFVSimulationSink> sink;
    CComPtr<IFolvoReport> report = PrepareSimulatedReport(designer, sink);
    if (!report)
        return;
    // The sink is disconnected right afterwards, so this relies on the call not returning before
    // the preview has fetched its records.
    report->PrintPreview(TRUE);
    sink->Unadvise();
}

void RunSimulatedDisplay(CFVDesigner& designer) {
    CComPtr<CFVSimulationSink> sink;
    CComPtr<IFolvoReport> report = PrepareSimulatedReport(designer, sink);
    if (!report)
        return;
    // The dialog is modal, so the sink stays connected for as long as the viewer is open,
    // refreshes included.
    RunSimulatedDisplayDialog(report);
    sink->Unadvise();
}

// Dialog 267

namespace {

ui::DialogTemplate SimulatedDisplayTemplate() {
    using namespace ui;
    // The viewer is not among these controls; it is created when the dialog starts. The thick
    // frame makes the dialog resizable, which is why WM_SIZE is handled.
    return DesignerDialogTemplate(420, 280, "模拟查询显示", {
        PushButton("打印预览(&P)", IDC_SIM_PREVIEW, 4, 4, 56, 14),
        PushButton("刷新(&R)", IDC_SIM_REFRESH, 64, 4, 44, 14),
        AutoCheckBox("显示报表头尾", IDC_SIM_HEADERS, 116, 6, 70, 10),
        LText("边距:", -1, 192, 7, 24, 9),
        EditText(IDC_SIM_GAP, 218, 4, 30, 13),
        DefPushButton("确定", IDOK, 316, 4, 46, 14),
        PushButton("取消", IDCANCEL, 366, 4, 46, 14),
    }, WS_THICKFRAME);
}

// Lives on the stack of RunSimulatedDisplayDialog for as long as the modal dialog runs. The report
// is borrowed from the caller, who must keep it alive until then.
struct SimulatedDisplayState {
    IFolvoReport* report = nullptr;
    ui::HostedControl hosted;
    CComPtr<IFVDisplayViewer> viewer;
    HWND viewerWindow = nullptr;
    bool initializing = false;
};

void LayOutSimulatedViewer(HWND dialog, SimulatedDisplayState& state) {
    if (!state.viewerWindow)
        return;
    RECT client{};
    GetClientRect(dialog, &client);
    RECT place{};
    GetWindowRect(state.viewerWindow, &place);
    MapWindowPoints(nullptr, dialog, &place);
    // The viewer keeps its top below the buttons and fills the rest. A client area shorter than
    // that top gives height 0: with top 24 and bottom 10, 0 instead of -14.
    MoveWindow(state.viewerWindow, 0, place.top, client.right, std::max<LONG>(0, client.bottom - place.top),
               FALSE);
}

SimulatedDisplayState* SimulatedStateOf(HWND dialog) {
    return reinterpret_cast<SimulatedDisplayState*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
}

} // namespace

// The pointer is borrowed, without an added reference, and is null once the dialog is being
// destroyed. The window must be this dialog, since its user data is cast unchecked.
IFVDisplayViewer* SimulatedDisplayViewer(HWND dialog) {
    SimulatedDisplayState* state = dialog ? SimulatedStateOf(dialog) : nullptr;
    return state ? state->viewer.p : nullptr;
}

INT_PTR RunSimulatedDisplayDialog(IFolvoReport* report) {
    SimulatedDisplayState state;
    state.report = report;
    const ui::DialogTemplate dialogTemplate = SimulatedDisplayTemplate();
    return DialogBoxIndirectParam(
        nullptr, &dialogTemplate, GetActiveWindow(),
        [&state](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            switch (message) {
            case WM_INITDIALOG: {
                // Stored for SimulatedDisplayViewer, which has only the window to go by; the
                // handler itself reaches the state through its capture.
                SetWindowLongPtr(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
                state.initializing = true;
                RECT client{};
                GetClientRect(dialog, &client);
                RECT place{0, 24, client.right, client.bottom};
                // If the control cannot be created, the dialog still opens without a viewer, so
                // the commands below test for one.
                if (SUCCEEDED(state.hosted.Create(kFVDisplayViewerProgId, dialog, place,
                                                  IDC_SIM_VIEWER))) {
                    state.viewerWindow = state.hosted.Window();
                    state.viewer = state.hosted.Query<IFVDisplayViewer>();
                }
                // Setting the text raises EN_CHANGE, which the initializing flag makes the gap
                // handler ignore.
                SetDlgItemInt(dialog, IDC_SIM_GAP, 0, TRUE);
                CheckDlgButton(dialog, IDC_SIM_HEADERS, BST_CHECKED);
                if (state.viewer) {
                    state.viewer->put_Report(state.report);
                    state.viewer->Start();
                }
                LayOutSimulatedViewer(dialog, state);
                state.initializing = false;
                return TRUE;
            }
            case WM_SIZE:
                // Does nothing when a size message comes before the viewer exists.
                LayOutSimulatedViewer(dialog, state);
                return TRUE;
            case WM_DESTROY:
                // The interface is released before its control is destroyed. Clearing the user
                // data stops later lookups from reaching a state that is about to go out of scope.
                state.viewer = nullptr;
                state.hosted.Destroy();
                state.viewerWindow = nullptr;
                SetWindowLongPtr(dialog, GWLP_USERDATA, 0);
                return FALSE;
            // Only commands go on to the code below; the other messages have returned by then.
            case WM_COMMAND:
                break;
            default:
                return FALSE;
            }
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            switch (id) {
            case IDOK:
            case IDCANCEL:
                EndDialog(dialog, id);
                return TRUE;
            case IDC_SIM_PREVIEW:
                state.report->PrintPreview(TRUE);
                return TRUE;
            case IDC_SIM_REFRESH:
                if (state.viewer)
                    state.viewer->Refresh();
                return TRUE;
            case IDC_SIM_HEADERS: {
                const BOOL show = IsDlgButtonChecked(dialog, IDC_SIM_HEADERS) == BST_CHECKED;
                if (state.viewer) {
                    state.viewer->put_ShowHeader(show);
                    state.viewer->put_ShowFooter(show);
                }
                return TRUE;
            }
            case IDC_SIM_GAP: {
                if (code != EN_CHANGE || state.initializing || !state.viewer)
                    return FALSE;
                // Negative gaps go through as typed.
                const SHORT gap = static_cast<SHORT>(
                    static_cast<int>(GetDlgItemInt(dialog, IDC_SIM_GAP, nullptr, TRUE)));
                // The one number typed applies to all four sides.
                state.viewer->put_LeftGap(gap);
                state.viewer->put_RightGap(gap);
                state.viewer->put_TopGap(gap);
                state.viewer->put_BottomGap(gap);
                return TRUE;
            }
            default:
                return FALSE;
            }
        },
        0);
}

} // namespace fvdes
