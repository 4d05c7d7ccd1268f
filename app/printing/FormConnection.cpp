#include "app/printing/FormConnection.h"

#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoint.h"

namespace {

// A template from a document never runs a database query on this road: its connection string
// and query are the document's, not ours. This is the one place where printing switches queries
// off: the report refuses them, and the recordset skips its own as well, so that a template saved
// from here keeps the query switched off.
HRESULT KeepQueriesOff(IFolvoReport* report) {
    HRESULT hr = report->put_AllowDatabaseQuery(FALSE);
    if (FAILED(hr))
        return hr;
    CComPtr<IFVDetailGrid> grid;
    hr = report->get_DetailGrid(&grid);
    if (FAILED(hr) || !grid)
        return hr;
    CComPtr<IFVRecordset> recordset;
    hr = grid->get_Recordset(&recordset);
    if (FAILED(hr) || !recordset)
        return hr;
    return recordset->put_SkipQuery(TRUE);
}

} // namespace

CFormConnection::~CFormConnection() {
    Disconnect();
}

HRESULT CFormConnection::Connect(IFolvoReport* report, CLombDoc* document,
                                 const PrintSelection& selection) {
    Disconnect();
    if (!report)
        return E_POINTER;
    CComQIPtr<IConnectionPointContainer> container(report);
    if (!container)
        return E_NOINTERFACE;
    CComPtr<IConnectionPoint> point;
    HRESULT hr = container->FindConnectionPoint(DIID__IFolvoReportEvents, &point);
    if (FAILED(hr))
        return hr;
    CComPtr<CReportEventSink> sink;
    hr = CreateComObject(&sink);
    if (FAILED(hr))
        return hr;
    sink->SetDocument(document);
    sink->SetReport(report);
    sink->SetSelection(selection);
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(sink), &cookie);
    if (FAILED(hr))
        return hr;
    m_sink = sink;
    m_point = point;
    m_cookie = cookie;
    return S_OK;
}

void CFormConnection::Disconnect() {
    if (m_point)
        m_point->Unadvise(m_cookie);
    m_point = nullptr;
    m_cookie = 0;
    m_sink = nullptr;
}

HRESULT LoadForm(IFolvoReport* report, const CString& templateText, CLombDoc* document,
                 const PrintSelection& selection, CFormConnection& connection) {
    connection.Disconnect();
    if (!report)
        return E_POINTER;
    BOOL loaded = FALSE;
    HRESULT hr = report->LoadFromStr(CComBSTR(templateText), &loaded);
    if (FAILED(hr))
        return hr;
    hr = KeepQueriesOff(report);
    if (FAILED(hr))
        return hr;
    hr = connection.Connect(report, document, selection);
    if (FAILED(hr))
        return hr;
    return loaded ? S_OK : S_FALSE;
}
