#pragma once
// The icon of the pixel parameter windows: one chosen pixel among its neighbours with the ellipse
// of its polarization. The source-frame window takes it when it turns to six frames.
#include <QIcon>

QIcon pixelWindowIcon();
