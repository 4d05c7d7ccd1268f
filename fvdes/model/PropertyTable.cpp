/*
 * Builds the table of property rows that the report designer offers for its design classes and
 * matches those rows to a selection. The constructor runs one builder per class code; the builders
 * wrap accessors of a design class into typed items and append them through Add, so call order is
 * row order. For a selection, CommonClassCodeOf finds the shared class, RowsFor picks the rows
 * whose class code covers it, and Refresh enables or disables those rows and loads the enabled
 * ones. Accessors and most predicates cast elements unchecked to the row's class, so a row must
 * meet only elements its class code covers. Callers share one table through DesignerPropertyTable,
 * and Refresh changes the items inside it.
 */
#include "fvdes/model/PropertyTable.h"

#include "fvdes/control/ExpressionDialogs.h"
#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/FormatDialogs.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"
#include "fvdes/model/ValueDialogs.h"

#include "fvegn30/FVEnums.h"

#include "fvegn30/FVEnums.h"

#include <functional>

namespace fvdes {

using FVReuse::FVEnumKind;

namespace {

// Getters and setters of the rows, bound to one design class.
template <class C, class T, class Get> auto Getter(Get get) {
    // The callable is captured by value, so the finished row doesn't depend on anything local to
    // the builder that passed it.
    return [get](CFVDesignElement& element) -> T {
        // std::invoke lets a member function pointer such as &C::Visible and a lambda taking C& go
        // through the same code. The cast is unchecked, so the element must really be a C. The
        // declared return type T also converts whatever get returns, for instance to SHORT for a
        // Bool row.
        return std::invoke(get, static_cast<C&>(element));
    };
}
template <class C, class T, class Set> auto Setter(Set set) {
    // The lambda also receives the item that makes the change, because the change kind is kept
    // there and not bound in here: the builder creates the item before Add gives it a kind through
    // SetDescription.
    return [set](CFVPropertyItem& item, CFVDesignElement& element, const T& value) {
        // A setter therefore needs the shape (element, value, change kind), whether it is a member
        // function such as &C::PutTitle or a lambda. The cast has the same precondition as the one
        // in Getter.
        std::invoke(set, static_cast<C&>(element), value, item.ChangeKind());
    };
}

// A row of an item kind over values of type T; the item's arguments after its getter and setter
// follow them.
template <class Item, class T, class C, class Get, class Set, class... More>
std::unique_ptr<CFVPropertyItem> Row(const char* key, const char* caption, Get get, Set set,
                                     More... more) {
    // The trailing arguments go to the item's constructor in the order written, for example the
    // two key and caption pairs of a Point row or the name function of a List row.
    return std::make_unique<Item>(key, caption, Getter<C, T>(get), Setter<C, T>(set),
                                  std::move(more)...);
}
// The same for items over an enumeration table, which comes before the getter.
template <class Item, class C, class Get, class Set>
std::unique_ptr<CFVPropertyItem> TableRow(const char* key, const char* caption, FVEnumKind table,
                                          Get get, Set set) {
    // Values of table rows travel as LONG, for single choices and for flag sets alike, so the
    // enumeration accessors of C have to convert to and from LONG.
    return std::make_unique<Item>(key, caption, table, Getter<C, LONG>(get), Setter<C, LONG>(set));
}

// Shorthands for the kinds of rows.
template <class C, class... A> auto Text(const char* key, const char* caption, A... a) {
    return Row<CFVTextPropertyItem, CString, C>(key, caption, a...);
}
template <class C, class... A> auto Integer(const char* key, const char* caption, A... a) {
    // SHORT bounds what an Integer row can carry to -32768 through 32767; a property with a wider
    // range needs another item kind.
    return Row<CFVIntegerPropertyItem, SHORT, C>(key, caption, a...);
}
template <class C, class... A> auto Decimal(const char* key, const char* caption, A... a) {
    return Row<CFVDecimalPropertyItem, double, C>(key, caption, a...);
}
template <class C, class... A> auto Bool(const char* key, const char* caption, A... a) {
    // A Bool row exchanges SHORT, not bool, so a setter written as a lambda takes a SHORT, as the
    // FreeCell row does.
    return Row<CFVBoolPropertyItem, SHORT, C>(key, caption, a...);
}
template <class C, class... A> auto Color(const char* key, const char* caption, A... a) {
    return Row<CFVColorPropertyItem, OLE_COLOR, C>(key, caption, a...);
}
template <class C, class... A> auto Point(const char* key, const char* caption, A... a) {
    return Row<CFVPointPropertyItem, FVPointValue, C>(key, caption, a...);
}
// The last argument is a function that takes an element and returns the names to offer, such as
// FieldNames. The value itself is the chosen text, so the setters behind List rows work from names
// and not from pointers.
template <class C, class... A> auto List(const char* key, const char* caption, A... a) {
    return Row<CFVListPropertyItem, CString, C>(key, caption, a...);
}
template <class C, class... A> auto Enum(const char* key, const char* caption, A... a) {
    return TableRow<CFVEnumPropertyItem, C>(key, caption, a...);
}
template <class C, class... A> auto Flags(const char* key, const char* caption, A... a) {
    return TableRow<CFVFlagsPropertyItem, C>(key, caption, a...);
}
// A row whose button opens the collection dialog over the inspected element's collection.
std::unique_ptr<CFVPropertyItem> CollectionRow(const char* key, const char* caption,
                                               FVCollectionFunctions functions) {
    return std::make_unique<CFVCollectionPropertyItem>(key, caption, std::move(functions));
}
// The dialog callback gets the inspected elements and the row's text by reference. It edits the
// text in place, and its result tells the row whether to take that text back;
// EditRecordsetDataSource returns false for this reason.
template <class C, class Get, class Set>
std::unique_ptr<CFVPropertyItem> Dialog(const char* key, const char* caption, Get get, Set set,
                                        CFVDialogPropertyItem::Dialog dialog) {
    return Row<CFVDialogPropertyItem, CString, C>(key, caption, get, set, std::move(dialog));
}

// The format dialog of the value's kind, over the row's text.
bool ChooseNumberFormat(const FVElementList&, CString& text) {
    // One string is both the format the dialog starts from and the place for its result. The
    // elements aren't needed, since a summary box has the number dialog whatever its settings.
    return RunNumberFormatDialog(text, text);
}

bool ChooseSystemVarFormat(const FVElementList& elements, CString& text) {
    // The first element decides for the whole selection. With an empty selection, or a first
    // element that isn't a system variable box, box is null and the number dialog is used.
    const auto* box =
        elements.empty() ? nullptr : dynamic_cast<CFVSystemVarBoxDesign*>(elements.front());
    // Example: a box showing fvsvCurrentDateTime gets the date and time dialog, while a box with
    // another variable falls through to the number dialog.
    if (box && box->SystemVar() == fvsvCurrentDateTime)
        return RunDateTimeFormatDialog(text, text);
    return RunNumberFormatDialog(text, text);
}

// The memo box's text in the memo text dialog, whose field lists are the inspected report's.
bool EditMemoBoxText(const FVElementList& elements, CString& text) {
    // The report comes from the first element; an empty selection passes a null report to the
    // dialog.
    CFVReportDesign* report = elements.empty() ? nullptr : elements.front()->Root();
    bool modified = false;
    // The dialog sets modified during the call, and && reads it afterwards. Confirming without an
    // edit therefore yields false, and the row has no new text to store.
    return RunMemoTextDialog(report, text, modified) && modified;
}

// The parameter's value typed in the text dialog.
bool EditValueText(const FVElementList& elements, CString& text) {
    return RunTextEditDialog(elements, text);
}

// The format dialog of the first parameter's data type; none for text.
bool ChooseParameterFormat(const FVElementList& elements, CString& text) {
    // The first element alone picks the dialog. That is enough for the Format row, because
    // ParametersShareFormattedType enables it only when the types agree.
    const auto* parameter =
        elements.empty() ? nullptr : dynamic_cast<CFVParameterDesign*>(elements.front());
    // A missing parameter is treated as a text parameter, so the null case needs no branch of its
    // own and ends in default.
    switch (parameter ? parameter->DataType() : fvptString) {
    case fvptDateTime:
        return RunDateTimeFormatDialog(text, text);
    case fvptInteger:
    case fvptFloat:
        return RunNumberFormatDialog(text, text);
    case fvptBoolean:
        return RunBooleanFormatDialog(text, text);
    default:
        // No dialog opens here: the caller's string is emptied and false tells the row not to take
        // it.
        text = CString();
        return false;
    }
}

// The Format row of parameters: every one of the same numeric, date or boolean type.
bool ParametersShareFormattedType(const FVElementList& elements) {
    // This test comes first because front() on an empty list is undefined. An empty selection
    // passes here, whereas FieldsOfOneFormattedType, the counterpart for fields, rejects one.
    if (elements.empty())
        return true;
    // The first element's type is the reference for the others, so it is checked for having a
    // format before the rest are compared with it.
    const LONG type = static_cast<CFVParameterDesign*>(elements.front())->DataType();
    if (type != fvptInteger && type != fvptFloat && type != fvptDateTime && type != fvptBoolean)
        return false;
    // Types must be equal, not merely similar. Two fvptFloat parameters pass; one fvptInteger with
    // one fvptFloat fails, although ChooseParameterFormat opens the number dialog for both.
    return std::all_of(elements.begin(), elements.end(), [type](CFVDesignElement* element) {
        return static_cast<CFVParameterDesign*>(element)->DataType() == type;
    });
}
template <class C, class Get, class Set>
std::unique_ptr<CFVPropertyItem> Font(const char* key, const char* caption, Get get, Set set) {
    // The item edits an FVFontValue while the design classes deal in OLE fonts, so both directions
    // convert here. The inner lambdas work on C& and are then wrapped by Getter and Setter like
    // other accessors.
    return std::make_unique<CFVFontPropertyItem>(
        key, caption, Getter<C, FVFontValue>([get](C& element) {
            return FontValueFromOleFont(std::invoke(get, element));
        }),
        Setter<C, FVFontValue>([set](C& element, const FVFontValue& value, int changeKind) {
            // The OLE font is created anew on each call of the setter, so a change applied to
            // several elements makes a font for each of them instead of handing one object round.
            std::invoke(set, element, CreateOleFontFromValue(value), changeKind);
        }));
}

// The names for list rows, from the element's report.
std::vector<CString> FieldNames(CFVDesignElement& element) {
    // The names are collected at the time of the call, in the order ForEachField visits the
    // fields, so added or renamed fields show up the next time. An element without a report gives
    // an empty list.
    std::vector<CString> names;
    if (CFVReportDesign* root = element.Root())
        root->ForEachField([&](CFVDesignElement& field) { names.push_back(field.GetName()); });
    return names;
}

std::vector<CString> ColumnNames(CFVDesignElement& element) {
    std::vector<CString> names;
    CFVReportDesign* root = element.Root();
    // Columns exist only in the report's detail grid, so a missing report and a report without a
    // grid both end in an empty list. The names keep the order of Columns().
    if (CFVDetailGridDesign* grid = root ? root->DetailGrid() : nullptr)
        for (auto& column : grid->Columns())
            names.push_back(column->GetName());
    return names;
}

// Works like FieldNames, but over the report's parameters; it feeds the Parameter row of static
// boxes.
std::vector<CString> ParameterNames(CFVDesignElement& element) {
    std::vector<CString> names;
    if (CFVReportDesign* root = element.Root())
        root->ForEachParameter(
            [&](CFVDesignElement& parameter) { names.push_back(parameter.GetName()); });
    return names;
}

// Applicability of the box rows.
bool AllBoxesUnaligned(const FVElementList& elements) {
    // Gates Anchor, Center and Dock. One box with an align column is enough to disable those rows
    // for the whole selection; none_of is true for an empty one.
    return std::none_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        return static_cast<CFVControlDesign*>(element)->AlignColumn() != nullptr;
    });
}

bool AllBoxesInBands(const FVElementList& elements) {
    return std::all_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        // The band is found by going from the box to its container and on to the container's
        // notify owner. Neither step is checked for null, so a box must already sit in an owned
        // container when this runs.
        const FVDesignClassCode owner =
            static_cast<CFVControlDesign*>(element)->Container()->GetNotifyOwner()->GetClassCode();
        // Detail grid columns can be aligned to only from sections and group sections, hence the
        // two codes. One box owned by something else disables AlignColumn and AlignColumnSide for
        // the whole selection.
        return IsClassCodeOf(owner, classcode::kSection) ||
               IsClassCodeOf(owner, classcode::kGroupSection);
    });
}

bool NoLineSelected(const FVElementList& elements) {
    // A mixed selection of a line and other boxes fails this test, which disables the background,
    // foreground and border rows of BuildBoxRows. Lines take their colour and width from the pen
    // rows instead.
    return std::none_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        return static_cast<CFVControlDesign*>(element)->IsLine();
    });
}

// The builders, one per design class, each appending its rows in its order.

// The Name row: trimmed, refused when empty or taken, one element at a time unless a predicate
// says when it applies.
template <class C>
void AddNameRow(CFVPropertyTable& table, FVDesignClassCode code, bool singleObject = true,
                FVApplicability predicate = nullptr) {
    // Refresh applies singleObject and predicate together, so a caller that wants the predicate to
    // decide alone passes false for singleObject, as BuildTitleCellRows does. With a null
    // predicate only the count of elements matters.
    table.Add(code, fvpcDesign,
              Text<C>(
                  "Name", "名称", [](C& element) { return element.GetName(); },
                  [](C& element, const CString& name, int kind) {
                      // Name changes of the design classes go through this one static function,
                      // whichever C the row is for, so the naming rules aren't repeated per class.
                      CFVDesignElement::PutNameProperty(element, name, kind);
                  }),
              139, fvckName, singleObject, predicate);
}

void BuildBandRows(CFVPropertyTable& table) {
    using C = CFVBandDesign;
    // The row edits the plain number that Units() gives, and PutHeight takes a number of the same
    // sort. Handing it a value in another measure would resize the band.
    table.Add(classcode::kBand, fvpcLayout,
              Decimal<C>(
                  "Height", "高度", [](C& band) { return band.Height().Units(); },
                  [](C& band, double units, int kind) { band.PutHeight(units, kind); }),
              166, fvckContent);
    table.Add(classcode::kBand, fvpcAction,
              Bool<C>("Visible", "可见性", &C::Visible, &C::PutVisible), 146, fvckGeometry);
}

void BuildContainerRows(CFVPropertyTable& table) {
    using C = CFVControlsDesign;
    table.Add(classcode::kContainer, fvpcAppearance,
              Color<C>("BackColor", "背景色", &C::BackColor, &C::PutBackColor), 103, fvckGeometry);
    // The getter and setter aren't a matching pair: the row shows EffectiveFont and writes with
    // PutFont. The report's own Font row reads Font instead.
    table.Add(classcode::kContainer, fvpcAppearance,
              Font<C>("Font", "字体", &C::EffectiveFont, &C::PutFont), 255, fvckGeometry);
}

void BuildReportRows(CFVPropertyTable& table) {
    using C = CFVReportDesign;
    const FVDesignClassCode code = classcode::kReport;
    table.Add(code, fvpcAppearance,
              Color<C>("BackColor", "背景色", &C::BackColor, &C::PutBackColor), 103, fvckGeometry);
    table.Add(code, fvpcAppearance, Font<C>("Font", "字体", &C::Font, &C::PutFont), 255,
              fvckContent);
    // The design-time grid is spread over four properties, AlignToGrid, GridColsPerUnit,
    // GridRowsPerUnit and ShowGrid, of which only AlignToGrid uses fvckGeometry; the others are
    // reported as fvckContent.
    table.Add(code, fvpcDesign,
              Bool<C>("AlignToGrid", "对齐到栅格点", &C::AlignToGrid, &C::PutAlignToGrid), 168,
              fvckGeometry);
    table.Add(code, fvpcDesign,
              Integer<C>("GridColsPerUnit", "每单位栅格点列数", &C::GridColsPerUnit,
                         &C::PutGridColsPerUnit),
              169, fvckContent);
    table.Add(code, fvpcDesign,
              Integer<C>("GridRowsPerUnit", "每单位栅格点行数", &C::GridRowsPerUnit,
                         &C::PutGridRowsPerUnit),
              170, fvckContent);
    table.Add(code, fvpcDesign,
              Enum<C>("Unit", "计量单位", FVEnumKind::Unit, &C::Unit, &C::PutUnit), 167,
              fvckContent);
    table.Add(code, fvpcDesign, Bool<C>("ShowGrid", "显示栅格点", &C::ShowGrid, &C::PutShowGrid),
              171, fvckContent);
    table.Add(code, fvpcDesign, Text<C>("Title", "文档标题", &C::Title, &C::PutTitle), 172,
              fvckGeometry);
    table.Add(
        code, fvpcAction,
        Integer<C>("PageDivideCount", "页分割数", &C::PageDivideCount, &C::PutPageDivideCount), 173,
        fvckGeometry);
    // Reading goes through a measure object and its Units(), writing takes a bare double, so
    // lambdas bridge the two where other rows pass member pointers.
    table.Add(
        code, fvpcAction,
        Decimal<C>(
            "PageDivideSpacing", "页分割间隙",
            [](C& report) { return report.PageDivideSpacing().Units(); },
            [](C& report, double value, int kind) { report.PutPageDivideSpacing(value, kind); }),
        174, fvckGeometry);
    table.Add(code, fvpcAction,
              Bool<C>("PageDivideLine", "页分割线", &C::PageDivideLine, &C::PutPageDivideLine), 175,
              fvckGeometry);
    table.Add(code, fvpcAction,
              Bool<C>("PrintAsDesignPaper", "按设计页面打印", &C::PrintAsDesignPaper,
                      &C::PutPrintAsDesignPaper),
              285, fvckGeometry);
    table.Add(code, fvpcAction,
              Flags<C>("SharePrintSetupOptions", "共享打印设置", FVEnumKind::SharePrintSetupOption,
                       &C::SharePrintSetupOptions, &C::PutSharePrintSetupOptions),
              358, fvckGeometry);
    // A command row has no value and no setter: its button runs the function given here on the
    // inspected element.
    table.Add(code, fvpcMisc,
              std::make_unique<CFVCommandPropertyItem>("PaperSetting", "页面设置",
                                                       [](CFVDesignElement& report) {
                                                           // A report that isn't attached to a designer returns
                                                           // null, and the button then does nothing.
                                                           if (CFVDesigner* designer =
                                                                   report.Designer())
                                                               RunPageSetup(*designer);
                                                       }),
              258, fvckGeometry);
    // ParameterCollection() supplies the functions through which the dialog works on the report's
    // parameters; the parameters' own properties come from BuildParameterRows.
    table.Add(code, fvpcMisc,
              CollectionRow("Parameters", "参数集合", ParameterCollection()),
              253, fvckGeometry);
}

void BuildParameterRows(CFVPropertyTable& table) {
    using C = CFVParameterDesign;
    const FVDesignClassCode code = classcode::kParameter;
    // Spelled out by hand, but with the same key, category, description and change kind as
    // AddNameRow gives. A change to the naming rows has to be made in both places.
    table.Add(code, fvpcDesign,
              Text<C>(
                  "Name", "名称", [](C& parameter) { return parameter.GetName(); },
                  [](C& parameter, const CString& name, int kind) {
                      CFVDesignElement::PutNameProperty(parameter, name, kind);
                  }),
              139, fvckName, true);
    // The type carries fvckLayout, as the Type row of fields does, where the neighbouring rows use
    // fvckGeometry. The Format row's predicate reads this value, so its enabled state can change
    // at the next Refresh.
    table.Add(code, fvpcAction,
              Enum<C>("DataType", "数据类型", FVEnumKind::ParameterDataType, &C::DataType,
                      &C::PutDataType),
              176, fvckLayout);
    table.Add(code, fvpcAction, Dialog<C>("Value", "值", &C::Value, &C::PutValue, EditValueText),
              121, fvckGeometry);
    // singleObject is false, so several parameters can be formatted together; the predicate then
    // makes sure that the dialog picked from the first one suits the rest.
    table.Add(code, fvpcAppearance,
              Dialog<C>("Format", "格式", &C::Format, &C::PutFormat, ChooseParameterFormat), 185,
              fvckGeometry, false, ParametersShareFormattedType);
}

// The rows every band with one container of boxes shows: growing, shrinking, its colour and font.
template <class C> void AddBandContainerRows(CFVPropertyTable& table, FVDesignClassCode code) {
    // C has to offer the grow and shrink accessors and a Controls() container. Sections and group
    // sections both go through here, so a change affects the two alike.
    table.Add(code, fvpcAction, Bool<C>("CanGrow", "可伸展", &C::CanGrow, &C::PutCanGrow), 181,
              fvckGeometry);
    table.Add(code, fvpcAction, Bool<C>("CanShrink", "可收缩", &C::CanShrink, &C::PutCanShrink),
              182, fvckGeometry);
    // The colour isn't a property of the band: it is read from and written to the band's
    // container. The Font row below works in the same way.
    table.Add(code, fvpcAppearance,
              Color<C>(
                  "BackColor", "背景色", [](C& section) { return section.Controls().BackColor(); },
                  [](C& section, OLE_COLOR color, int kind) {
                      section.Controls().PutBackColor(color, kind);
                  }),
              103, fvckGeometry);
    table.Add(
        code, fvpcAppearance,
        Font<C>(
            "Font", "字体", [](C& section) { return section.Controls().EffectiveFont(); },
            [](C& section, IFont* font, int kind) { section.Controls().PutFont(font, kind); }),
        255, fvckGeometry);
}

void BuildSectionRows(CFVPropertyTable& table) {
    AddBandContainerRows<CFVSectionDesign>(table, classcode::kSection);
}

template <class C> void BuildReportSectionRows(CFVPropertyTable& table, FVDesignClassCode code) {
    // Name comes first for both header and footer, since Add appends and RowsFor keeps that order.
    AddNameRow<C>(table, code);
    table.Add(code, fvpcAction,
              Bool<C>("KeepTogether", "保持同页", &C::KeepTogether, &C::PutKeepTogether), 177,
              fvckGeometry);
    table.Add(code, fvpcAction,
              Enum<C>("NewPage", "换新页", FVEnumKind::NewPageStyle, &C::NewPage, &C::PutNewPage),
              178, fvckGeometry);
    // if constexpr drops this block when the template is built for the header, so that class
    // needn't have PrintAtBottom at all; a plain if would still have to compile. In the footer the
    // row lands between NewPage and RepeatOnPage.
    if constexpr (std::is_same_v<C, CFVReportFooterDesign>) {
        table.Add(code, fvpcAction,
                  Bool<C>("PrintAtBottom", "打印在页底", &C::PrintAtBottom, &C::PutPrintAtBottom),
                  179, fvckGeometry);
    }
    table.Add(code, fvpcAction,
              Bool<C>("RepeatOnPage", "每页重复打印", &C::RepeatOnPage, &C::PutRepeatOnPage), 180,
              fvckGeometry);
}

void BuildReportHeaderRows(CFVPropertyTable& table) {
    BuildReportSectionRows<CFVReportHeaderDesign>(table, classcode::kReportHeader);
}

void BuildReportFooterRows(CFVPropertyTable& table) {
    BuildReportSectionRows<CFVReportFooterDesign>(table, classcode::kReportFooter);
}

void BuildBoxRows(CFVPropertyTable& table) {
    using C = CFVControlDesign;
    const FVDesignClassCode code = classcode::kBox;
    AddNameRow<C>(table, code);
    // Anchor, Center and Dock share a predicate because a box that is aligned to a grid column
    // isn't to be placed by them as well. Alignment itself is edited by AlignColumn and
    // AlignColumnSide.
    table.Add(code, fvpcLayout,
              Flags<C>("Anchor", "锚定", FVEnumKind::AnchorStyles, &C::Anchor, &C::PutAnchor), 188,
              fvckGeometry, false, AllBoxesUnaligned);
    table.Add(code, fvpcLayout,
              Enum<C>("AlignColumnSide", "对齐到列方式", FVEnumKind::AlignColumnStyle,
                      &C::AlignColumnSide, &C::PutAlignColumnSide),
              190, fvckGeometry, false, AllBoxesInBands);
    table.Add(code, fvpcLayout,
              Enum<C>("Center", "居中", FVEnumKind::CenterStyle, &C::Center, &C::PutCenter), 191,
              fvckGeometry, false, AllBoxesUnaligned);
    table.Add(code, fvpcLayout,
              Enum<C>("Dock", "停靠", FVEnumKind::DockStyle, &C::Dock, &C::PutDock), 192,
              fvckGeometry, false, AllBoxesUnaligned);
    // The order of the numbers must match the names at the end: the first member of FVPointValue
    // is labelled Left, the second Top. PutLocation receives both at once, so moving a box is one
    // change and not two.
    table.Add(code, fvpcLayout,
              Point<C>(
                  "Location", "位置",
                  [](C& box) {
                      return FVPointValue{box.Left().Units(), box.Top().Units()};
                  },
                  [](C& box, const FVPointValue& value, int kind) { box.PutLocation(value, kind); },
                  "Left", "左", "Top", "上"),
              161, fvckGeometry);
    // Built like Location, with Width as the first number and Height as the second.
    table.Add(code, fvpcLayout,
              Point<C>(
                  "Size", "大小",
                  [](C& box) {
                      return FVPointValue{box.Width().Units(), box.Height().Units()};
                  },
                  [](C& box, const FVPointValue& value, int kind) { box.PutSize(value, kind); },
                  "Width", "宽度", "Height", "高度"),
              162, fvckGeometry);
    // The column is chosen by name from ColumnNames, so the list is empty in a report without a
    // detail grid even when the row is enabled.
    table.Add(code, fvpcLayout,
              List<C>("AlignColumn", "对齐到列", &C::AlignColumnName, &C::PutAlignColumnName,
                      ColumnNames),
              189, fvckGeometry, false, AllBoxesInBands);
    // From here to BorderStyles the rows don't apply to lines and share NoLineSelected. PrintType,
    // Visible and Tag after them have no predicate and stay available for lines too.
    table.Add(code, fvpcAppearance,
              Color<C>("BackColor", "背景色", &C::BackColor, &C::PutBackColor), 103, fvckGeometry,
              false, NoLineSelected);
    table.Add(
        code, fvpcAppearance,
        Enum<C>("BackStyle", "背景模式", FVEnumKind::BackStyle, &C::BackStyle, &C::PutBackStyle),
        186, fvckGeometry, false, NoLineSelected);
    table.Add(code, fvpcAppearance,
              Color<C>("ForeColor", "前景色", &C::ForeColor, &C::PutForeColor), 135, fvckGeometry,
              false, NoLineSelected);
    table.Add(code, fvpcAppearance,
              Integer<C>("BorderWidth", "边框宽度", &C::BorderWidth, &C::PutBorderWidth), 194,
              fvckGeometry, false, NoLineSelected);
    table.Add(code, fvpcAppearance,
              Color<C>("BorderColor", "边框颜色", &C::BorderColor, &C::PutBorderColor), 195,
              fvckGeometry, false, NoLineSelected);
    table.Add(code, fvpcAppearance,
              Flags<C>("BorderStyles", "边框模式", FVEnumKind::BorderStyles, &C::BorderStyles,
                       &C::PutBorderStyles),
              193, fvckGeometry, false, NoLineSelected);
    table.Add(
        code, fvpcAction,
        Enum<C>("PrintType", "打印类别", FVEnumKind::PrintType, &C::PrintType, &C::PutPrintType),
        196, fvckGeometry);
    table.Add(code, fvpcAction, Bool<C>("Visible", "可见性", &C::Visible, &C::PutVisible), 146,
              fvckGeometry);
    table.Add(code, fvpcMisc, Text<C>("Tag", "标识", &C::Tag, &C::PutTag), 160, fvckGeometry);
}

void BuildTextBoxRows(CFVPropertyTable& table) {
    using C = CFVTextBoxDesign;
    const FVDesignClassCode code = classcode::kTextBox;
    table.Add(code, fvpcAction, Bool<C>("CanGrow", "可伸展", &C::CanGrow, &C::PutCanGrow), 181,
              fvckGeometry);
    table.Add(code, fvpcAction, Bool<C>("CanShrink", "可收缩", &C::CanShrink, &C::PutCanShrink),
              182, fvckGeometry);
    table.Add(code, fvpcAppearance,
              Bool<C>("EndEllipsis", "超长文字省略号", &C::EndEllipsis, &C::PutEndEllipsis), 198,
              fvckGeometry);
    // As with the container's row, the font shown comes from EffectiveFont while a change is
    // stored by PutFont.
    table.Add(code, fvpcAppearance, Font<C>("Font", "字体", &C::EffectiveFont, &C::PutFont), 255,
              fvckGeometry);
    table.Add(
        code, fvpcAppearance,
        Enum<C>("TextAlign", "文字对齐", FVEnumKind::TextAlign, &C::TextAlign, &C::PutTextAlign),
        197, fvckGeometry);
    table.Add(code, fvpcAppearance,
              Bool<C>("WordWrap", "文字自动绕行", &C::WordWrap, &C::PutWordWrap), 199,
              fvckGeometry);
}

void BuildStaticBoxRows(CFVPropertyTable& table) {
    using C = CFVStaticBoxDesign;
    // RunTextEditDialog already has the signature of a dialog callback and is passed directly; the
    // memo box, which has the same key and description, needs EditMemoBoxText to supply its
    // report.
    table.Add(classcode::kStaticBox, fvpcAppearance,
              Dialog<C>("Text", "文本", &C::Text, &C::PutText, RunTextEditDialog), 187,
              fvckGeometry);
    table.Add(classcode::kStaticBox, fvpcAction,
              List<C>(
                  "Parameter", "参数",
                  [](C& box) { return box.Parameter() ? box.Parameter()->GetName() : CString(); },
                  [](C& box, const CString& name, int kind) { box.PutParameterName(name, kind); },
                  ParameterNames),
              256, fvckGeometry);
}

void BuildMemoBoxRows(CFVPropertyTable& table) {
    using C = CFVMemoBoxDesign;
    table.Add(classcode::kMemoBox, fvpcAppearance,
              Dialog<C>("Text", "文本", &C::Text, &C::PutText, EditMemoBoxText), 187,
              fvckGeometry);
}

void BuildFieldBoxRows(CFVPropertyTable& table) {
    using C = CFVFieldBoxDesign;
    // The setter hands over the box together with its field reference, and PutFieldReferenceByName
    // changes that reference from the name. Picture and rich text boxes use the same function, so
    // its handling of names reaches three rows.
    table.Add(classcode::kFieldBox, fvpcAction,
              List<C>(
                  "DataField", "数据字段", [](C& box) { return box.DataFieldName(); },
                  [](C& box, const CString& name, int kind) {
                      PutFieldReferenceByName(box, box.DataField(), name, kind);
                  },
                  FieldNames),
              213, fvckGeometry);
}

void BuildSummaryBoxRows(CFVPropertyTable& table) {
    using C = CFVSummaryBoxDesign;
    const FVDesignClassCode code = classcode::kSummaryBox;
    // Unlike the other boxes' DataField rows, this one goes through DataFieldNames and
    // PutDataFieldNames, so the box and not PutFieldReferenceByName deals with the text.
    table.Add(
        code, fvpcAction,
        List<C>("DataField", "数据字段", &C::DataFieldNames, &C::PutDataFieldNames, FieldNames),
        213, fvckGeometry);
    table.Add(code, fvpcAction,
              Enum<C>("SummaryFun", "统计函数", FVEnumKind::SummaryFun, &C::SummaryFun,
                      &C::PutSummaryFun),
              212, fvckGeometry);
    table.Add(code, fvpcAppearance,
              Dialog<C>("Format", "格式", &C::Format, &C::PutFormat, ChooseNumberFormat), 185,
              fvckGeometry);
}

void BuildSystemVarBoxRows(CFVPropertyTable& table) {
    using C = CFVSystemVarBoxDesign;
    const FVDesignClassCode code = classcode::kSystemVarBox;
    // The dialog depends on the SystemVar row below: after a switch to the current date and time
    // the same button opens the date dialog, because ChooseSystemVarFormat reads the variable when
    // it is pressed.
    table.Add(code, fvpcAppearance,
              Dialog<C>("Format", "格式", &C::Format, &C::PutFormat, ChooseSystemVarFormat), 185,
              fvckGeometry);
    table.Add(code, fvpcAction,
              Enum<C>("SystemVar", "系统变量", FVEnumKind::SystemVarType, &C::SystemVar,
                      &C::PutSystemVar),
              215, fvckGeometry);
}

// The pen of shapes and lines.
template <class C> void AddPenRows(CFVPropertyTable& table, FVDesignClassCode code) {
    // Shapes and lines share these three rows with the same descriptions. C needs the pen
    // accessors under exactly these names.
    table.Add(code, fvpcAppearance, Color<C>("PenColor", "画笔颜色", &C::PenColor, &C::PutPenColor),
              207, fvckGeometry);
    table.Add(code, fvpcAppearance,
              Enum<C>("PenStyle", "画笔样式", FVEnumKind::PenStyle, &C::PenStyle, &C::PutPenStyle),
              208, fvckGeometry);
    table.Add(code, fvpcAppearance,
              Integer<C>("PenWidth", "画笔宽度", &C::PenWidth, &C::PutPenWidth), 206, fvckGeometry);
}

void BuildShapeBoxRows(CFVPropertyTable& table) {
    using C = CFVShapeBoxDesign;
    const FVDesignClassCode code = classcode::kShapeBox;
    table.Add(
        code, fvpcAppearance,
        Enum<C>("ShapeType", "图形类型", FVEnumKind::ShapeType, &C::ShapeType, &C::PutShapeType),
        214, fvckGeometry);
    // Called between ShapeType and FillColor, so the pen rows sit there in the table; moving the
    // call moves the rows.
    AddPenRows<C>(table, code);
    table.Add(code, fvpcAppearance,
              Color<C>("FillColor", "填充颜色", &C::FillColor, &C::PutFillColor), 209,
              fvckGeometry);
    // The fill style offers the choices of the BackStyle table, so a change to that table affects
    // this row and the BackStyle row of boxes.
    table.Add(
        code, fvpcAppearance,
        Enum<C>("FillStyle", "填充方式", FVEnumKind::BackStyle, &C::FillStyle, &C::PutFillStyle),
        210, fvckGeometry);
    table.Add(code, fvpcAppearance,
              Integer<C>("CornerDx", "圆角椭圆宽度", &C::CornerDx, &C::PutCornerDx), 200,
              fvckGeometry);
    table.Add(code, fvpcAppearance,
              Integer<C>("CornerDy", "圆角椭圆高度", &C::CornerDy, &C::PutCornerDy), 205,
              fvckGeometry);
}

void BuildLineRows(CFVPropertyTable& table) {
    using C = CFVLineDesign;
    const FVDesignClassCode code = classcode::kLine;
    AddPenRows<C>(table, code);
    // An end point is edited as one value, and PutPoint1 gets both coordinates in a single call.
    // X1 must stay the first number, in step with the names that follow.
    table.Add(code, fvpcLayout,
              Point<C>(
                  "X1Y1", "X1Y1",
                  [](C& line) {
                      return FVPointValue{line.X1().units, line.Y1().units};
                  },
                  [](C& line, const FVPointValue& value, int kind) { line.PutPoint1(value, kind); },
                  "X1", "X1", "Y1", "Y1"),
              382, fvckGeometry);
    table.Add(code, fvpcLayout,
              Point<C>(
                  "X2Y2", "X2Y2",
                  [](C& line) {
                      return FVPointValue{line.X2().units, line.Y2().units};
                  },
                  [](C& line, const FVPointValue& value, int kind) { line.PutPoint2(value, kind); },
                  "X2", "X2", "Y2", "Y2"),
              383, fvckGeometry);
}

void BuildPictureBoxRows(CFVPropertyTable& table) {
    using C = CFVPictureBoxDesign;
    const FVDesignClassCode code = classcode::kPictureBox;
    table.Add(code, fvpcLayout,
              Enum<C>("Alignment", "对齐方式", FVEnumKind::PictureAlignment, &C::Alignment,
                      &C::PutAlignment),
              216, fvckGeometry);
    table.Add(
        code, fvpcLayout,
        Enum<C>("SizeMode", "缩放方式", FVEnumKind::PictureSizeMode, &C::SizeMode, &C::PutSizeMode),
        217, fvckGeometry);
    // The name shown comes from the reference itself, not from a box accessor such as the
    // DataFieldName of field boxes; writing goes the same way as there.
    table.Add(code, fvpcAction,
              List<C>(
                  "DataField", "数据字段", [](C& box) { return box.DataField().Name(); },
                  [](C& box, const CString& name, int kind) {
                      PutFieldReferenceByName(box, box.DataField(), name, kind);
                  },
                  FieldNames),
              213, fvckGeometry);
    table.Add(code, fvpcAction,
              std::make_unique<CFVPicturePropertyItem>(
                  "Picture", "图像", Getter<C, CComPtr<IPicture>>([](C& box) {
                      // Building a CComPtr takes a reference of its own, so the picture stays
                      // alive for as long as the row holds the value, even if the box is given
                      // another one meanwhile.
                      return CComPtr<IPicture>(box.Picture());
                  }),
                  Setter<C, CComPtr<IPicture>>([](C& box, const CComPtr<IPicture>& picture,
                                                  int kind) { box.PutPicture(picture, kind); })),
              218, fvckGeometry);
}

template <class C> void AddGrowRows(CFVPropertyTable& table, FVDesignClassCode code) {
    // Serves rich text boxes and subreports. Text boxes and content cells add the same two rows
    // themselves, with equal keys and descriptions, so a change here doesn't reach them.
    table.Add(code, fvpcAction, Bool<C>("CanGrow", "可伸展", &C::CanGrow, &C::PutCanGrow), 181,
              fvckGeometry);
    table.Add(code, fvpcAction, Bool<C>("CanShrink", "可收缩", &C::CanShrink, &C::PutCanShrink),
              182, fvckGeometry);
}

void BuildRichTextBoxRows(CFVPropertyTable& table) {
    using C = CFVRichTextBoxDesign;
    const FVDesignClassCode code = classcode::kRichTextBox;
    AddGrowRows<C>(table, code);
    table.Add(code, fvpcAction,
              List<C>(
                  "DataField", "数据字段", [](C& box) { return box.DataField().Name(); },
                  [](C& box, const CString& name, int kind) {
                      PutFieldReferenceByName(box, box.DataField(), name, kind);
                  },
                  FieldNames),
              213, fvckGeometry);
    // The value is the RTF source as a string; the item kind, not this builder, decides how it is
    // edited.
    table.Add(code, fvpcAction,
              std::make_unique<CFVRtfPropertyItem>(
                  "RTF", "RTF文本", Getter<C, CString>([](C& box) { return box.Rtf(); }),
                  Setter<C, CString>(
                      [](C& box, const CString& text, int kind) { box.PutRtf(text, kind); })),
              219, fvckGeometry);
}

void BuildSubReportRows(CFVPropertyTable& table) {
    AddGrowRows<CFVSubReportDesign>(table, classcode::kSubReport);
}

// The detail grid and its parts.

template <class C> auto Command(const char* key, const char* caption, void (C::*run)()) {
    // The pointer type limits commands to member functions without arguments or result. It is
    // captured by value, and the cast to C relies on the row being matched by class code, as in
    // Getter.
    return std::make_unique<CFVCommandPropertyItem>(
        key, caption, [run](CFVDesignElement& element) { (static_cast<C&>(element).*run)(); });
}

void BuildDetailGridRows(CFVPropertyTable& table) {
    using C = CFVDetailGridDesign;
    const FVDesignClassCode code = classcode::kDetailGrid;
    // Saves repeating the table, the class code and the usual change kind. Capturing by reference
    // is enough, since the lambda isn't kept beyond this builder; the rows added here leave
    // singleObject and predicate at their defaults.
    auto add = [&](int category, std::unique_ptr<CFVPropertyItem> item, UINT description,
                   int changeKind = fvckGeometry) {
        table.Add(code, category, std::move(item), description, changeKind);
    };
    add(fvpcAppearance, Color<C>("BackColor", "背景色", &C::BackColor, &C::PutBackColor), 103);
    add(fvpcAppearance,
        Color<C>("BackgroundColor", "空白背景色", &C::BackgroundColor, &C::PutBackgroundColor),
        233);
    add(fvpcAppearance, Integer<C>("BorderWidth", "边框宽度", &C::BorderWidth, &C::PutBorderWidth),
        194);
    add(fvpcAppearance, Color<C>("BorderColor", "边框颜色", &C::BorderColor, &C::PutBorderColor),
        195);
    add(fvpcAppearance,
        Flags<C>("BorderStyles", "边框模式", FVEnumKind::BorderStyles, &C::BorderStyles,
                 &C::PutBorderStyles),
        193);
    add(fvpcAppearance, Font<C>("Font", "字体", &C::GetEffectiveFont, &C::PutFont), 255);
    add(fvpcAppearance, Color<C>("LineColor", "行列线颜色", &C::LineColor, &C::PutLineColor), 234);
    add(fvpcAppearance,
        Color<C>("SelectionBackColor", "选中背景色", &C::SelectionBackColor,
                 &C::PutSelectionBackColor),
        230);
    add(fvpcAppearance,
        Color<C>("SelectionForeColor", "选中前景色", &C::SelectionForeColor,
                 &C::PutSelectionForeColor),
        231);
    // This row and PageColumnSpacing pass fvckContent; the other rows of the grid keep the
    // lambda's default, fvckGeometry.
    add(fvpcAction,
        Integer<C>("PageColumnCount", "页栏数", &C::PageColumnCount, &C::PutPageColumnCount), 236,
        fvckContent);
    add(fvpcAction,
        Enum<C>("PageColumnDirection", "页栏输出顺序", FVEnumKind::PageColumnDirection,
                &C::PageColumnDirection, &C::PutPageColumnDirection),
        235);
    add(fvpcAction,
        Decimal<C>(
            "PageColumnSpacing", "页栏间隙",
            [](C& grid) { return grid.PageColumnSpacing().Units(); },
            [](C& grid, double units, int kind) { grid.PutPageColumnSpacing(units, kind); }),
        237, fvckContent);
    add(fvpcAction,
        Enum<C>("PrintAdaptMethod", "打印策略", FVEnumKind::ColumnPrintAdaptMethod,
                &C::PrintAdaptMethod, &C::PutPrintAdaptMethod),
        239);
    add(fvpcAction,
        Bool<C>("PrintAdaptRepeat", "重复打印", &C::PrintAdaptRepeat, &C::PutPrintAdaptRepeat),
        368);
    add(fvpcAction,
        Enum<C>("NewPage", "换新页", FVEnumKind::NewPageStyle, &C::NewPage, &C::PutNewPage), 178);
    add(fvpcAction,
        Bool<C>("AppendBlankRow", "追加空白行", &C::AppendBlankRow, &C::PutAppendBlankRow), 240);
    add(fvpcAction, Integer<C>("FixCols", "锁定列数", &C::FixCols, &C::PutFixCols), 220);
    add(fvpcAction, Bool<C>("CenterView", "居中显示", &C::CenterView, &C::PutCenterView), 223);
    add(fvpcAction,
        Bool<C>("AlwaysShowHScrollBar", "总显示水平滚动条", &C::AlwaysShowHScrollBar,
                &C::PutAlwaysShowHScrollBar),
        221);
    add(fvpcAction,
        Bool<C>("AlwaysShowVScrollBar", "总显示垂直滚动条", &C::AlwaysShowVScrollBar,
                &C::PutAlwaysShowVScrollBar),
        222);
    add(fvpcAction, Bool<C>("ColumnMove", "列可移动", &C::ColumnMove, &C::PutColumnMove), 224);
    add(fvpcAction, Bool<C>("ColumnResize", "列宽可变", &C::ColumnResize, &C::PutColumnResize),
        225);
    add(fvpcAction, Bool<C>("ShowColLine", "显示列线", &C::ShowColLine, &C::PutShowColLine), 226);
    add(fvpcAction, Bool<C>("ShowRowLine", "显示行线", &C::ShowRowLine, &C::PutShowRowLine), 227);
    add(fvpcAction, Integer<C>("ColLineWidth", "列线宽度", &C::ColLineWidth, &C::PutColLineWidth),
        363);
    add(fvpcAction, Integer<C>("RowLineWidth", "行线宽度", &C::RowLineWidth, &C::PutRowLineWidth),
        364);
    add(fvpcAction, Bool<C>("RowSelection", "整行选中", &C::RowSelection, &C::PutRowSelection),
        228);
    // The grid's columns and groups are edited as collections from here, while the properties of a
    // single column or group come from BuildColumnRows and BuildGroupRows.
    add(fvpcMisc, CollectionRow("Columns", "列集合", ColumnCollection()), 252);
    add(fvpcMisc, CollectionRow("Groups", "分组集合", GroupCollection()), 254);
    add(fvpcMisc, Command<C>("TitleLayout", "列标题布局", &C::ShowColumnTitleLayoutDialog), 257);
}

void BuildColumnRows(CFVPropertyTable& table) {
    using C = CFVColumnDesign;
    const FVDesignClassCode code = classcode::kColumn;
    AddNameRow<C>(table, code);
    // The width is a number from Units(), like a band's height, and is likewise reported as
    // fvckContent.
    table.Add(code, fvpcLayout,
              Decimal<C>(
                  "Width", "宽度", [](C& column) { return column.Width().Units(); },
                  [](C& column, double units, int kind) { column.PutWidth(units, kind); }),
              165, fvckContent);
    table.Add(code, fvpcAction, Bool<C>("Visible", "可见性", &C::Visible, &C::PutVisible), 146,
              fvckGeometry);
}

template <class C> void AddColumnRowRows(CFVPropertyTable& table, FVDesignClassCode code) {
    // Shared by content rows and title rows. BackColor is reported as fvckContent here, whereas
    // the BackColor rows of the other classes use fvckGeometry.
    table.Add(code, fvpcAppearance,
              Color<C>("BackColor", "背景色", &C::BackColor, &C::PutBackColor), 103, fvckContent);
    table.Add(code, fvpcAppearance, Font<C>("Font", "字体", &C::GetEffectiveFont, &C::PutFont), 255,
              fvckGeometry);
    table.Add(code, fvpcAction,
              Bool<C>("KeepTogether", "保持同页", &C::KeepTogether, &C::PutKeepTogether), 177,
              fvckGeometry);
}

void BuildContentRowRows(CFVPropertyTable& table) {
    using C = CFVColumnContentDesign;
    const FVDesignClassCode code = classcode::kContentRow;
    // Added before the shared rows so that it precedes BackColor in the table.
    table.Add(code, fvpcAppearance,
              Color<C>("AlternatingBackColor", "交替背景色", &C::AlternatingBackColor,
                       &C::PutAlternatingBackColor),
              232, fvckGeometry);
    AddColumnRowRows<C>(table, code);
    table.Add(code, fvpcAction,
              Bool<C>("AdjustRowHeight", "调整行高", &C::AdjustRowHeight, &C::PutAdjustRowHeight),
              284, fvckGeometry);
    table.Add(code, fvpcAction,
              Integer<C>("RowsPerPage", "每页行数", &C::RowsPerPage, &C::PutRowsPerPage), 229,
              fvckGeometry);
}

void BuildGroupSectionRows(CFVPropertyTable& table) {
    using C = CFVGroupSectionDesign;
    const FVDesignClassCode code = classcode::kGroupSection;
    // A group section has the container rows of a plain section plus its own page rows;
    // BuildSectionRows stops after this call.
    AddBandContainerRows<C>(table, code);
    table.Add(code, fvpcAction,
              Bool<C>("KeepTogether", "保持同页", &C::KeepTogether, &C::PutKeepTogether), 177,
              fvckGeometry);
    table.Add(code, fvpcAction,
              Enum<C>("NewPage", "换新页", FVEnumKind::NewPageStyle, &C::NewPage, &C::PutNewPage),
              178, fvckGeometry);
    table.Add(
        code, fvpcAction,
        Bool<C>("PrintGridBorder", "打印输出边框", &C::PrintGridBorder, &C::PutPrintGridBorder),
        124, fvckGeometry);
}

void BuildTitleRowRows(CFVPropertyTable& table) {
    using C = CFVColumnTitleDesign;
    const FVDesignClassCode code = classcode::kTitleRow;
    AddColumnRowRows<C>(table, code);
    table.Add(code, fvpcAction,
              Enum<C>("RepeatStyle", "重复打印方式", FVEnumKind::RepeatStyle, &C::RepeatStyle,
                      &C::PutRepeatStyle),
              238, fvckGeometry);
}

// Rows of the cells that a normal cell passes to its box: shown while no selected cell is free.
bool NoFreeCellSelected(const FVElementList& elements) {
    // One free cell among several normal ones disables the gated rows for all of them. The cast
    // goes to the common cell class, so the test works for content cells and title cells alike.
    return std::none_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        return static_cast<CFVColumnCellDesign*>(element)->IsFree();
    });
}

bool FirstIsGroupTitleCell(const FVElementList& elements) {
    // Looks at the first cell and ignores the rest. The emptiness test has to come first, because
    // && then keeps front() from running on an empty list.
    return !elements.empty() &&
           static_cast<CFVColumnTitleCellDesign*>(elements.front())->IsGroupTitle();
}

void BuildCellRows(CFVPropertyTable& table) {
    using C = CFVColumnCellDesign;
    // This value steers the rows gated by NoFreeCellSelected: switching it on disables text,
    // colour and data rows of the cell at the next Refresh, switching it off brings them back.
    table.Add(classcode::kCell, fvpcAction,
              Bool<C>(
                  "FreeCell", "自由格", [](C& cell) { return cell.IsFree(); },
                  [](C& cell, SHORT value, int kind) { cell.PutFreeCell(value, kind); }),
              241, fvckGeometry);
}

template <class C> void AddCellBoxRows(CFVPropertyTable& table, FVDesignClassCode code) {
    // The cell rows are split over three helpers so that each cell kind can put its own row in
    // between: title cells place Text after these, content cells place DataField after the
    // alignment row.
    table.Add(code, fvpcAppearance,
              Color<C>("ForeColor", "前景色", &C::ForeColor, &C::PutForeColor), 135, fvckGeometry,
              false, NoFreeCellSelected);
    table.Add(code, fvpcAppearance,
              Bool<C>("WordWrap", "文字自动绕行", &C::WordWrap, &C::PutWordWrap), 199, fvckGeometry,
              false, NoFreeCellSelected);
    table.Add(code, fvpcAppearance,
              Bool<C>("EndEllipsis", "超长文字省略号", &C::EndEllipsis, &C::PutEndEllipsis), 198,
              fvckGeometry, false, NoFreeCellSelected);
}

template <class C> void AddCellAlignRows(CFVPropertyTable& table, FVDesignClassCode code) {
    table.Add(
        code, fvpcAppearance,
        Enum<C>("TextAlign", "文字对齐", FVEnumKind::TextAlign, &C::TextAlign, &C::PutTextAlign),
        197, fvckGeometry, false, NoFreeCellSelected);
}

template <class C> void AddCellPrintRow(CFVPropertyTable& table, FVDesignClassCode code) {
    table.Add(
        code, fvpcAction,
        Enum<C>("PrintType", "打印类别", FVEnumKind::PrintType, &C::PrintType, &C::PutPrintType),
        196, fvckGeometry, false, NoFreeCellSelected);
}

void BuildContentCellRows(CFVPropertyTable& table) {
    using C = CFVColumnContentCellDesign;
    const FVDesignClassCode code = classcode::kContentCell;
    // Growing and shrinking have no predicate and so stay available for free cells, unlike the
    // text rows that follow.
    table.Add(code, fvpcAction, Bool<C>("CanGrow", "可伸展", &C::CanGrow, &C::PutCanGrow), 181,
              fvckGeometry);
    table.Add(code, fvpcAction, Bool<C>("CanShrink", "可收缩", &C::CanShrink, &C::PutCanShrink),
              182, fvckGeometry);
    AddCellBoxRows<C>(table, code);
    AddCellAlignRows<C>(table, code);
    table.Add(code, fvpcAction,
              List<C>("DataField", "数据字段", &C::DataFieldName, &C::PutDataField, FieldNames),
              213, fvckGeometry, false, NoFreeCellSelected);
    AddCellPrintRow<C>(table, code);
}

void BuildTitleCellRows(CFVPropertyTable& table) {
    using C = CFVColumnTitleCellDesign;
    const FVDesignClassCode code = classcode::kTitleCell;
    // With singleObject false the predicate alone decides: a selection that starts with a group
    // title cell has the row enabled, one that starts with an ordinary title cell doesn't.
    AddNameRow<C>(table, code, false, FirstIsGroupTitleCell);
    AddCellBoxRows<C>(table, code);
    // Plain text typed into the row, without the dialog button that the Text row of static boxes
    // has.
    table.Add(code, fvpcAppearance, Text<C>("Text", "文本", &C::TitleText, &C::PutTitleText), 187,
              fvckGeometry, false, NoFreeCellSelected);
    AddCellAlignRows<C>(table, code);
    AddCellPrintRow<C>(table, code);
    table.Add(code, fvpcAction, Bool<C>("Visible", "可见性", &C::Visible, &C::PutVisible), 146,
              fvckGeometry);
}

bool NoPageGroupSelected(const FVElementList& elements) {
    // One page group in the selection disables ByFields for the others too, because such a group
    // isn't formed from fields.
    return std::none_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        return static_cast<CFVGroupDesign*>(element)->PageGroup();
    });
}

void BuildGroupRows(CFVPropertyTable& table) {
    using C = CFVGroupDesign;
    const FVDesignClassCode code = classcode::kGroup;
    AddNameRow<C>(table, code);
    table.Add(code, fvpcAction, Bool<C>("PageGroup", "按页分组", &C::PageGroup, &C::PutPageGroup),
              243, fvckGeometry);
    // Several fields are exchanged as one text, which the group itself builds and takes apart;
    // FieldNames supplies the names to pick from.
    table.Add(code, fvpcAction,
              List<C>("ByFields", "依据字段", &C::GetByFieldsText, &C::PutByFields, FieldNames),
              242, fvckGeometry, false, NoPageGroupSelected);
}

bool AllOccupyColumnHeaders(const FVElementList& elements) {
    // Four rows depend on this: VAlign, SameAsColumn, OccupiedColumns and IncludeFooter. A
    // selection that mixes column-occupying headers with others disables them.
    return std::all_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        return static_cast<CFVGroupHeaderDesign*>(element)->IsOccupyColumnHeader();
    });
}

bool NoHeaderOfAPageGroup(const FVElementList& elements) {
    // The setting belongs to the group, so the test goes from the header to its group instead of
    // asking the header.
    return std::none_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
        return static_cast<CFVGroupHeaderDesign*>(element)->Group().PageGroup();
    });
}

bool NoOccupyColumnOrPageGroupHeader(const FVElementList& elements) {
    // The second scan runs only when no header belongs to a page group, since && stops at the
    // first false.
    return NoHeaderOfAPageGroup(elements) &&
           std::none_of(elements.begin(), elements.end(), [](CFVDesignElement* element) {
               return static_cast<CFVGroupHeaderDesign*>(element)->IsOccupyColumnHeader();
           });
}

void BuildGroupHeaderRows(CFVPropertyTable& table) {
    using C = CFVGroupHeaderDesign;
    const FVDesignClassCode code = classcode::kGroupHeader;
    // How the predicates play together for one header: with OccupyColumn on, this row is enabled
    // and NewPageColumn isn't; with it off, the two swap. For the header of a page group,
    // OccupyColumn, GroupKeepTogether and NewPageColumn are all disabled.
    table.Add(code, fvpcLayout,
              Enum<C>("VAlign", "垂直对齐方式", FVEnumKind::OCGroupHeaderVAlign, &C::VAlign,
                      &C::PutVAlign),
              248, fvckGeometry, false, AllOccupyColumnHeaders);
    table.Add(code, fvpcLayout,
              Bool<C>("OccupyColumn", "占列式", &C::OccupyColumn, &C::PutOccupyColumn), 244,
              fvckGeometry, false, NoHeaderOfAPageGroup);
    table.Add(code, fvpcLayout,
              Bool<C>("SameAsColumn", "显示同列", &C::SameAsColumn, &C::PutSameAsColumn), 246,
              fvckGeometry, false, AllOccupyColumnHeaders);
    table.Add(code, fvpcLayout,
              List<C>("OccupiedColumns", "占据列", &C::GetOccupiedColumnsText,
                      &C::PutOccupiedColumns, ColumnNames),
              245, fvckGeometry, false, AllOccupyColumnHeaders);
    table.Add(code, fvpcLayout,
              Bool<C>("IncludeFooter", "包括分组尾", &C::IncludeFooter, &C::PutIncludeFooter), 247,
              fvckGeometry, false, AllOccupyColumnHeaders);
    table.Add(code, fvpcAction,
              Enum<C>("GroupKeepTogether", "保持分组同页", FVEnumKind::GrpKpTogetherStyle,
                      &C::GroupKeepTogether, &C::PutGroupKeepTogether),
              249, fvckGeometry, false, NoHeaderOfAPageGroup);
    table.Add(code, fvpcAction,
              Enum<C>("NewPageColumn", "换新页栏", FVEnumKind::NewPageColumnStyle,
                      &C::NewPageColumn, &C::PutNewPageColumn),
              250, fvckGeometry, false, NoOccupyColumnOrPageGroupHeader);
}

void BuildGroupFooterRows(CFVPropertyTable& table) {
    using C = CFVGroupFooterDesign;
    // Has the same key and description as the report footer's row, but its category is layout and
    // not action.
    table.Add(classcode::kGroupFooter, fvpcLayout,
              Bool<C>("PrintAtBottom", "打印在页底", &C::PrintAtBottom, &C::PutPrintAtBottom), 179,
              fvckGeometry);
}

// The query dialog over both texts; it stores them itself (one undo step), so the row takes no
// text back.
bool EditRecordsetDataSource(const FVElementList& elements, CString&) {
    // Works on the first recordset alone. The checked cast makes an empty selection or an element
    // of another class a plain no-op.
    if (auto* recordset =
            elements.empty() ? nullptr : dynamic_cast<CFVRecordsetDesign*>(elements.front()))
        recordset->EditDataSource();
    return false;
}

void BuildRecordsetRows(CFVPropertyTable& table) {
    using C = CFVRecordsetDesign;
    const FVDesignClassCode code = classcode::kRecordset;
    // ConnectionString and QuerySQL open the same dialog, so either button leads to both texts.
    table.Add(code, fvpcAction,
              Dialog<C>("ConnectionString", "数据库连接", &C::ConnectionString,
                        &C::PutConnectionString, EditRecordsetDataSource),
              362, fvckGeometry);
    table.Add(code, fvpcAction,
              Dialog<C>("QuerySQL", "查询SQL", &C::QuerySQL, &C::PutQuerySQL,
                        EditRecordsetDataSource),
              357, fvckGeometry);
    table.Add(code, fvpcAction,
              Bool<C>("SkipQuery", "忽略数据查询", &C::SkipQuery, &C::PutSkipQuery), 125,
              fvckGeometry);
    // Adding and removing fields happens in the collection dialog; a single field's name, type and
    // format come from BuildFieldRows.
    table.Add(code, fvpcMisc, CollectionRow("Fields", "字段集合", FieldCollection()), 251,
              fvckGeometry);
}

// The Format row: shown while every inspected field is of one type that has a format.
bool FieldsOfOneFormattedType(const FVElementList& elements) {
    // Needed before front() is read. It also keeps the row disabled when nothing is inspected.
    if (elements.empty())
        return false;
    const LONG type = static_cast<CFVFieldDesign*>(elements.front())->FieldType();
    const bool formatted = type == fvftInteger || type == fvftFloat || type == fvftCurrency ||
                           type == fvftDateTime || type == fvftBoolean;
    // Types must be equal: two currency fields pass, while a currency field with a float field
    // fails, although both would get the number dialog. Text fields are rejected by formatted
    // before the others are looked at.
    return formatted &&
           std::all_of(elements.begin(), elements.end(), [type](CFVDesignElement* element) {
               return static_cast<CFVFieldDesign*>(element)->FieldType() == type;
           });
}

// The format dialog of the first field's type.
bool ChooseFieldFormat(const FVElementList& elements, CString& text) {
    // The first field picks the dialog, which suits the others because FieldsOfOneFormattedType
    // has required a common type.
    const auto* field =
        elements.empty() ? nullptr : dynamic_cast<CFVFieldDesign*>(elements.front());
    switch (field ? field->FieldType() : fvftString) {
    case fvftDateTime:
        return RunDateTimeFormatDialog(text, text);
    case fvftBoolean:
        return RunBooleanFormatDialog(text, text);
    default:
        // Takes integer, float and currency fields. A missing field is treated as fvftString and
        // also ends here, unlike in ChooseParameterFormat, where text opens no dialog.
        return RunNumberFormatDialog(text, text);
    }
}

void BuildFieldRows(CFVPropertyTable& table) {
    using C = CFVFieldDesign;
    const FVDesignClassCode code = classcode::kField;
    AddNameRow<C>(table, code);
    // Changing the type can switch the Format row on or off, since its predicate reads FieldType;
    // the next Refresh applies this.
    table.Add(code, fvpcAction,
              Enum<C>("Type", "类型", FVEnumKind::FieldType, &C::FieldType, &C::PutFieldType), 120,
              fvckLayout);
    table.Add(code, fvpcAppearance, Dialog<C>("Format", "格式", &C::Format, &C::PutFormat, ChooseFieldFormat),
              185, fvckGeometry, false, FieldsOfOneFormattedType);
}

} // namespace

// The order of these calls fixes the order of the table. When several class codes cover a
// selection, RowsFor lists the rows of the earlier builder first, and FindRow returns the earlier
// of two rows with the same key. A new design class needs its builder registered here, or its rows
// don't exist.
CFVPropertyTable::CFVPropertyTable() {
    RunBuilder(classcode::kBand, BuildBandRows);
    RunBuilder(classcode::kContainer, BuildContainerRows);
    RunBuilder(classcode::kReport, BuildReportRows);
    RunBuilder(classcode::kParameter, BuildParameterRows);
    RunBuilder(classcode::kSection, BuildSectionRows);
    RunBuilder(classcode::kReportHeader, BuildReportHeaderRows);
    RunBuilder(classcode::kReportFooter, BuildReportFooterRows);
    RunBuilder(classcode::kDetailGrid, BuildDetailGridRows);
    RunBuilder(classcode::kColumn, BuildColumnRows);
    RunBuilder(classcode::kContentRow, BuildContentRowRows);
    RunBuilder(classcode::kGroupSection, BuildGroupSectionRows);
    RunBuilder(classcode::kTitleRow, BuildTitleRowRows);
    RunBuilder(classcode::kCell, BuildCellRows);
    RunBuilder(classcode::kContentCell, BuildContentCellRows);
    RunBuilder(classcode::kTitleCell, BuildTitleCellRows);
    RunBuilder(classcode::kGroup, BuildGroupRows);
    RunBuilder(classcode::kGroupHeader, BuildGroupHeaderRows);
    RunBuilder(classcode::kGroupFooter, BuildGroupFooterRows);
    RunBuilder(classcode::kBox, BuildBoxRows);
    RunBuilder(classcode::kTextBox, BuildTextBoxRows);
    RunBuilder(classcode::kStaticBox, BuildStaticBoxRows);
    RunBuilder(classcode::kMemoBox, BuildMemoBoxRows);
    RunBuilder(classcode::kFieldBox, BuildFieldBoxRows);
    RunBuilder(classcode::kSummaryBox, BuildSummaryBoxRows);
    RunBuilder(classcode::kSystemVarBox, BuildSystemVarBoxRows);
    RunBuilder(classcode::kShapeBox, BuildShapeBoxRows);
    RunBuilder(classcode::kLine, BuildLineRows);
    RunBuilder(classcode::kPictureBox, BuildPictureBoxRows);
    RunBuilder(classcode::kRichTextBox, BuildRichTextBoxRows);
    RunBuilder(classcode::kSubReport, BuildSubReportRows);
    RunBuilder(classcode::kRecordset, BuildRecordsetRows);
    RunBuilder(classcode::kField, BuildFieldRows);
}

// The code given here only labels the count; the rows themselves carry the code that the builder
// passes to Add, so the two have to be kept equal by hand.
void CFVPropertyTable::RunBuilder(FVDesignClassCode code, void (*builder)(CFVPropertyTable&)) {
    const size_t before = m_entries.size();
    builder(*this);
    // The count is the growth of the table during the call. The band builder runs first and adds
    // two rows, giving 2 - 0 = 2; the container builder then takes the size from 2 to 4 and is
    // again counted as 2.
    m_builderCounts.emplace_back(code, static_cast<int>(m_entries.size() - before));
}

// Takes ownership of the item, which must not be null because it is used at once. The order of the
// calls to Add is the order in which RowsFor returns the rows.
CFVPropertyItem& CFVPropertyTable::Add(FVDesignClassCode classCode, int category,
                                       std::unique_ptr<CFVPropertyItem> item, UINT descriptionId,
                                       int changeKind, bool singleObject,
                                       FVApplicability predicate) {
    item->SetDescription(descriptionId, changeKind);
    // Sub-items are items in their own right, so they get the parent's description and change kind
    // as well; a null result means that the item has none.
    if (std::vector<std::unique_ptr<CFVPropertyItem>>* subItems = item->GetSubItems())
        for (auto& sub : *subItems)
            sub->SetDescription(descriptionId, changeKind);
    CFVPropertyTableEntry entry;
    entry.singleObject = singleObject;
    entry.classCode = classCode;
    entry.category = category;
    entry.predicate = predicate;
    // The item must not be used through the parameter after this move, which is why its
    // description is set beforehand.
    entry.item = std::move(item);
    m_entries.push_back(std::move(entry));
    // Refers to the item on the heap, not to the entry, so the reference remains good when later
    // calls to Add make the container move its entries.
    return *m_entries.back().item;
}

FVDesignClassCode CFVPropertyTable::CommonClassCodeOf(const FVElementList& elements) {
    if (elements.empty())
        return 0;
    // Folds the class codes from left to right: for elements a, b and c it takes the common code
    // of a and b, then that of the result and c. A single element keeps its own full code.
    FVDesignClassCode code = elements.front()->GetClassCode();
    for (size_t i = 1; i < elements.size(); ++i)
        code = CommonClassCode(code, elements[i]->GetClassCode());
    return code;
}

// An entry matches when the given code is its class or falls under it. Rows of more general
// classes are thus included, while rows of classes narrower than the selection's common class are
// left out.
std::vector<CFVPropertyTableEntry*> CFVPropertyTable::RowsFor(FVDesignClassCode code) {
    std::vector<CFVPropertyTableEntry*> rows;
    for (CFVPropertyTableEntry& entry : m_entries)
        if (IsClassCodeOf(code, entry.classCode))
            rows.push_back(&entry);
    return rows;
}

CFVPropertyTableEntry* CFVPropertyTable::FindRow(FVDesignClassCode code, const char* key) {
    // Searches the rows that apply to the class, not the whole table, because keys such as
    // BackColor or Name occur under many class codes. The first match in table order wins.
    for (CFVPropertyTableEntry* entry : RowsFor(code))
        if (entry->item->Key() == key)
            return entry;
    return nullptr;
}

void CFVPropertyTable::Refresh(const std::vector<CFVPropertyTableEntry*>& rows,
                               const FVElementList& elements) {
    for (CFVPropertyTableEntry* row : rows) {
        // A single-object row needs exactly one element: with 0 or 2 elements it is disabled, with
        // 1 it goes on to the predicate.
        bool enabled = !(row->singleObject && elements.size() != 1);
        // The predicate is skipped once the row is already disabled. For rows without singleObject
        // it can receive an empty list, which is why the predicates that call front() test for
        // that themselves.
        if (enabled && row->predicate && !row->predicate(elements))
            enabled = false;
        row->item->SetEnabled(enabled);
        // Values are loaded for enabled rows alone, so the accessors don't run on elements the
        // predicate has ruled out. Don't read a disabled row's values as those of the current
        // selection.
        if (enabled)
            row->item->LoadValues(elements);
    }
}

CFVPropertyTable& DesignerPropertyTable() {
    // Built on the first call and kept until the program ends; since C++11 the language makes this
    // first construction safe against concurrent calls. Refreshing for one selection replaces the
    // state left by the previous one, so callers can't hold two selections in it at once.
    static CFVPropertyTable table;
    return table;
}

} // namespace fvdes
