// The report designer's control FVDesigner ("fvpro.FVDesigner.30") and its property page
// DesignerProps ("fvdes.DesignerProps.30"). A host creates the control by class, places it in a
// window of its own (platform/com/ControlHost.h), hands it an engine report through Report and
// calls Post to write the edited design back into that report.
//
// Every persisted flag put asks the property-notify sinks first (a refusal returns S_FALSE and
// changes nothing), marks the control dirty and announces the change with the flag's DISPID.
// Dirty is set to 1 by the designer's own changes; hosts test it for non-zero. The designer's
// events go to IDispatch sinks by the DISPIDs below; they have no arguments.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/com/Dispatch.h"

// The numbered commands of the designer: DoAction runs one when IsActionEnabled says so.
enum FVDesignerAction : LONG {
    fvdaEditUndo = 0,
    fvdaEditRedo = 1,
    fvdaEditCut = 2,
    fvdaEditPaste = 3,
    fvdaEditCopy = 4,
    fvdaEditDelete = 5,
    fvdaEditSelectAll = 6,
    fvdaAutoSizeControl = 7,
    fvdaAutoGenColumn = 8,
    fvdaAutoGenField = 9,
    fvdaSectionMoveUp = 10,
    fvdaSectionMoveDown = 11,
    fvdaReportPaperSetting = 12,
    fvdaSetupDBQuery = 13,
    fvdaReportParameterCollection = 14,
    fvdaReportGroupCollection = 15,
    fvdaReportColumnCollection = 16,
    fvdaReportFieldCollection = 17,
    fvdaReportColumnTitleLayout = 18,
    fvdaReportSimulatePreview = 19,
    fvdaReportSimulateDisplay = 20,
    fvdaInsertReportHeader = 21,
    fvdaInsertReportFooter = 22,
    fvdaInsertPageHeader = 23,
    fvdaInsertPageFooter = 24,
    fvdaInsertDetailGrid = 25,
    fvdaInsertGroup = 26,
    fvdaInsertField = 27,
    fvdaInsertColumn = 28,
    fvdaInsertParameter = 29,
    fvdaFormatAlignLeft = 30,
    fvdaFormatAlignRight = 31,
    fvdaFormatAlignCenter = 32,
    fvdaFormatAlignTop = 33,
    fvdaFormatAlignMiddle = 34,
    fvdaFormatAlignBottom = 35,
    fvdaFormatAlignToGrid = 36,
    fvdaFormatSizeSameWidth = 37,
    fvdaFormatSizeSameHeight = 38,
    fvdaFormatSizeSameBoth = 39,
    fvdaFormatSizeToGrid = 40,
    fvdaFormatSpaceEquallyVertical = 41,
    fvdaFormatSpaceIncreaseVertical = 42,
    fvdaFormatSpaceDecreaseVertical = 43,
    fvdaFormatSpaceEquallyHorizontal = 44,
    fvdaFormatSpaceIncreaseHorizontal = 45,
    fvdaFormatSpaceDecreaseHorizontal = 46,
    fvdaFormatSpaceRemoveHorizontal = 47,
    fvdaFormatSpaceRemoveVertical = 48,
    fvdaFormatOrderBringToFront = 49,
    fvdaFormatOrderSendToBack = 50,
};

inline constexpr CLSID CLSID_FVDesigner = MakeGuid("F5EFB38E-EBEF-46E9-A9B5-051076391D72");
inline constexpr const char* kFVDesignerProgId = "fvpro.FVDesigner.30";
inline constexpr const char* kFVDesignerVersionIndependentProgId = "fvpro.FVDesigner";
inline constexpr CLSID CLSID_DesignerProps = MakeGuid("A53EA3F7-CFAE-49E9-A113-7A1211D762D4");
inline constexpr const char* kDesignerPropsProgId = "fvdes.DesignerProps.30";
inline constexpr const char* kDesignerPropsVersionIndependentProgId = "fvdes.DesignerProps";
// The designer's type library and AppID.
inline constexpr GUID LIBID_fvdes30 = MakeGuid("0CDAC26E-8F92-47EE-9E2E-844DBF787037");

// The DISPIDs of IFVDesigner's members.
enum FVDesignerDispId : DISPID {
    DISPID_FVDESIGNER_REPORT = 1,
    DISPID_FVDESIGNER_DIRTY = 2,
    DISPID_FVDESIGNER_SHOWEXPLORER = 0x1e,
    DISPID_FVDESIGNER_SHOWINSPECTOR = 0x1f,
    DISPID_FVDESIGNER_ONLYLAYOUT = 0x20,
    DISPID_FVDESIGNER_ASNATIVEUI = 0x21,
    DISPID_FVDESIGNER_ASFORMUI = 0x22,
    DISPID_FVDESIGNER_POST = 0x34,
    DISPID_FVDESIGNER_PREPAREINSERTCONTROL = 0x35,
    DISPID_FVDESIGNER_CANCELINSERTCONTROL = 0x36,
    DISPID_FVDESIGNER_DOACTION = 0x37,
    DISPID_FVDESIGNER_ISACTIONENABLED = 0x38,
    DISPID_FVDESIGNER_RELOAD = 0x39,
};

struct IFVDesigner : IDispatch {
    static constexpr IID iid = MakeGuid("283CDC73-0D7C-4CD9-9FE1-75B7919EF89A");
    using base_interface = IDispatch;

    // The engine report (IFolvoReport) being designed. Put: E_INVALIDARG for null or for an object
    // that is no engine report (the previous report stays); with the window made, the design is
    // built anew from the report.
    virtual HRESULT get_Report(IDispatch** report) = 0;
    virtual HRESULT put_Report(IDispatch* report) = 0;
    // Non-zero once the design changed since it was built or posted.
    virtual HRESULT get_Dirty(BOOL* dirty) = 0;
    virtual HRESULT put_Dirty(BOOL dirty) = 0;
    // The persisted flags: the Explorer and Inspector panes shown, layout editing only, Chinese
    // texts, and a flag kept for the host.
    virtual HRESULT get_ShowExplorer(BOOL* show) = 0;
    virtual HRESULT put_ShowExplorer(BOOL show) = 0;
    virtual HRESULT get_ShowInspector(BOOL* show) = 0;
    virtual HRESULT put_ShowInspector(BOOL show) = 0;
    virtual HRESULT get_OnlyLayout(BOOL* only) = 0;
    virtual HRESULT put_OnlyLayout(BOOL only) = 0;
    virtual HRESULT get_AsNativeUI(BOOL* native) = 0;
    virtual HRESULT put_AsNativeUI(BOOL native) = 0;
    virtual HRESULT get_AsFormUI(BOOL* form) = 0;
    virtual HRESULT put_AsFormUI(BOOL form) = 0;
    // Writes the design into the report, whole or not at all: a failure leaves the report as it
    // was, keeps Dirty and the undo history and returns the failure.
    virtual HRESULT Post() = 0;
    // The next click on the design surface inserts a control of the type.
    virtual HRESULT PrepareInsertControl(SHORT controlType) = 0;
    virtual HRESULT CancelInsertControl() = 0;
    virtual HRESULT DoAction(FVDesignerAction action) = 0;
    virtual HRESULT IsActionEnabled(FVDesignerAction action, BOOL* enabled) = 0;
    // Builds the design anew from the report, dropping the undo history.
    virtual HRESULT Reload() = 0;
    // Writes the design into another engine report as Post writes it into its own (with its own
    // report's name), leaving its own report, the design, the undo history and Dirty as they
    // are: what a copy of the user's work holds while the designer stays open. A value being
    // typed in a box of the designer (a row of the Inspector, the page setup's fields) is in it
    // as confirming the box would store it, and the box keeps it as typed; `refused` (may be
    // null) receives each typed value that would be refused, one a line, naming its box ("“单位”
    // 的名称中输入的“”"), or null when none is. Hidden: no IDispatch name reaches it.
    // E_INVALIDARG for null or no engine report; a failure is returned, never shown.
    virtual HRESULT _PostCopy(IDispatch* report, BSTR* refused) = 0;
    // Whether a box of the designer holds a typed value that is not stored yet: work a copy
    // holds, as it holds a Dirty design. Hidden.
    virtual HRESULT _HasTyping(BOOL* typing) = 0;
    // Ends the edit under way in the Inspector as its editor losing the focus ends it, before
    // the host closes: a value being typed is committed as Enter would commit it. When the
    // Inspector refuses it, its commit dialog says why and *committed is FALSE: the host stays
    // open, with the typed text or the value before it as the user chose in the dialog. Hidden.
    virtual HRESULT _CommitTyping(BOOL* committed) = 0;
};

// The designer's events, delivered to IDispatch sinks: the context menus of its three panes,
// fired after the pane's menu (or in its place while only layout editing is allowed).
inline constexpr IID DIID__IFVDesignerEvents = MakeGuid("B89F92F4-5E58-413E-8E73-4A0B28B9E9BF");
enum FVDesignerEventId : DISPID {
    DISPID_FVDESIGNER_LAYOUTPANELCONTEXTMENU = 1,
    DISPID_FVDESIGNER_INSPECTORCONTEXTMENU = 11,
    DISPID_FVDESIGNER_EXPLORERCONTEXTMENU = 21,
};
