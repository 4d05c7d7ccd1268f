// CFVMetafileCanvas: the page canvas of preview and printing. Every physical page is recorded as
// a metafile against the reference context (so all coordinates are generation pixels) and
// appended to the job's page list when it ends. The frame is the page's size, so a page played
// into any rectangle scales onto it whole.
#pragma once

#include "engine/generate/Canvas.h"
#include "engine/generate/PageList.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"

#include <vector>

namespace fvegn {

class CFVMetafileCanvas : public CFVCanvas {
public:
    explicit CFVMetafileCanvas(CFVPageList& pages) : m_pages(pages) {}
    // A page still open is discarded: a partly recorded page never reaches the list.
    ~CFVMetafileCanvas() override;
    CFVMetafileCanvas(const CFVMetafileCanvas&) = delete;
    CFVMetafileCanvas& operator=(const CFVMetafileCanvas&) = delete;

    // The context of the page being recorded; null between pages.
    HDC PageDC() const { return m_dc; }
    // Pages recorded from now on keep the glyphs their texts were shaped into, for a printer that
    // writes each page once as it is made (kept pages go without: see gdi::KeepTextGlyphs).
    void KeepTextGlyphs() { m_keepTextGlyphs = true; }

    void BeginPage(HDC referenceDC, int pageWidth, int pageHeight, int dpiX, int dpiY,
                   int firstPageNumber, bool continuation) override;
    void EndPage(bool continuation) override;

    void PlayPage(const CFVPageEntry& page, int x, int y, int width, int height) override;
    void DrawText(const char* text, const RECT& rect, int textAlign, bool wordWrap,
                  bool endEllipsis) override;
    void DrawNumber(const char* text, const RECT& rect, int textAlign) override;
    void DrawShape(FVReuse::ShapeBoxDrawInfo info) override;
    LONG DrawRichText(const RECT& rect, LONG firstChar) override;
    void FillBackground(const RECT& rect, COLORREF color) override;
    void FillRect(const RECT& rect, COLORREF color) override;
    SIZE MeasureText(const char* text, bool wordWrap, bool externalLeading, int width) override;
    int TextHeight(const char* text, bool wordWrap, bool externalLeading, int width) override;
    int TextLines(const char* text, int width, int textAlign, bool wordWrap,
                  std::vector<gdi::TextLine>& lines) override;
    void DrawPicture(IPicture* picture, int alignment, int sizeMode, const RECT& rect,
                     COLORREF backColor, int backStyle, const RECT* bounds) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SelectFont(IFVFont* font, bool inherited) override;
    void RestoreFont() override;
    void SetTextColor(COLORREF color) override;
    void RestoreTextColor() override;
    void SelectGeometricPen(int width, COLORREF color, int penStyle) override;
    void SelectPen(int style, int width, COLORREF color) override;
    void RestorePen() override;
    RECT GetClipRect() const override;
    bool HasClip() const override { return !m_clips.empty(); }
    void IntersectClip(const RECT& rect) override;
    void PopClip() override;
    void ResetClip() override;
    void SelectClipRegion(HRGN region) override;
    void IntersectClipRegion(HRGN region) override;
    void RestoreClipRegion() override;
    void OffsetOrigin(int dx, int dy) override;
    void SetOrigin(int x, int y) override;

private:
    struct SelectedFont {
        CComPtr<IFont> font; // null when nothing was selected
        HFONT handle = nullptr;
        HGDIOBJ previous = nullptr;
    };
    struct SetColor {
        bool changed = false;
        COLORREF previous = 0;
    };
    struct SelectedPen {
        HPEN pen = nullptr;
        HGDIOBJ previous = nullptr;
    };

    // Selects the top of the clip stack, or no clip.
    void ApplyClip();
    void ClearDrawingState();

    CFVPageList& m_pages;
    HDC m_dc = nullptr;
    bool m_keepTextGlyphs = false;
    std::vector<RECT> m_clips; // device coordinates
    std::vector<SelectedFont> m_fonts;
    std::vector<SetColor> m_colors;
    std::vector<SelectedPen> m_pens;
};

} // namespace fvegn
