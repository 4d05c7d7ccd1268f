// The report's printer: live settings, the design page and its template block.
#include "engine/model/tests/ReportTestSupport.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"

using namespace fvtest;

namespace {

// Uses EXPECT and not ASSERT, because a fatal googletest assertion can stand only in a function
// returning void. After a failure the test goes on with whatever pointer came back.
CComPtr<IFVPrinter> PrinterOf(IFolvoReport* report) {
    CComPtr<IFVPrinter> printer;
    EXPECT_EQ(report->get_Printer(&printer), S_OK);
    return printer;
}

} // namespace

TEST(PrinterTest, PaperSizesAreTenthsOfMillimetres) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVPrinter> printer = PrinterOf(report);
    double width = 0;
    printer->get_PaperWidth(&width);
    EXPECT_DOUBLE_EQ(width, 21);
    // 20.004 cm is 2000.4 tenths of a millimetre. It is kept as the whole number 2000, which reads
    // back as exactly 20 cm.
    printer->put_PaperWidth(20.004);
    printer->get_PaperWidth(&width);
    EXPECT_DOUBLE_EQ(width, 20);

    report->put_Unit(fvmuInch);
    printer->put_PaperWidth(8.5);
    printer->get_PaperWidth(&width);
    EXPECT_DOUBLE_EQ(width, 21.59 * 0.39370078740157477); // stored 2159
    // A billion inches is far beyond the 16-bit length field of a device mode. The check asks only
    // for a positive length, which a value wrapped into that field might not be.
    printer->put_PaperLength(1e9);                        // kept within the device mode's range
    double length = 0;
    printer->get_PaperLength(&length);
    EXPECT_GT(length, 0);

    FVPaperOrientation orientation{};
    for (LONG value : {0, 3}) {
        printer->put_PaperOrientation(FVPaperOrientation(value));
        printer->get_PaperOrientation(&orientation);
        EXPECT_EQ(orientation, fvpoLandscape);
    }
    printer->put_PaperOrientation(fvpoPortrait);
    printer->get_PaperOrientation(&orientation);
    EXPECT_EQ(orientation, fvpoPortrait);
}

TEST(PrinterTest, WithoutAQueueTheBuiltInPdfPrinterIsTheDefault) {
    // Comes before the report is created, so that the default printer does not depend on the
    // queues of the machine running the test.
    gdi::SetCupsEnabled(false);
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVPrinter> printer = PrinterOf(report);
    CComBSTR name;
    printer->get_PrinterName(&name);
    EXPECT_EQ(name, "PDF");
    SHORT size = 0;
    printer->get_PaperSize(&size);
    EXPECT_EQ(size, 9);

    // Nested opens: the device context lives until the last close.
    HDC dc = nullptr;
    // Two opens and one close leave one open outstanding, so the device context must still be
    // there; the second close below then takes it away.
    printer->_OpenPrinter();
    printer->_OpenPrinter();
    printer->_ClosePrinter();
    EXPECT_EQ(printer->get__PrinterDC(&dc), S_OK);
    ASSERT_TRUE(dc);
    // 2100 is the A4 width and 254 the length of an inch, both in tenths of a millimetre. At 600
    // dots per inch, for example, MulDiv rounds 4960.6 to 4961.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), MulDiv(2100, GetDeviceCaps(dc, LOGPIXELSX), 254));
    printer->_ClosePrinter();
    printer->get__PrinterDC(&dc);
    EXPECT_FALSE(dc);

    SHORT copies = 0;
    BOOL collate = FALSE;
    printer->put_Copies(3);
    printer->put_Collate(-1);
    printer->get_Copies(&copies);
    printer->get_Collate(&collate);
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(collate);

    // A printer that is not installed keeps its name, bounded, and opens no device.
    printer->put_PrinterName(CComBSTR("一台名字非常非常长的打印机一台名字非常非常长的打印机"));
    printer->get_PrinterName(&name);
    // Each of these characters takes two bytes, so 15 fill 30 bytes and a sixteenth would need 32.
    // The name is cut at a whole character, one byte short of the limit.
    EXPECT_EQ(name, "一台名字非常非常长的打印机一台"); // 31 bytes of the GB code page at most
    printer->_OpenPrinter();
    printer->get__PrinterDC(&dc);
    EXPECT_FALSE(dc);
    // The close is paired with the open even though no device came of it. The switch back to "PDF"
    // then shows that a failed open does not hinder the next one.
    printer->_ClosePrinter();
    printer->put_PrinterName(CComBSTR("PDF"));
    printer->_OpenPrinter();
    printer->get__PrinterDC(&dc);
    EXPECT_TRUE(dc);
    printer->_ClosePrinter();
}

TEST(PrinterTest, PrinterBlockKeepsTheDesignPage) {
    CComPtr<IFolvoReport> report = CreateReport();
    // Loading and saving must give this text back byte for byte, so the order of the entries, the
    // tabs and the spelling "Oriention" are all part of the format being checked.
    const std::string text = "Object Report\n"
                             "\tVersion='2.0'\n"
                             "\tTitle='FolvoReport'\n"
                             "\tUnit=inch\n"
                             "\tObject Font\n"
                             "\t\tName='宋体'\n"
                             "\t\tWeight=400\n"
                             "\t\tCharset=134\n"
                             "\tEnd\n"
                             "\tObject Printer\n"
                             "\t\tName='Letter'\n"
                             "\t\tSize=1\n"
                             "\t\tWidth=8.5\n"
                             "\t\tHeight=11\n"
                             "\t\tOriention=Landscape\n"
                             "\t\tLeftMargin=1\n"
                             "\t\tTopMargin=0.5\n"
                             "\t\tRightMargin=1\n"
                             "\t\tBottomMargin=0.5\n"
                             "\tEnd\n"
                             "End\n";
    ASSERT_TRUE(LoadText(report, text));
    EXPECT_EQ(SaveText(report), text);
    // The live settings follow the design page, in the template's unit.
    CComPtr<IFVPrinter> printer = PrinterOf(report);
    double width = 0;
    double left = 0;
    SHORT size = 0;
    CComBSTR paper;
    printer->get_PaperWidth(&width);
    printer->get_LeftMargin(&left);
    printer->get_PaperSize(&size);
    printer->get_PaperName(&paper);
    // The width needs a tolerance because it is held in whole tenths of a millimetre, 2159 here,
    // and converted back to inches.
    EXPECT_NEAR(width, 8.5, 0.001);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(paper, "Letter");
}
