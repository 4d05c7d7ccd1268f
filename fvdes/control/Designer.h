// CFVDesigner: the report designer control (FVDesigner). It holds the engine report being
// designed and the design model built from it (one CFVReportDesign root), the panes that show
// the model (the layout panel with the design surface, the Explorer and the Inspector in two
// splitters), and the designer core with the selection, undo history and clipboard. Design
// objects and panes reach everything through it.
//
// Every entry point of IFVDesigner catches what the design model throws: a CFVException is shown
// in a message box, any other exception as the unknown error, and the method returns a failure.
#pragma once

#include "fvdes30/FVDesigner.h"

#include "fvdes/control/DesignerCore.h"

#include "reuse/PaneWindow.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/PropertyPage.h"
#include "platform/ui/WindowedControl.h"

#include <memory>

struct IFolvoReport;

namespace fvdes {

class CFVReportDesign;
class CFVLayoutPanel;
class CFVLayoutCanvas;
class CFVPane;
class CFVInspector;
class CFVSplitter;

class CFVDesigner;

// The control's own window: its messages go to the designer.
class CFVDesignerWindow : public FVReuse::CFVPaneWindow {
public:
    explicit CFVDesignerWindow(CFVDesigner& designer) : m_designer(designer) {}
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    using FVReuse::CFVPaneWindow::DefaultProcessing;

private:
    CFVDesigner& m_designer;
};

class CFVDesigner
    : public ui::CWindowedControl<CDispatchImpl<IFVDesigner, IHostedControl, IPersistPropertyBag,
                                                IConnectionPointContainer, ISpecifyPropertyPages>> {
public:
    CFVDesigner();
    ~CFVDesigner() override;

    // IFVDesigner
    HRESULT get_Report(IDispatch** report) override;
    HRESULT put_Report(IDispatch* report) override;
    HRESULT get_Dirty(BOOL* dirty) override;
    HRESULT put_Dirty(BOOL dirty) override;
    HRESULT get_ShowExplorer(BOOL* show) override;
    HRESULT put_ShowExplorer(BOOL show) override;
    HRESULT get_ShowInspector(BOOL* show) override;
    HRESULT put_ShowInspector(BOOL show) override;
    HRESULT get_OnlyLayout(BOOL* only) override;
    HRESULT put_OnlyLayout(BOOL only) override;
    HRESULT get_AsNativeUI(BOOL* native) override;
    HRESULT put_AsNativeUI(BOOL native) override;
    HRESULT get_AsFormUI(BOOL* form) override;
    HRESULT put_AsFormUI(BOOL form) override;
    HRESULT Post() override;
    HRESULT PrepareInsertControl(SHORT controlType) override;
    HRESULT CancelInsertControl() override;
    HRESULT DoAction(FVDesignerAction action) override;
    HRESULT IsActionEnabled(FVDesignerAction action, BOOL* enabled) override;
    HRESULT Reload() override;
    HRESULT _PostCopy(IDispatch* report, BSTR* refused) override;
    HRESULT _HasTyping(BOOL* typing) override;
    HRESULT _CommitTyping(BOOL* committed) override;
    // Every member by name and by DISPID, as late-bound callers and containers reach them.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IHostedControl: the designer offers its container no keys, Tab and Enter included.
    HRESULT TranslateAccelerator(UINT, WPARAM, LPARAM) override { return S_FALSE; }

    // IPersistPropertyBag
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) override;
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

    // What the design objects and panes use.
    CFVReportDesign* Root() const { return m_root.get(); }
    CFVDesignerCore& Core() { return *m_core; }
    CFVDesignerCore* CorePointer() { return m_core.get(); }
    IFolvoReport* Report() const { return m_report; }
    bool IsNativeUI() const { return m_asNativeUI != 0; }
    bool IsOnlyLayout() const { return m_onlyLayout != 0; }
    bool IsDirty() const { return m_dirty != 0; }
    void SetDirty() { m_dirty = 1; }
    HWND Window() const { return m_window.m_hWnd; }
    CFVLayoutPanel* LayoutPanel() const { return m_layoutPanel.get(); }
    // The design surface; null while the control has no window.
    CFVLayoutCanvas* Canvas() const;
    CFVPane* Explorer() const { return m_explorer.get(); }
    CFVInspector* Inspector() const { return m_inspector.get(); }
    CFVSplitter* VerticalSplitter() const { return m_verticalSplitter.get(); }
    CFVSplitter* HorizontalSplitter() const { return m_horizontalSplitter.get(); }
    // The context text boxes measure in.
    HDC MeasureDC() const;
    // The design surface's band layout, and its repaint.
    void RelayoutSurface();
    void InvalidateSurface();
    // A complete rebuild of the model through the proxy report, the selection kept. When the
    // rebuild fails the design is attached again from the bytes it was written into, and the
    // user is told.
    void RebuildModel();
    // A new model built from the report (the previous one goes).
    void AttachReport(IFolvoReport* report);
    void DetachReport();
    void ReloadReport();
    // The Explorer's and Inspector's fillers.
    FVExplorerItem AddExplorerItem(CFVDesignElement* element, FVExplorerItem parent);
    // The Explorer's node shown with its children.
    void ExpandExplorerItem(FVExplorerItem item);
    int AddInspectorObject(CFVDesignElement* element);
    // The Inspector whose object list the elements are added to while it fills it (the pane's
    // own when none).
    void SetObjectListFiller(CFVInspector* inspector) { m_objectListFiller = inspector; }
    // A pending Inspector edit committed; false when it was refused.
    bool CommitInspectorEdit();
    // The design written into the report, all or nothing (Post's work); throws CFVException.
    void PostDesign();
    // The values being typed in the designer's boxes stored into the report, which holds the
    // design already, as confirming them would store them: through a design of its own made
    // from the report, written back into it. The refused ones, one a line, naming their boxes.
    CString StoreTypingInCopy(IFolvoReport* copy);
    // Fires one of the designer's events.
    void FireEvent(DISPID event);

    // Window messages of the control.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // A hook for tests: runs inside an attach, before the model is built (a throw fails it).
    static void SetAttachHook(std::function<void()> hook);

protected:
    HWND MakeControlWindow(HWND parent, const RECT& position, DWORD style) override;
    HWND ControlWindow() const override { return m_window.m_hWnd; }

private:
    template <class Operation> HRESULT Guard(Operation&& operation);
    HRESULT GetFlag(SHORT flag, BOOL* value) const;
    HRESULT PutFlag(DISPID id, SHORT& flag, BOOL value);
    void OnCreate();
    void OnSize(int width, int height);
    void LayoutPanes();
    void ApplyInitialProportions();
    void PaintDesignMode(HDC dc);
    void PaintNoEngine(HDC dc);

    CComPtr<IFolvoReport> m_report;
    std::unique_ptr<CFVReportDesign> m_root;
    std::unique_ptr<CFVDesignerCore> m_core;
    std::unique_ptr<CFVLayoutPanel> m_layoutPanel;
    std::unique_ptr<CFVPane> m_explorer;
    std::unique_ptr<CFVInspector> m_inspector;
    CFVInspector* m_objectListFiller = nullptr;
    std::unique_ptr<CFVSplitter> m_verticalSplitter;
    std::unique_ptr<CFVSplitter> m_horizontalSplitter;
    CConnectionPointImpl<IDispatch> m_eventPoint;
    CConnectionPointImpl<IPropertyNotifySink> m_notifyPoint;
    CFVDesignerWindow m_window;
    HDC m_measureDC = nullptr;
    SHORT m_dirty = 0;
    SHORT m_showExplorer = 1;
    SHORT m_showInspector = 1;
    SHORT m_onlyLayout = 0;
    SHORT m_asNativeUI = 1;
    SHORT m_asFormUI = 0;
    bool m_controlDirty = false;
    bool m_noEngine = false;
    bool m_destroying = false;
};

} // namespace fvdes
