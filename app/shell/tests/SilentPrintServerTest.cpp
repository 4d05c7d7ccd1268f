// Ctrl+P on the sample estimate while the print server the program is pointed at accepts
// connections and never answers, before its printers were ever fetched: no window is held. The
// loop runs at once, a window saying what is waited for, with "取消", the main window painted
// meanwhile; "取消" opens the printing desk, whose forms go to the PDF printer.
#include "AppTestSupport.h"

#include "app/printing/ReportPrintDlg.h"

#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/PrintServer.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrintServerWait.h"
#include "platform/ui/Window.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

using namespace apptest;

namespace {

// A print server that takes connections and never answers: a listening socket of the loopback
// that nobody reads.
class SilentServer {
public:
    SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        auto* any = reinterpret_cast<sockaddr*>(&address);
        if (m_socket >= 0 && ::bind(m_socket, any, size) == 0 && ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, any, &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Listening() const { return m_port != 0; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_socket;
    int m_port = 0;
};

HWND VisibleWindowCaptioned(const std::string& caption) {
    for (HWND window : ui::TopLevelWindows())
        if (::IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
            return window;
    return nullptr;
}

class SilentPrintServerTest : public SampleAppTest {};

TEST_F(SilentPrintServerTest, CtrlPHoldsNoWindowWhileThePrintServerIsSilent) {
    SilentServer server;
    ASSERT_TRUE(server.Listening());
    // The server's silence outlasts the steps, whatever the machine's load.
    gdi::SetPrintServerPatience(std::chrono::seconds(60));
    cupsSetServer(server.Address().c_str());
    gdi::SetCupsEnabled(true);
    struct PointedBack {
        ~PointedBack() {
            gdi::SetCupsEnabled(false);
            cupsSetServer(nullptr);
            gdi::SetPrintServerPatience(std::chrono::seconds(5));
        }
    } pointedBack;
    const int before = gdi::PrinterCatalogGeneration();
    HWND main = MainFrame()->GetSafeHwnd();
    HWND waiting = nullptr;
    bool answered = true;
    bool painted = false;
    std::string printer;
    driver.WhenStalled([&] {
        // The loop runs while the server has not answered.
        answered = gdi::PrinterCatalogGeneration() != before;
        waiting = VisibleWindowCaptioned(ui::kPrintServerWaitCaption);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(ItemText(waiting, ui::kPrintServerWaitText),
                  "正在向打印服务器 " + server.Address() + " 询问有哪些打印机……");
        InvalidateRect(main, nullptr, TRUE);
    });
    driver.WhenStalled([&] {
        RECT update{};
        painted = !GetUpdateRect(main, &update, FALSE);
        driver.Click(GetDlgItem(waiting, IDCANCEL));
    });
    driver.WhenStalled([&] {
        HWND window = VisibleWindowCaptioned("报表打印");
        ASSERT_TRUE(window);
        auto* desk = dynamic_cast<CReportPrintDlg*>(CWnd::FromHandlePermanent(window));
        ASSERT_TRUE(desk && desk->Report());
        CComPtr<IFVPrinter> chosen;
        desk->Report()->get_Printer(&chosen);
        CComBSTR name;
        chosen->get_PrinterName(&name);
        printer = name.ToCString().str();
        PostMessage(window, WM_COMMAND, IDCANCEL, 0);
    });
    driver.Press('P', ui::TestDriver::Ctrl);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(IsWindow(waiting));
    EXPECT_EQ(printer, gdi::kPdfPrinterName);
    EXPECT_TRUE(MessageTexts().empty());
}

} // namespace
