// Controls and the control collection. A control belongs to one collection, owned by a report
// section, a group section or a free cell of the detail grid (the control owner). The owner and
// the report are plain pointers: when the owner lets its collection go (or is destroyed) it
// detaches the collection, and the controls forget both, so a control a caller still holds never
// reaches a freed owner.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/Font.h"

#include "fvegn30/FVControls.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <functional>
#include <string_view>
#include <vector>

namespace fvegn {

class CFolvoReport;
class CFVControls;
class CFVGroupLinker;
class PropertyTable;
class TemplateReader;
class TemplateWriter;

enum class FVControlOwnerKind {
    Section = 0,
    ContentCell = 1,
    TitleCell = 2,
    GroupHeader = 3,
    GroupFooter = 4,
};

// What a control asks of the object that holds its collection.
class CFVControlOwner {
public:
    virtual FVControlOwnerKind ControlOwnerKind() const = 0;
    virtual OLE_COLOR ControlOwnerBackColor() const = 0;
    // The font the controls' fonts inherit.
    virtual CFVFont* ControlOwnerFont() const = 0;
    // The owner as the controls' Parent (no reference added).
    virtual IUnknown* ControlOwnerUnknown() = 0;
    virtual CFVControls* ControlOwnerControls() = 0;

protected:
    ~CFVControlOwner() = default;

    // The nested blocks of the owner's block: "Object Font" into its font and "Items Control"
    // into its controls; false for any other block.
    bool ReadOwnerBlock(TemplateReader& reader);
};

// The back colour of a control whose owner has gone, and of a new report.
inline constexpr OLE_COLOR kWindowColor = 0x80000005;
inline constexpr OLE_COLOR kWindowTextColor = 0x80000008;

// The engine's view of every control: the shared properties of IFVControl, and what the
// collection and the template need of each kind.
class CFVControl {
public:
    virtual IFVControl* Interface() = 0;
    FVControlType Type() const { return m_type; }
    const CString& Name() const { return m_name; }
    CFVControlOwner* Owner() const { return m_owner; }
    CFolvoReport* Report() const { return m_report; }

    // Links the control to its owner and report and gives it the defaults of a new control.
    HRESULT Attach(CFVControlOwner* owner, CFolvoReport* report);
    // The owner has gone: the control forgets it and the report.
    void Detach();
    void ForgetReport() { m_report = nullptr; }
    void ConvertUnit(FVUnit from, FVUnit to);
    // The data run links the summaries and parameters a text box shows to the grouping pass
    // (GroupLinks.h), and unlinks them when it ends. Other kinds show neither.
    virtual void LinkForRun(CFVGroupLinker&) {}
    virtual void UnlinkRun() {}

    // The control's item: "Item", "Type", its keys, "End".
    void WriteItem(TemplateWriter& writer) const;
    // The keys and "End", without the "Item" and "Type" lines.
    void WriteBody(TemplateWriter& writer) const;
    // Reads the item after its "Type" line, up to its "End".
    bool ReadBody(TemplateReader& reader);
    // Every property back to the defaults of a new control of the owner.
    void ResetToDefaults();

protected:
    explicit CFVControl(FVControlType type) : m_type(type) {}
    ~CFVControl() = default;

    // The kind's own keys, after the shared ones.
    virtual void WriteOwnKeys(TemplateWriter& writer) const = 0;
    // Reads the rest of the block into the control through its kind's property table.
    virtual bool ReadKindBlock(TemplateReader& reader, const NestedBlockReader& nested) = 0;
    // After the item was read (a picture box takes the picture read with it).
    virtual void AfterReading(TemplateReader&) {}
    // Clears what the reader leaves behind before an item is read into the control.
    virtual void BeforeReading(TemplateReader&) {}
    virtual void SetKindDefaults() = 0;

    // The back colour of the owner, to which BackColor defaults.
    OLE_COLOR OwnerBackColor() const;
    FVUnit ReportUnit() const;
    void ApplySharedDefaults();

    template <class Builder> static void AddSharedKeys(Builder& b);

    FVControlType m_type;
    CFVControlOwner* m_owner = nullptr;
    CFolvoReport* m_report = nullptr;
    CString m_name;
    CString m_tag;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    FVAnchorStyles m_anchor = FVAnchorStyles(fvasLeft | fvasTop);
    FVDockStyle m_dock = fvdsNone;
    FVCenterStyle m_center = fvcsNone;
    CString m_alignColumn;
    FVAlignColumnStyle m_alignColumnSide = fvacsBoth;
    SHORT m_borderWidth = 1;
    OLE_COLOR m_borderColor = 0;
    FVBorderStyles m_borderStyles = FVBorderStyles(0);
    FVBackStyle m_backStyle = fvbkTransparent;
    OLE_COLOR m_backColor = kWindowColor;
    OLE_COLOR m_foreColor = kWindowTextColor;
    CComPtr<CFVFont> m_font;
    FVPrintType m_printType = fvptContent;
    SHORT m_visible = 1;
};

// A new control of the type (a system-variable box for a type that is none of the ten), not yet
// attached to an owner; one reference through *control's interface.
HRESULT CreateControl(FVControlType type, CFVControl** control);

class CFVControls
    : public CFVRemovableImpl<CFVCollectionImpl<CFVControls, IFVControls, CFVControl, IFVControl,
                                                HeldItem<CFVControl, IFVControl>>> {
public:
    static HRESULT Create(CFVControlOwner* owner, CFolvoReport* report, CFVControls** controls);
    ~CFVControls() override;

    // The owner lets the collection go: it and its controls forget owner and report.
    void Detach();
    // The report has gone while the owner stays.
    void ForgetReport();
    CFolvoReport* Report() const { return m_report; }

    // Adds a control as Add does; *added (when given) without a reference of its own.
    HRESULT AddControl(FVControlType type, CFVControl** added);
    // Moves the control to the position (see SetItemOrder); E_INVALIDARG when it is not here.
    HRESULT MoveControl(CFVControl* control, LONG orderNo);
    void ConvertUnit(FVUnit from, FVUnit to);
    // Calls the visitor for every control in order.
    void ForEach(const std::function<void(CFVControl&)>& visit) const;

    // "Items Control" with one item per control, when there is a control.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "Control"); }
    // The items after an "Items Control" line, up to its "End".
    bool ReadTemplate(TemplateReader& reader) {
        return ReadNewItems(reader, FVReuse::FVEnumKind::ControlType, &CFVControls::AddControl);
    }

    HRESULT Add(FVControlType type, IFVControl** control) override {
        return AddNewItem(control, &CFVControls::AddControl, type);
    }
    HRESULT SetItemOrder(VARIANT index, LONG orderNo) override;

private:
    CFVControlOwner* m_owner = nullptr;
    CFolvoReport* m_report = nullptr;
};

} // namespace fvegn
