#pragma once
// The two comb pictograms beside the frame-shift tool's intensity map: a disc in the comb's
// colour with the marks of the first kind (a cross and its diagonals inside the disc) or of the
// second (reaching its edge).
#include <QColor>

class PictureBox;

void paintCombPictogram(PictureBox& shape, const QColor& colour, bool secondKind);
