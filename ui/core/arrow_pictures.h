#pragma once
// The small black arrows of the step buttons (the display options' clipped-frame count, the
// frame-shift tool's nudges): 5 × 3 pixels pointing up or down.
#include <QPixmap>

QPixmap arrowPicture(bool up);
