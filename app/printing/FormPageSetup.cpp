/*
 * Reads, combines and writes page set-ups, with lengths held in centimetres whatever unit the
 * report uses. PageSetupOf takes a full set-up from a report, and TemplatePageSetup does the same
 * for template text through a scratch report. A PartialPageSetup holds only the values that are
 * settled: CommonPageSetup fills it with what several forms share, TakeChanges with what an edit
 * altered, and Over lays one upon another. PutPageSetup then writes a form's own set-up to a
 * report, the partial one taking precedence.
 */
#include "app/printing/FormPageSetup.h"

#include "app/printing/PrintTasks.h"

#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

#include <cmath>

namespace {

// A report's lengths are in its unit; a page set-up's in centimetres.
double CentimetresPerUnit(IFolvoReport* report) {
    // Centimetres hold unless the report names inches: a margin of 1 in an inch report is read as
    // 2.54 and divided back to 1 when put.
    FVUnit unit = fvmuCm;
    report->get_Unit(&unit);
    return unit == fvmuInch ? 2.54 : 1.0;
}

CComPtr<IFVPrinter> PrinterOf(IFolvoReport* report) {
    CComPtr<IFVPrinter> printer;
    if (report)
        report->get_Printer(&printer);
    return printer;
}

using MarginGetter = HRESULT (IFVPrinter::*)(double*);
using MarginSetter = HRESULT (IFVPrinter::*)(double);
// Both margin tables share one order, top, bottom, left, right, which is also the index into every
// margins array here. Reordering one alone would write a margin to the wrong side.
constexpr std::array<MarginGetter, kMarginCount> kMarginGetters = {
    &IFVPrinter::get_TopMargin, &IFVPrinter::get_BottomMargin, &IFVPrinter::get_LeftMargin,
    &IFVPrinter::get_RightMargin};
constexpr std::array<MarginSetter, kMarginCount> kMarginSetters = {
    &IFVPrinter::put_TopMargin, &IFVPrinter::put_BottomMargin, &IFVPrinter::put_LeftMargin,
    &IFVPrinter::put_RightMargin};

// Printer dialogs hand lengths back in their own steps (thousandths of the unit, tenths of a
// millimetre): a length that moved by less than a step was left as it was.
bool SameLength(double a, double b) {
    // A thousandth of an inch is 0.00254 cm, just under the limit. So 2.54 against 2.541 counts as
    // unmoved, while 2.54 against 2.55 is a change.
    return std::fabs(a - b) < 0.003;
}

bool SamePaper(const FormPaper& a, const FormPaper& b) {
    return a.name == b.name && a.size == b.size && SameLength(a.width, b.width) &&
           SameLength(a.length, b.length);
}

} // namespace

// Only adds to what is held: a value that did not move leaves an earlier choice standing, so
// changes from successive calls accumulate.
void PartialPageSetup::TakeChanges(const FormPageSetup& before, const FormPageSetup& after) {
    if (before.printer != after.printer)
        printer = after.printer;
    // Paper is taken whole, so its name, size number and lengths stay those of one sheet.
    if (!SamePaper(before.paper, after.paper))
        paper = after.paper;
    if (before.orientation != after.orientation)
        orientation = after.orientation;
    for (int side = 0; side < kMarginCount; ++side)
        if (!SameLength(before.margins[side], after.margins[side]))
            margins[side] = after.margins[side];
}

// This object's values win and the others fill the gaps: a top margin of 2 here over a top of 1
// and a bottom of 3 gives 2 and 3.
PartialPageSetup PartialPageSetup::Over(const PartialPageSetup& others) const {
    PartialPageSetup merged = others;
    if (printer)
        merged.printer = printer;
    if (paper)
        merged.paper = paper;
    if (orientation)
        merged.orientation = orientation;
    for (int side = 0; side < kMarginCount; ++side)
        if (margins[side])
            merged.margins[side] = margins[side];
    return merged;
}

FormPageSetup PageSetupOf(IFolvoReport* report) {
    FormPageSetup setup;
    CComPtr<IFVPrinter> printer = PrinterOf(report);
    // Without a printer object the caller gets a default-constructed set-up, not an error.
    if (!printer)
        return setup;
    const double centimetres = CentimetresPerUnit(report);
    CComBSTR printerName, paperName;
    printer->get_PrinterName(&printerName);
    printer->get_PaperName(&paperName);
    setup.printer = printerName.ToCString();
    setup.paper.name = paperName.ToCString();
    printer->get_PaperSize(&setup.paper.size);
    printer->get_PaperWidth(&setup.paper.width);
    printer->get_PaperLength(&setup.paper.length);
    setup.paper.width *= centimetres;
    setup.paper.length *= centimetres;
    printer->get_PaperOrientation(&setup.orientation);
    for (int side = 0; side < kMarginCount; ++side) {
        (printer->*kMarginGetters[side])(&setup.margins[side]);
        setup.margins[side] *= centimetres;
    }
    return setup;
}

std::optional<FormPageSetup> TemplatePageSetup(const CString& text) {
    // The call can succeed and still report the text as not loaded, so both results are checked
    // before the set-up is read.
    CComPtr<IFolvoReport> report = ScratchReport();
    BOOL loaded = FALSE;
    if (!report || FAILED(report->LoadFromStr(CComBSTR(text), &loaded)) || !loaded)
        return std::nullopt;
    return PageSetupOf(report);
}

PartialPageSetup CommonPageSetup(const std::vector<FormPageSetup>& forms) {
    PartialPageSetup common;
    if (forms.empty())
        return common;
    const FormPageSetup& first = forms.front();
    // Comparing each form with the first is enough to show that all agree. Margins are compared
    // exactly, without the tolerance of SameLength: 2.0 and 2.001 leave that side unset. A single
    // form agrees with itself on its margins.
    const auto alike = [&](auto value) {
        for (const FormPageSetup& form : forms)
            if (!(value(form) == value(first)))
                return false;
        return true;
    };
    if (alike([](const FormPageSetup& form) { return form.printer; }))
        common.printer = first.printer;
    if (alike([](const FormPageSetup& form) { return form.paper; }))
        common.paper = first.paper;
    if (alike([](const FormPageSetup& form) { return form.orientation; }))
        common.orientation = first.orientation;
    for (int side = 0; side < kMarginCount; ++side)
        if (alike([side](const FormPageSetup& form) { return form.margins[side]; }))
            common.margins[side] = first.margins[side];
    return common;
}

void PutPageSetup(IFolvoReport* report, const FormPageSetup& own, const PartialPageSetup& run) {
    CComPtr<IFVPrinter> printer = PrinterOf(report);
    if (!printer)
        return;
    // The printer is put before the current set-up is read for comparison, so paper, orientation
    // and margins are checked against what the report holds under the new printer. An empty name
    // leaves the report's printer as it is.
    const CString& printerName = run.printer ? *run.printer : own.printer;
    if (!printerName.IsEmpty() && PageSetupOf(report).printer != printerName)
        printer->put_PrinterName(CComBSTR(printerName));
    // Only what differs is put, so that a form keeps its own lengths exactly as they are.
    const FormPageSetup current = PageSetupOf(report);
    const double centimetres = CentimetresPerUnit(report);
    const FormPaper& paper = run.paper ? *run.paper : own.paper;
    if (!(current.paper == paper)) {
        // By its name first: the printer finds the paper's number, which the size then confirms.
        printer->put_PaperName(CComBSTR(paper.name));
        printer->put_PaperSize(paper.size);
        printer->put_PaperWidth(paper.width / centimetres);
        printer->put_PaperLength(paper.length / centimetres);
    }
    const FVPaperOrientation orientation = run.orientation.value_or(own.orientation);
    if (current.orientation != orientation)
        printer->put_PaperOrientation(orientation);
    for (int side = 0; side < kMarginCount; ++side) {
        // Each side is settled separately, so a run that sets only the top margin leaves the other
        // three at the form's own values.
        const double margin = run.margins[side].value_or(own.margins[side]);
        if (current.margins[side] != margin)
            (printer->*kMarginSetters[side])(margin / centimetres);
    }
}
