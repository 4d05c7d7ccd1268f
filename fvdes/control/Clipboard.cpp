/*
 * Moves the designer's selection to the clipboard and back by way of a proxy report in the engine.
 * A copy picks a handler by selection kind, lets it save design objects into proxy objects, writes
 * these as a transfer and puts a short header with the kind in front. A paste checks that block,
 * picks the handler by the stored kind, loads the transfer into proxy objects and fills the design
 * from them. The handlers live as long as the clipboard and keep their objects between calls, so
 * each copy or paste resets its handler first. A paste runs as one undo group, which is reverted
 * when it fails.
 */
#include "fvdes/control/Clipboard.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "reuse/EnumTable.h"
#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

#include "platform/ui/Clipboard.h"

#include <cstring>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// Three 32-bit numbers, lowest byte first: the kind, the byte count of the list of control types
// and the byte count of the transfer. Reader and writer both rely on this order, so they must
// change together.
constexpr size_t kHeaderSize = 12;
// The highest kind a block may carry. A selection kind added above it has its blocks refused on
// paste until this limit is raised.
constexpr int kMaxKind = fvskParameters;
// The fewest bytes one transferred object takes ("Item" and "End" lines), to bound the loops
// that read objects until the transfer is exhausted.
constexpr ULONG kMinObjectBytes = 8;

// Built byte by byte, lowest first, so neither the byte order of the machine nor the alignment of
// the pointer matters. The bytes 0C 01 00 00 give 12 + 256 = 268. The caller must make sure that
// four bytes are there.
uint32_t ReadUInt32(const BYTE* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The counterpart of ReadUInt32: 268 is appended as 0C 01 00 00.
void WriteUInt32(std::vector<BYTE>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(value >> shift));
}

// Blocks of these kinds must carry a list of control types; blocks of other kinds must not.
bool IsBoxKind(int kind) {
    return kind == fvskControl || kind == fvskControls;
}

// Any answer but OK counts as a refusal.
bool Ask(UINT id) {
    return FVReuse::ShowMessageById(id, FVReuse::MB_OKCANCEL | FVReuse::MB_ICONQUESTION) ==
           FVReuse::IDOK;
}

// A pasted box keeps its name when no other element has it, else gets a new one. The index does
// not hold the box's own name, so the box never finds itself.
void NamePastedBox(CFVNameIndex& names, CFVControlDesign& box) {
    const CString former = box.GetName();
    CString name = former;
    // A box without a name is treated like one whose name is taken: it gets a new name made from
    // its control type.
    if (former.IsEmpty() || !names.IsUnique(former))
        name = names.NewName(FVReuse::ControlTypeName(box.ControlType()));
    box.SetName(name);
    // Added at once, so that the next box named with the same index sees this name as taken.
    names.Add(name);
}

// The boxes of pasted bands, each named against the others and everything else.
void NameBoxesOf(CFVReportDesign& root, const std::vector<CFVBandDesign*>& bands) {
    std::vector<CFVControlDesign*> boxes;
    for (CFVBandDesign* band : bands) {
        for (int i = 0; i < band->GetContainerCount(); ++i) {
            CFVControlsDesign* container = band->GetContainer(i);
            for (int j = 0; j < container->GetControlCount(); ++j)
                boxes.push_back(container->GetControl(j));
        }
    }
    // The bands are already in the report, so an index built from it holds the names of their
    // boxes too. These are taken out before the first box is named; otherwise a box would find its
    // own name taken. Of two pasted boxes called A, with no other A in the report, the first keeps
    // A and puts it back into the index, and the second gets a new name.
    CFVNameIndex names(root);
    for (CFVControlDesign* box : boxes)
        names.Remove(box->GetName());
    for (CFVControlDesign* box : boxes)
        NamePastedBox(names, *box);
}

// Throws instead of returning null, so the callers use the section without a check. In a paste the
// exception makes PasteBlock revert; in a copy it ends in a message.
CComPtr<IFVSection> AddProxySection(IFolvoReport* proxy, FVSectionType type) {
    CComPtr<IFVSections> sections = GetEngineChild<IFVSections>(proxy, &IFolvoReport::get_Sections);
    CComPtr<IFVSection> section;
    if (!sections || FAILED(sections->Add(type, &section)) || !section)
        throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
    return section;
}

} // namespace

// Checks the block without copying the transfer: the result points into the given data, which must
// outlive it. A block that breaks a rule is refused as a whole. Bytes after the transfer are
// allowed, because the size of a global memory block may be larger than what was asked for.
std::optional<FVClipboardBlock> ReadClipboardBlock(const BYTE* data, size_t size) {
    if (!data || size < kHeaderSize)
        return std::nullopt;
    const uint32_t kind = ReadUInt32(data);
    // Kept in 64 bits so that the sum below cannot wrap. With 8 bytes of types and a claimed
    // transfer of 4294967280 bytes the sum is 4294967300; in 32 bits it would be 4 and pass the
    // size check.
    const uint64_t extra = ReadUInt32(data + 4);
    const uint64_t transfer = ReadUInt32(data + 8);
    if (kind > kMaxKind || kHeaderSize + extra + transfer > size)
        return std::nullopt;
    FVClipboardBlock block;
    block.kind = static_cast<int>(kind);
    // The types are 32-bit numbers, so a count such as 6 bytes cannot be a list of them.
    if (extra % 4 != 0 || (extra > 0 && !IsBoxKind(block.kind)))
        return std::nullopt;
    for (uint64_t offset = 0; offset < extra; offset += 4) {
        // The size check above has already shown that the whole list lies within the data.
        const int32_t type = static_cast<int32_t>(ReadUInt32(data + kHeaderSize + offset));
        // The number is later cast to a control type and handed to the engine, so one value out of
        // range refuses the whole block.
        if (type < 1 || type > 10)
            return std::nullopt;
        block.controlTypes.push_back(type);
    }
    // Without types the box handler could not make the proxy controls that the transfer is loaded
    // into.
    if (IsBoxKind(block.kind) && block.controlTypes.empty())
        return std::nullopt;
    block.transfer = data + kHeaderSize + extra;
    block.transferSize = static_cast<ULONG>(transfer);
    return block;
}

// Writes what ReadClipboardBlock reads. Two control types and 100 bytes of transfer give a header
// with the kind, 8 and 100, and a block of 12 + 8 + 100 = 120 bytes.
std::vector<BYTE> WriteClipboardBlock(int kind, const std::vector<int32_t>& controlTypes,
                                      const BYTE* transfer, ULONG transferSize) {
    std::vector<BYTE> block;
    block.reserve(kHeaderSize + controlTypes.size() * 4 + transferSize);
    WriteUInt32(block, static_cast<uint32_t>(kind));
    WriteUInt32(block, static_cast<uint32_t>(controlTypes.size() * 4));
    WriteUInt32(block, transferSize);
    for (int32_t type : controlTypes)
        WriteUInt32(block, static_cast<uint32_t>(type));
    // An empty transfer may come with a null pointer, so it is left alone.
    if (transferSize > 0)
        block.insert(block.end(), transfer, transfer + transferSize);
    return block;
}

// One handler per group of selection kinds: it writes the selected design objects into engine
// objects of the proxy report for a copy, and makes design objects of loaded ones for a paste.
class CFVClipboardHandler {
public:
    // The designer is held by reference and must outlive the handler.
    explicit CFVClipboardHandler(CFVDesigner& designer) : m_designer(designer) {}
    virtual ~CFVClipboardHandler() = default;

    // Runs inside the undo group, after the user has agreed and before the transfer is read. Here
    // a handler records or removes what the paste will replace.
    virtual void BeforePaste() {}
    // The control types for the block. Copy asks for them after PrepareCopy, which is what gathers
    // them.
    virtual std::vector<int32_t> GetExtra() { return {}; }
    // Asked before the undo group is opened, so it must not change the design: a refusal simply
    // ends the paste.
    virtual bool ConfirmPaste() { return true; }
    // The selected objects written into new objects of the proxy report, kept in m_objects.
    virtual void PrepareCopy() = 0;
    // New proxy objects filled from the transfer.
    virtual void LoadObjects(const FVClipboardBlock& block, CFVLoadTransfer& transfer) = 0;
    // Turns the loaded proxy objects into design objects. It starts only when LoadObjects has
    // returned, and an exception that PasteBlock handles takes back what was recorded so far.
    virtual void FinishPaste() = 0;
    // Tells whether the report and the selection can take this kind at the moment. The transfer
    // itself is not looked at.
    virtual bool CanPaste(int kind) = 0;

    const std::vector<CComPtr<IFVObject>>& Objects() const { return m_objects; }
    // A handler serves many copies and pastes; objects left from one would be written or pasted
    // again with the next. Members of the derived handlers are not cleared here, so they must set
    // their own afresh.
    void Reset() { m_objects.clear(); }

protected:
    // Dereferenced without a check: Copy, CanPaste and PasteBlock make sure there is a report
    // before they call a handler.
    CFVReportDesign& Root() const { return *m_designer.Root(); }
    CFVSelection& Selection() const { return m_designer.Core().Selection(); }
    IFolvoReport* Proxy() const { return m_designer.Core().ProxyReport(); }
    CFVUndoHistory& History() const { return m_designer.Core().UndoHistory(); }
    // The element must already be in the design. In a paste the entry joins the group that
    // PasteBlock has open.
    void RecordInsert(CFVDesignElement& element) {
        History().Add(std::make_unique<CFVInsertUndo>(element));
    }

    CFVDesigner& m_designer;
    std::vector<CComPtr<IFVObject>> m_objects;
};

namespace {

// The whole report. The proxy report itself is the transferred object, so a paste loads straight
// into it, leaves m_objects empty and then attaches the proxy to the designer.
class CFVReportHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    void PrepareCopy() override {
        Root().Save(Proxy(), kWithChildren);
        m_objects.push_back(CComPtr<IFVObject>(Proxy()));
    }
    void LoadObjects(const FVClipboardBlock&, CFVLoadTransfer& transfer) override {
        transfer.Load(Proxy());
    }
    // One entry stands for the whole report, since the paste replaces it rather than adding
    // elements to it.
    void BeforePaste() override { History().Add(std::make_unique<CFVReportUndo>(m_designer)); }
    // An empty report has nothing to lose, so it is replaced without a question.
    bool ConfirmPaste() override { return Root().IsEmpty() || Ask(FVReuse::IDS_FVD_PASTE_REPORT); }
    void FinishPaste() override { m_designer.AttachReport(Proxy()); }
    bool CanPaste(int) override { return true; }
};

// One instance serves one section type. A page header or footer exists once in a report, so a
// paste replaces it after a question; a report header or footer is added beside those already
// there, without one.
class CFVSectionHandler : public CFVClipboardHandler {
public:
    CFVSectionHandler(CFVDesigner& designer, FVSectionType type)
        : CFVClipboardHandler(designer), m_type(type) {}

    void PrepareCopy() override {
        CFVSectionDesign* section = Selected();
        if (!section)
            return;
        CComPtr<IFVSection> proxy = AddProxySection(Proxy(), m_type);
        section->Save(proxy, kWithChildren);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    void LoadObjects(const FVClipboardBlock&, CFVLoadTransfer& transfer) override {
        CComPtr<IFVSection> proxy = AddProxySection(Proxy(), m_type);
        transfer.Load(proxy);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    // The old page section must go before FinishPaste inserts the new one. Its deletion is
    // recorded in the same undo group, so a single undo brings it back. For report sections
    // Existing gives null and nothing happens.
    void BeforePaste() override {
        if (CFVSectionDesign* existing = Existing())
            existing->DeleteWithUndo();
    }
    bool ConfirmPaste() override {
        if (!Existing())
            return true;
        return Ask(m_type == fvstPageHeader ? FVReuse::IDS_FVD_PASTE_PAGE_HEADER
                                            : FVReuse::IDS_FVD_PASTE_PAGE_FOOTER);
    }
    void FinishPaste() override {
        if (m_objects.empty())
            return;
        IFVObject* proxy = m_objects.front();
        CFVReportDesign& root = Root();
        CFVSectionDesign* section = nullptr;
        switch (m_type) {
        case fvstPageHeader:
            section = root.InsertPageHeader();
            break;
        case fvstPageFooter:
            section = root.InsertPageFooter();
            break;
        // The name is checked before the insert, while the new section is not yet in the report
        // and cannot count as its own rival.
        default: {
            CComPtr<IFVSection> engine = QueryEngine<IFVSection>(proxy);
            const CString name = GetEngineText(engine.p, &IFVSection::get_Name);
            const bool unique = !name.IsEmpty() && root.IsElementNameUnique(name);
            section = m_type == fvstReportHeader
                          ? static_cast<CFVSectionDesign*>(root.InsertReportHeader())
                          : static_cast<CFVSectionDesign*>(root.InsertReportFooter());
            RecordInsert(*section);
            section->Reload(proxy, kWithChildren);
            // Set after Reload, which brings the copied name along and would overwrite a name
            // given earlier. Pasting a header into the report it was copied from takes this path,
            // since its name is still in use there.
            if (!unique)
                section->SetName(root.NewSectionName(m_type));
            break;
        }
        }
        // The page sections get no name of their own here; the copied properties and children are
        // enough.
        if (m_type == fvstPageHeader || m_type == fvstPageFooter) {
            RecordInsert(*section);
            section->Reload(proxy, kWithChildren);
        }
        // Needs the section in place and reloaded, since it reads the boxes and their names from
        // its containers.
        NameBoxesOf(root, {section});
        // Nothing stands between the two calls: the pair is made for its own effect, once the new
        // section and its boxes are complete.
        root.BeginStructureChange();
        root.EndStructureChange();
        // A section from another report's page takes no more than this page gives it.
        KeepPastedBandOnPage(*section);
        section->Select(true);
    }
    bool CanPaste(int) override { return true; }

private:
    // The page section that a paste would replace. For report headers and footers it is null,
    // which is why they are pasted without a question and without a deletion.
    CFVSectionDesign* Existing() const {
        if (m_type == fvstPageHeader)
            return Root().PageHeader();
        if (m_type == fvstPageFooter)
            return Root().PageFooter();
        return nullptr;
    }
    // A report can hold several report headers or footers, so the one to copy comes from the
    // selection; the first selected element decides.
    CFVSectionDesign* Selected() const {
        if (m_type == fvstPageHeader || m_type == fvstPageFooter)
            return Existing();
        return dynamic_cast<CFVSectionDesign*>(Selection().GetAt(0));
    }

    FVSectionType m_type;
};

// Loose boxes. The engine makes a control from its type, so the types travel in the block beside
// the transfer. m_types and m_objects run in step: the type at an index belongs to the object at
// the same index.
class CFVBoxHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;

    void PrepareCopy() override {
        m_types.clear();
        // A section made in the proxy report merely to have a place for the controls; it is not
        // transferred itself.
        CComPtr<IFVSection> section = AddProxySection(Proxy(), fvstReportHeader);
        CComPtr<IFVControls> controls =
            GetEngineChild<IFVControls>(section.p, &IFVSection::get_Controls);
        for (CFVDesignElement* element : Selection().Elements()) {
            auto* box = dynamic_cast<CFVControlDesign*>(element);
            // Selected elements that are not boxes are left out of both lists, which keeps the
            // lists in step.
            if (!box)
                continue;
            CComPtr<IFVControl> control;
            if (!controls ||
                FAILED(controls->Add(static_cast<FVControlType>(box->ControlType()), &control)))
                throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
            box->Save(control, kWithChildren);
            m_objects.push_back(CComPtr<IFVObject>(control.p));
            m_types.push_back(box->ControlType());
        }
    }
    std::vector<int32_t> GetExtra() override { return m_types; }
    void LoadObjects(const FVClipboardBlock& block, CFVLoadTransfer& transfer) override {
        CComPtr<IFVSection> section = AddProxySection(Proxy(), fvstReportHeader);
        CComPtr<IFVControls> controls =
            GetEngineChild<IFVControls>(section.p, &IFVSection::get_Controls);
        m_types.clear();
        // The list says how many controls there are and of which type. The objects are loaded in
        // the order in which PrepareCopy added them, so the types must not be sorted or thinned
        // out.
        for (int32_t type : block.controlTypes) {
            CComPtr<IFVControl> control;
            if (!controls || FAILED(controls->Add(static_cast<FVControlType>(type), &control)))
                throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
            transfer.Load(control);
            m_objects.push_back(CComPtr<IFVObject>(control.p));
            m_types.push_back(type);
        }
        // Fixed here, while the selection is still the one the user pasted onto. FinishPaste
        // selects the new boxes, and looking for the target after that could find another
        // container.
        m_target = TargetContainer();
    }
    void FinishPaste() override {
        if (!m_target)
            return;
        // Built once, before the first insert, so it holds no pasted box. NamePastedBox adds the
        // names as they are given, which also keeps two boxes of the same transfer apart.
        CFVNameIndex names(Root());
        bool skipped = false;
        for (size_t i = 0; i < m_objects.size(); ++i) {
            // A box the target does not take is passed over before anything is inserted or
            // recorded; the other boxes are still pasted. The user is told once after the loop,
            // however many were left out.
            if (!m_target->CanHoldControlType(m_types[i], 0, 0)) {
                skipped = true;
                continue;
            }
            CFVControlDesign* box = m_target->InsertControl(m_types[i], false);
            RecordInsert(*box);
            // Brings the copied properties, the name among them, so the naming must come after it.
            box->Reload(m_objects[i], kWithChildren);
            NamePastedBox(names, *box);
            // Where it stood in its own band, as far as the target's band and the printable
            // width allow.
            box->PlaceInContainer();
            m_designer.Core().Notify(NotifyTextChanged, box);
            box->Select(true);
        }
        if (skipped)
            FVReuse::ShowMessageById(FVReuse::IDS_FVD_PASTE_SKIPPED_BOXES,
                                     FVReuse::MB_ICONINFORMATION);
    }
    bool CanPaste(int) override { return TargetContainer() != nullptr; }

private:
    // The container of the current selection that takes pasted boxes.
    CFVControlsDesign* TargetContainer() const {
        CFVDesignElement* first = Selection().GetAt(0);
        if (!first)
            return nullptr;
        // A band takes the boxes into its first container. With boxes selected, the paste goes
        // beside them, into the container of the first one. A cell takes boxes only when it is
        // free. Other selections give null, and CanPaste then reports that nothing can be pasted.
        switch (Selection().Kind()) {
        case fvskPageHeader:
        case fvskPageFooter:
        case fvskReportHeader:
        case fvskReportFooter:
        case fvskGroupBand:
        case fvskGroupBandOther:
            if (auto* band = dynamic_cast<CFVBandDesign*>(first))
                return band->GetContainer(0);
            return nullptr;
        case fvskControl:
        case fvskControls:
            if (auto* box = dynamic_cast<CFVControlDesign*>(first))
                return box->Container();
            return nullptr;
        case fvskContentCells:
        case fvskTitleCells: {
            auto* cell = dynamic_cast<CFVControlsDesign*>(first);
            return cell && cell->IsFree() ? cell : nullptr;
        }
        default:
            return nullptr;
        }
    }

    std::vector<int32_t> m_types;
    CFVControlsDesign* m_target = nullptr;
};

// The whole detail grid. A report has one at a time, so a paste asks first, removes the present
// grid in BeforePaste and then inserts the new one. The content row and the title row are copied
// by this handler too, as the whole grid.
class CFVGridHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    void PrepareCopy() override {
        CFVDetailGridDesign* grid = Root().DetailGrid();
        if (!grid)
            return;
        CComPtr<IFVDetailGrid> proxy = NewProxyGrid();
        grid->Save(proxy, kWithChildren);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    void LoadObjects(const FVClipboardBlock&, CFVLoadTransfer& transfer) override {
        CComPtr<IFVDetailGrid> proxy = NewProxyGrid();
        transfer.Load(proxy);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    // Recorded in the same undo group as the insert, so undoing the paste brings the former grid
    // back.
    void BeforePaste() override {
        if (CFVDetailGridDesign* grid = Root().DetailGrid())
            grid->DeleteWithUndo();
    }
    bool ConfirmPaste() override {
        return !Root().DetailGrid() || Ask(FVReuse::IDS_FVD_PASTE_DETAIL_GRID);
    }
    void FinishPaste() override {
        if (m_objects.empty())
            return;
        CFVReportDesign& root = Root();
        CFVDetailGridDesign* grid = root.InsertDetailGrid();
        RecordInsert(*grid);
        grid->Reload(m_objects.front(), kWithChildren);
        // A grid has many bands, and their boxes are named in one pass so that they are also
        // checked against each other.
        NameBoxesOf(root, grid->Bands());
        root.BeginStructureChange();
        root.EndStructureChange();
        // The grid is asked for again after the structure change instead of using the earlier
        // pointer.
        if (CFVDetailGridDesign* pasted = root.DetailGrid())
            pasted->Select(true);
    }
    bool CanPaste(int) override { return true; }

private:
    CComPtr<IFVDetailGrid> NewProxyGrid() const {
        CComPtr<IFVDetailGrid> grid;
        if (FAILED(Proxy()->InsertDetailGrid(&grid)) || !grid)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        return grid;
    }
};

// Parameters are added to those of the report; nothing is replaced, so there is no question and no
// snapshot.
class CFVParameterHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    void PrepareCopy() override {
        for (CFVDesignElement* element : Selection().Elements()) {
            auto* parameter = dynamic_cast<CFVParameterDesign*>(element);
            if (!parameter)
                continue;
            CComPtr<IFVParameter> proxy = NewProxyParameter();
            parameter->Save(proxy, kWithChildren);
            m_objects.push_back(CComPtr<IFVObject>(proxy.p));
        }
    }
    void LoadObjects(const FVClipboardBlock& block, CFVLoadTransfer& transfer) override {
        // Parameters follow one another until the transfer is exhausted; a text that does not
        // load ends them, and they cannot be more than the bytes allow.
        const ULONG most = block.transferSize / kMinObjectBytes + 1;
        // For a transfer of 80 bytes the limit is 80 / 8 + 1 = 11 objects, so the loop ends even
        // when the transfer never reports its end. The count starts at zero because PasteBlock
        // resets the handler first.
        while (!transfer.AtEnd() && m_objects.size() < most) {
            CComPtr<IFVParameter> proxy = NewProxyParameter();
            try {
                transfer.Load(proxy);
            } catch (const CFVException&) {
                // The parameters loaded so far are kept and pasted; the object that failed is not
                // added.
                break;
            }
            m_objects.push_back(CComPtr<IFVObject>(proxy.p));
        }
    }
    void FinishPaste() override {
        CFVReportDesign& root = Root();
        for (CComPtr<IFVObject>& object : m_objects) {
            CComPtr<IFVParameter> proxy = QueryEngine<IFVParameter>(object);
            const CString name = GetEngineText(proxy.p, &IFVParameter::get_Name);
            // Checked before the insert, so the new parameter does not count against itself. Those
            // pasted earlier in this loop do count: of two parameters with the same name in one
            // transfer the second gets a new one.
            const bool unique = !name.IsEmpty() && root.IsParameterNameUnique(name);
            CFVParameterDesign* parameter = root.InsertParameter();
            RecordInsert(*parameter);
            parameter->Reload(object, kWithChildren);
            // After Reload, which would put the copied name back.
            if (!unique)
                parameter->InitializeName(root.NewParameterName());
            m_designer.Core().Notify(NotifyTextChanged, parameter);
            parameter->Select(true);
        }
    }
    bool CanPaste(int) override { return true; }

private:
    CComPtr<IFVParameter> NewProxyParameter() const {
        CComPtr<IFVParameter> parameter;
        if (FAILED(Proxy()->AddParameter(CComBSTR(""), fvptString, &parameter)) || !parameter)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        return parameter;
    }
};

// The grid of the proxy report (made when it has none): the scratch grid of grid parts.
CComPtr<IFVDetailGrid> ClipboardProxyGrid(IFolvoReport* proxy) {
    // Used for columns, groups, the recordset and fields, which need a grid to be made in. A
    // failure throws, so the callers take the result without a check.
    CComPtr<IFVDetailGrid> grid;
    if (!proxy || FAILED(proxy->InsertDetailGrid(&grid)) || !grid)
        throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
    return grid;
}

// The boxes of a pasted cell or group section container, named against everything else.
void NamePastedContainerBoxes(CFVReportDesign& root, CFVControlsDesign& container) {
    // The container is already in the report, so its own names are taken out of the index before
    // the first box is named, as in NameBoxesOf. The index is built anew on each call and so holds
    // the names given to containers handled before.
    CFVNameIndex names(root);
    for (int i = 0; i < container.GetControlCount(); ++i)
        names.Remove(container.GetControl(i)->GetName());
    for (int i = 0; i < container.GetControlCount(); ++i)
        NamePastedBox(names, *container.GetControl(i));
}

// Columns with their content and title cells (kinds 8, 9 and 10): each column travels as three
// objects, the column, its content cell and its title cell.
class CFVColumnHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    void PrepareCopy() override {
        CComPtr<IFVDetailGrid> grid = ClipboardProxyGrid(Proxy());
        for (CFVColumnDesign* column : SelectedColumns()) {
            const Triple proxy = AddProxyColumn(grid);
            // The three saves match the three entries below and the three loads in LoadObjects.
            // The order column, content cell, title cell must stay the same in all these places,
            // because the transfer does not go through any other key.
            column->Save(proxy.column, kWithChildren);
            column->ContentCell()->Save(proxy.content, kWithChildren);
            column->TitleCell()->Save(proxy.title, kWithChildren);
            m_objects.push_back(CComPtr<IFVObject>(proxy.column.p));
            m_objects.push_back(CComPtr<IFVObject>(proxy.content.p));
            m_objects.push_back(CComPtr<IFVObject>(proxy.title.p));
        }
    }
    void LoadObjects(const FVClipboardBlock& block, CFVLoadTransfer& transfer) override {
        CComPtr<IFVDetailGrid> grid = ClipboardProxyGrid(Proxy());
        // A column takes at least three objects, hence 3 * 8 = 24 bytes. A transfer of 240 bytes
        // allows 240 / 24 + 1 = 11 columns, which is why the loop compares a third of the object
        // count.
        const ULONG most = block.transferSize / (3 * kMinObjectBytes) + 1;
        while (!transfer.AtEnd() && m_objects.size() / 3 < most) {
            const Triple proxy = AddProxyColumn(grid);
            // A failure here is not caught, unlike for parameters: the whole paste is then
            // reverted, since a column with a cell missing could not be used.
            transfer.Load(proxy.column);
            transfer.Load(proxy.content);
            transfer.Load(proxy.title);
            m_objects.push_back(CComPtr<IFVObject>(proxy.column.p));
            m_objects.push_back(CComPtr<IFVObject>(proxy.content.p));
            m_objects.push_back(CComPtr<IFVObject>(proxy.title.p));
        }
    }
    // A snapshot of the grid covers all columns of the paste, so FinishPaste records no insert for
    // the single columns.
    void BeforePaste() override {
        History().Add(std::make_unique<CFVGridSnapshotUndo>(m_designer));
    }
    void FinishPaste() override {
        CFVReportDesign& root = Root();
        CFVDetailGridDesign* grid = root.DetailGrid();
        if (!grid)
            return;
        CFVColumnDesign* first = nullptr;
        // One step per column: the object at i is the column, i + 1 its content cell and i + 2 its
        // title cell. An incomplete group of three at the end would be skipped.
        for (size_t i = 0; i + 2 < m_objects.size(); i += 3) {
            CComPtr<IFVColumn> proxy = QueryEngine<IFVColumn>(m_objects[i]);
            const CString name = GetEngineText(proxy.p, &IFVColumn::get_Name);
            // Checked before InsertColumn, so that the new column is not found under its own name.
            // Columns pasted earlier in the loop are already in the grid and count.
            const bool unique = !name.IsEmpty() && root.IsColumnNameUnique(name);
            CFVColumnDesign* column = grid->InsertColumn(false);
            column->Reload(m_objects[i], kWithChildren);
            column->TitleCell()->Reload(m_objects[i + 2], kWithChildren);
            column->ContentCell()->Reload(m_objects[i + 1], kWithChildren);
            if (!unique)
                column->InitializeName(root.NewColumnName());
            // The content cell comes first; the call for the title cell builds a new index and
            // therefore sees the names just given here.
            NamePastedContainerBoxes(root, *column->ContentCell());
            NamePastedContainerBoxes(root, *column->TitleCell());
            m_designer.Core().Notify(NotifyChildrenChanged, grid);
            column->ContentCell()->Select(true);
            if (!first)
                first = column;
        }
        // Done once, after the last column is in place, and before the grid is scrolled to the
        // first pasted one.
        grid->RebuildTitleCells();
        if (first)
            grid->EnsureCellVisible(first);
    }
    bool CanPaste(int) override { return Root().DetailGrid() != nullptr; }

private:
    // A column and its two cells. The cells are got from the column in AddProxyColumn, not created
    // separately.
    struct Triple {
        CComPtr<IFVColumn> column;
        CComPtr<IFVColumnContentCell> content;
        CComPtr<IFVColumnTitleCell> title;
    };

    // Gives a column with both cells present or throws, so Save and Load never meet a half-made
    // one.
    static Triple AddProxyColumn(IFVDetailGrid* grid) {
        Triple proxy;
        if (FAILED(grid->AddColumn(CComBSTR(""), CComBSTR(""), CComBSTR(""), 1.0, &proxy.column)) ||
            !proxy.column)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        proxy.content =
            GetEngineChild<IFVColumnContentCell>(proxy.column.p, &IFVColumn::get_ContentCell);
        proxy.title = GetEngineChild<IFVColumnTitleCell>(proxy.column.p, &IFVColumn::get_TitleCell);
        if (!proxy.content || !proxy.title)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        return proxy;
    }

    // The selected columns, or the columns of the selected cells (group title cells give none).
    std::vector<CFVColumnDesign*> SelectedColumns() const {
        // The columns come in the order of the selection, each once: with the content cell and the
        // title cell of one column selected, the second finds the column already listed. A column
        // lacking either cell is left out, because PrepareCopy uses both without a check.
        std::vector<CFVColumnDesign*> columns;
        for (CFVDesignElement* element : Selection().Elements()) {
            CFVColumnDesign* column = dynamic_cast<CFVColumnDesign*>(element);
            if (auto* content = dynamic_cast<CFVColumnContentCellDesign*>(element))
                column = content->Column();
            if (auto* title = dynamic_cast<CFVColumnTitleCellDesign*>(element))
                column = title->IsGroupTitle() ? nullptr : title->Column();
            if (column && column->ContentCell() && column->TitleCell() &&
                std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
        }
        return columns;
    }
};

// One group with its header and footer (kinds 13, 14 and 15).
class CFVGroupHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    // With a header or footer band selected, the whole group is copied, not just the band.
    void PrepareCopy() override {
        CFVGroupDesign* group = SelectedGroup();
        if (!group)
            return;
        CComPtr<IFVGroup> proxy = AddProxyGroup();
        group->Save(proxy, kWithChildren);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    void LoadObjects(const FVClipboardBlock&, CFVLoadTransfer& transfer) override {
        CComPtr<IFVGroup> proxy = AddProxyGroup();
        transfer.Load(proxy);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    void FinishPaste() override {
        CFVReportDesign& root = Root();
        CFVDetailGridDesign* grid = root.DetailGrid();
        if (!grid || m_objects.empty())
            return;
        CComPtr<IFVGroup> proxy = QueryEngine<IFVGroup>(m_objects.front());
        const CString name = GetEngineText(proxy.p, &IFVGroup::get_Name);
        // Checked before InsertGroup, while the new group cannot be found as a rival; the new name
        // is set after Reload, which brings the copied one.
        const bool unique = !name.IsEmpty() && root.IsElementNameUnique(name);
        CFVGroupDesign* group = grid->InsertGroup();
        group->Reload(m_objects.front(), kWithChildren);
        if (!unique)
            group->InitializeName(root.NewGroupName());
        NamePastedContainerBoxes(root, group->Header().Controls());
        NamePastedContainerBoxes(root, group->Footer().Controls());
        m_designer.Core().Notify(NotifyTextChanged, group);
        root.BeginStructureChange();
        root.EndStructureChange();
        group->Select(true);
        // Recorded last, when the group is loaded, named and selected.
        RecordInsert(*group);
    }
    bool CanPaste(int) override { return Root().DetailGrid() != nullptr; }

private:
    CComPtr<IFVGroup> AddProxyGroup() const {
        CComPtr<IFVDetailGrid> grid = ClipboardProxyGrid(Proxy());
        CComPtr<IFVGroups> groups = GetEngineChild<IFVGroups>(grid.p, &IFVDetailGrid::get_Groups);
        CComPtr<IFVGroup> group;
        if (!groups || FAILED(groups->Add(&group)) || !group)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        return group;
    }
    // The selection may hold the group itself or one of its bands; a band leads to its group. Null
    // means there is nothing to copy.
    CFVGroupDesign* SelectedGroup() const {
        CFVDesignElement* first = Selection().GetAt(0);
        if (auto* group = dynamic_cast<CFVGroupDesign*>(first))
            return group;
        if (auto* section = dynamic_cast<CFVGroupSectionDesign*>(first))
            return &section->Group();
        return nullptr;
    }
};

// The recordset with its fields (kind 16): pasted over the report's recordset.
class CFVRecordsetHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    void PrepareCopy() override {
        CFVDetailGridDesign* grid = Root().DetailGrid();
        if (!grid)
            return;
        CComPtr<IFVRecordset> proxy = FreshProxyRecordset();
        // Pasting reloads the report's recordset in place, so the copied fields take the place of
        // the present ones rather than joining them.
        grid->Recordset().Save(proxy, kWithChildren);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    void LoadObjects(const FVClipboardBlock&, CFVLoadTransfer& transfer) override {
        CComPtr<IFVRecordset> proxy = FreshProxyRecordset();
        transfer.Load(proxy);
        m_objects.push_back(CComPtr<IFVObject>(proxy.p));
    }
    // No element is inserted that could be recorded, so the state of the grid before the paste is
    // kept instead.
    void BeforePaste() override {
        History().Add(std::make_unique<CFVGridSnapshotUndo>(m_designer));
    }
    // Without fields there is nothing to lose, so the question is left out.
    bool ConfirmPaste() override {
        CFVDetailGridDesign* grid = Root().DetailGrid();
        return !grid || grid->Recordset().Fields().empty() || Ask(FVReuse::IDS_FVD_PASTE_RECORDSET);
    }
    void FinishPaste() override {
        CFVDetailGridDesign* grid = Root().DetailGrid();
        if (!grid || m_objects.empty())
            return;
        grid->Recordset().Reload(m_objects.front(), kWithChildren);
        m_designer.Core().Notify(NotifyChildrenChanged, &grid->Recordset());
    }
    bool CanPaste(int) override { return Root().DetailGrid() != nullptr; }

private:
    CComPtr<IFVRecordset> FreshProxyRecordset() const {
        // A fresh recordset each time: the proxy grid's own would keep the fields of earlier
        // copies.
        CComPtr<IFVDetailGrid> grid = ClipboardProxyGrid(Proxy());
        CComPtr<IFVRecordset> recordset =
            GetEngineChild<IFVRecordset>(grid.p, &IFVDetailGrid::get_Recordset);
        CComPtr<IFVFields> fields =
            GetEngineChild<IFVFields>(recordset.p, &IFVRecordset::get_Fields);
        if (!recordset || !fields)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        // This is what makes the recordset fresh: it is the one the proxy grid holds, emptied of
        // its fields.
        fields->RemoveAll();
        return recordset;
    }
};

// Fields (kind 17): appended to the report's recordset.
class CFVFieldHandler : public CFVClipboardHandler {
public:
    using CFVClipboardHandler::CFVClipboardHandler;
    // Selected elements that are not fields are passed over.
    void PrepareCopy() override {
        for (CFVDesignElement* element : Selection().Elements()) {
            auto* field = dynamic_cast<CFVFieldDesign*>(element);
            if (!field)
                continue;
            CComPtr<IFVField> proxy = NewProxyField();
            field->Save(proxy, kWithChildren);
            m_objects.push_back(CComPtr<IFVObject>(proxy.p));
        }
    }
    void LoadObjects(const FVClipboardBlock& block, CFVLoadTransfer& transfer) override {
        // The same bound as for parameters: one object per 8 bytes and one more. Here a field that
        // does not load is not caught and makes the whole paste revert.
        const ULONG most = block.transferSize / kMinObjectBytes + 1;
        while (!transfer.AtEnd() && m_objects.size() < most) {
            CComPtr<IFVField> proxy = NewProxyField();
            transfer.Load(proxy);
            m_objects.push_back(CComPtr<IFVObject>(proxy.p));
        }
    }
    void FinishPaste() override {
        CFVReportDesign& root = Root();
        CFVDetailGridDesign* grid = root.DetailGrid();
        if (!grid)
            return;
        for (CComPtr<IFVObject>& object : m_objects) {
            // The field is appended first, under a new name of its own: a copied name that the
            // new field took counts as taken.
            CFVFieldDesign* field = grid->Recordset().InsertField();
            CComPtr<IFVField> proxy = QueryEngine<IFVField>(object);
            const CString name = GetEngineText(proxy.p, &IFVField::get_Name);
            const bool unique = !name.IsEmpty() && root.IsFieldNameUnique(name);
            field->Reload(object, kWithChildren);
            // Done after Reload, which brings the copied name. Fields pasted earlier in the loop
            // are in the recordset and count as taken.
            if (!unique)
                field->InitializeName(root.NewFieldName());
            m_designer.Core().Notify(NotifyTextChanged, field);
            field->Select(true);
            RecordInsert(*field);
        }
    }
    bool CanPaste(int) override { return Root().DetailGrid() != nullptr; }

private:
    // Adds a field to the recordset of the proxy grid. That recordset is not emptied here, but
    // this does no harm: m_objects lists the fields of this transfer, and earlier ones are not in
    // it.
    CComPtr<IFVField> NewProxyField() const {
        CComPtr<IFVDetailGrid> grid = ClipboardProxyGrid(Proxy());
        CComPtr<IFVRecordset> recordset =
            GetEngineChild<IFVRecordset>(grid.p, &IFVDetailGrid::get_Recordset);
        CComPtr<IFVField> field;
        if (!recordset || FAILED(recordset->AddField(CComBSTR(""), fvftString, &field)) || !field)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        return field;
    }
};

} // namespace

// The format is registered under a name from the module's texts; registering the same name again
// gives the same number, so designers in different processes can exchange blocks. The order of the
// handlers is fixed by the indices in HandlerOf: a new handler goes at the end, or the indices
// there must follow.
CFVClipboard::CFVClipboard(CFVDesigner& designer)
    : m_designer(designer), m_format(RegisterClipboardFormat(
                                FVReuse::LoadModuleString(FVReuse::IDS_FVD_CLIPBOARD_FORMAT))) {
    m_handlers.push_back(std::make_unique<CFVReportHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVSectionHandler>(designer, fvstPageHeader));
    m_handlers.push_back(std::make_unique<CFVSectionHandler>(designer, fvstPageFooter));
    m_handlers.push_back(std::make_unique<CFVSectionHandler>(designer, fvstReportHeader));
    m_handlers.push_back(std::make_unique<CFVSectionHandler>(designer, fvstReportFooter));
    m_handlers.push_back(std::make_unique<CFVBoxHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVGridHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVParameterHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVColumnHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVGroupHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVRecordsetHandler>(designer));
    m_handlers.push_back(std::make_unique<CFVFieldHandler>(designer));
}

CFVClipboard::~CFVClipboard() = default;

// Maps a kind to a handler by its position in m_handlers. The report and the four section kinds
// are used as the index themselves, so their values must agree with the first five handlers.
// Related kinds share a handler: a content row goes as the grid, a content cell as its column, a
// group band as its group. Any kind not named here gets the parameter handler.
CFVClipboardHandler& CFVClipboard::HandlerOf(int kind) {
    switch (kind) {
    case fvskReport:
    case fvskPageHeader:
    case fvskPageFooter:
    case fvskReportHeader:
    case fvskReportFooter:
        return *m_handlers[static_cast<size_t>(kind)];
    case fvskControl:
    case fvskControls:
        return *m_handlers[5];
    case fvskDetailGrid:
    case fvskContentRow:
    case fvskTitleRow:
        return *m_handlers[6];
    case fvskColumns:
    case fvskContentCells:
    case fvskTitleCells:
        return *m_handlers[8];
    case fvskGroups:
    case fvskGroupBand:
    case fvskGroupBandOther:
        return *m_handlers[9];
    case fvskRecordset:
        return *m_handlers[10];
    case fvskFields:
        return *m_handlers[11];
    default:
        return *m_handlers[7];
    }
}

// The report and its recordset can be copied and pasted over, but they are not deleted, so there
// is no cut for them.
bool CFVClipboard::CanCut() const {
    const int kind = m_designer.Core().Selection().Kind();
    return kind != fvskReport && kind != fvskRecordset;
}

// Opens the clipboard to read the block, since the answer depends on the kind stored in it. The
// opening stands last in the condition: when an earlier test fails the clipboard is not open and
// nothing has to be closed. A true answer covers the header and the target; whether the transfer
// loads shows only in the paste.
bool CFVClipboard::CanPaste() {
    if (!m_designer.Root() || !m_designer.Core().HasEngine() ||
        !IsClipboardFormatAvailable(m_format) || !OpenClipboard(nullptr))
        return false;
    bool can = false;
    if (HANDLE data = GetClipboardData(m_format)) {
        if (const void* bytes = GlobalLock(static_cast<HGLOBAL>(data))) {
            if (auto block = ReadClipboardBlock(static_cast<const BYTE*>(bytes),
                                                GlobalSize(static_cast<HGLOBAL>(data))))
                can = HandlerOf(block->kind).CanPaste(block->kind);
            GlobalUnlock(static_cast<HGLOBAL>(data));
        }
    }
    CloseClipboard();
    return can;
}

void CFVClipboard::Copy() {
    if (!m_designer.Root() || !m_designer.Core().HasEngine() || !OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    // Read once and used twice: it picks the handler here and goes into the block, where it picks
    // the handler of the paste.
    const int kind = m_designer.Core().Selection().Kind();
    CFVClipboardHandler& handler = HandlerOf(kind);
    try {
        handler.Reset();
        handler.PrepareCopy();
        // Plain pointers; the handler's list keeps the objects alive, so it must not be reset
        // before SaveTransfer is done.
        std::vector<IFVObject*> objects;
        for (const CComPtr<IFVObject>& object : handler.Objects())
            objects.push_back(object);
        IFolvoReport* proxy = m_designer.Core().ProxyReport();
        CFVTransferBytes transfer = SaveTransfer(proxy, objects);
        // GetExtra must come after PrepareCopy, which collects the control types of the boxes
        // being copied.
        const std::vector<BYTE> block =
            WriteClipboardBlock(kind, handler.GetExtra(), transfer.Data(), transfer.Count());
        // Clipboard data has to be movable global memory.
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size())) {
            if (void* target = GlobalLock(memory)) {
                std::memcpy(target, block.data(), block.size());
                GlobalUnlock(memory);
                // Unlocked before it is handed over. Once the clipboard has accepted the memory it
                // belongs to the system and must not be freed here; GlobalFree below is for memory
                // that could not be locked and was never handed over.
                SetClipboardData(m_format, memory);
            } else {
                GlobalFree(memory);
            }
        }
    } catch (const CFVException& e) {
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
    }
    // Reached after success and after a reported failure alike, so the proxy objects are let go
    // and the clipboard is closed in both cases.
    handler.Reset();
    CloseClipboard();
}

void CFVClipboard::Cut() {
    if (!CanCut())
        return;
    // Copy comes first, because it reads the selection that the delete action takes away.
    Copy();
    m_designer.Core().DoAction(fvdaEditDelete);
}

// CanPaste has closed the clipboard again, so it is opened a second time. Its content may have
// changed in between; PasteBlock therefore checks the block anew. When no data can be read, bytes
// stays empty and PasteBlock returns without doing anything.
void CFVClipboard::Paste() {
    if (!CanPaste() || !OpenClipboard(nullptr))
        return;
    // The block is copied out so that the clipboard is not held open during the paste.
    std::vector<BYTE> bytes;
    if (HANDLE data = GetClipboardData(m_format)) {
        if (const void* locked = GlobalLock(static_cast<HGLOBAL>(data))) {
            const auto* begin = static_cast<const BYTE*>(locked);
            bytes.assign(begin, begin + GlobalSize(static_cast<HGLOBAL>(data)));
            GlobalUnlock(static_cast<HGLOBAL>(data));
        }
    }
    CloseClipboard();
    PasteBlock(bytes.data(), bytes.size());
}

// Needs no clipboard, just the bytes of a block, which must stay valid until it returns. The
// checks and the question to the user come before the undo group, so a refused paste leaves no
// trace in the design or the history.
void CFVClipboard::PasteBlock(const BYTE* data, size_t size) {
    std::optional<FVClipboardBlock> block = ReadClipboardBlock(data, size);
    if (!block || !m_designer.Root() || !m_designer.Core().HasEngine())
        return;
    CFVClipboardHandler& handler = HandlerOf(block->kind);
    if (!handler.CanPaste(block->kind) || !handler.ConfirmPaste())
        return;
    // One selection announcement for the pasted boxes, not one per box; it goes out after the
    // batch's children notifications, so the lists already hold the new boxes.
    struct SelectionHold {
        CFVSelection& selection;
        // Reads selection, so it must be declared after it. When someone else already holds the
        // selection this is false, and the hold is left to its owner to end.
        bool held = !selection.IsHeld();
        explicit SelectionHold(CFVSelection& s) : selection(s) {
            if (held)
                selection.BeginHold();
        }
        ~SelectionHold() {
            if (held)
                selection.EndHold();
        }
    };
    // Declared before the batch and therefore destroyed after it: the batch sends its
    // notifications first, then the selection is announced. Swapping the two lines would turn this
    // round.
    SelectionHold hold(m_designer.Core().Selection());
    CFVNotificationBatch batch(m_designer.Core());
    CFVUndoHistory& history = m_designer.Core().UndoHistory();
    IFolvoReport* proxy = m_designer.Core().ProxyReport();
    handler.Reset();
    // Must be closed on every path below, by EndGroup or by EndGroupReverting.
    history.BeginGroup();
    bool pasted = false;
    try {
        // Has to come before LoadObjects and FinishPaste: it records the old state, or removes the
        // old section or grid, before anything new is put in.
        handler.BeforePaste();
        CFVLoadTransfer transfer(proxy, block->transfer, block->transferSize);
        handler.LoadObjects(*block, transfer);
        handler.FinishPaste();
        // Inside the try block and before pasted is set, so an exception from it still reverts the
        // paste.
        transfer.End();
        pasted = true;
    } catch (const CFVException& e) {
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
    } catch (const FVEngineFailure&) {
    } catch (const FVUndoPathError&) {
    }
    // Before the group is closed, on success and on failure, so that no proxy object is kept until
    // the next use.
    handler.Reset();
    if (pasted) {
        history.EndGroup();
        m_designer.SetDirty();
        return;
    }
    // A paste is whole or absent: what it recorded is undone and forgotten.
    history.EndGroupReverting();
}

} // namespace fvdes
