/*
 * Tells by pointer comparison whether a bound object still belongs to a given report, and by the
 * report's run serial whether a box's bindings date from its current data run.
 */
#include "engine/generate/Bindings.h"

#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"
#include "engine/model/Controls.h"
#include "engine/model/FolvoReport.h"

namespace fvegn {

bool IsFieldOf(const CFolvoReport* report, const CFVField* field) {
    return report && field && field->Recordset() && field->Recordset() == report->Recordset();
}

bool IsParameterOf(const CFolvoReport* report, const CFVParameter* parameter) {
    return report && parameter && parameter->Collection() &&
           parameter->Collection() == report->Parameters();
}

bool IsControlOf(const CFolvoReport* report, const CFVControl* control) {
    return report && control && control->Report() == report;
}

bool CFVBindingStamp::IsStale(const CFolvoReport* report) const {
    // The report is compared as well as the serial, since two different reports can both stand at
    // serial 3.
    return !m_report || m_report != report || m_serial != report->RunSerial();
}

void CFVBindingStamp::Bound(const CFolvoReport* report) {
    m_report = report;
    m_serial = report ? report->RunSerial() : 0;
}

} // namespace fvegn
