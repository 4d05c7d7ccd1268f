// The designer control in a test host: its persisted flags with the container's say, the report
// it is given, Post and Reload, the pane layout, its property page, failures at its entry points
// and a process without the engine.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/DesignerProps.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/Panes.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/SectionDesigns.h"

#include "reuse/FVException.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/TaskMem.h"
#include "platform/com/tests/ControlHostDoubles.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace fvdestest {
namespace {

using namespace fvdes;

// The container's property-change sink: it may refuse edits, and records what changed.
class NotifySink : public CUnknownImpl<IPropertyNotifySink> {
public:
    // Ids pile up in call order and are not cleared here, so a test that counts the notifications
    // of one edit empties both vectors first.
    HRESULT OnChanged(DISPID id) override {
        changed.push_back(id);
        return S_OK;
    }
    // The question is recorded before it is answered, so a refused edit still shows in requested.
    // S_FALSE is the refusal; it is a success code, so a caller has to compare with it, since
    // FAILED() would not notice it.
    HRESULT OnRequestEdit(DISPID id) override {
        requested.push_back(id);
        return refuse ? S_FALSE : S_OK;
    }
    bool refuse = false;
    std::vector<DISPID> changed;
    std::vector<DISPID> requested;
};

class EventSink : public CDispatchSink {
public:
    // The base gets the same interface id under which the sink is later connected through Advise.
    EventSink() : CDispatchSink(DIID__IFVDesignerEvents) {}
    std::vector<DISPID> events;

protected:
    // Keeps the ids in the order of firing and ignores the arguments.
    HRESULT OnEvent(DISPID id, DISPPARAMS*) override {
        events.push_back(id);
        return S_OK;
    }
};

// Asks the source for its connection points, finds the one for iid and connects the sink to it.
// The checks are EXPECT because gtest's ASSERT macros need a function that returns void. The
// cookie is what an Unadvise would need; DesignerHost does not keep it.
DWORD Advise(IUnknown* source, REFIID iid, IUnknown* sink) {
    CComPtr<IConnectionPointContainer> container;
    source->QueryInterface(&container);
    CComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

// A host window that places the designer as the host dialog does: from the properties of its
// dialog template, over the whole client area.
class DesignerHost {
public:
    // Prepares everything but does not host yet, so that a test can still exchange the bag, give a
    // report or use the control without a window before it calls Host. The properties go into the
    // bag as integers; a name left out keeps the control's default.
    explicit DesignerHost(std::vector<std::pair<const char*, int>> properties = {},
                          SIZE size = SIZE{1000, 600}) {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DesignerTestHost";
        // Each host registers the same class name. The result is not looked at: while the class
        // exists a second registration fails, and the window can still be created from the first
        // one.
        RegisterClass(&wc);
        window = CreateWindowEx(0, "DesignerTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, size.cx,
                                size.cy, nullptr, nullptr, nullptr, nullptr);
        CreateComObject(&site);
        CFVDesigner* object = nullptr;
        CreateComObject(&object);
        // Attach takes over the reference held by the raw pointer without adding another, so the
        // smart pointer alone answers for it from here on.
        designer.Attach(object);
        CreateComObject(&notify);
        Advise(designer->GetUnknown(), IID_IPropertyNotifySink, notify);
        CreateComObject(&events);
        Advise(designer->GetUnknown(), DIID__IFVDesignerEvents, events);
        CreatePropertyBag(&bag);
        for (const auto& [name, value] : properties) {
            CComVariant variant(value);
            bag->Write(name, &variant);
        }
    }
    // The order matters. The control's window goes while its parent still exists, then the site is
    // taken away, then the references are dropped, and the parent window goes last; destroying it
    // first would take the child windows with it under the control's feet. A test that never
    // called Host has hosted null and skips the first part.
    ~DesignerHost() {
        if (hosted) {
            hosted->DestroyControlWindow();
            hosted->SetControlSite(nullptr);
        }
        hosted = nullptr;
        designer = nullptr;
        DestroyWindow(window);
    }
    // The destructor destroys the window, so a copy would destroy the same one a second time.
    DesignerHost(const DesignerHost&) = delete;
    DesignerHost& operator=(const DesignerHost&) = delete;

    // A report passed here is given to the control before it is hosted; with null, one given
    // earlier through put_Report stays in use. The popup window has no border, so the client
    // rectangle has the full size passed to the constructor, 1000 by 600 by default, and the pane
    // test computes with those numbers.
    HRESULT Host(IFolvoReport* report = nullptr) {
        if (report)
            designer->put_Report(report);
        RECT client;
        GetClientRect(window, &client);
        return HostControl(designer->GetUnknown(), site, bag, window, client, &hosted);
    }
    IFVDesigner* Interface() { return designer; }

    HWND window = nullptr;
    CComPtr<CRecordingSite> site;
    CComPtr<CFVDesigner> designer;
    CComPtr<NotifySink> notify;
    CComPtr<EventSink> events;
    CComPtr<IPropertyBag> bag;
    CComPtr<IHostedControl> hosted;
};

// Takes each flag through the same steps: read it, read into null, put the value it has, put a new
// value that the container refuses, put it again when the container agrees. Afterwards the flags
// are saved and one is read back.
TEST(DesignerControl, PersistedFlagsAskTheContainer) {
    DesignerHost host({{"ShowExplorer", 0}, {"AsNativeUI", 0}});
    ASSERT_EQ(host.Host(ReportFromTemplate(ReportText(""))), S_OK);
    IFVDesigner* designer = host.Interface();
    // Joins a flag's dispatch id with its getter and setter as member pointers, so that one loop
    // can serve all of them.
    struct Flag {
        DISPID id;
        HRESULT (IFVDesigner::*get)(BOOL*);
        HRESULT (IFVDesigner::*put)(BOOL);
        BOOL initial;
    };
    // The initial values come from two places: ShowExplorer and AsNativeUI are 0 because the bag
    // above says so, while the other three are defaults, since the bag does not name them.
    const Flag flags[] = {
        {DISPID_FVDESIGNER_SHOWEXPLORER, &IFVDesigner::get_ShowExplorer,
         &IFVDesigner::put_ShowExplorer, 0},
        {DISPID_FVDESIGNER_SHOWINSPECTOR, &IFVDesigner::get_ShowInspector,
         &IFVDesigner::put_ShowInspector, 1},
        {DISPID_FVDESIGNER_ONLYLAYOUT, &IFVDesigner::get_OnlyLayout, &IFVDesigner::put_OnlyLayout,
         0},
        {DISPID_FVDESIGNER_ASNATIVEUI, &IFVDesigner::get_AsNativeUI, &IFVDesigner::put_AsNativeUI,
         0},
        {DISPID_FVDESIGNER_ASFORMUI, &IFVDesigner::get_AsFormUI, &IFVDesigner::put_AsFormUI, 0},
    };
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.id);
        // Neither 0 nor 1, so a getter that returned S_OK without writing would be noticed.
        BOOL value = -5;
        EXPECT_EQ((designer->*flag.get)(&value), S_OK);
        EXPECT_EQ(value, flag.initial);
        EXPECT_EQ((designer->*flag.get)(nullptr), E_POINTER);
        // Drops what earlier steps left behind; the counts at the end of the loop body start from
        // here.
        host.notify->requested.clear();
        host.notify->changed.clear();
        EXPECT_EQ((designer->*flag.put)(flag.initial), S_OK); // unchanged: nobody is asked
        EXPECT_TRUE(host.notify->requested.empty());
        host.notify->refuse = true;
        // On a refusal the setter passes S_FALSE on, keeps the old value and sends no change
        // notification.
        EXPECT_EQ((designer->*flag.put)(!flag.initial), S_FALSE);
        (designer->*flag.get)(&value);
        EXPECT_EQ(value, flag.initial);
        EXPECT_TRUE(host.notify->changed.empty());
        host.notify->refuse = false;
        EXPECT_EQ((designer->*flag.put)(!flag.initial), S_OK);
        (designer->*flag.get)(&value);
        EXPECT_EQ(value, !flag.initial);
        // Two questions, one for the refused put and one for the accepted put, but just one
        // change. The put of the unchanged value adds to neither.
        EXPECT_EQ(host.notify->requested, (std::vector<DISPID>{flag.id, flag.id}));
        EXPECT_EQ(host.notify->changed, std::vector<DISPID>{flag.id});
    }
    // The flags go back into a bag as the container saves them.
    CComPtr<IPropertyBag> saved;
    CreatePropertyBag(&saved);
    // The two TRUE arguments ask to clear the modified state and to save all properties, also
    // those that equal their defaults.
    host.designer->Save(saved, TRUE, TRUE);
    CComVariant explorer;
    // A bag's Read takes the wanted type from the variant it is given, so VT_I4 is set first and
    // lVal is the member to look at afterwards.
    explorer.vt = VT_I4;
    ASSERT_EQ(saved->Read("ShowExplorer", &explorer, nullptr), S_OK);
    // ShowExplorer was loaded as 0 and the loop left it at !0, so 1 is what must have been saved.
    EXPECT_EQ(explorer.lVal, 1);
}

// A late-bound caller's view of the control: every member of IFVDesigner found by its name and
// called through IDispatch alone, arguments by position and by name.
class LateBound {
public:
    // The result of the query is not checked here; if it fails, Dispatch() is null.
    explicit LateBound(IUnknown* control) {
        control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_dispatch));
    }
    IDispatch* Dispatch() const { return m_dispatch; }
    // The name is copied into a string because GetIDsOfNames takes pointers to writable text. The
    // id starts as DISPID_UNKNOWN, so a failed lookup reports the name and then leads to a call
    // that matches no member.
    DISPID Id(const char* name) const {
        std::string text = name;
        LPOLESTR names[] = {text.data()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK)
            << name;
        return id;
    }
    // Arguments are listed in the order in which the member declares them. The name is looked up
    // anew on each call, so a call tests the lookup too.
    HRESULT Call(const char* name, std::initializer_list<VARIANT> arguments,
                 VARIANT* result = nullptr) const {
        return InvokeDispatch(m_dispatch, Id(name), DISPATCH_METHOD, arguments, result);
    }
    // A failure is reported with the member's name and yields an empty variant, so the checks that
    // follow still run.
    CComVariant Get(const char* name) const {
        CComVariant value;
        EXPECT_EQ(InvokeDispatch(m_dispatch, Id(name), DISPATCH_PROPERTYGET, {}, &value), S_OK)
            << name;
        return value;
    }
    HRESULT Put(const char* name, const VARIANT& value) const {
        return InvokeDispatch(m_dispatch, Id(name), DISPATCH_PROPERTYPUT, {value});
    }

private:
    CComPtr<IDispatch> m_dispatch;
};

// The steps build on one another: the header inserted by DoAction makes the design dirty and
// enables undo, Post then writes it into the report put in shortly before, and Reload finds it
// there.
TEST(DesignerDispatch, EveryMemberByNameAndNumber) {
    DesignerHost host;
    ASSERT_EQ(host.Host(ReportFromTemplate(ReportText(""))), S_OK);
    const LateBound designer(host.designer->GetUnknown());
    ASSERT_NE(designer.Dispatch(), nullptr);

    // Names, in any letter case, and the names of the arguments.
    const std::pair<const char*, DISPID> names[] = {
        {"Report", 1},
        {"dirty", 2},
        {"ShowExplorer", 0x1e},
        {"SHOWINSPECTOR", 0x1f},
        {"OnlyLayout", 0x20},
        {"AsNativeUI", 0x21},
        {"AsFormUI", 0x22},
        {"Post", 0x34},
        {"PrepareInsertControl", 0x35},
        {"CancelInsertControl", 0x36},
        {"doAction", 0x37},
        {"IsActionEnabled", 0x38},
        {"Reload", 0x39},
    };
    for (const auto& [name, id] : names)
        EXPECT_EQ(designer.Id(name), id) << name;
    {
        std::string member = "IsActionEnabled", action = "Action", out = "pEnabled",
                    unknown = "Print";
        LPOLESTR withArguments[] = {member.data(), action.data(), out.data()};
        DISPID ids[3] = {};
        // The first name is the member, the ones after it are its arguments. These get their
        // positions counted from 0, so Action is 0 and pEnabled is 1.
        EXPECT_EQ(designer.Dispatch()->GetIDsOfNames(IID_NULL, withArguments, 3, 0, ids), S_OK);
        EXPECT_EQ(ids[0], 0x38);
        EXPECT_EQ(ids[1], 0);
        EXPECT_EQ(ids[2], 1);
        LPOLESTR none[] = {unknown.data()};
        EXPECT_EQ(designer.Dispatch()->GetIDsOfNames(IID_NULL, none, 1, 0, ids),
                  DISP_E_UNKNOWNNAME);
        EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    }

    // Report, read and replaced.
    CComVariant report = designer.Get("Report");
    ASSERT_EQ(report.vt, VT_DISPATCH);
    // Compares object identity through IUnknown, because two interface pointers to one object need
    // not have the same address.
    EXPECT_TRUE(CComPtr<IUnknown>(report.pdispVal).IsEqualObject(host.designer->Report()));
    CComPtr<IFolvoReport> other = ReportFromTemplate(ReportText("", "Title='Other'\n"));
    // The control is already hosted, so the new report is loaded at once and the model's title
    // changes with it.
    EXPECT_EQ(designer.Put("Report", CComVariant(static_cast<IDispatch*>(other.p))), S_OK);
    EXPECT_EQ(host.designer->Root()->Title(), "Other");

    // The actions, and whether they are enabled (the answer in the out argument by reference,
    // and as the result).
    VARIANT_BOOL enabled = VARIANT_TRUE;
    CComVariant out;
    // The variant holds the address of enabled, so the answer arrives in that variable. It starts
    // as VARIANT_TRUE, so the VARIANT_FALSE below must have been written by the call.
    out.vt = VT_BYREF | VT_BOOL;
    out.pboolVal = &enabled;
    CComVariant answer;
    EXPECT_EQ(designer.Call("IsActionEnabled", {CComVariant(int(fvdaEditUndo)), out}, &answer),
              S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE);
    EXPECT_EQ(answer.vt, VT_BOOL);
    EXPECT_EQ(designer.Call("DoAction", {CComVariant(int(fvdaInsertReportHeader))}), S_OK);
    EXPECT_EQ(host.designer->Root()->ReportHeaders().size(), 1u);
    EXPECT_EQ(designer.Get("Dirty").boolVal, VARIANT_TRUE);
    EXPECT_EQ(designer.Call("IsActionEnabled", {CComVariant(int(fvdaEditUndo)), out}), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    // An argument named rather than placed.
    {
        CComVariant action(static_cast<int>(fvdaInsertReportFooter));
        DISPID named = 0;
        // One argument, and it is named: the id 0 is the position of the parameter, as
        // GetIDsOfNames hands it out, not the id of a member.
        DISPPARAMS params{&action, &named, 1, 1};
        EXPECT_EQ(designer.Dispatch()->Invoke(designer.Id("DoAction"), IID_NULL, 0, DISPATCH_METHOD,
                                              &params, nullptr, nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(host.designer->Root()->ReportFooters().size(), 1u);
    }
    // A missing argument and one of the wrong kind are told apart: the second call passes a plain
    // integer where a reference is needed for the answer.
    EXPECT_EQ(designer.Call("DoAction", {}), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(designer.Call("IsActionEnabled", {CComVariant(int(fvdaEditUndo)), CComVariant(0)}),
              DISP_E_TYPEMISMATCH);

    // Inserting a box is prepared and cancelled.
    EXPECT_EQ(designer.Call("PrepareInsertControl", {CComVariant(int(fvctStaticBox), VT_I2)}),
              S_OK);
    EXPECT_EQ(host.designer->Core().GetToolKind(), CFVDesignerCore::kInsertTool);
    EXPECT_EQ(designer.Call("CancelInsertControl", {}), S_OK);
    EXPECT_EQ(host.designer->Core().GetToolKind(), CFVDesignerCore::kSelectTool);

    // Post writes the design, Reload reads it again.
    EXPECT_EQ(designer.Call("Post", {}), S_OK);
    // The design goes into other, which has been the control's report since the Put above.
    EXPECT_NE(TemplateOf(other).find("ReportHeader1"), std::string::npos);
    EXPECT_EQ(designer.Get("Dirty").boolVal, VARIANT_FALSE);
    EXPECT_EQ(designer.Call("Reload", {}), S_OK);
    // The header outlives the Reload because Post had written it; an edit that was not posted
    // would be gone.
    EXPECT_EQ(host.designer->Root()->ReportHeaders().size(), 1u);
    // A method is no property.
    EXPECT_EQ(designer.Put("Post", CComVariant(1)), DISP_E_MEMBERNOTFOUND);
}

// A container's bag that hands each value over as it keeps it, whatever type is asked for.
class AsStoredBag : public CUnknownImpl<IPropertyBag> {
public:
    // The first entry with the name wins, and the type in value is ignored. An unknown name gives
    // E_INVALIDARG, the answer on which the control keeps its default.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        for (auto& [key, stored] : values)
            if (key == name)
                return VariantCopy(value, &stored);
        return E_INVALIDARG;
    }
    HRESULT Write(LPCOLESTR name, VARIANT* value) override {
        // Appends an empty entry and copies into it; an earlier entry of the same name is not
        // replaced.
        values.emplace_back(name, CComVariant());
        return VariantCopy(&values.back().second, value);
    }
    std::vector<std::pair<std::string, CComVariant>> values;
};

// Two flags are stored as booleans and two as texts, and none as the integer that Save is seen to
// write, so the control itself has to convert them. ShowInspector is not stored at all, and its
// check below reads the default.
TEST(DesignerDispatch, FlagsStoredAsBooleansOrTexts) {
    DesignerHost host;
    CComPtr<AsStoredBag> bag;
    CreateComObject(&bag);
    const std::pair<const char*, CComVariant> stored[] = {
        {"ShowExplorer", CComVariant(false)},
        {"OnlyLayout", CComVariant(true)},
        {"AsNativeUI", CComVariant("False")},
        {"AsFormUI", CComVariant("True")},
    };
    for (const auto& [name, value] : stored) {
        // Write takes a variant that is not const, so a copy is passed.
        CComVariant copy(value);
        bag->Write(name, &copy);
    }
    // Has to happen before Host, which hands the bag to the control.
    host.bag = static_cast<IPropertyBag*>(bag.p);
    ASSERT_EQ(host.Host(ReportFromTemplate(ReportText(""))), S_OK);
    const LateBound designer(host.designer->GetUnknown());
    EXPECT_EQ(designer.Get("ShowExplorer").boolVal, VARIANT_FALSE);
    EXPECT_EQ(designer.Get("ShowInspector").boolVal, VARIANT_TRUE);
    EXPECT_EQ(designer.Get("OnlyLayout").boolVal, VARIANT_TRUE);
    EXPECT_EQ(designer.Get("AsNativeUI").boolVal, VARIANT_FALSE);
    EXPECT_EQ(designer.Get("AsFormUI").boolVal, VARIANT_TRUE);
}

// Covers the time before hosting: a report can be given and read back without a window, a refused
// one leaves the accepted one in place, and the hosted control then shows that one.
TEST(DesignerControl, ReportsGivenAndRefused) {
    DesignerHost host;
    IFVDesigner* designer = host.Interface();
    CComPtr<IDispatch> report;
    EXPECT_EQ(designer->get_Report(&report), S_OK);
    EXPECT_EQ(report, nullptr);
    CComPtr<IFolvoReport> first = ReportFromTemplate(ReportText("", "Title='First'\n"));
    EXPECT_EQ(designer->put_Report(first), S_OK);
    EXPECT_EQ(designer->put_Report(nullptr), E_INVALIDARG);
    // The designer itself serves as an object that has IDispatch but is no report.
    CComPtr<IDispatch> notAReport(designer);
    EXPECT_EQ(designer->put_Report(notAReport), E_INVALIDARG);
    EXPECT_EQ(designer->get_Report(&report), S_OK);
    EXPECT_TRUE(CComPtr<IUnknown>(report).IsEqualObject(first));
    ASSERT_EQ(host.Host(), S_OK);
    EXPECT_EQ(host.designer->Root()->Title(), "First");
}

TEST(DesignerControl, PostReloadAndDirty) {
    DesignerHost host;
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(""));
    ASSERT_EQ(host.Host(report), S_OK);
    IFVDesigner* designer = host.Interface();
    // Not a value that a fresh control gives, so the 0 below must have been written by the getter.
    BOOL dirty = -1;
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(designer->DoAction(fvdaInsertReportHeader), S_OK);
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, 1); // 1, not the automation TRUE
    BOOL enabled = FALSE;
    designer->IsActionEnabled(fvdaEditUndo, &enabled);
    EXPECT_TRUE(enabled);
    // A successful Post clears Dirty and also empties the undo history, as the two checks after it
    // show.
    EXPECT_EQ(designer->Post(), S_OK);
    EXPECT_NE(TemplateOf(report).find("ReportHeader1"), std::string::npos);
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, 0);
    designer->IsActionEnabled(fvdaEditUndo, &enabled);
    EXPECT_FALSE(enabled);

    // The report changed behind the designer: Reload builds the model anew from it.
    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    CComPtr<IFVSection> footer;
    // The footer goes straight into the report while the parameter inserted next exists just in
    // the model. Reload therefore has to bring the first and drop the second.
    sections->Add(fvstReportFooter, &footer);
    designer->DoAction(fvdaInsertParameter);
    EXPECT_EQ(designer->Reload(), S_OK);
    EXPECT_EQ(host.designer->Root()->ReportFooters().size(), 1u);
    EXPECT_TRUE(host.designer->Root()->Parameters().empty());
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(designer->put_Dirty(-1), S_OK);
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, -1); // stored as given
}

// A copy of the design, for a copy of the user's work, goes into another report while the
// designer stays open: its own report, Dirty and the undo history stay as they were.
TEST(DesignerControl, PostCopyLeavesItsReportDirtyAndUndoAsTheyWere) {
    DesignerHost host;
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(""));
    report->put_Name(CComBSTR("总预算表"));
    // Taken before hosting, so the comparison further down covers whatever the control does to its
    // report from loading to the copy.
    const std::string original = TemplateOf(report);
    ASSERT_EQ(host.Host(report), S_OK);
    IFVDesigner* designer = host.Interface();
    designer->DoAction(fvdaInsertReportHeader);
    CComPtr<IFolvoReport> copy = ReportFromTemplate(ReportText("", "Title='Other'\n"));
    EXPECT_EQ(designer->_PostCopy(copy, nullptr), S_OK);
    // The header was never posted, so it can have come only from the open design. The copy's own
    // title is gone and it bears the name of the designer's report: the design replaces what the
    // target held.
    EXPECT_NE(TemplateOf(copy).find("ReportHeader1"), std::string::npos);
    EXPECT_EQ(TemplateOf(copy).find("Other"), std::string::npos);
    CComBSTR name;
    copy->get_Name(&name);
    EXPECT_EQ(name.view(), "总预算表");
    EXPECT_EQ(TemplateOf(report), original);
    BOOL dirty = 0;
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, 1);
    BOOL enabled = FALSE;
    designer->IsActionEnabled(fvdaEditUndo, &enabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(designer->_PostCopy(nullptr, nullptr), E_INVALIDARG);
    CComPtr<IDispatch> notAReport(designer);
    EXPECT_EQ(designer->_PostCopy(notAReport, nullptr), E_INVALIDARG);
}

// Makes the save throw once and checks that nothing is lost on either side: the report keeps its
// old text, and the design keeps its edit, Dirty and the undo history, so that a second Post
// succeeds.
TEST(DesignerControl, PostThatFailsHalfWayLeavesTheReportWhole) {
    DesignerHost host;
    CComPtr<IFolvoReport> report =
        ReportFromTemplate(ReportText(GridText({"A"}, {"X"}) + "Items Section\n" +
                                      SectionText("ReportHeader", "Name='Old'\n") + "End\n"));
    const std::string original = TemplateOf(report);
    ASSERT_EQ(host.Host(report), S_OK);
    IFVDesigner* designer = host.Interface();
    designer->DoAction(fvdaInsertReportFooter);
    // Has to exist before the failing call, because it records the message box that the control
    // shows.
    ui::TestDriver boxes;
    // The hook is static and so concerns every design in the process. The result is stored and the
    // hook removed before the first check, so that a failing assertion cannot leave it set for
    // later tests.
    CFVReportDesign::SetSaveHook([] { throw FVReuse::CFVException("the write failed"); });
    const HRESULT posted = designer->Post();
    CFVReportDesign::SetSaveHook(nullptr);
    EXPECT_TRUE(FAILED(posted));
    EXPECT_EQ(TemplateOf(report), original);
    BOOL dirty = 0;
    designer->get_Dirty(&dirty);
    EXPECT_EQ(dirty, 1);
    BOOL enabled = FALSE;
    designer->IsActionEnabled(fvdaEditUndo, &enabled);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    // The text of the engine's own exception type reaches the user unchanged.
    EXPECT_EQ(boxes.MessageBoxes()[0].text, "the write failed");
    EXPECT_EQ(designer->Post(), S_OK);
    EXPECT_NE(TemplateOf(report).find("ReportFooter1"), std::string::npos);
}

TEST(DesignerControl, ExceptionsStayInsideTheControl) {
    DesignerHost host;
    ASSERT_EQ(host.Host(ReportFromTemplate(ReportText(""))), S_OK);
    IFVDesigner* designer = host.Interface();
    designer->DoAction(fvdaInsertReportHeader);
    // Undoing the insertion gives the redo below something to do.
    designer->DoAction(fvdaEditUndo);
    ui::TestDriver boxes;
    // The redo rebuilds the model; every attach throws what the model does not know.
    CFVDesigner::SetAttachHook([] { throw std::runtime_error("not ours"); });
    const HRESULT redone = designer->DoAction(fvdaEditRedo);
    CFVDesigner::SetAttachHook(nullptr);
    // An exception of a foreign type becomes E_FAIL with a fixed message; its own text, "not
    // ours", is not shown, unlike that of a CFVException.
    EXPECT_EQ(redone, E_FAIL);
    // The number of boxes is left open, and the last one is compared.
    ASSERT_FALSE(boxes.MessageBoxes().empty());
    EXPECT_EQ(boxes.MessageBoxes().back().text, "发生未知的错误，任务已经中止。");
    // The host goes on: the control still answers.
    EXPECT_EQ(designer->Reload(), S_OK);
    BOOL enabled = FALSE;
    EXPECT_EQ(designer->IsActionEnabled(fvdaInsertPageHeader, &enabled), S_OK);
    EXPECT_TRUE(enabled);
}

// The vertical splitter has the layout panel first and, beside it, the horizontal splitter with
// the explorer above the inspector. A splitter that has lost one of its two sides is taken down
// and the remaining pane takes its place.
TEST(DesignerControl, PaneLayoutAndProportions) {
    DesignerHost host;
    ASSERT_EQ(host.Host(ReportFromTemplate(ReportText(""))), S_OK);
    CFVDesigner& designer = *host.designer;
    CFVSplitter* vertical = designer.VerticalSplitter();
    CFVSplitter* horizontal = designer.HorizontalSplitter();
    ASSERT_TRUE(vertical->m_hWnd);
    ASSERT_TRUE(horizontal->m_hWnd);
    EXPECT_EQ(vertical->Position(), 700);   // 70 % of 1000
    EXPECT_EQ(horizontal->Position(), 210); // 35 % of 600
    EXPECT_EQ(vertical->FirstPane(), designer.LayoutPanel()->m_hWnd);
    EXPECT_EQ(horizontal->FirstPane(), designer.Explorer()->m_hWnd);
    EXPECT_EQ(horizontal->SecondPane(), designer.Inspector()->m_hWnd);

    // Differs from the 700 set at the start, so the check at the end can tell a remembered
    // position from one computed afresh.
    vertical->SetPosition(500);
    designer.put_ShowExplorer(FALSE);
    // The splitter object stays while its window is gone, which is why the same pointer can be
    // used again after the panes return.
    EXPECT_FALSE(horizontal->m_hWnd);
    EXPECT_EQ(vertical->SecondPane(), designer.Inspector()->m_hWnd);
    designer.put_ShowInspector(FALSE);
    EXPECT_FALSE(vertical->m_hWnd);
    // With both other panes hidden, the layout panel hangs directly in the control's window and
    // takes its whole width.
    EXPECT_EQ(GetParent(designer.LayoutPanel()->m_hWnd), designer.Window());
    RECT panel{};
    GetClientRect(designer.LayoutPanel()->m_hWnd, &panel);
    EXPECT_EQ(panel.right, 1000);
    designer.put_ShowInspector(TRUE);
    designer.put_ShowExplorer(TRUE);
    // A splitter that had its proportion keeps the position it had.
    EXPECT_EQ(vertical->Position(), 500);
    EXPECT_EQ(horizontal->Position(), 210);
}

// Neither control is hosted, so their flags still have the defaults, and the page must work on
// controls without a window.
TEST(DesignerControl, PropertyPageAppliedToTwoControls) {
    DesignerHost first;
    DesignerHost second;
    CComPtr<CDesignerProps> page;
    ASSERT_EQ(CreateComObject(&page), S_OK);
    IUnknown* objects[] = {first.designer->GetUnknown(), second.designer->GetUnknown()};
    // The objects come before Activate, so that the page can fill its boxes from them.
    page->SetObjects(2, objects);
    ASSERT_EQ(page->Activate(first.window, RECT{0, 0, 300, 200}, FALSE), S_OK);
    HWND dialog = page->Window();
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FVD_SHOW_INSPECTOR), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FVD_SHOW_EXPLORER), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FVD_ONLY_LAYOUT), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FVD_NATIVE_UI), BST_CHECKED);
    // S_FALSE means no changes and S_OK means changes; both are success codes, so the exact value
    // is compared.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    CheckDlgButton(dialog, IDC_FVD_SHOW_EXPLORER, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FVD_ONLY_LAYOUT, BST_CHECKED);
    // CheckDlgButton changes a box without notifying the dialog, so the click is sent by hand. One
    // message is enough: Apply reads the explorer box too, although no click was sent for it.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FVD_ONLY_LAYOUT, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FVD_ONLY_LAYOUT)));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(page->Apply(), S_OK);
    for (DesignerHost* host : {&first, &second}) {
        BOOL value = -1;
        host->Interface()->get_ShowExplorer(&value);
        EXPECT_EQ(value, 0);
        host->Interface()->get_OnlyLayout(&value);
        EXPECT_EQ(value, 1);
        host->Interface()->get_ShowInspector(&value);
        // Shown ticked and not touched, so Apply must leave it at 1 in both controls.
        EXPECT_EQ(value, 1);
    }
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    page->Deactivate();
}

// The designer's property page, made by class as a container's property frame makes it, opens
// centred on the frame: a click where its middle box stands in the frame ticks that box and
// makes Apply available.
TEST(DesignerControl, ThePropertyPageOpensCentredOnItsFrame) {
    ui::TestDriver driver;
    DesignerHost host;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DesignerTestPropertyFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, "DesignerTestPropertyFrame", "属性", WS_POPUP | WS_VISIBLE, 40,
                                30, 700, 500, nullptr, nullptr, nullptr, nullptr);
    CComPtr<IPropertyPage> page;
    ASSERT_EQ(CoCreateInstance(CLSID_DesignerProps, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IPropertyPage, reinterpret_cast<void**>(&page.p)),
              S_OK);
    CComPtr<CRecordingPageSite> site;
    CreateComObject(&site);
    page->SetPageSite(site);
    IUnknown* objects[] = {host.designer->GetUnknown()};
    page->SetObjects(1, objects);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    // GetPageInfo allocates the texts with the task allocator and leaves them to the caller; of
    // the result, only the size is used further on.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszHelpFile);
    CoTaskMemFree(info.pszDocString);
    // The rectangle starts at the frame's corner, yet the page is expected in the middle; the
    // click below misses the box if the page stays at 0, 0.
    ASSERT_EQ(page->Activate(frame, RECT{0, 0, info.size.cx, info.size.cy}, FALSE), S_OK);
    page->Show(SW_SHOW);
    driver.Pump();

    // Where the box stands within the page, and so within a page centred on the frame.
    HWND dialog = GetWindow(frame, GW_CHILD);
    ASSERT_TRUE(dialog);
    HWND box = GetDlgItem(dialog, IDC_FVD_ONLY_LAYOUT);
    ASSERT_TRUE(box);
    RECT inPage{};
    // Gives screen coordinates, which the next call turns into coordinates within the page.
    GetWindowRect(box, &inPage);
    MapWindowPoints(nullptr, dialog, &inPage);
    // Margin of the centred page plus the middle of the box. With a page 300 wide the left margin
    // is (700 - 300) / 2 = 200, and a box from 20 to 120 has its middle at 70, so the click would
    // go to x = 270.
    const POINT where{(700 - info.size.cx) / 2 + (inPage.left + inPage.right) / 2,
                      (500 - info.size.cy) / 2 + (inPage.top + inPage.bottom) / 2};
    ASSERT_EQ(IsDlgButtonChecked(dialog, IDC_FVD_ONLY_LAYOUT), BST_UNCHECKED);
    driver.Click(frame, where);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FVD_ONLY_LAYOUT), BST_CHECKED);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    page->Deactivate();
    // The page lets go of the control and the site before the frame is destroyed.
    page->SetObjects(0, nullptr);
    page->SetPageSite(nullptr);
    DestroyWindow(frame);
}

TEST(DesignerControl, WithoutTheEngineNothingIsOffered) {
    // A program folder whose registry lacks the engine's classes.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "fvdes-no-engine";
    std::filesystem::create_directories(empty);
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string home = std::getenv("LOMB_HOME") ? std::getenv("LOMB_HOME") : "";
    // Set before the host is made, because the designer already knows whether it has an engine
    // before it is hosted.
    setenv("LOMB_HOME", empty.c_str(), 1);
    {
        // The inner block ends the designer's life while the variable still points to the empty
        // folder.
        DesignerHost host;
        EXPECT_FALSE(host.designer->Core().HasEngine());
        EXPECT_EQ(host.Host(), S_OK);
        IFVDesigner* designer = host.Interface();
        for (int action = 0; action <= 50; ++action) {
            // Starts as TRUE, so each action must have its FALSE written. DoAction still answers
            // S_OK: a disabled action does nothing rather than fail.
            BOOL enabled = TRUE;
            EXPECT_EQ(designer->IsActionEnabled(static_cast<FVDesignerAction>(action), &enabled),
                      S_OK);
            EXPECT_FALSE(enabled) << action;
            EXPECT_EQ(designer->DoAction(static_cast<FVDesignerAction>(action)), S_OK);
        }
        EXPECT_EQ(designer->Post(), S_OK);
        EXPECT_EQ(designer->Reload(), S_OK);
        EXPECT_EQ(host.designer->Root(), nullptr);
        // Makes the window paint now if anything is due, so that painting without a model is
        // covered too.
        UpdateWindow(host.designer->Window());
    }
    setenv("LOMB_HOME", home.c_str(), 1);
    std::filesystem::remove_all(empty);
}

TEST(DesignerControl, ServerRegisteredAndLocaleLeftAlone) {
    // Where a locale with "," for decimals is installed, the process starts with it; the module
    // sets no locale of its own.
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            // A setlocale that succeeds proves the locale is there but also switches to it, so the
            // process goes back to "C" at once.
            comma = name;
            std::setlocale(LC_ALL, "C");
            break;
        }
    if (comma)
        setenv("LC_ALL", comma, 1);
    CComPtr<IFVDesigner> designer;
    ASSERT_EQ(designer.CoCreateInstance(kFVDesignerProgId), S_OK);
    CComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(designer->QueryInterface(&pages), S_OK);
    CAUUID ids;
    ASSERT_EQ(pages->GetPages(&ids), S_OK);
    ASSERT_EQ(ids.cElems, 1u);
    EXPECT_EQ(ids.pElems[0], CLSID_DesignerProps);
    // GetPages allocates the array and the caller frees it.
    CoTaskMemFree(ids.pElems);
    // With a null name setlocale just asks for the current setting.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    double value = 0;
    EXPECT_EQ(std::sscanf("1.5", "%lf", &value), 1);
    // With a decimal comma, sscanf would stop at the point and still count one value, but that
    // value would be 1. So the number is compared as well as the count.
    EXPECT_EQ(value, 1.5);
    unsetenv("LC_ALL");
    // The skip comes last, so the registration checks have run even where no such locale is
    // installed.
    if (!comma)
        GTEST_SKIP() << "no locale with a comma for decimals is installed";
}

} // namespace
} // namespace fvdestest
