// Every figure and fault text the calculation gives an estimate, written as text: by the walk of
// CostWalk.h and by the plain recursion of ReferenceCalculation.h. calc_figures writes them to
// compare two builds, or the walk with its meaning; calc_meaning_fuzz compares the two on the
// estimates its inputs choose.
#pragma once

#include "ReferenceCalculation.h"

#include "app/model/CostFaults.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace reference {

namespace figures_text {

// Appends printf-formatted text.
__attribute__((format(printf, 2, 3))) inline void Append(std::string& text, const char* format,
                                                         ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    const size_t at = text.size();
    text.resize(at + size_t(size) + 1);
    std::vsnprintf(&text[at], size_t(size) + 1, format, again);
    va_end(again);
    text.resize(at + size_t(size));
}

// Every total as the bytes it is stored in; with CALC_FIGURES_SHORT set, the total alone.
inline void AppendTotals(std::string& text, const char* what, const CString& name,
                         const CString& formula, const CostTotals& totals) {
    Append(text, "%s %s [%s]:", what, name.c_str(), formula.c_str());
    if (std::getenv("CALC_FIGURES_SHORT")) {
        Append(text, " %d\n", totals.m_nTotal);
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&totals);
    for (size_t i = 0; i < sizeof totals; ++i)
        Append(text, "%02x", bytes[i]);
    Append(text, "\n");
}

inline void AppendItems(std::string& text, const xms& items, int depth) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        const std::string what = std::string(size_t(depth) + 1, ' ') + "item";
        AppendTotals(text, what.c_str(), item.m_strName, item.m_strFormula, item.m_totals);
        AppendItems(text, item.m_xms, depth + 1);
    }
}

} // namespace figures_text

// Every figure and fault text the calculation gave the document, under `title`.
inline std::string FiguresText(const std::string& title, const CLombDoc& doc,
                               const CostFaults& faults) {
    using figures_text::Append;
    std::string text;
    Append(text, "== %s\ntotal %.17g\n", title.c_str(), doc.m_dTotalCost);
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const zxm& subProject = *doc.m_arrZxm[k];
        figures_text::AppendTotals(text, "sub-project", subProject.m_strName,
                                   subProject.m_strFormula, subProject.m_totals);
        figures_text::AppendItems(text, subProject.m_xms, 0);
    }
    Append(text, "faults %zu\n", faults.Count());
    if (faults)
        Append(text, "%s\n", CostFaultMessage(faults).c_str());
    for (const CostFault& fault : faults.Kept()) {
        Append(text, "fault %s\n", CostFaultMessage(fault).c_str());
        if (const auto* formula = std::get_if<FailingSummaryFormula>(&fault)) {
            Append(text, "formula %s [%s]: %s\n", formula->record.c_str(), formula->formula.c_str(),
                   formula->reason.c_str());
        }
    }
    return text;
}

// The figures of one estimate by the walk and, made again, by the plain recursion.
struct FiguresBothWays {
    std::string walked;
    std::string computed;
};

inline FiguresBothWays CalculateBothWays(const std::string& title,
                                         const std::function<std::unique_ptr<CLombDoc>()>& make) {
    const std::unique_ptr<CLombDoc> walked = make();
    const CostFaults walkFaults = walked->CalculateCosts();
    const std::unique_ptr<CLombDoc> computed = make();
    const CostFaults referenceFaults = ReferenceCalculation(*computed).Run();
    return {FiguresText(title, *walked, walkFaults),
            FiguresText(title, *computed, referenceFaults)};
}

} // namespace reference
