// Feeding a report object with a document's estimate form: the form's template loaded into the
// report, and a CReportEventSink for the document and the selection advised on the report's
// events. Every data run of the report (preview, print, export, the viewers) then takes its
// parameters and records from the document. The print dialog shows and prints its entries this
// way; it only chooses the entry and the print object.
#pragma once

#include "app/printing/ReportEventSink.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"

class CLombDoc;
struct IFolvoReport;

// One sink advised on one report; it is unadvised when the connection ends or is destroyed.
class CFormConnection {
public:
    CFormConnection() = default;
    ~CFormConnection();
    CFormConnection(const CFormConnection&) = delete;
    CFormConnection& operator=(const CFormConnection&) = delete;

    // Ends the connection held, then advises a new sink on the report.
    HRESULT Connect(IFolvoReport* report, CLombDoc* document, const PrintSelection& selection);
    void Disconnect();

    bool IsConnected() const { return m_sink != nullptr; }
    CReportEventSink* Sink() const { return m_sink; }

private:
    CComPtr<CReportEventSink> m_sink;
    CComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

// Loads the template text into the report and connects a sink for the document and selection.
// Documents carry their templates, so the text is outside input: the template's database query
// is switched off before anything runs. S_FALSE when the text did not read as a template (the
// engine has said why; the report is then empty and still connected).
HRESULT LoadForm(IFolvoReport* report, const CString& templateText, CLombDoc* document,
                 const PrintSelection& selection, CFormConnection& connection);
