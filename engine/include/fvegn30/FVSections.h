// The report's sections (page and report headers and footers) and their collection. Group
// sections and the detail grid's rows share IFVSection. Heights are in the report's unit.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFVFont;
struct IFVControls;

struct IFVSection : IFVObject {
    static constexpr IID iid = MakeGuid("3C91D969-12C5-4FAE-83D2-EB6DCFBBD8C9");
    using base_interface = IFVObject;

    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Font(IFVFont** font) = 0;
    virtual HRESULT get_Controls(IFVControls** controls) = 0;
    virtual HRESULT get_Height(double* height) = 0;
    virtual HRESULT put_Height(double height) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_CanGrow(BOOL* value) = 0;
    virtual HRESULT put_CanGrow(BOOL value) = 0;
    virtual HRESULT get_CanShrink(BOOL* value) = 0;
    virtual HRESULT put_CanShrink(BOOL value) = 0;
    // The report (or group) that holds the section; null once it has let the section go.
    virtual HRESULT get_Parent(IUnknown** parent) = 0;
    virtual HRESULT get_SectionType(FVSectionType* type) = 0;
    virtual HRESULT get_Visible(BOOL* value) = 0;
    virtual HRESULT put_Visible(BOOL value) = 0;
};

struct IFVPageHeader : IFVSection {
    static constexpr IID iid = MakeGuid("FCB6F669-F724-4CD0-9BD9-209529175D6B");
    using base_interface = IFVSection;
};

struct IFVPageFooter : IFVSection {
    static constexpr IID iid = MakeGuid("38EFE1F4-1715-40FA-BB6F-98E01A3953F9");
    using base_interface = IFVSection;
};

struct IFVReportHeader : IFVSection {
    static constexpr IID iid = MakeGuid("88589E81-24D8-424E-9048-62C660DBD8B5");
    using base_interface = IFVSection;

    virtual HRESULT get_KeepTogether(BOOL* value) = 0;
    virtual HRESULT put_KeepTogether(BOOL value) = 0;
    virtual HRESULT get_NewPage(FVNewPageStyle* style) = 0;
    virtual HRESULT put_NewPage(FVNewPageStyle style) = 0;
    virtual HRESULT get_RepeatOnPage(BOOL* value) = 0;
    virtual HRESULT put_RepeatOnPage(BOOL value) = 0;
};

struct IFVReportFooter : IFVSection {
    static constexpr IID iid = MakeGuid("A32026F1-484A-4C6F-8DBE-47962593C785");
    using base_interface = IFVSection;

    virtual HRESULT get_KeepTogether(BOOL* value) = 0;
    virtual HRESULT put_KeepTogether(BOOL value) = 0;
    virtual HRESULT get_PrintAtBottom(BOOL* value) = 0;
    virtual HRESULT put_PrintAtBottom(BOOL value) = 0;
    virtual HRESULT get_NewPage(FVNewPageStyle* style) = 0;
    virtual HRESULT put_NewPage(FVNewPageStyle style) = 0;
    virtual HRESULT get_RepeatOnPage(BOOL* value) = 0;
    virtual HRESULT put_RepeatOnPage(BOOL value) = 0;
};

// The report's sections in order; items numbered from 1 or named by their Name, ignoring case.
struct IFVSections : IDispatch {
    static constexpr IID iid = MakeGuid("474A4B8F-A828-41F8-AAB1-40A4259B0D1A");
    using base_interface = IDispatch;

    // By number: E_INVALIDARG below 1, E_FAIL past the end; by name: E_FAIL without a match.
    virtual HRESULT get_Item(VARIANT index, IFVSection** section) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // Appends a section of the type: 1 page header, 2 report header, 5 page footer, any other a
    // report footer.
    virtual HRESULT Add(FVSectionType type, IFVSection** section) = 0;
    // By number: E_INVALIDARG outside 1..Count; by name: E_FAIL without a match.
    virtual HRESULT Remove(VARIANT index) = 0;
    virtual HRESULT RemoveAll() = 0;
};
