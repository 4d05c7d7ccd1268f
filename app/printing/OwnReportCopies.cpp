/*
 * Keeps an auto-save copy of a report in one file together with a note of its origin, and reads
 * such copies back to describe them. WriteOwnReportCopy renews the existing copy if it can and
 * otherwise tries the auto-save folders in turn, gathering the failures on the way. Success is
 * told by the returned path; the fault text matters only when no copy was written.
 */
#include "app/printing/OwnReportCopies.h"

#include "app/model/AutoSaveCopies.h"
#include "app/printing/Report.h"

#include "platform/base/File.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/base/Utf8.h"

#include <vector>

namespace {

// Writes the report and its note over the copy, beside it first and renamed, never through a
// link; the cause when it cannot be written, else empty.
CString WriteReportCopy(Report& report, const CString& copy, const AutoSaveCopyNote& note) {
    // The note follows the report's bytes in the same file, so one write stores both and they
    // cannot get separated.
    std::vector<BYTE> bytes = ReportBytes(report);
    const std::vector<BYTE> noted = AutoSaveCopyNoteBytes(note);
    bytes.insert(bytes.end(), noted.begin(), noted.end());
    try {
        CFile file(copy, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary |
                             CFile::modeNoFollow | CFile::modePrivate);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closed inside the try, so that an exception on closing is also returned as a cause.
        file.Close();
    } catch (const CFileException& e) {
        // The caught exception is const, so a copy is changed.
        CFileException fault = e;
        fault.m_strRefusingFolder.Empty(); // the fault names the folder already
        return fault.GetWriteCause();
    } catch (const CException&) {
        return "写入时出错";
    }
    return CString();
}

} // namespace

OwnReportCopyWrite WriteOwnReportCopy(Report& report, const CString& copy, const CString& origin,
                                      const std::vector<CString>& leftOut) {
    const AutoSaveCopyNote note{origin, leftOut};
    OwnReportCopyWrite result;
    // Failures are joined with "; ", each led by its folder, as in "folder1: cause1; folder2:
    // cause2".
    auto fail = [&](const CString& folder, const CString& cause) {
        result.fault += (result.fault.IsEmpty() ? "" : "; ") + folder + ": " + cause;
    };
    if (!copy.IsEmpty()) {
        const CString cause = WriteReportCopy(report, copy, note);
        if (cause.IsEmpty()) {
            RemoveNotesBesideCopy(copy);
            result.path = copy;
            return result;
        }
        fail(GetFolderPart(copy), cause);
    }
    for (const AutoSaveFolder& folder : GetAutoSaveFolders(true)) {
        // Writing in this folder has just failed and is already in the fault text.
        if (!copy.IsEmpty() && folder.path == GetFolderPart(copy))
            continue;
        // A folder that comes with a fault is not asked for a name; its fault is reported as it
        // stands.
        CString cause = folder.fault;
        const CString made =
            cause.IsEmpty()
                ? NewAutoSaveCopyName(folder.path, &cause, copy, AutoSaveKind::OwnReport)
                : CString();
        if (!made.IsEmpty())
            cause = WriteReportCopy(report, made, note);
        if (made.IsEmpty() || !cause.IsEmpty()) {
            fail(folder.path, cause);
            continue;
        }
        // The old copy goes only after the new one is written, so a failure on the way leaves it
        // in place.
        if (!copy.IsEmpty())
            DeleteAutoSaveCopy(copy);
        result.path = made;
        // Folders that failed before this one no longer matter once a copy exists.
        result.fault.Empty();
        return result;
    }
    return result;
}

std::unique_ptr<Report> ReadOwnReportCopy(const CString& copy, CString* error) {
    return ReadReportFile(copy, error);
}

CString DescribeOwnReportCopy(const AutoSaveCopy& copy) {
    CString title = "（副本读不出）";
    if (const std::unique_ptr<Report> report = ReadOwnReportCopy(copy.path, nullptr)) {
        title = report->m_title.m_parts[1].m_strText;
        if (title.IsEmpty())
            title = "（没有表标题）";
    }
    CString text = "表标题：" + CString(AbridgedUtf8(title.view(), 60));
    // An absent origin gives no line at all; one that is present but empty means a report that was
    // never saved.
    if (copy.origin)
        text += "\n原文件：" + (copy.origin->IsEmpty() ? CString("（未保存过的新报表格式）")
                                                       : FileNameForDisplay(*copy.origin));
    text += "\n副本时间：" + AutoSaveCopyTimeText(copy.written);
    return text + DescribeTypingLeftOut(copy);
}
