/*
 * Builds the enumeration tables and then the property tables by calling their accessors once,
 * ahead of any load. The results are dropped, as the calls matter only for what they construct.
 */
#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/Font.h"
#include "engine/model/GraphicBoxes.h"
#include "engine/model/PropertyTable.h"
#include "engine/model/Sections.h"
#include "engine/model/TextBoxes.h"
#include "engine/output/Printer.h"

namespace fvegn {

void BuildPropertyTables() {
    // Relies on the kinds being numbered without gaps from Unit up to kEnumKindCount.
    for (FVReuse::FVEnumKind kind = FVReuse::FVEnumKind::Unit;
         static_cast<int>(kind) < FVReuse::kEnumKindCount;
         kind = FVReuse::FVEnumKind(static_cast<int>(kind) + 1))
        FVReuse::GetEnumTable(kind);
    // The accessor constructs its static table on the first call and returns the same one later. A
    // new persisted class needs its own call in this list.
    CFolvoReport::Table();
    BuildPrinterPropertyTable();
    CFVPageHeader::Table();
    CFVPageFooter::Table();
    CFVReportHeader::Table();
    CFVReportFooter::Table();
    CFVStaticBox::Table();
    CFVShapeBox::Table();
    CFVSystemVarBox::Table();
    CFVFieldBox::Table();
    CFVSummaryBox::Table();
    CFVRichTextBox::Table();
    CFVPictureBox::Table();
    CFVMemoBox::Table();
    CFVSubReport::Table();
    CFVLine::Table();
    CFVDetailGrid::Table();
    CFVColumnContent::Table();
    CFVColumnTitle::Table();
    CFVColumn::Table();
    CFVColumnContentCell::Table();
    CFVColumnTitleCell::Table();
    CFVGroup::Table();
    CFVGroupHeader::Table();
    CFVGroupFooter::Table();
    CFVRecordset::Table();
    CFVField::Table();
    CFVParameter::Table();
    BuildFontPropertyTable();
}

} // namespace fvegn
