// The scale of the screen the windows are shown on: its dots per inch, 96 unless the desktop
// says otherwise (the presenter sets it once at start). Window contexts answer it as LOGPIXELSX
// and LOGPIXELSY, the stock fonts and dialog fonts are made for it, and every size a window or
// control lays out in pixels goes through ScaleForScreen, so a window at 144 dots per inch is
// one and a half times as large, drawn at that size.
//
// Page generation does not use it: pages are measured against the screen reference of
// DeviceContext.h (gdi::ScreenDC, gdi::kScreenDpi), which stays at 96, so what is printed,
// exported and saved is the same on every screen.
#pragma once

namespace gdi {

// The accepted range; a value outside it leaves the scale as it was.
constexpr int kMinDisplayDpi = 48;
constexpr int kMaxDisplayDpi = 480;

int DisplayDpi();
// Sets the screen's dots per inch and remakes the stock fonts at that size; false (and nothing
// changed) for a value outside kMinDisplayDpi..kMaxDisplayDpi.
bool SetDisplayDpi(int dpi);
// A length in pixels of a 96-dot screen as pixels of this screen, rounded half away from zero.
int ScaleForScreen(int pixels);
// The other way: pixels of this screen as pixels of a 96-dot screen.
int UnscaleFromScreen(int pixels);

} // namespace gdi

namespace gdi {

// A fixed size of a layout, given in pixels of a 96-dot screen and read as pixels of this screen:
// layouts declare their sizes with it so that they follow the scale.
struct ScaledPixels {
    int atReference;
    operator int() const { return ScaleForScreen(atReference); }
};

} // namespace gdi
