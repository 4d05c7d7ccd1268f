// Small pictures drawn anew at the size they are shown at: the pictures of trees, toolbars and
// buttons that no icon theme has. A picture is designed on a grid of units, one unit a pixel of
// a 96-dot screen (a tree's picture is 16 units square), and drawn at a scale of pixels per unit
// (the screen's dots per inch / 96). Straight edges fall on whole pixels and lines are a whole
// number of pixels wide, so that a picture on a screen at 144 or 192 dots per inch is as sharp as
// at 96, not an enlarged one.
#pragma once

#include "platform/base/Types.h"

#include <functional>
#include <initializer_list>
#include <memory>

struct _cairo;

namespace gdi {

class Image;

// A point of the unit grid.
struct SketchPoint {
    double x;
    double y;
};

class Sketch {
public:
    // Draws into the cell of the image, the unit grid's origin at its top left corner; nothing is
    // drawn outside it.
    Sketch(Image& image, const RECT& cell, double scale);
    ~Sketch();
    Sketch(const Sketch&) = delete;
    Sketch& operator=(const Sketch&) = delete;

    // The width of a line in pixels: the scale rounded, at least 1.
    int LineWidth() const { return m_line; }

    // The whole cell made transparent, whatever was drawn there.
    void Clear();
    // The rectangle from unit (x0, y0) to (x1, y1), filled.
    void Fill(double x0, double y0, double x1, double y1, COLORREF colour);
    // The rectangle filled, with a frame of one line inside its edge.
    void Frame(double x0, double y0, double x1, double y1, COLORREF frame, COLORREF fill);
    // A line one line wide from unit point a to b; a line along the grid covers the units from
    // its ends' rows or columns, as a row of pixels of the picture at 96 dots per inch does.
    void Line(SketchPoint a, SketchPoint b, COLORREF colour);
    // A closed polygon through the unit points, filled, then outlined one line wide.
    void Polygon(std::initializer_list<SketchPoint> points, COLORREF fill, COLORREF outline);

private:
    double X(double units) const;
    double Y(double units) const;

    _cairo* m_cairo;
    int m_left;
    int m_top;
    double m_scale;
    int m_line;
};

// A strip of count pictures side by side, each side x side units drawn at the scale, on a
// transparent ground: draw(sketch, i) draws picture i. Null when the strip cannot be made.
std::shared_ptr<Image> SketchStrip(int count, int side, double scale,
                                   const std::function<void(Sketch&, int)>& draw);

// The scale of pictures shown on the screen: its dots per inch / 96.
double ScreenSketchScale();

} // namespace gdi
