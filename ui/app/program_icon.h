#pragma once
#include <QPixmap>

// The program's icon: a polarization ellipse over a Poincaré circle, drawn at any size.
QPixmap programIcon(int size);
