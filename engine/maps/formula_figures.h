#pragma once
// The small formula figures that stand in the blanks of some maps' captions (S3, φy − φx,
// tg ψ = |Rp|/|Rs|, Δ = δp − δs), as stroke tables and as the pixels they paint. The window
// paints them over its labels at the anchor label's position plus the figure's offset.
#include <optional>
#include <vector>

namespace sv {

struct FigurePixel {
    int x = 0;
    int y = 0;
    bool operator==(const FigurePixel&) const = default;
};

enum class FigureAnchor { Label2, Label3 };

struct FormulaFigure {
    FigureAnchor anchor = FigureAnchor::Label2;
    int dx = 0;  // origin = anchor's (Left + dx, Top + dy), rounded half to even
    int dy = 0;
    std::vector<FigurePixel> pixels;  // offsets from the origin, every painted pixel once
};

// The figure of a display mode (19, 26, 48, 56, 57, 60); none for every other mode.
std::optional<FormulaFigure> formulaFigure(int mode);

// The origin of a figure for an anchor at (left, top): the sums in single precision, rounded
// half to even.
FigurePixel figureOrigin(const FormulaFigure& f, float left, float top);

}  // namespace sv
