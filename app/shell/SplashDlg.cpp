/*
 * Draws the start-up picture in code and shows it with a status line, in a modal or a modeless
 * dialog. The picture is made when the window is first set up and belongs to the dialog until its
 * destructor. DoModal records the mode in a flag that a click reads to choose between ending and
 * hiding.
 */
#include "app/shell/SplashDlg.h"

#include "app/shell/ShellIds.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Controls/Static.h"

namespace {

// The splash picture, 440 x 200 pixels at 96 dots per inch and drawn at the screen's scale: a
// sky over a line of transmission towers, the conductors sagging between their cross-arms.
HBITMAP SplashPicture() {
    constexpr int kWidth = 440;
    constexpr int kHeight = 200;
    auto image = gdi::Image::Create(gdi::ScaleForScreen(kWidth), gdi::ScaleForScreen(kHeight));
    if (!image)
        return nullptr;
    {
        gdi::Sketch sketch(*image, RECT{0, 0, image->Width(), image->Height()},
                           gdi::ScreenSketchScale());
        const COLORREF sky[] = {RGB(24, 62, 128), RGB(36, 88, 160), RGB(60, 120, 190),
                                RGB(92, 150, 210)};
        // Each band is 50 high: band 1 runs from 50 to 100.
        for (int band = 0; band < 4; ++band)
            sketch.Fill(0, band * kHeight / 4, kWidth, (band + 1) * kHeight / 4, sky[band]);
        constexpr COLORREF kSteel = RGB(235, 240, 248);
        constexpr COLORREF kWire = RGB(200, 210, 225);
        constexpr double kTop = 70;
        constexpr double kFoot = 179;
        constexpr double kArm = 78;
        // The towers stand 107 apart, with centres at 60, 167, 274 and 381.
        for (int tower = 0; tower < 4; ++tower) {
            const double centre = 60 + tower * 107;
            const double spread = (kFoot - kTop) / 5 + 1;
            sketch.Line({centre - 1, kTop}, {centre - spread, kFoot}, kSteel);
            sketch.Line({centre + 1, kTop}, {centre + spread, kFoot}, kSteel);
            // The braces widen at the slope of the legs, so their ends meet them: half is 1 at the
            // top, y = 70, and 22.6 at the last brace, y = 178.
            for (double y = kTop; y <= kFoot; y += 12) {
                const double half = (y - kTop) / 5 + 1;
                sketch.Line({centre - half, y}, {centre + half, y}, kSteel);
            }
            sketch.Line({centre - 22, kArm}, {centre + 22, kArm}, kSteel);
            if (tower == 3)
                continue;
            // The span to the next tower, a parabola in straight pieces.
            constexpr int kPieces = 12;
            // The sag is zero at both towers and deepest midway: a = 53.5 gives 53.5 * 53.5 / 300,
            // about 9.5 below the arm.
            for (int piece = 0; piece < kPieces; ++piece) {
                const double a = 107.0 * piece / kPieces;
                const double b = 107.0 * (piece + 1) / kPieces;
                sketch.Line({centre + a, kArm + a * (107 - a) / 300},
                            {centre + b, kArm + b * (107 - b) / 300}, kWire);
            }
        }
    }
    return gdi::CreateBitmapFromImage(image);
}

} // namespace

CSplashDlg::CSplashDlg(CWnd* parent) : CDialog(IDD_SPLASH, parent) {}

CSplashDlg::~CSplashDlg() {
    // The window goes first because its static control still shows the bitmap, which the control
    // does not delete itself.
    if (m_hWnd)
        DestroyWindow();
    if (m_hPicture)
        ::DeleteObject(m_hPicture);
}

BEGIN_MESSAGE_MAP(CSplashDlg, CDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

INT_PTR CSplashDlg::DoModal() {
    // The flag is set before the base call, which returns only once the dialog has ended.
    m_bModal = true;
    const INT_PTR result = CDialog::DoModal();
    m_bModal = false;
    return result;
}

// Centred over the parent, or the screen without one.
BOOL CSplashDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A picture from an earlier showing is used again, so none is leaked.
    if (!m_hPicture)
        m_hPicture = SplashPicture();
    if (m_hPicture)
        SendDlgItemMessage(IDC_SPLASH_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_hPicture));
    CenterWindow();
    return TRUE;
}

void CSplashDlg::SetStatus(const char* text) {
    // A status set before the window exists is dropped.
    if (!m_hWnd)
        return;
    SetDlgItemText(int(IDC_SPLASH_STATUS), text);
    // This paints at once, so the text appears even while start-up work keeps the message loop
    // from running.
    UpdateWindow();
}

void CSplashDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    // A modeless splash is destroyed by start-up; ending it only hides it meanwhile.
    if (m_bModal)
        EndDialog(IDOK);
    else
        ShowWindow(SW_HIDE);
}
