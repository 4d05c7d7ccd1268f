// Where the framework places its dialogs: a modal dialog that does not place itself is centred on
// its owner (on the screen without one); a dialog that moves or shows itself keeps that, and a
// modeless dialog of an owner stays where its template puts it.

#include "FrameworkTestSupport.h"

#include "platform/mfc/Dialog.h"
#include "platform/ui/SystemMetrics.h"

#include <functional>

using namespace fwtest;

namespace {

class CPlacedDialog : public CDialog {
public:
    explicit CPlacedDialog(std::function<void(CDialog&)> place, CWnd* parent = nullptr)
        : CDialog(IDD_VALUES, parent), m_place(std::move(place)) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_place)
            m_place(*this);
        return TRUE;
    }

private:
    std::function<void(CDialog&)> m_place;
};

CPoint Centre(const RECT& rect) {
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

class DialogPlacementTest : public FrameworkTest {
protected:
    // The dialog's window rectangle while it runs modally.
    CRect ModalPlace(CPlacedDialog& dialog) {
        CRect placed;
        driver.WhenStalled([&] {
            dialog.GetWindowRect(&placed);
            dialog.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        return placed;
    }
};

TEST_F(DialogPlacementTest, AModalDialogIsCentredOnItsOwner) {
    // A frame deletes itself when its window is destroyed.
    auto& owner = *new CFrameWnd;
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(100, 80, 900, 680)));
    owner.ShowWindow(SW_SHOW);
    CRect ownerPlace;
    owner.GetWindowRect(&ownerPlace);
    struct Case {
        const char* what;
        std::function<void(CDialog&)> place;
        std::function<void(const CRect&)> check;
    };
    const Case cases[] = {
        {"not placed", nullptr,
         [&](const CRect& placed) {
             EXPECT_NEAR(Centre(placed).x, Centre(ownerPlace).x, 1);
             EXPECT_NEAR(Centre(placed).y, Centre(ownerPlace).y, 1);
         }},
        {"moved by itself",
         [](CDialog& d) { d.SetWindowPos(nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         [](const CRect& placed) { EXPECT_EQ(placed.TopLeft(), CPoint(7, 9)); }},
        {"maximised by itself", [](CDialog& d) { d.ShowWindow(SW_SHOWMAXIMIZED); },
         [](const CRect&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlacedDialog dialog(c.place, &owner);
        c.check(ModalPlace(dialog));
    }
    owner.DestroyWindow();
}

TEST_F(DialogPlacementTest, AModalDialogWithoutOwnerIsCentredOnTheScreen) {
    CPlacedDialog dialog(nullptr);
    const CRect placed = ModalPlace(dialog);
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR(Centre(placed).x, Centre(work).x, 1);
    EXPECT_NEAR(Centre(placed).y, Centre(work).y, 1);
}

// A modeless dialog beside its owner stays at its template's place in the owner's client area.
TEST_F(DialogPlacementTest, AModelessDialogOfAnOwnerKeepsItsTemplatesPlace) {
    // A frame deletes itself when its window is destroyed.
    auto& owner = *new CFrameWnd;
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(100, 80, 900, 680)));
    owner.ShowWindow(SW_SHOW);
    CPoint origin(0, 0);
    owner.ClientToScreen(&origin);
    CPlacedDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Create(IDD_VALUES, &owner));
    CRect placed;
    dialog.GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), origin);
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
