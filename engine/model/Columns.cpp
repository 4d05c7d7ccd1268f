#include "engine/model/Columns.h"

#include "engine/model/DetailGrid.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "reuse/Units.h"

#include "platform/com/TextCompare.h"

#include <algorithm>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// Lengths of a new column and of a new column row, in centimetres.
constexpr double kColumnWidthCm = 3;
constexpr double kRowHeightCm = 0.58;

FVUnit GridUnit(const CFVDetailGrid* grid) {
    return grid ? grid->Unit() : fvmuCm;
}

template <class I> HRESULT ReturnInterface(IUnknown* object, I** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return object ? object->QueryInterface(out) : S_OK;
}

} // namespace

// CFVColumn.

const PropertyTable& CFVColumn::Table() {
    static const PropertyTable table = [] {
        PropertyTable t(typeid(CFVColumn));
        PropertyTableBuilder<CFVColumn> b(t);
        b.String("Name", &CFVColumn::m_name);
        b.Double("Width", &CFVColumn::m_width);
        b.Bool("Visible", &CFVColumn::m_visible);
        return t;
    }();
    return table;
}

CFVColumn::~CFVColumn() {
    Detach();
    // Cells a caller still holds must not reach this column.
    if (m_contentCell)
        m_contentCell->ForgetColumn();
    if (m_titleCell)
        m_titleCell->ForgetColumn();
}

double CFVColumn::DefaultWidth() const {
    return FVReuse::CmToUnitValue(kColumnWidthCm, GridUnit(m_grid));
}

HRESULT CFVColumn::Attach(CFVDetailGrid* grid) {
    m_grid = grid;
    m_name.Empty();
    m_visible = 1;
    m_width = DefaultWidth();
    HRESULT hr = CFVColumnContentCell::Create(grid->ContentRow(), this, &m_contentCell.p);
    if (FAILED(hr))
        return hr;
    hr = CFVColumnTitleCell::CreatePlain(grid->TitleRow(), this, &m_titleCell.p);
    if (FAILED(hr))
        return hr;
    grid->TitleRow()->Cells()->Append(m_titleCell);
    return S_OK;
}

void CFVColumn::Detach() {
    if (!m_grid)
        return;
    if (m_contentCell && m_grid->ContentRow())
        m_grid->ContentRow()->Cells()->RemoveCell(m_contentCell);
    if (m_titleCell && m_grid->TitleRow()) {
        if (CFVColumnTitleCells* holder = m_grid->TitleRow()->Cells()->FindHolder(m_titleCell))
            holder->RemoveCell(m_titleCell);
        m_titleCell->ForgetRow();
    }
    m_grid = nullptr;
}

void CFVColumn::ConvertUnit(FVUnit from, FVUnit to) {
    m_width = FVReuse::ConvertUnitValue(m_width, from, to);
}

void CFVColumn::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    WriteBody(writer);
}

void CFVColumn::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (m_width != DefaultWidth())
        writer.WriteDouble("Width", m_width);
    if (!m_visible)
        writer.WriteBool("Visible", m_visible);
    writer.End();
}

bool CFVColumn::ReadBody(TemplateReader& reader) {
    return ReadObjectBlock(reader, this, Table());
}

HRESULT CFVColumn::_ObjSave() {
    TemplateWriter* writer = TemplateWriter::Current();
    if (!writer)
        return E_UNEXPECTED;
    WriteBody(*writer);
    return S_OK;
}

HRESULT CFVColumn::_ObjLoad() {
    TemplateReader* reader = TemplateReader::Current();
    if (!reader)
        return E_UNEXPECTED;
    m_name.Empty();
    m_visible = 1;
    m_width = DefaultWidth();
    reader->ResetDroppedLines();
    if (!ReadBody(*reader))
        return E_FAIL;
    ReportDroppedLines(*reader);
    return S_OK;
}

HRESULT CFVColumn::get_TitleCell(IFVColumnTitleCell** cell) {
    return ReturnInterface(m_titleCell ? m_titleCell->GetUnknown() : nullptr, cell);
}

HRESULT CFVColumn::get_ContentCell(IFVColumnContentCell** cell) {
    return ReturnInterface(m_contentCell ? m_contentCell->GetUnknown() : nullptr, cell);
}

HRESULT CFVColumn::get_Parent(IFVDetailGrid** grid) {
    return ReturnInterface(m_grid ? m_grid->GetUnknown() : nullptr, grid);
}

// CFVColumns.

HRESULT CFVColumns::Create(CFVDetailGrid* grid, CFVColumns** columns) {
    const HRESULT hr = CreateComObject(columns);
    if (SUCCEEDED(hr))
        (*columns)->m_grid = grid;
    return hr;
}

CFVColumns::~CFVColumns() {
    Detach();
}

CFVColumn* CFVColumns::Find(const VARIANT& index) const {
    size_t position = 0;
    if (FAILED(Locate(index, IndexUse::Item, &position)))
        return nullptr;
    return m_items[position];
}

CFVColumn* CFVColumns::FindForItem(std::string_view name,
                                   const std::vector<const CFVColumn*>& taken) const {
    CFVColumn* first = nullptr;
    for (CFVColumn* column : m_items) {
        if (!EqualsIgnoreCase(column->Name().view(), name))
            continue;
        if (std::find(taken.begin(), taken.end(), column) == taken.end())
            return column;
        if (!first)
            first = column;
    }
    return first;
}

HRESULT CFVColumns::AddColumn(CFVColumn** added) {
    if (added)
        *added = nullptr;
    if (!m_grid)
        return E_UNEXPECTED;
    CComPtr<CFVColumn> column;
    HRESULT hr = CreateComObject(&column.p);
    if (FAILED(hr))
        return hr;
    hr = column->Attach(m_grid);
    if (FAILED(hr)) {
        column->Detach();
        return hr;
    }
    m_items.push_back(column);
    if (added)
        *added = column;
    return S_OK;
}

void CFVColumns::RemoveAllColumns() {
    std::vector<CComPtr<CFVColumn>> removed = std::move(m_items);
    m_items.clear();
    for (CFVColumn* column : removed)
        column->Detach();
}

void CFVColumns::Detach() {
    for (CFVColumn* column : m_items)
        column->Detach();
    m_grid = nullptr;
}

void CFVColumns::ConvertUnit(FVUnit from, FVUnit to) {
    for (CFVColumn* column : m_items)
        column->ConvertUnit(from, to);
}

void CFVColumns::WriteTemplate(TemplateWriter& writer) const {
    if (m_items.empty())
        return;
    writer.BeginItems("Column");
    for (CFVColumn* column : m_items)
        column->WriteItem(writer);
    writer.End();
}

bool CFVColumns::ReadTemplate(TemplateReader& reader) {
    while (true) {
        if (!reader.ReadLine())
            return false;
        if (reader.IsEndLine())
            return true;
        if (!reader.IsItemLine())
            return false;
        CFVColumn* column = nullptr;
        if (FAILED(AddColumn(&column)) || !column->ReadBody(reader))
            return false;
    }
}

HRESULT CFVColumns::Locate(const VARIANT& index, IndexUse use, size_t* position) const {
    return LocateItem(
        index, m_items.size(), [this](size_t i) { return m_items[i]->Name().view(); }, use,
        position);
}

HRESULT CFVColumns::get_Item(VARIANT index, IFVColumn** column) {
    if (!column)
        return E_POINTER;
    *column = nullptr;
    size_t position = 0;
    const HRESULT hr = Locate(index, IndexUse::Item, &position);
    if (FAILED(hr))
        return hr;
    return m_items[position]->QueryInterface(column);
}

HRESULT CFVColumns::get__NewEnum(IUnknown** enumerator) {
    std::vector<IFVColumn*> items(m_items.begin(), m_items.end());
    return EnumerateItems(items, enumerator);
}

HRESULT CFVColumns::get_Count(LONG* count) {
    return CopyValue(m_items.size(), count);
}

HRESULT CFVColumns::Add(IFVColumn** column) {
    if (column)
        *column = nullptr;
    CFVColumn* added = nullptr;
    const HRESULT hr = AddColumn(&added);
    if (FAILED(hr) || !column)
        return hr;
    return added->QueryInterface(column);
}

HRESULT CFVColumns::Remove(VARIANT index) {
    size_t position = 0;
    const HRESULT hr = Locate(index, IndexUse::Remove, &position);
    if (FAILED(hr))
        return hr;
    CComPtr<CFVColumn> removed = m_items[position];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
    removed->Detach();
    return S_OK;
}

HRESULT CFVColumns::IndexByName(BSTR name, LONG* index) {
    if (!index)
        return E_POINTER;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (EqualsIgnoreCase(m_items[i]->Name().view(), BstrView(name))) {
            *index = static_cast<LONG>(i + 1);
            return S_OK;
        }
    }
    *index = -1;
    return E_INVALIDARG;
}

HRESULT CFVColumns::RemoveAll() {
    RemoveAllColumns();
    return S_OK;
}

HRESULT CFVColumns::_ItemByNumber(LONG number, IFVColumn** column) {
    return get_Item(CComVariant(number), column);
}

// CFVColumnSection.

HRESULT CFVColumnSection::Attach(CFVDetailGrid* grid) {
    m_grid = grid;
    CFVFont* font = nullptr;
    const HRESULT hr = CFVFont::Create(grid ? grid->Font() : nullptr, &font);
    if (FAILED(hr))
        return hr;
    m_font.Attach(font);
    ApplySharedDefaults();
    return S_OK;
}

OLE_COLOR CFVColumnSection::DefaultBackColor() const {
    return m_grid ? m_grid->BackColor() : kWindowColor;
}

double CFVColumnSection::DefaultHeight() const {
    return FVReuse::CmToUnitValue(kRowHeightCm, GridUnit(m_grid));
}

void CFVColumnSection::ApplySharedDefaults() {
    m_name.Empty();
    m_visible = 1;
    m_canGrow = 0;
    m_canShrink = 0;
    m_backColor = DefaultBackColor();
    m_height = DefaultHeight();
    m_keepTogether = 1;
    if (m_font)
        m_font->SetOwnFont(nullptr);
}

void CFVColumnSection::ConvertUnit(FVUnit from, FVUnit to) {
    // The row keeps its length, not its number.
    m_height = FVReuse::ConvertUnitValue(m_height, from, to);
}

void CFVColumnSection::WriteSharedKeys(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (!m_visible)
        writer.WriteBool("Visible", m_visible);
    if (m_canGrow)
        writer.WriteBool("CanGrow", m_canGrow);
    if (m_canShrink)
        writer.WriteBool("CanShrink", m_canShrink);
    if (m_backColor != DefaultBackColor())
        writer.WriteColor("BackColor", m_backColor);
    if (m_height != DefaultHeight())
        writer.WriteDouble("Height", m_height);
    if (m_font)
        m_font->WriteTemplate(writer);
}

bool CFVColumnSection::ReadFont(TemplateReader& reader) {
    CComPtr<IFont> font = ReadFontBlock(reader);
    if (!font || !m_font)
        return false;
    m_font->SetOwnFont(font);
    return true;
}

template <class I> HRESULT CFVColumnSectionImpl<I>::get_Parent(IUnknown** parent) {
    if (!parent)
        return E_POINTER;
    *parent = m_grid ? m_grid->GetUnknown() : nullptr;
    if (*parent)
        (*parent)->AddRef();
    return S_OK;
}

template <class I> HRESULT CFVColumnSectionImpl<I>::get_DetailGrid(IFVDetailGrid** grid) {
    return ReturnInterface(m_grid ? m_grid->GetUnknown() : nullptr, grid);
}

template class CFVColumnSectionImpl<IFVColumnContent>;
template class CFVColumnSectionImpl<IFVColumnTitle>;

// CFVColumnContent.

CFVColumnContent::~CFVColumnContent() {
    Detach();
}

const PropertyTable& CFVColumnContent::Table() {
    static const PropertyTable table = [] {
        PropertyTable t(typeid(CFVColumnContent));
        PropertyTableBuilder<CFVColumnContent> b(t);
        AddSharedKeys(b);
        b.Bool("AdjustRowHeight", &CFVColumnContent::m_adjustRowHeight);
        b.Color("AlternatingBackColor", &CFVColumnContent::m_alternatingBackColor);
        b.Short("RowsPerPage", &CFVColumnContent::m_rowsPerPage);
        return t;
    }();
    return table;
}

HRESULT CFVColumnContent::Init(CFVDetailGrid* grid) {
    HRESULT hr = Attach(grid);
    if (FAILED(hr))
        return hr;
    CFVColumnContentCells* cells = nullptr;
    hr = CFVColumnContentCells::Create(&cells);
    if (FAILED(hr))
        return hr;
    m_cells.Attach(cells);
    ResetToDefaults();
    return S_OK;
}

void CFVColumnContent::Detach() {
    m_grid = nullptr;
    if (m_cells) {
        for (size_t i = 0; i < m_cells->GetCount(); ++i)
            m_cells->GetAt(i)->ForgetRow();
    }
}

void CFVColumnContent::ResetToDefaults() {
    ApplySharedDefaults();
    m_alternatingBackColor = DefaultBackColor();
    m_adjustRowHeight = 1;
    m_rowsPerPage = 0;
}

void CFVColumnContent::ConvertUnit(FVUnit from, FVUnit to) {
    CFVColumnSection::ConvertUnit(from, to);
    for (size_t i = 0; m_cells && i < m_cells->GetCount(); ++i)
        m_cells->GetAt(i)->ConvertUnit(from, to);
}

void CFVColumnContent::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("ColumnContent");
    WriteBody(writer);
}

void CFVColumnContent::WriteBody(TemplateWriter& writer) const {
    WriteSharedKeys(writer);
    if (!m_adjustRowHeight)
        writer.WriteBool("AdjustRowHeight", m_adjustRowHeight);
    if (m_alternatingBackColor != DefaultBackColor())
        writer.WriteColor("AlternatingBackColor", m_alternatingBackColor);
    if (!m_keepTogether)
        writer.WriteBool("KeepTogether", m_keepTogether);
    if (m_rowsPerPage != 0)
        writer.WriteInt("RowsPerPage", m_rowsPerPage);
    if (m_cells)
        m_cells->WriteTemplate(writer);
    writer.End();
}

bool CFVColumnContent::ReadBody(TemplateReader& reader) {
    m_backColor = DefaultBackColor();
    m_alternatingBackColor = DefaultBackColor();
    const bool read = ReadObjectBlock(reader, this, Table(), [this](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "Font")
            return ReadFont(r);
        if (r.IsItemsLine() && r.Value() == "ColumnContentCell")
            return m_grid && m_cells && m_cells->ReadTemplate(r, *m_grid);
        return false;
    });
    return read;
}

HRESULT CFVColumnContent::_ObjSave() {
    TemplateWriter* writer = TemplateWriter::Current();
    if (!writer)
        return E_UNEXPECTED;
    WriteBody(*writer);
    return S_OK;
}

HRESULT CFVColumnContent::_ObjLoad() {
    TemplateReader* reader = TemplateReader::Current();
    if (!reader || !m_grid)
        return E_UNEXPECTED;
    ResetToDefaults();
    reader->ResetDroppedLines();
    if (!ReadBody(*reader))
        return E_FAIL;
    ReportDroppedLines(*reader);
    return S_OK;
}

HRESULT CFVColumnContent::get_ContentCells(IFVColumnContentCells** cells) {
    return ReturnInterface(m_cells ? m_cells->GetUnknown() : nullptr, cells);
}

// CFVColumnTitle.

CFVColumnTitle::~CFVColumnTitle() {
    Detach();
}

const PropertyTable& CFVColumnTitle::Table() {
    static const PropertyTable table = [] {
        PropertyTable t(typeid(CFVColumnTitle));
        PropertyTableBuilder<CFVColumnTitle> b(t);
        AddSharedKeys(b);
        b.Enum("RepeatStyle", FVEnumKind::RepeatStyle, &CFVColumnTitle::m_repeatStyle);
        return t;
    }();
    return table;
}

HRESULT CFVColumnTitle::Init(CFVDetailGrid* grid) {
    HRESULT hr = Attach(grid);
    if (FAILED(hr))
        return hr;
    CFVColumnTitleCells* cells = nullptr;
    hr = CFVColumnTitleCells::Create(this, &cells);
    if (FAILED(hr))
        return hr;
    m_cells.Attach(cells);
    ResetToDefaults();
    return S_OK;
}

void CFVColumnTitle::Detach() {
    m_grid = nullptr;
    if (m_cells)
        m_cells->ForgetRow();
}

void CFVColumnTitle::ResetToDefaults() {
    ApplySharedDefaults();
    m_repeatStyle = fvrsNone;
}

void CFVColumnTitle::ConvertUnit(FVUnit from, FVUnit to) {
    CFVColumnSection::ConvertUnit(from, to);
    if (m_cells)
        m_cells->ForEachCell([from, to](CFVColumnTitleCell& cell) { cell.ConvertUnit(from, to); });
}

void CFVColumnTitle::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("ColumnTitle");
    WriteBody(writer);
}

void CFVColumnTitle::WriteBody(TemplateWriter& writer) const {
    WriteSharedKeys(writer);
    if (!m_keepTogether)
        writer.WriteBool("KeepTogether", m_keepTogether);
    if (m_repeatStyle != fvrsNone)
        writer.WriteEnum("RepeatStyle", FVEnumKind::RepeatStyle, m_repeatStyle);
    if (m_cells)
        m_cells->WriteTemplate(writer);
    writer.End();
}

bool CFVColumnTitle::ReadBody(TemplateReader& reader) {
    m_backColor = DefaultBackColor();
    TitleCellReading reading{m_grid, {}};
    return ReadObjectBlock(reader, this, Table(), [this, &reading](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "Font")
            return ReadFont(r);
        if (r.IsItemsLine() && r.Value() == "ColumnTitleCell")
            return m_cells && m_cells->ReadTemplate(r, reading);
        return false;
    });
}

HRESULT CFVColumnTitle::_ObjSave() {
    TemplateWriter* writer = TemplateWriter::Current();
    if (!writer)
        return E_UNEXPECTED;
    WriteBody(*writer);
    return S_OK;
}

HRESULT CFVColumnTitle::_ObjLoad() {
    TemplateReader* reader = TemplateReader::Current();
    if (!reader || !m_grid)
        return E_UNEXPECTED;
    // The block's title cells replace the row's: every column's title cell at the top level.
    m_grid->ClearGroupTitles();
    ResetToDefaults();
    reader->ResetDroppedLines();
    if (!ReadBody(*reader))
        return E_FAIL;
    ReportDroppedLines(*reader);
    return S_OK;
}

HRESULT CFVColumnTitle::get_TitleCells(IFVColumnTitleCells** cells) {
    return ReturnInterface(m_cells ? m_cells->GetUnknown() : nullptr, cells);
}

} // namespace fvegn
