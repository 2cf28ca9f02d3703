#pragma once
// The temporary contrast stretch of a weak frame's strip: each press steps the strip through a
// linear stretch, a quadratic stretch and back to the unstretched view.
#include <string>

namespace sv {

struct ContrastStretch {
    int modeAfter = 0;    // 0 unstretched, 1 linear, 2 quadratic
    std::string caption;  // the caption of the button: the step the next press takes
    // Grey level g = floor(a v² + b v + c), single-precision coefficients.
    float a = 0.0f, b = 1.0f, c = 0.0f;
    float middle = 0.0f;  // quadratic: the middle input the curve was finally fitted through
    bool fellBack = false;  // the asked curve is undefined for this range; a simpler one is used
};

// The press on a strip in mode `modeBefore`, for the brightness range L..H of the weak frame and
// its mean brightness. Output levels run from 1 (0 when L is 0) to 255. An empty range shows the
// frame unstretched; a quadratic curve that cannot be fitted falls back to the linear one.
ContrastStretch contrastStretchStep(int modeBefore, int L, int H, float mean);

// The grey level of brightness v under a stretch, clamped to 0..255.
int stretchedLevel(const ContrastStretch& s, float v);

}  // namespace sv
