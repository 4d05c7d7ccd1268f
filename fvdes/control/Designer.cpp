/*
 * Implements the report designer control: its COM interface, late-bound calls, persistence, window
 * and pane layout. Setting a report only stores it until the window exists; WM_CREATE then builds
 * the panes and loads the report into a tree of design elements under m_root, which the core, the
 * canvas and the panes share. Edits stay in that tree until Post writes them back to the report.
 * Whatever replaces the tree goes through AttachReport, which detaches the old one first, and most
 * calls from outside run inside Guard, which turns exceptions into messages and result codes.
 */
#include "fvdes/control/Designer.h"

#include "fvdes/control/Explorer.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/Panes.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "fvegn30/FolvoReport.h"

#include "platform/base/CheckedMath.h"
#include "platform/com/ComRuntime.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include <strings.h>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// The one hook shared by all designers of the process. Being a function static it exists before
// its first use, whichever static initialiser asks for it.
std::function<void()>& AttachHook() {
    static std::function<void()> hook;
    return hook;
}

// The persisted flags, in the order of the property map.
struct PersistedFlag {
    const char* name;
    DISPID id;
};
// Load and Save pair entry i of this table with entry i of their own flag arrays, so the three
// orders must change together. The names are the keys in stored property bags; renaming one loses
// the stored value.
constexpr PersistedFlag kPersistedFlags[] = {
    {"ShowExplorer", DISPID_FVDESIGNER_SHOWEXPLORER},
    {"ShowInspector", DISPID_FVDESIGNER_SHOWINSPECTOR},
    {"OnlyLayout", DISPID_FVDESIGNER_ONLYLAYOUT},
    {"AsNativeUI", DISPID_FVDESIGNER_ASNATIVEUI},
    {"AsFormUI", DISPID_FVDESIGNER_ASFORMUI},
};

} // namespace

// Replaces the earlier hook; an empty function switches it off, since AttachReport tests it before
// the call.
void CFVDesigner::SetAttachHook(std::function<void()> hook) {
    AttachHook() = std::move(hook);
}

// The designer sees each message first. Only when it answers false does the base pane window get
// it, and result then belongs to the base.
bool CFVDesignerWindow::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result) {
    if (m_designer.OnMessage(message, wParam, lParam, result))
        return true;
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

// Makes the parts without any window; MakeControlWindow and the WM_CREATE it causes do the rest.
// The engine test comes last because it needs the core.
CFVDesigner::CFVDesigner()
    : m_eventPoint(this, DIID__IFVDesignerEvents), m_notifyPoint(this, IID_IPropertyNotifySink),
      m_window(*this) {
    m_core = std::make_unique<CFVDesignerCore>(*this);
    m_layoutPanel = std::make_unique<CFVLayoutPanel>(*this);
    m_verticalSplitter = std::make_unique<CFVSplitter>(true);
    m_horizontalSplitter = std::make_unique<CFVSplitter>(false);
    m_noEngine = !m_core->HasEngine();
}

// Takes things down in dependency order: the design while the core and the canvas can still let go
// of it, then the window with its children, then the objects behind them.
CFVDesigner::~CFVDesigner() {
    // Set first, so that messages sent while the window is being destroyed bypass OnMessage and do
    // not reach parts that are going away.
    m_destroying = true;
    DetachReport();
    if (m_window.m_hWnd)
        DestroyWindow(m_window.m_hWnd);
    m_core.reset();
    m_verticalSplitter.reset();
    m_horizontalSplitter.reset();
    m_inspector.reset();
    m_explorer.reset();
    m_layoutPanel.reset();
    m_report = nullptr;
    if (m_measureDC)
        DeleteDC(m_measureDC);
}

// Runs an operation and maps what it throws. A CFVException is shown with its own text and gives
// E_FAIL; an engine failure gives its result code without a message; anything else shows the
// general error text and gives E_FAIL. A result returned normally, S_FALSE included, passes
// through.
template <class Operation> HRESULT CFVDesigner::Guard(Operation&& operation) {
    // A sink may let the control go from inside an operation: it lives until the call ends.
    CComPtr<IUnknown> self(GetUnknown());
    try {
        return operation();
    } catch (const CFVException& e) {
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
    } catch (const FVEngineFailure& failure) {
        return failure.result;
    } catch (...) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_UNKNOWN_ERROR, FVReuse::MB_ICONERROR);
    }
    return E_FAIL;
}

// IFVDesigner

HRESULT CFVDesigner::get_Report(IDispatch** report) {
    if (!report)
        return E_POINTER;
    *report = nullptr;
    // QueryInterface adds the reference that the caller must release. Having no report is not an
    // error: the answer is null with S_OK.
    if (m_report)
        m_report->QueryInterface(report);
    return S_OK;
}

// Accepts only an object that offers IFolvoReport; null is refused, so a report cannot be unset
// here. Before the window exists the report is merely kept, and OnCreate loads it.
HRESULT CFVDesigner::put_Report(IDispatch* report) {
    return Guard([&] {
        CComPtr<IFolvoReport> engine;
        if (!report || FAILED(report->QueryInterface(&engine)) || !engine)
            return E_INVALIDARG;
        m_report = engine;
        if (m_window.m_hWnd)
            ReloadReport();
        return S_OK;
    });
}

HRESULT CFVDesigner::get_Dirty(BOOL* dirty) {
    if (!dirty)
        return E_POINTER;
    *dirty = m_dirty;
    return S_OK;
}

// Sets the design's own flag and tells nobody. It is separate from m_controlDirty, which tracks
// changes to the persisted flags.
HRESULT CFVDesigner::put_Dirty(BOOL dirty) {
    m_dirty = static_cast<SHORT>(dirty);
    return S_OK;
}

HRESULT CFVDesigner::GetFlag(SHORT flag, BOOL* value) const {
    if (!value)
        return E_POINTER;
    *value = flag;
    return S_OK;
}

// The common setter of the persisted flags. An equal value returns early, without asking or
// telling any sink. Otherwise the order is fixed: ask permission, store, announce, then apply the
// visible effect.
HRESULT CFVDesigner::PutFlag(DISPID id, SHORT& flag, BOOL value) {
    if (static_cast<SHORT>(value) == flag)
        return S_OK;
    return Guard([&] {
        // A sink may veto the change; the flag then keeps its value and the caller gets S_FALSE,
        // which still counts as success for SUCCEEDED.
        if (m_notifyPoint.FireOnRequestEdit(id) == S_FALSE)
            return S_FALSE;
        flag = static_cast<SHORT>(value);
        m_controlDirty = true;
        m_notifyPoint.FireOnChanged(id);
        switch (id) {
        case DISPID_FVDESIGNER_SHOWEXPLORER:
        case DISPID_FVDESIGNER_SHOWINSPECTOR:
            LayoutPanes();
            RequestViewChange();
            break;
        case DISPID_FVDESIGNER_ASNATIVEUI:
        case DISPID_FVDESIGNER_ASFORMUI:
            // These two change how the design is presented, not the design: listeners are told to
            // read the model again and the canvas repaints. OnlyLayout falls to the default and is
            // only stored.
            m_core->Notify(NotifyViewChanged, NotifyModelReloaded);
            if (CFVLayoutCanvas* canvas = Canvas())
                canvas->InvalidateAll();
            break;
        default:
            break;
        }
        return S_OK;
    });
}

HRESULT CFVDesigner::get_ShowExplorer(BOOL* show) {
    return GetFlag(m_showExplorer, show);
}
HRESULT CFVDesigner::put_ShowExplorer(BOOL show) {
    return PutFlag(DISPID_FVDESIGNER_SHOWEXPLORER, m_showExplorer, show);
}
HRESULT CFVDesigner::get_ShowInspector(BOOL* show) {
    return GetFlag(m_showInspector, show);
}
HRESULT CFVDesigner::put_ShowInspector(BOOL show) {
    return PutFlag(DISPID_FVDESIGNER_SHOWINSPECTOR, m_showInspector, show);
}
HRESULT CFVDesigner::get_OnlyLayout(BOOL* only) {
    return GetFlag(m_onlyLayout, only);
}
HRESULT CFVDesigner::put_OnlyLayout(BOOL only) {
    return PutFlag(DISPID_FVDESIGNER_ONLYLAYOUT, m_onlyLayout, only);
}
HRESULT CFVDesigner::get_AsNativeUI(BOOL* native) {
    return GetFlag(m_asNativeUI, native);
}
HRESULT CFVDesigner::put_AsNativeUI(BOOL native) {
    return PutFlag(DISPID_FVDESIGNER_ASNATIVEUI, m_asNativeUI, native);
}
HRESULT CFVDesigner::get_AsFormUI(BOOL* form) {
    return GetFlag(m_asFormUI, form);
}
HRESULT CFVDesigner::put_AsFormUI(BOOL form) {
    return PutFlag(DISPID_FVDESIGNER_ASFORMUI, m_asFormUI, form);
}

HRESULT CFVDesigner::Post() {
    return Guard([&] {
        PostDesign();
        return S_OK;
    });
}

// Writes the design tree into the report. Without a report or a design there is nothing to post
// and the call succeeds. Failures leave as exceptions for Guard in Post to translate.
void CFVDesigner::PostDesign() {
    if (!m_report || !m_root)
        return;
    // The report's own bytes are kept: a failure half-way puts them back, so the report is
    // written whole or stays as it was.
    BYTE* data = nullptr;
    ULONG count = 0;
    BOOL saved = FALSE;
    // A report that cannot be backed up is not touched: this throws before the first write.
    if (FAILED(m_report->SaveToMemory(&data, &count, &saved)) || !saved)
        throw FVEngineFailure{E_FAIL};
    const CFVTransferBytes backup(data, count);
    // The report's name is no part of the design, which the post writes into a cleared report.
    CComBSTR name;
    m_report->get_Name(&name);
    try {
        m_root->Save(m_report, kWithChildren);
        m_report->put_Name(name);
    } catch (...) {
        BOOL restored = FALSE;
        m_report->LoadFromMemory(backup.Data(), backup.Count(), &restored);
        // Rethrown after the restore, so the lines below are skipped: the undo history and Dirty
        // still describe the unposted design.
        throw;
    }
    // Reached only when the report was written whole. From here the posted state is the base, so
    // earlier undo steps go and Dirty is 0.
    m_core->UndoHistory().Clear();
    m_dirty = 0;
}

// Writes the design, with any unfinished typing, into another report and leaves the user's report
// and design alone. It does without Guard so that no message box appears; a failure is only
// returned. The descriptions of typing that could not be stored come back in refused, one per
// line, or null when there are none; the caller frees the string.
HRESULT CFVDesigner::_PostCopy(IDispatch* report, BSTR* refused) {
    if (refused)
        *refused = nullptr;
    CComPtr<IFolvoReport> copy;
    if (!report || FAILED(report->QueryInterface(&copy.p)) || !copy)
        return E_INVALIDARG;
    if (!m_report || !m_root)
        return S_OK;
    CComPtr<IUnknown> self(GetUnknown());
    CString refusedText;
    try {
        CComBSTR name;
        m_report->get_Name(&name);
        m_root->Save(copy, kWithChildren);
        // Must follow the save, because the typing is applied to a design loaded from the copy.
        // The name is put last, as this step may save into the copy again.
        refusedText = StoreTypingInCopy(copy);
        copy->put_Name(name);
    } catch (const FVEngineFailure& failure) {
        return failure.result;
    } catch (...) {
        return E_FAIL;
    }
    if (refused && !refusedText.IsEmpty())
        *refused = SysAllocString(refusedText.view());
    return S_OK;
}

// Applies pending typing to the copy by way of a temporary designer and returns the descriptions
// of what was refused. With three holders of which the second refuses, the result is the second's
// description alone; an exception anywhere counts all three as refused.
CString CFVDesigner::StoreTypingInCopy(IFolvoReport* copy) {
    std::vector<CFVTypingHolder*> typing;
    for (CFVTypingHolder* holder : m_core->TypingHolders())
        if (holder->HasTyping())
            typing.push_back(holder);
    if (typing.empty())
        return CString();
    // The descriptions are gathered before any store is tried, so they are at hand on every path
    // below, the failing one included.
    std::vector<CString> described;
    for (CFVTypingHolder* holder : typing)
        described.push_back(holder->DescribeTyping());
    std::vector<bool> stored(typing.size(), false);
    try {
        // A designer without a window of its own: the stores change nothing the user sees, and
        // the user's design, its undo history and Dirty stay as they are.
        CFVDesigner* made = nullptr;
        if (FAILED(CreateComObject(&made)) || !made)
            throw FVEngineFailure{E_OUTOFMEMORY};
        CComPtr<CFVDesigner> scratch;
        scratch.Attach(made);
        scratch->AttachReport(copy);
        // Each holder answers for itself, so one refusal does not keep the others from being
        // stored. The holders belong to the user's designer but write into the root passed to
        // them.
        for (size_t i = 0; i < typing.size(); ++i)
            stored[i] = typing[i]->StoreTyping(*scratch->Root());
        scratch->Root()->Save(copy, kWithChildren);
    } catch (...) {
        // The copy holds the design as it is, and none of the typing.
        m_root->Save(copy, kWithChildren);
        stored.assign(typing.size(), false);
    }
    CString refused;
    for (size_t i = 0; i < typing.size(); ++i)
        if (!stored[i])
            refused += (refused.IsEmpty() ? "" : "\n") + described[i];
    return refused;
}

// Only asks the holders; nothing is stored or committed, unlike _CommitTyping.
HRESULT CFVDesigner::_HasTyping(BOOL* typing) {
    if (!typing)
        return E_POINTER;
    *typing = FALSE;
    for (CFVTypingHolder* holder : m_core->TypingHolders())
        if (holder->HasTyping())
            *typing = TRUE;
    return S_OK;
}

// Commits the Inspector's open edit into the design. With no Inspector there is nothing to commit
// and the answer is TRUE; FALSE means the edit was not taken, not that the call failed.
HRESULT CFVDesigner::_CommitTyping(BOOL* committed) {
    if (!committed)
        return E_POINTER;
    *committed = CommitInspectorEdit() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CFVDesigner::PrepareInsertControl(SHORT controlType) {
    return Guard([&] {
        m_core->PrepareInsertControl(controlType);
        return S_OK;
    });
}

HRESULT CFVDesigner::CancelInsertControl() {
    return Guard([&] {
        m_core->CancelInsertControl();
        return S_OK;
    });
}

HRESULT CFVDesigner::DoAction(FVDesignerAction action) {
    return Guard([&] {
        m_core->DoAction(action);
        return S_OK;
    });
}

HRESULT CFVDesigner::IsActionEnabled(FVDesignerAction action, BOOL* enabled) {
    if (!enabled)
        return E_POINTER;
    *enabled = FALSE;
    // The answer is FALSE before the guarded call starts, so a caller that ignores a failure still
    // reads a defined value.
    return Guard([&] {
        *enabled = m_core->IsActionEnabled(action) ? TRUE : FALSE;
        return S_OK;
    });
}

// Discards unposted changes by loading the report again. Without a window it does nothing and
// succeeds, since OnCreate loads the report anyway.
HRESULT CFVDesigner::Reload() {
    return Guard([&] {
        if (m_window.m_hWnd)
            ReloadReport();
        return S_OK;
    });
}

namespace {

// The members of IFVDesigner by name, with the names of their arguments (whose DISPIDs are their
// positions); names compare without letter case, as late-bound callers spell them.
struct DesignerMember {
    const char* name;
    DISPID id;
    std::initializer_list<const char*> arguments;
};
// An argument's place in its list is its DISPID, so the lists must keep the order of the
// parameters. _PostCopy, _HasTyping and _CommitTyping are not listed and have no case in Invoke:
// late-bound callers cannot reach them.
const DesignerMember kDesignerMembers[] = {
    {"Report", DISPID_FVDESIGNER_REPORT, {}},
    {"Dirty", DISPID_FVDESIGNER_DIRTY, {}},
    {"ShowExplorer", DISPID_FVDESIGNER_SHOWEXPLORER, {}},
    {"ShowInspector", DISPID_FVDESIGNER_SHOWINSPECTOR, {}},
    {"OnlyLayout", DISPID_FVDESIGNER_ONLYLAYOUT, {}},
    {"AsNativeUI", DISPID_FVDESIGNER_ASNATIVEUI, {}},
    {"AsFormUI", DISPID_FVDESIGNER_ASFORMUI, {}},
    {"Post", DISPID_FVDESIGNER_POST, {}},
    {"PrepareInsertControl", DISPID_FVDESIGNER_PREPAREINSERTCONTROL, {"ControlType"}},
    {"CancelInsertControl", DISPID_FVDESIGNER_CANCELINSERTCONTROL, {}},
    {"DoAction", DISPID_FVDESIGNER_DOACTION, {"Action"}},
    {"IsActionEnabled", DISPID_FVDESIGNER_ISACTIONENABLED, {"Action", "pEnabled"}},
    {"Reload", DISPID_FVDESIGNER_RELOAD, {}},
};

// Two null names do not match, so a null entry in a caller's name list ends as an unknown name.
bool SameName(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

// The call's arguments: by position, or by the DISPID a named argument carries (a property's
// new value is DISPID_PROPERTYPUT).
class CallArguments {
public:
    explicit CallArguments(DISPPARAMS* params) : m_params(params) {}
    // The argument of the position or name; null when the call has none.
    VARIANTARG* At(DISPID position) const {
        if (!m_params || !m_params->rgvarg)
            return nullptr;
        // Named arguments stand at the front of rgvarg, in the same order as their DISPIDs. A new
        // property value is found here only, as DISPID_PROPERTYPUT is negative and the positional
        // part below turns negatives away.
        for (UINT i = 0; i < m_params->cNamedArgs && m_params->rgdispidNamedArgs; ++i)
            if (m_params->rgdispidNamedArgs[i] == position)
                return &m_params->rgvarg[i];
        // The min keeps the subtraction from wrapping when the caller claims more named arguments
        // than arguments.
        const UINT positional = m_params->cArgs - std::min(m_params->cArgs, m_params->cNamedArgs);
        if (position < 0 || static_cast<UINT>(position) >= positional)
            return nullptr;
        // Positional arguments are stored last to first. With cArgs 2 and none named, position 0
        // is rgvarg[1] and position 1 is rgvarg[0]; with one of the two named, position 0 is still
        // rgvarg[1] and position 1 has no positional argument.
        return &m_params->rgvarg[m_params->cArgs - 1 - static_cast<UINT>(position)];
    }
    // The index of the argument in the call's list, as a failed argument is reported.
    UINT IndexOf(const VARIANTARG* argument) const {
        return argument && m_params ? static_cast<UINT>(argument - m_params->rgvarg) : 0;
    }

private:
    DISPPARAMS* m_params;
};

} // namespace

// The first name is the member, the others are names of its arguments. For IsActionEnabled with
// pEnabled the ids are the member's DISPID and 1. An unknown argument name makes the call fail,
// yet the ids of the known names are still filled in; the unknown one keeps DISPID_UNKNOWN.
HRESULT CFVDesigner::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    const DesignerMember* member = nullptr;
    for (const DesignerMember& candidate : kDesignerMembers)
        if (SameName(names[0], candidate.name))
            member = &candidate;
    if (!member)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        DISPID position = 0;
        for (const char* argument : member->arguments) {
            if (SameName(names[i], argument))
                ids[i] = position;
            ++position;
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

// Dispatches in three steps: the flag properties by table, then Report, then the methods.
// Arguments are converted to the member's type before the typed method is called, so a bad
// argument changes nothing. A call without a put flag on a property is taken as a read.
HRESULT CFVDesigner::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO*, UINT* argError) {
    const CallArguments arguments(params);
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    VARIANTARG* newValue = arguments.At(DISPID_PROPERTYPUT);
    // Some callers pass the new value of a property as a plain first argument instead of naming
    // it; both forms are accepted.
    if (!newValue)
        newValue = arguments.At(0);
    // An argument converted to the type the member takes; a wrong one is told by its index.
    auto convert = [&](VARIANTARG* argument, VARTYPE type, CComVariant& value) {
        if (!argument)
            return DISP_E_PARAMNOTFOUND;
        if (SUCCEEDED(VariantChangeType(&value, argument, 0, type)))
            return S_OK;
        if (argError)
            *argError = arguments.IndexOf(argument);
        return DISP_E_TYPEMISMATCH;
    };
    // Fills the caller's result if one was passed. The old content is cleared first to release
    // what it holds, and the type is set before assign writes the matching member.
    auto answer = [&](VARTYPE type, auto assign) {
        if (!result)
            return;
        VariantClear(result);
        result->vt = type;
        assign(*result);
    };
    auto readFlag = [&](HRESULT (CFVDesigner::*get)(BOOL*)) {
        BOOL value = FALSE;
        const HRESULT hr = (this->*get)(&value);
        if (SUCCEEDED(hr))
            answer(VT_BOOL, [&](VARIANT& v) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; });
        return hr;
    };
    auto writeFlag = [&](HRESULT (CFVDesigner::*set)(BOOL)) {
        CComVariant value;
        const HRESULT hr = convert(newValue, VT_BOOL, value);
        // VARIANT_TRUE is -1, while the flags are kept as 1 or 0. Passing TRUE makes a script's
        // True equal to a stored 1, so PutFlag sees no change.
        return FAILED(hr) ? hr : (this->*set)(value.boolVal ? TRUE : FALSE);
    };
    struct FlagAccess {
        DISPID id;
        HRESULT (CFVDesigner::*get)(BOOL*);
        HRESULT (CFVDesigner::*put)(BOOL);
    };
    static const FlagAccess kFlags[] = {
        {DISPID_FVDESIGNER_DIRTY, &CFVDesigner::get_Dirty, &CFVDesigner::put_Dirty},
        {DISPID_FVDESIGNER_SHOWEXPLORER, &CFVDesigner::get_ShowExplorer,
         &CFVDesigner::put_ShowExplorer},
        {DISPID_FVDESIGNER_SHOWINSPECTOR, &CFVDesigner::get_ShowInspector,
         &CFVDesigner::put_ShowInspector},
        {DISPID_FVDESIGNER_ONLYLAYOUT, &CFVDesigner::get_OnlyLayout, &CFVDesigner::put_OnlyLayout},
        {DISPID_FVDESIGNER_ASNATIVEUI, &CFVDesigner::get_AsNativeUI, &CFVDesigner::put_AsNativeUI},
        {DISPID_FVDESIGNER_ASFORMUI, &CFVDesigner::get_AsFormUI, &CFVDesigner::put_AsFormUI},
    };
    for (const FlagAccess& flag : kFlags) {
        if (flag.id != member)
            continue;
        return put ? writeFlag(flag.put) : readFlag(flag.get);
    }
    if (member == DISPID_FVDESIGNER_REPORT) {
        if (put) {
            CComVariant value;
            const HRESULT hr = convert(newValue, VT_DISPATCH, value);
            // The converted value holds its own reference during the call, and put_Report takes
            // another for the interface it keeps.
            return FAILED(hr) ? hr : put_Report(value.pdispVal);
        }
        IDispatch* report = nullptr;
        const HRESULT hr = get_Report(&report);
        // The reference from get_Report moves into the result. A caller that wants no result would
        // leave it hanging, so it is released in the other branch.
        if (SUCCEEDED(hr) && result)
            answer(VT_DISPATCH, [&](VARIANT& v) { v.pdispVal = report; });
        else if (report)
            report->Release();
        return hr;
    }
    // The rest are methods.
    if (put)
        return DISP_E_MEMBERNOTFOUND;
    switch (member) {
    case DISPID_FVDESIGNER_POST:
        return Post();
    case DISPID_FVDESIGNER_RELOAD:
        return Reload();
    case DISPID_FVDESIGNER_CANCELINSERTCONTROL:
        return CancelInsertControl();
    case DISPID_FVDESIGNER_PREPAREINSERTCONTROL: {
        CComVariant type;
        const HRESULT hr = convert(arguments.At(0), VT_I2, type);
        return FAILED(hr) ? hr : PrepareInsertControl(type.iVal);
    }
    case DISPID_FVDESIGNER_DOACTION: {
        CComVariant action;
        const HRESULT hr = convert(arguments.At(0), VT_I4, action);
        return FAILED(hr) ? hr : DoAction(static_cast<FVDesignerAction>(action.lVal));
    }
    case DISPID_FVDESIGNER_ISACTIONENABLED: {
        CComVariant action;
        HRESULT hr = convert(arguments.At(0), VT_I4, action);
        if (FAILED(hr))
            return hr;
        // The answer goes to the out argument when the caller passes one (by reference), and
        // is the call's result too.
        VARIANTARG* out = arguments.At(1);
        // A second argument passed by value cannot carry an answer back; it is refused before the
        // action is queried.
        if (out && !(out->vt & VT_BYREF)) {
            if (argError)
                *argError = arguments.IndexOf(out);
            return DISP_E_TYPEMISMATCH;
        }
        BOOL enabled = FALSE;
        hr = IsActionEnabled(static_cast<FVDesignerAction>(action.lVal), &enabled);
        if (FAILED(hr))
            return hr;
        if (out) {
            // The answer is written in the type the caller's variable has. When enabled, a boolean
            // gets VARIANT_TRUE (-1) and the integer types get 1.
            switch (out->vt & ~VT_BYREF) {
            case VT_BOOL:
                *out->pboolVal = enabled ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            case VT_I4:
                *out->plVal = enabled;
                break;
            case VT_I2:
                *out->piVal = static_cast<SHORT>(enabled);
                break;
            case VT_VARIANT:
                // The caller's variable may hold a string or an object, which must be released
                // before it is overwritten.
                VariantClear(out->pvarVal);
                out->pvarVal->vt = VT_BOOL;
                out->pvarVal->boolVal = enabled ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            default:
                if (argError)
                    *argError = arguments.IndexOf(out);
                return DISP_E_TYPEMISMATCH;
            }
        }
        answer(VT_BOOL, [&](VARIANT& v) { v.boolVal = enabled ? VARIANT_TRUE : VARIANT_FALSE; });
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// IHostedControl

HWND CFVDesigner::MakeControlWindow(HWND parent, const RECT& position, DWORD style) {
    // The WM_CREATE this raises leads through OnMessage to OnCreate, where the panes are made and
    // the report is loaded.
    return m_window.Create(parent, position, style);
}

// IPersistPropertyBag

HRESULT CFVDesigner::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_FVDesigner;
    return S_OK;
}

// Writes the members directly, not through PutFlag: no sink is asked, m_controlDirty stays as it
// is and the panes do not change until LayoutPanes next runs. A key missing from the bag keeps the
// present value, and the call still succeeds.
HRESULT CFVDesigner::Load(IPropertyBag* bag, IErrorLog*) {
    if (!bag)
        return E_POINTER;
    SHORT* flags[] = {&m_showExplorer, &m_showInspector, &m_onlyLayout, &m_asNativeUI, &m_asFormUI};
    // A flag is read as the bag keeps it (a number, a boolean, a text such as "True") and
    // stored as 1 or 0; a value that is no flag leaves the flag as it is.
    for (size_t i = 0; i < std::size(kPersistedFlags); ++i) {
        CComVariant value;
        CComVariant flag;
        if (SUCCEEDED(bag->Read(kPersistedFlags[i].name, &value, nullptr)) &&
            SUCCEEDED(VariantChangeType(&flag, &value, 0, VT_BOOL)))
            *flags[i] = flag.boolVal ? 1 : 0;
    }
    return S_OK;
}

HRESULT CFVDesigner::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (!bag)
        return E_POINTER;
    const SHORT flags[] = {m_showExplorer, m_showInspector, m_onlyLayout, m_asNativeUI, m_asFormUI};
    for (size_t i = 0; i < std::size(kPersistedFlags); ++i) {
        // Stored as integers, a form that Load converts back through VT_BOOL.
        CComVariant value(static_cast<int>(flags[i]));
        bag->Write(kPersistedFlags[i].name, &value);
    }
    // Only the control's own state counts as saved here. m_dirty, the unposted design, is not
    // affected.
    if (clearDirty)
        m_controlDirty = false;
    return S_OK;
}

// IConnectionPointContainer, ISpecifyPropertyPages

HRESULT CFVDesigner::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return EnumConnectionPointsIn({&m_eventPoint, &m_notifyPoint}, points);
}

HRESULT CFVDesigner::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    return FindConnectionPointIn({&m_eventPoint, &m_notifyPoint}, riid, point);
}

HRESULT CFVDesigner::GetPages(CAUUID* pages) {
    return GetSinglePropertyPage(CLSID_DesignerProps, pages);
}

// Services of the model and the panes

CFVLayoutCanvas* CFVDesigner::Canvas() const {
    // Null before the constructor has made the panel and after the destructor has dropped it, so
    // callers test the result.
    return m_layoutPanel ? &m_layoutPanel->Canvas() : nullptr;
}

// Made on first use, so that a designer without a window can measure too. The designer owns the
// DC, and OnCreate replaces it by one made for the window; callers must not keep the handle.
HDC CFVDesigner::MeasureDC() const {
    if (!m_measureDC)
        const_cast<CFVDesigner*>(this)->m_measureDC = CreateCompatibleDC(gdi::ScreenDC());
    return m_measureDC;
}

void CFVDesigner::RelayoutSurface() {
    if (CFVLayoutCanvas* canvas = Canvas())
        canvas->LayoutBands();
}

void CFVDesigner::InvalidateSurface() {
    if (CFVLayoutCanvas* canvas = Canvas())
        canvas->InvalidateAll();
}

// Builds a new design from the report. The order matters: the old design goes first, the hook runs
// once m_root exists but before it is loaded, the bands are rebuilt before they are laid out, and
// listeners are told last, when all of it can be read. The hook also runs for RebuildModel and for
// the temporary designer of StoreTypingInCopy.
void CFVDesigner::AttachReport(IFolvoReport* report) {
    DetachReport();
    m_root = std::make_unique<CFVReportDesign>(this);
    if (AttachHook())
        AttachHook()();
    m_root->Reload(report, kWithChildren);
    if (CFVLayoutCanvas* canvas = Canvas())
        canvas->RebuildBands();
    RelayoutSurface();
    m_core->ResetForModel();
    m_core->Notify(NotifyViewChanged, NotifyModelReloaded);
}

// The core and the canvas let go of the design while its elements still exist; resetting m_root
// first would leave them with pointers to freed elements. Calling it again without a design does
// nothing.
void CFVDesigner::DetachReport() {
    if (!m_root)
        return;
    m_core->DropModel();
    if (CFVLayoutCanvas* canvas = Canvas())
        canvas->ClearBands();
    m_root.reset();
}

// Loads m_report afresh. The undo steps refer to the design being replaced, so they go first.
// Dirty is cleared only after the load: if attaching throws, it keeps its value.
void CFVDesigner::ReloadReport() {
    m_core->UndoHistory().Clear();
    if (m_report && !m_noEngine)
        AttachReport(m_report);
    m_dirty = 0;
}

// Recreates the design tree from its own current content, unposted changes included, by a round
// trip through the core's proxy report. m_report is neither read nor written, and unlike
// ReloadReport this clears neither the undo history nor Dirty itself.
void CFVDesigner::RebuildModel() {
    IFolvoReport* proxy = m_core->ProxyReport();
    if (!m_root || !proxy)
        return;
    // The elements are destroyed in the round trip, so the selection is remembered as paths rather
    // than pointers.
    std::vector<FVObjectPath> selected;
    for (CFVDesignElement* element : m_core->Selection().Elements())
        selected.push_back(element->Path());
    // The design in the proxy report, and its bytes kept until the new model stands.
    m_root->Save(proxy, kWithChildren);
    const CFVTransferBytes design = SaveTransfer(m_core->TransferReport(), {proxy});
    try {
        AttachReport(proxy);
    } catch (...) {
        {
            // The proxy is filled again from the saved bytes and attached a second time. The inner
            // scope ends the load before the attach reads the proxy; AttachReport starts by
            // detaching whatever the failed try left behind.
            CFVLoadTransfer load(m_core->TransferReport(), design.Data(), design.Count());
            load.Load(proxy);
        }
        AttachReport(proxy);
        FVReuse::ShowMessageById(FVReuse::IDS_FVD_REBUILD_FAILED, FVReuse::MB_ICONEXCLAMATION);
    }
    proxy->Clear();
    // A path that no longer leads to an element is passed over, so the new selection may be
    // smaller than the old one.
    for (const FVObjectPath& path : selected)
        if (CFVDesignElement* element = m_root->FindByPath(path))
            element->Select(true);
}

// The Explorer exists only while its flag is on. Without it the answer is null, which callers must
// take as no item.
FVExplorerItem CFVDesigner::AddExplorerItem(CFVDesignElement* element, FVExplorerItem parent) {
    auto* explorer = dynamic_cast<CFVExplorer*>(m_explorer.get());
    return explorer ? explorer->AddItem(parent, element) : nullptr;
}

void CFVDesigner::ExpandExplorerItem(FVExplorerItem item) {
    if (auto* explorer = dynamic_cast<CFVExplorer*>(m_explorer.get()))
        explorer->ExpandItem(item);
}

int CFVDesigner::AddInspectorObject(CFVDesignElement* element) {
    // An object list being filled by someone else takes precedence over the visible Inspector.
    // With neither, -1 stands for no entry.
    CFVInspector* inspector = m_objectListFiller ? m_objectListFiller : m_inspector.get();
    return inspector ? inspector->AddObject(element) : -1;
}

bool CFVDesigner::CommitInspectorEdit() {
    return m_inspector ? m_inspector->CommitEdit(true) : true;
}

void CFVDesigner::FireEvent(DISPID event) {
    m_eventPoint.FireEvent(event);
}

// The window

bool CFVDesigner::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (m_destroying)
        return false;
    switch (message) {
    case WM_CREATE:
        OnCreate();
        *result = 0;
        return true;
    // Claims the background as erased, which avoids flicker: the panes cover the area, and the two
    // painted states fill it themselves.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        *result = 0;
        return true;
    // BeginPaint and EndPaint run even when there is nothing to draw, because they validate the
    // area; otherwise WM_PAINT would keep coming.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window.m_hWnd, &paint);
        if (m_noEngine)
            PaintNoEngine(dc);
        else if (!AmbientUserMode())
            PaintDesignMode(dc);
        EndPaint(m_window.m_hWnd, &paint);
        *result = 0;
        return true;
    }
    case WM_SETFOCUS:
    // The site is told of the focus change, but the message still goes on to the base window.
    case WM_KILLFOCUS:
        TellSiteOfFocus(message);
        return false;
    default:
        return false;
    }
}

// Sets up the control once its window exists. A report put earlier is used; otherwise an empty one
// is created, and failing that the control goes into its no-engine state.
void CFVDesigner::OnCreate() {
    if (m_measureDC)
        DeleteDC(m_measureDC);
    HDC screen = GetDC(m_window.m_hWnd);
    m_measureDC = CreateCompatibleDC(screen);
    ReleaseDC(m_window.m_hWnd, screen);
    if (!m_report && !m_noEngine &&
        FAILED(m_report.CoCreateInstance(CLSID_FolvoReport, nullptr, CLSCTX_ALL)))
        m_report = nullptr;
    if (!m_report)
        m_noEngine = true;
    // Without the engine the control shows a message in its area and offers nothing.
    if (m_noEngine)
        return;
    // The panes come before the report so that the canvas and the Inspector are there when
    // AttachReport fills and notifies them.
    LayoutPanes();
    try {
        ReloadReport();
    } catch (const CFVException& e) {
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
    }
}

// Only the outermost child is resized here: the vertical splitter when a pane is shown, else the
// layout panel, which is then the control's direct child.
void CFVDesigner::OnSize(int width, int height) {
    if (m_verticalSplitter->m_hWnd)
        MoveWindow(m_verticalSplitter->m_hWnd, 0, 0, width, height, TRUE);
    else if (m_layoutPanel->m_hWnd)
        MoveWindow(m_layoutPanel->m_hWnd, 0, 0, width, height, TRUE);
    ApplyInitialProportions();
}

// Brings the windows in line with the two show flags and can be called again at any time. With
// both panes the vertical splitter holds the layout panel on one side and the horizontal splitter,
// with Explorer and Inspector, on the other; with one pane it holds that pane directly; with none
// the layout panel fills the control and both splitters go.
void CFVDesigner::LayoutPanes() {
    HWND control = m_window.m_hWnd;
    if (!control || m_noEngine)
        return;
    RECT client{};
    GetClientRect(control, &client);
    if (!m_layoutPanel->m_hWnd)
        m_layoutPanel->Create(control, client);
    // Creates a pane that should be shown and is missing, destroys one that should not be, and
    // leaves the rest alone, so a pane that stays keeps its state.
    auto keepPane = [&](bool show, auto& pane, auto make) {
        if (show && !pane) {
            pane = make();
        } else if (!show && pane) {
            if (pane->m_hWnd)
                DestroyWindow(pane->m_hWnd);
            pane.reset();
        }
    };
    keepPane(m_showExplorer != 0, m_explorer, [&] {
        auto pane = std::make_unique<CFVExplorer>(*this);
        pane->Create(control, RECT{0, 0, 0, 0});
        return pane;
    });
    keepPane(m_showInspector != 0, m_inspector, [&] {
        auto pane = std::make_unique<CFVInspector>(*this);
        pane->SetOptions(true, true, true);
        pane->Create(control, false);
        return pane;
    });

    if (!m_explorer && !m_inspector) {
        // Destroying a window destroys its children, so the layout panel moves back to the control
        // before the splitter that holds it goes.
        SetParent(m_layoutPanel->m_hWnd, control);
        m_horizontalSplitter->Destroy();
        m_verticalSplitter->Destroy();
        MoveWindow(m_layoutPanel->m_hWnd, 0, 0, client.right, client.bottom, TRUE);
    } else {
        if (!m_verticalSplitter->m_hWnd)
            m_verticalSplitter->Create(control, client);
        SetParent(m_layoutPanel->m_hWnd, m_verticalSplitter->m_hWnd);
        HWND right = nullptr;
        if (m_explorer && m_inspector) {
            if (!m_horizontalSplitter->m_hWnd) {
                RECT inner{};
                GetClientRect(m_verticalSplitter->m_hWnd, &inner);
                m_horizontalSplitter->Create(m_verticalSplitter->m_hWnd, inner);
            }
            SetParent(m_explorer->m_hWnd, m_horizontalSplitter->m_hWnd);
            SetParent(m_inspector->m_hWnd, m_horizontalSplitter->m_hWnd);
            m_horizontalSplitter->SetPanes(m_explorer->m_hWnd, m_inspector->m_hWnd);
            right = m_horizontalSplitter->m_hWnd;
        } else {
            HWND only = m_explorer ? m_explorer->m_hWnd : m_inspector->m_hWnd;
            // Moved out before the horizontal splitter is destroyed, for the same reason: the
            // remaining pane may still be its child.
            SetParent(only, m_verticalSplitter->m_hWnd);
            m_horizontalSplitter->Destroy();
            right = only;
        }
        m_verticalSplitter->SetPanes(m_layoutPanel->m_hWnd, right);
        // A pane just created is empty; this makes it read the design. On the first call from
        // OnCreate there is no design yet, and AttachReport sends the notice later.
        if (m_root)
            m_core->Notify(NotifySelectionChanged, NotifyModelReloaded);
    }
    ApplyInitialProportions();
    // In the host's design mode the child windows are hidden, so that the banner painted by
    // PaintDesignMode can be seen.
    if (!AmbientUserMode()) {
        for (HWND window : {m_layoutPanel->m_hWnd, m_verticalSplitter->m_hWnd,
                            m_horizontalSplitter->m_hWnd, m_explorer ? m_explorer->m_hWnd : nullptr,
                            m_inspector ? m_inspector->m_hWnd : nullptr})
            if (window)
                ShowWindow(window, SW_HIDE);
    }
}

// Places a splitter only while it has no position, so later sizes do not undo a placement. A
// client area of 1000 by 600 gives the layout panel 700 and the Explorer 210.
void CFVDesigner::ApplyInitialProportions() {
    RECT client{};
    // A window without any area is skipped: a position computed from 0 would count as set and
    // stay.
    if (!m_window.m_hWnd || !GetClientRect(m_window.m_hWnd, &client) || client.right < 1 ||
        client.bottom < 1)
        return;
    if (m_verticalSplitter->m_hWnd && !m_verticalSplitter->IsPositionSet())
        m_verticalSplitter->SetPosition(MulDiv(client.right, 70, 100));
    if (m_horizontalSplitter->m_hWnd && !m_horizontalSplitter->IsPositionSet())
        m_horizontalSplitter->SetPosition(MulDiv(client.bottom, 35, 100));
}

void CFVDesigner::PaintDesignMode(HDC dc) {
    RECT client{};
    GetClientRect(m_window.m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const char* banner = "FolvoReport\nDesigner\nDesign mode";
    RECT measured = client;
    // DT_VCENTER works for single lines only, so the three-line banner is measured first and
    // centred by hand. With a client height of 300 and a text height of 48 it runs from 126 to
    // 174.
    DrawText(dc, banner, -1, &measured, DT_CALCRECT | DT_VCENTER | DT_CENTER);
    const int height = measured.bottom - measured.top;
    RECT text{client.left, client.top + (client.bottom - client.top - height) / 2, client.right,
              client.top + (client.bottom - client.top - height) / 2 + height};
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, banner, -1, &text, DT_CENTER);
}

void CFVDesigner::PaintNoEngine(HDC dc) {
    RECT client{};
    GetClientRect(m_window.m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    const CString text = FVReuse::LoadModuleString(FVReuse::IDS_FVD_NO_ENGINE);
    // A single line, so DT_VCENTER does the centring. DT_NOPREFIX keeps an ampersand in the text
    // from turning into an underline.
    DrawText(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace fvdes
