// What the page-generation fuzz targets share: the process set up once (message boxes answered,
// no printing system, the text measurer of the target), a report of the input's template, and
// the records given to it: appended through FetchRecord, as the application feeds them, each
// field a value of its record and column, three records sharing each value so that groups break.
#pragma once

#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"

#include "reuse/Messages.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/TextMeasurer.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

namespace fvfuzz {

enum class Fonts { Fixed, System };

// Once per process: text measured with fixed metrics or with the fonts of the system.
inline void SetUpOnce(Fonts fonts) {
    static std::once_flag once;
    std::call_once(once, [fonts] {
        FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
        gdi::SetCupsEnabled(false);
        gdi::SetTextMeasurer(fonts == Fonts::Fixed ? gdi::MakeFakeTextMeasurer() : nullptr);
    });
}

// A report that loaded the input as template bytes; null when they do not read.
inline CComPtr<fvegn::CFolvoReport> LoadReport(const uint8_t* data, size_t size) {
    fvegn::CFolvoReport* created = nullptr;
    if (FAILED(CreateComObject(&created)))
        std::abort();
    CComPtr<fvegn::CFolvoReport> report;
    report.Attach(created);
    BOOL loaded = FALSE;
    report->LoadFromMemory(const_cast<BYTE*>(data), static_cast<ULONG>(size), &loaded);
    return loaded ? report : nullptr;
}

class RecordFeeder : public CDispatchSink {
public:
    RecordFeeder() : CDispatchSink(DIID__IFolvoReportEvents) {}
    void SetRecords(int records) { m_records = records; }
    fvegn::CFolvoReport* report = nullptr;

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS*) override {
        fvegn::CFVRecordset* recordset = report ? report->Recordset() : nullptr;
        if (member != DISPID_FVREPORT_FETCHRECORD || !recordset)
            return S_OK;
        for (int record = 0; record < m_records; ++record) {
            recordset->Append();
            for (size_t i = 0; i < recordset->FieldCount(); ++i) {
                const std::string value = i % 2 ? std::to_string(record / 3 * 7 + 1) + ".5"
                                                : "甲乙 " + std::to_string(record / 3);
                recordset->FieldAt(i)->put_AsString(CComBSTR(value.c_str()));
            }
            recordset->Post();
        }
        return S_OK;
    }

private:
    int m_records = 0;
};

// The report fed by a record feeder while this lives.
class RecordFeeding {
public:
    RecordFeeding(fvegn::CFolvoReport* report, int records) {
        if (FAILED(CreateComObject(&m_feeder.p)))
            std::abort();
        m_feeder->SetRecords(records);
        m_feeder->report = report;
        report->FindConnectionPoint(DIID__IFolvoReportEvents, &m_point);
        m_point->Advise(static_cast<IDispatch*>(m_feeder), &m_cookie);
    }
    ~RecordFeeding() { m_point->Unadvise(m_cookie); }
    RecordFeeding(const RecordFeeding&) = delete;
    RecordFeeding& operator=(const RecordFeeding&) = delete;

private:
    CComPtr<RecordFeeder> m_feeder;
    CComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

} // namespace fvfuzz
