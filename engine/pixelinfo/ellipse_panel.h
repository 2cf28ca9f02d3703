#pragma once
// The drawing of the ellipse panels of windows 2 and 2B: one routine for the axes, the bounding
// box, the angle arcs, the traced curve with its direction arrow and the small ε glyph, so that
// both windows draw both estimates the same way.
#include "engine/result/readout.h"

namespace sv {

struct EllipsePanel {
    Drawing& d;
    int R;       // plot radius: half the panel width less 4
    int W, H;    // panel size

    double ox() const { return R + 1; }
    double oy() const { return R + 11; }

    // The grey axes with their arrow heads.
    void axes();
    // The box around an ellipse of ellipticity e turned by (c, s), with its corner marks.
    void boundingBox(double e, float c, float s);
    // The azimuth arc (radius 33 around the centre); none for an azimuth of 0.
    void azimuthArc(double azimuth, Rgb colour);
    // Traces the ellipse with minor semi-axis b (signed), turned by (c, s), from its start point;
    // `faint`, when given, gets the same points in grey.
    void curve(float b, float c, float s, double chi, Rgb colour, EllipsePanel* faint = nullptr);
    // The arrow head of the direction of rotation; the strokes turn with (cs, ss).
    void arrow(float b, double e, float c, float s, double cs, double ss, Rgb colour, bool strictBarb);
    // The major axis of a linear state, in black.
    void linear(float c, float s);
    // The major and minor axes in grey (window 2 also draws the chord to the minor axis).
    void ellipseAxes(float b, float c, float s, bool withChord, bool unmodulated);
    // The small ε of the ellipticity-angle caption, at (x0, y0).
    void epsilon(int x0, int y0);
};

DrawOp arcOp(double cx, double cy, double radius, double from, double to, Rgb c);

}  // namespace sv
