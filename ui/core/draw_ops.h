#pragma once
// Replays the engine's drawing steps with a painter: windows paint the drawings the engine
// computes (indicators, ellipses, complex planes) without knowing how they were made.
#include <QColor>
#include <vector>

#include "engine/result/readout.h"

class QPainter;

namespace sv::ui {

inline QColor toQColor(const sv::Rgb& c) { return QColor(c.r, c.g, c.b); }

void paintDrawOps(QPainter& p, const std::vector<sv::DrawOp>& ops);

}  // namespace sv::ui
