// The simulated preview and display: the design written into a fresh engine report, whose records
// are made up by a sink answering the report's record requests, shown in the engine's print
// preview or in a dialog with the engine's display viewer. The designed report is not touched.
//
// The sample records come from the designer's own pseudo-random generator, reseeded at fixed
// points, so the same design gives the same records every time (dates follow the clock) and the
// host's own random sequence is never disturbed.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/Window.h"

#include <cstdint>

struct IFolvoReport;
struct IFVDisplayViewer;

namespace fvdes {

class CFVDesigner;

// The classic C library sequence (multiplier 1103515245, increment 12345, 15 bits out).
class CFVSampleRandom {
public:
    void Seed(unsigned seed) { m_state = seed; }
    int Next() {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int>((m_state / 65536u) % 32768u);
    }

private:
    uint32_t m_state = 1;
};

constexpr int kSampleRecordCount = 100;

// Appends the sample records to the report's detail grid's recordset: group fields keep a value
// for a run of records, other fields take new values, about one in twenty left unset. Nothing
// without a detail grid or a recordset. now: the current local date-time.
void AppendSampleRecords(IFolvoReport* report, DATE now);

// Answers FetchRecord of the report it is advised on with the sample records and the end flag.
class CFVSimulationSink : public CDispatchSink {
public:
    CFVSimulationSink();
    ~CFVSimulationSink() override;

    HRESULT Advise(IFolvoReport* report);
    void Unadvise();

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS* params) override;

private:
    CComPtr<IFolvoReport> m_report;
    DWORD m_cookie = 0;
    bool m_advised = false;
};

// A new engine report holding the design, its query allowed to run, with a sink advised on it;
// null (with the user told) when the engine report cannot be made.
CComPtr<IFolvoReport> PrepareSimulatedReport(CFVDesigner& designer,
                                             CComPtr<CFVSimulationSink>& sink);
// Actions 19 and 20.
void RunSimulatedPreview(CFVDesigner& designer);
void RunSimulatedDisplay(CFVDesigner& designer);

// Dialog 267 around a report: the display viewer, print preview, refresh, the headers and
// footers shown or not, and one gap for all four margins.
INT_PTR RunSimulatedDisplayDialog(IFolvoReport* report);
// The display viewer of a shown dialog 267, for tests; null for any other window.
IFVDisplayViewer* SimulatedDisplayViewer(HWND dialog);

// Control ids of dialog 267.
enum : int {
    IDC_SIM_PREVIEW = 207,
    IDC_SIM_REFRESH = 242,
    IDC_SIM_HEADERS = 243,
    IDC_SIM_GAP = 244,
    IDC_SIM_VIEWER = 1006,
};

} // namespace fvdes
