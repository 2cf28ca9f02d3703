#pragma once
// Paints one sphere picture of the sphere window from its scene: the disc under every line, the
// lines in their drawing order (dotted where the scene says so). The markers and captions are
// the picture's child controls.
#include <QPainter>

#include "engine/pixelinfo/sphere_scene.h"

namespace sv::ui {

void paintSpherePicture(QPainter& p, const sv::sphere::SphereModel& model, const sv::sphere::SphereScene& scene,
                        int picture);

}  // namespace sv::ui
