// The report's sections (page headers and footers, report headers and footers) and their
// collection. A section's report is a plain pointer: the report detaches its collection when it
// lets it go, and the sections forget it.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/Controls.h"
#include "engine/model/Font.h"
#include "engine/model/ObjectTransfer.h"
#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"

#include "fvegn30/FVSections.h"

#include "platform/com/Bstr.h"

namespace fvegn {

class CFolvoReport;

// The engine's view of a section: what every section has, and what its collection and the
// template need of it. Group sections build on it with their own defaults.
class CFVSection : public CFVControlOwner {
public:
    virtual IFVSection* Interface() = 0;
    FVSectionType Type() const { return m_sectionType; }
    const CString& Name() const { return m_name; }
    double Height() const { return m_height; }
    CFVControls* Controls() const { return m_controls; }
    CFVFont* Font() const { return m_font; }

    // Makes the font and the controls, and gives the section the defaults of a new one.
    HRESULT Init(CFolvoReport* report);
    // The report lets the section go: the section and its controls forget the report.
    void Detach();
    void ConvertUnit(FVUnit from, FVUnit to);
    // Every property back to a new section's; the controls go.
    void ResetToDefaults();

    // The section's item of the "Items Section" block: "Item", "Type", the body.
    void WriteItem(TemplateWriter& writer) const;
    // The keys, the font, the controls, the kind's keys and "End".
    void WriteBody(TemplateWriter& writer) const;
    // Reads the body up to its "End".
    bool ReadBody(TemplateReader& reader);

    FVControlOwnerKind ControlOwnerKind() const override { return FVControlOwnerKind::Section; }
    OLE_COLOR ControlOwnerBackColor() const override { return m_backColor; }
    CFVFont* ControlOwnerFont() const override { return m_font; }
    CFVControls* ControlOwnerControls() override { return m_controls; }

protected:
    explicit CFVSection(FVSectionType type) : m_sectionType(type) {}
    ~CFVSection();

    // The defaults a section takes from what holds it: the report's back colour and 3 cm.
    virtual OLE_COLOR DefaultBackColor() const;
    virtual double DefaultHeight() const;
    virtual CFVFont* ParentFont() const;
    // The section's Parent: the report (no reference added); null once it has gone.
    virtual IUnknown* ParentUnknown() const;
    // The kind's keys between the font block and the controls (a group section's), and after
    // the controls.
    virtual void WriteKeysBeforeControls(TemplateWriter&) const {}
    virtual void WriteKindKeys(TemplateWriter&) const {}
    virtual void SetKindDefaults() {}
    // Reads the rest of the block into the section through its kind's property table.
    virtual bool ReadKindBlock(TemplateReader& reader, const NestedBlockReader& nested) = 0;

    template <class Builder> static void AddSharedKeys(Builder& b) {
        b.String("Name", &CFVSection::m_name);
        b.Bool("Visible", &CFVSection::m_visible);
        b.Bool("CanGrow", &CFVSection::m_canGrow);
        b.Bool("CanShrink", &CFVSection::m_canShrink);
        b.Color("BackColor", &CFVSection::m_backColor);
        b.Length("Height", &CFVSection::m_height);
    }

    CFolvoReport* m_report = nullptr;
    CString m_name;
    SHORT m_visible = 1;
    SHORT m_canGrow = 0;
    SHORT m_canShrink = 0;
    OLE_COLOR m_backColor = kWindowColor;
    double m_height = 0;
    FVSectionType m_sectionType;
    CComPtr<CFVFont> m_font;
    CComPtr<CFVControls> m_controls;
};

// IFVSection for a kind of section; Kind is the concrete class, I its interface.
template <class Kind, class I> class CFVSectionImpl : public CDispatchImpl<I>, public CFVSection {
public:
    IFVSection* Interface() override { return static_cast<I*>(this); }
    IUnknown* ControlOwnerUnknown() override { return this->GetUnknown(); }

    HRESULT _ObjSave() override {
        return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
    }
    HRESULT _ObjLoad() override {
        return LoadFromTransfer([this](TemplateReader& reader) {
            ResetToDefaults();
            return ReadBody(reader);
        });
    }

    HRESULT get_BackColor(OLE_COLOR* color) override { return CopyValue(m_backColor, color); }
    HRESULT put_BackColor(OLE_COLOR color) override { return Put(m_backColor, color); }
    HRESULT get_Font(IFVFont** font) override { return CopyInterface(m_font, font, E_FAIL); }
    HRESULT get_Controls(IFVControls** controls) override {
        return CopyInterface(m_controls, controls, E_FAIL);
    }
    HRESULT get_Height(double* height) override { return CopyValue(m_height, height); }
    HRESULT put_Height(double height) override { return Put(m_height, height); }
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override { return Put(m_name, BstrToCString(name)); }
    HRESULT get_CanGrow(BOOL* value) override { return CopyValue(m_canGrow, value); }
    HRESULT put_CanGrow(BOOL value) override { return Put(m_canGrow, value); }
    HRESULT get_CanShrink(BOOL* value) override { return CopyValue(m_canShrink, value); }
    HRESULT put_CanShrink(BOOL value) override { return Put(m_canShrink, value); }
    HRESULT get_Parent(IUnknown** parent) override {
        return CopyInterface(ParentUnknown(), parent);
    }
    HRESULT get_SectionType(FVSectionType* type) override { return CopyValue(m_sectionType, type); }
    HRESULT get_Visible(BOOL* value) override { return CopyValue(m_visible, value); }
    HRESULT put_Visible(BOOL value) override { return Put(m_visible, value); }

protected:
    explicit CFVSectionImpl(FVSectionType type) : CFVSection(type) {}

    bool ReadKindBlock(TemplateReader& reader, const NestedBlockReader& nested) override {
        return ReadObjectBlock(reader, static_cast<Kind*>(this), Kind::Table(), nested);
    }
};

class CFVPageHeader : public CFVSectionImpl<CFVPageHeader, IFVPageHeader> {
public:
    CFVPageHeader() : CFVSectionImpl(fvstPageHeader) {}
    static const PropertyTable& Table();
};

class CFVPageFooter : public CFVSectionImpl<CFVPageFooter, IFVPageFooter> {
public:
    CFVPageFooter() : CFVSectionImpl(fvstPageFooter) {}
    static const PropertyTable& Table();
};

class CFVReportHeader : public CFVSectionImpl<CFVReportHeader, IFVReportHeader> {
public:
    CFVReportHeader() : CFVSectionImpl(fvstReportHeader) {}
    static const PropertyTable& Table();

    HRESULT get_KeepTogether(BOOL* value) override { return CopyValue(m_keepTogether, value); }
    HRESULT put_KeepTogether(BOOL value) override { return Put(m_keepTogether, value); }
    HRESULT get_NewPage(FVNewPageStyle* style) override { return CopyValue(m_newPage, style); }
    HRESULT put_NewPage(FVNewPageStyle style) override { return Put(m_newPage, style); }
    HRESULT get_RepeatOnPage(BOOL* value) override { return CopyValue(m_repeatOnPage, value); }
    HRESULT put_RepeatOnPage(BOOL value) override { return Put(m_repeatOnPage, value); }

protected:
    void WriteKindKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    SHORT m_keepTogether = 0;
    FVNewPageStyle m_newPage = fvnpsNone;
    SHORT m_repeatOnPage = 0;
};

class CFVReportFooter : public CFVSectionImpl<CFVReportFooter, IFVReportFooter> {
public:
    CFVReportFooter() : CFVSectionImpl(fvstReportFooter) {}
    static const PropertyTable& Table();

    HRESULT get_KeepTogether(BOOL* value) override { return CopyValue(m_keepTogether, value); }
    HRESULT put_KeepTogether(BOOL value) override { return Put(m_keepTogether, value); }
    HRESULT get_PrintAtBottom(BOOL* value) override { return CopyValue(m_printAtBottom, value); }
    HRESULT put_PrintAtBottom(BOOL value) override { return Put(m_printAtBottom, value); }
    HRESULT get_NewPage(FVNewPageStyle* style) override { return CopyValue(m_newPage, style); }
    HRESULT put_NewPage(FVNewPageStyle style) override { return Put(m_newPage, style); }
    HRESULT get_RepeatOnPage(BOOL* value) override { return CopyValue(m_repeatOnPage, value); }
    HRESULT put_RepeatOnPage(BOOL value) override { return Put(m_repeatOnPage, value); }

protected:
    void WriteKindKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    SHORT m_keepTogether = 0;
    SHORT m_printAtBottom = 0;
    FVNewPageStyle m_newPage = fvnpsNone;
    SHORT m_repeatOnPage = 0;
};

class CFVSections
    : public CFVRemovableImpl<CFVCollectionImpl<CFVSections, IFVSections, CFVSection, IFVSection,
                                                HeldItem<CFVSection, IFVSection>>> {
public:
    static HRESULT Create(CFolvoReport* report, CFVSections** sections);
    ~CFVSections() override;

    // The report lets the collection go: it and its sections forget the report.
    void Detach();

    // Adds a section as Add does; *added (when given) without a reference of its own.
    HRESULT AddSection(FVSectionType type, CFVSection** added);
    void ConvertUnit(FVUnit from, FVUnit to);

    // "Items Section" with one item per section, when there is a section.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "Section"); }
    // The items after an "Items Section" line, up to its "End".
    bool ReadTemplate(TemplateReader& reader) {
        return ReadNewItems(reader, FVReuse::FVEnumKind::SectionType, &CFVSections::AddSection);
    }

    HRESULT Add(FVSectionType type, IFVSection** section) override {
        return AddNewItem(section, &CFVSections::AddSection, type);
    }

private:
    CFolvoReport* m_report = nullptr;
};

} // namespace fvegn
