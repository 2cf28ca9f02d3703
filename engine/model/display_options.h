#pragma once
// How the maps are drawn, the same for every object: the "Параметры отображения" dialog and the
// view menus set them, every renderer reads them.

namespace sv {

struct DisplayOptions {
    float SaturationRange = 1.0f;             // degree of polarization shown at full saturation
    bool ShowIntensityAsBrightness = false;   // composite maps take the intensity as brightness
    bool ShowEllipticityAsBrightness = true;  // six-frame composite shows ellipticity as brightness
    bool MarkOverRangePoints = false;         // colour points whose brightness may leave the range
    int OverRangeMinFrames = 2;               // clipped frames that make a point out of range
    bool GradientDirectionColouring = false;  // gradient maps coloured by direction
    bool GridOnMaps = false;                  // "Сетка на изображениях": grid lines above zoom 2
    bool ComputeWithout90Frame = false;       // ellipsometric angles without the 90° frame

    bool operator==(const DisplayOptions&) const = default;
};

}  // namespace sv
