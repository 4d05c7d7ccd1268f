// The export option objects: their defaults and their type.
#include "engine/output/ExportOptions.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

namespace {

using fvegn::CreateExportOption;

// Creates an option for six export types in turn, then asks each one for its XLS and CSV
// interfaces. The expected answers are computed from the type: for fvetPDF both calls must give
// E_NOINTERFACE and leave both pointers null.
TEST(ExportOptions, EachTypeAnswersItsOwnInterfaceOnly) {
    const FVExportType types[] = {fvetXLS, fvetTXT, fvetHTM, fvetRTF, fvetPDF, fvetCSV};
    for (FVExportType type : types) {
        SCOPED_TRACE(type);
        CComPtr<IFVExportOption> option;
        // An assertion, not an expectation, because the lines below dereference the option.
        ASSERT_EQ(CreateExportOption(type, &option), S_OK);
        // Zero is none of the listed types, so a getter that returns S_OK without writing fails
        // the comparison.
        FVExportType found = FVExportType(0);
        EXPECT_EQ(option->get_ExportType(&found), S_OK);
        EXPECT_EQ(found, type);
        EXPECT_EQ(option->get_ExportType(nullptr), E_POINTER);

        CComPtr<IFVE2XLSOption> xls;
        CComPtr<IFVE2CSVOption> csv;
        EXPECT_EQ(option->get_AsE2XLSOption(&xls), type == fvetXLS ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(option->get_AsE2CSVOption(&csv), type == fvetCSV ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(xls == nullptr, type != fvetXLS);
        EXPECT_EQ(csv == nullptr, type != fvetCSV);
    }
}

TEST(ExportOptions, NewObjectsHoldTheirDefaults) {
    CComPtr<IFVExportOption> option;
    ASSERT_EQ(CreateExportOption(fvetTXT, &option), S_OK);
    CComPtr<IFVE2TXTOption> txt;
    ASSERT_EQ(option->get_AsE2TXTOption(&txt), S_OK);
    // Pairs each getter, held as a member pointer, with its expected default, so one loop covers
    // them all; the name only labels failures.
    struct Flag {
        const char* name;
        HRESULT (IFVE2TXTOption::*get)(VARIANT_BOOL*);
        VARIANT_BOOL expected;
    };
    const Flag flags[] = {
        {"ExportPageBreak", &IFVE2TXTOption::get_ExportPageBreak, VARIANT_FALSE},
        {"ExportPageHeaderFooter", &IFVE2TXTOption::get_ExportPageHeaderFooter, VARIANT_FALSE},
        {"OnlyExportDetailGrid", &IFVE2TXTOption::get_OnlyExportDetailGrid, VARIANT_FALSE},
        {"SupressEmptyLines", &IFVE2TXTOption::get_SupressEmptyLines, VARIANT_FALSE},
        {"WriteDetailGridLine", &IFVE2TXTOption::get_WriteDetailGridLine, VARIANT_FALSE},
        {"UsingCNGraphChar", &IFVE2TXTOption::get_UsingCNGraphChar, VARIANT_FALSE},
        {"UsingTabChar", &IFVE2TXTOption::get_UsingTabChar, VARIANT_TRUE},
    };
    for (const Flag& flag : flags) {
        // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that leaves the value
        // untouched cannot pass for either default.
        VARIANT_BOOL value = 7;
        // The outer parentheses are needed: a call binds tighter than .*, while flag.get is
        // resolved before it.
        EXPECT_EQ(((*txt).*flag.get)(&value), S_OK) << flag.name;
        EXPECT_EQ(value, flag.expected) << flag.name;
        EXPECT_EQ(((*txt).*flag.get)(nullptr), E_POINTER) << flag.name;
    }

    CComPtr<IFVExportOption> xlsOption;
    ASSERT_EQ(CreateExportOption(fvetXLS, &xlsOption), S_OK);
    CComPtr<IFVE2XLSOption> xls;
    ASSERT_EQ(xlsOption->get_AsE2XLSOption(&xls), S_OK);
    // The results of the two getters are not checked; starting from 0 makes the 2s below show that
    // both wrote.
    SHORT width = 0, height = 0;
    xls->get_MinColumnWidth(&width);
    xls->get_MinRowHeight(&height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);

    CComPtr<IFVExportOption> csvOption;
    ASSERT_EQ(CreateExportOption(fvetCSV, &csvOption), S_OK);
    CComPtr<IFVE2CSVOption> csv;
    ASSERT_EQ(csvOption->get_AsE2CSVOption(&csv), S_OK);
    CHAR delimiter = 0;
    csv->get_DelimiterChar(&delimiter);
    EXPECT_EQ(delimiter, ',');
    // A second value tells a stored delimiter from a getter that answers with a constant comma.
    ASSERT_EQ(csv->put_DelimiterChar(';'), S_OK);
    csv->get_DelimiterChar(&delimiter);
    EXPECT_EQ(delimiter, ';');

    CComBSTR name;
    EXPECT_EQ(csvOption->get_FileName(&name), S_OK);
    EXPECT_EQ(name.view(), "");
    // The name goes beyond ASCII, so the round trip also covers multi-byte text.
    ASSERT_EQ(csvOption->put_FileName(CComBSTR("/tmp/预算.csv")), S_OK);
    csvOption->get_FileName(&name);
    EXPECT_EQ(name.view(), "/tmp/预算.csv");
}

TEST(ExportOptions, TypesWithoutAnOptionObjectAreRefused) {
    CComPtr<IFVExportOption> option;
    EXPECT_EQ(CreateExportOption(fvetJPG, &option), E_INVALIDARG);
    // A refused call must leave the caller's pointer null; the same pointer is passed again below.
    EXPECT_EQ(option, nullptr);
    EXPECT_EQ(CreateExportOption(FVExportType(0), &option), E_INVALIDARG);
    // The type is one that works, so only the null pointer can cause the refusal.
    EXPECT_EQ(CreateExportOption(fvetXLS, nullptr), E_POINTER);
}

} // namespace
