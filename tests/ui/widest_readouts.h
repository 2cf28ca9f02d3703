#pragma once
// The widest texts the main window's readout lines carry: a 16-bit pixel at the ends of every range,
// linearly polarized, as it is, with a failed harmonic analysis and with harmonics only.
#include <QCoreApplication>
#include <QLabel>
#include <string>
#include <vector>

#include "engine/result/readout.h"
#include "ui/app/MDIForm1.h"

namespace sv::testing {

inline std::vector<sv::ReadoutPixel> widestReadoutPixels()
{
    sv::ReadoutPixel p;
    p.a0 = 65535.49f;
    p.e = -0.999;
    p.chi = -0.7849;
    p.azimuth = -1.5707;
    p.dolp = 2.999f;
    p.dop = 0.999f;
    p.i0 = p.i45 = p.i90 = p.i135 = 65535;
    sv::ReadoutPixel failed = p;
    failed.status = 11;
    failed.deficit = 65535;
    failed.clipping = 10;
    sv::ReadoutPixel harmonics = p;
    harmonics.status = 9;
    harmonics.azimuth = -1.229;
    harmonics.chi = -0.6614;
    sv::ReadoutPixel linear = p;
    linear.e = 0;
    linear.chi = 0;
    // The linear one first: its ellipticity line starts further left for room, and the lines after it
    // go back to their places.
    return {linear, p, failed, harmonics};
}

// A 16-bit object of the full range at the widest point a 1024 × 1024 frame has.
inline sv::PanelReadout widestPanelReadout(const sv::ReadoutPixel& px, int frames, sv::ReadoutKind kind)
{
    sv::ReadoutObject o;
    o.frameCount = frames;
    o.maxBrightness = 65535;
    o.minBrightness = 0;
    o.brightnessRange = 65535;
    o.decimalSeparator = ',';
    return sv::panelReadout(px, o, 1024, 1024, kind);
}

inline void showPanelReadout(MDIForm1& w, const sv::PanelReadout& r)
{
    const auto set = [](QLabel* l, const std::string& t) { l->setText(QString::fromStdString(t)); };
    set(w.Label10, r.label10);
    set(w.Label11, r.label11);
    set(w.Label16, r.label16);
    set(w.Label1, r.label1);
    set(w.Label2, r.label2);
    set(w.Label3, r.label3);
    if (r.label5) set(w.Label5, *r.label5);
    QCoreApplication::processEvents();
}

}  // namespace sv::testing
