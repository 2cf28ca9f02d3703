#pragma once
// The scale panel beside every map of a result window, as plain data: three strips (Picture1,
// Picture2, Picture3), each with its size, back colour, visibility and the drawing steps laid on
// it since it was last cleared, and every label of the panel (caption, left, width, alignment,
// text colour, visibility).
//
// A scale drawer takes the inputs of the drawing and the panel the previous map left, and changes
// only what it sets itself: every property it leaves alone keeps what the previous drawer or the
// map's own label writes left there. The window keeps one panel per object, sets the strips'
// current sizes into it before a redraw, lets the drawing run `applyMapPanel`, then shows it.
//
// How a map hands its panel over (see `RenderResult` in map_render.h):
//   1. `labelsBeforeScale`   - the map's own label writes before its scale;
//   2. `scale`               - one of the drawers below (`MapScale`), or none;
//   3. `panelSteps`          - a map family that paints the panel itself (modes whose scale is
//                              not one of the shared drawers): any drawer calls and label writes;
//   4. `labelsAfterScale`    - the label writes after the scale;
//   5. `defocusPictogram`    - the circular-window pictogram in Picture3.
//
// Coordinates are pixels of the strip drawn into, x to the right and y downward. A line op covers
// its first point and stops one pixel short of its second (the panel's line rule), which the ops
// already encode: the window replays them as given.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/maps/raster.h"
#include "engine/result/readout.h"

namespace sv {

struct ImageObject;
struct DisplayOptions;

// The scale drawer a map names for its panel.
enum class MapScale {
    None,
    AzimuthAndDolp,           // ОтрисовкаШкалДляАзимутаИСтепениЛП
    Intensity,                // ОтрисовкаШкалДляИнтенсивности
    StokesParameters,         // ОтрисовкаШкалДляПараметровСтокса
    BrightnessDeficit,        // ОтрисовкаШкалДляВозможногоНедостаткаЯркости
    Gradients,                // ОтрисовкаШкалДляПерепадов
    DegreesOfPolarization,    // ОтрисовкаШкалДляСтепенейПоляризации
    CompensatorTransmission,  // ОтрисовкаШкалДляКоэффПропусканияКомпенс
    ColourStokesParameters,   // ОтрисовкаШкалДляЦветныхПараметровСтокса
    AmplitudeRatio,           // ОтрисовкаШкалДляОтношенияАмплитуд
    Ellipticity,              // ОтрисовкаШкалДляЭллиптичности
    IntensityPart,            // ОтрисовкаШкалДляЧастиИнтенсивности
};

enum class MapLabel {
    Label1, Label2, Label3, Label4, Label5, Label6, Label7, LabelMin, LabelMed, LabelMax,
    LabelM1_1, LabelM1_2, LabelM1_3, LabelM1_4, LabelM1_5, LabelM1_6,
    LabelM2_1, LabelM2_2, LabelM2_3, LabelM2_4, LabelM2_5, LabelM2_6,
};
// Item k (1..6) of the count-label arrays.
MapLabel labelM1(int k);
MapLabel labelM2(int k);

// One write to a label of the result window: a caption, a visibility, or both.
struct LabelWrite {
    MapLabel label;
    std::optional<std::string> caption;
    std::optional<bool> visible;
};

enum class LabelAlignment { Left, Centre, Right };

// Text colours: the system's button text and disabled (grey) text; any other value is 0xRRGGBB.
constexpr std::uint32_t kButtonTextColour = 0x80000012u;
constexpr std::uint32_t kGrayTextColour = 0x80000011u;

struct PanelLabel {
    std::string caption;
    int left = 0;
    int width = 0;
    LabelAlignment alignment = LabelAlignment::Left;
    std::uint32_t colour = kButtonTextColour;
    bool visible = true;
    bool operator==(const PanelLabel&) const = default;
};

// A rectangle of a strip, both corners included.
struct StripArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const StripArea&) const = default;
};

struct PanelStrip {
    int width = 93;
    int height = 29;
    std::uint32_t back = 0xFFFFFFu;  // 0xRRGGBB
    bool visible = true;
    std::vector<DrawOp> ops;         // laid over the back colour, in order
    // Where the strip draws lettering of its own (the root glyphs of a scale): the numbers set over
    // the strip keep clear of it.
    std::vector<StripArea> lettering;

    // Fills the strip with its back colour: every earlier drawing step goes.
    void clear()
    {
        ops.clear();
        lettering.clear();
    }
    // A line from (x1, y1) towards (x2, y2), without its end point.
    void line(double x1, double y1, double x2, double y2, Rgb colour);
    void point(double x, double y, Rgb colour);
    void filledBox(double x1, double y1, double x2, double y2, Rgb colour);  // both corners included
    void box(double x1, double y1, double x2, double y2, Rgb colour);        // outline
};

struct ScalePanel {
    std::array<PanelStrip, 3> strips;   // Picture1, Picture2, Picture3
    std::array<PanelLabel, 7> labels;   // Label1 .. Label7
    PanelLabel labelMin, labelMed, labelMax;
    std::array<PanelLabel, 6> labelM1;  // inside Picture2
    std::array<PanelLabel, 6> labelM2;  // inside Picture3
    // Set by every drawer's first step: the formulas drawn on the window itself are wiped.
    bool formulaLayerCleared = false;
    // The display mode of the map this panel was drawn for (-1: none yet). The window's formula
    // figure follows it, not the session's mode, which may have changed for another object since.
    int mode = -1;

    PanelStrip& picture(int n) { return strips[static_cast<std::size_t>(n - 1)]; }
    const PanelStrip& picture(int n) const { return strips[static_cast<std::size_t>(n - 1)]; }
    PanelLabel& label(MapLabel l);
    const PanelLabel& label(MapLabel l) const;
    void apply(const LabelWrite& w);
    void apply(const std::vector<LabelWrite>& writes);
};

// The strip's picture: its back colour with the drawing steps laid over it, clipped to the strip.
Raster rasterizeStrip(const PanelStrip& strip);

// The panel as the window is designed, before any map was drawn (strips 93 x 29).
ScalePanel designPanel();
// The design panel with every strip of the given size.
ScalePanel designPanel(int stripWidth, int stripHeight);

// What the drawers read of the object, the display options and the session.
struct ScaleInputs {
    int mode = 0;
    int frameCount = 4;
    bool markOverRange = false;
    int overRangeMinFrames = 2;
    std::int32_t minBrightness = 65536;
    std::int32_t maxBrightness = -1;  // -1: 8-bit frames
    // The level of a saturated 8-bit frame's pixel (the table's): 255, or under the weighted sum the
    // level of a white pixel, which every pixel the marking counts saturated shows.
    float saturationLevel = 255.0f;
    // Whether that level bounds the frames the marking counts saturated (the table's); where it
    // does not, the captions name the channels' top instead.
    bool saturationLevelBounds = true;
    float maxBrightnessDeficit = 0.0f;
    float saturationRange = 1.0f;
    bool showIntensityAsBrightness = false;
    bool showEllipticityAsBrightness = true;
    char decimalSeparator = ',';
};
ScaleInputs scaleInputsOf(const ImageObject& object, const DisplayOptions& options, int mode,
                          char decimalSeparator);

// The over-range legend in Picture2 and Picture3: one cell per count of clipped frames, counts
// frameCount .. 1 from left to right, for a wedge of `scaleLength` pixels. The captions are the
// caller's complete texts (its words followed by its limit); `overRangeCaptions` builds them.
struct OverRangeLegend {
    std::string blackCaption;      // Label2
    std::string saturatedCaption;  // Label3
    double scaleLength = 83;
    int frameCount = 4;
    int minFrames = 2;
};
void ОтрисовкаЛегендыПредельныхЗначений(ScalePanel& panel, const OverRangeLegend& legend);
// The two captions: each text followed by its limit; 8-bit objects show 0 and the level of a
// saturated frame (`saturationLevel`) times `framesSummed` (2 where the value is a sum of two
// frames), others their raw lowest and highest values.
// The level of a saturated 8-bit frame's pixel times `framesSummed`, as the captions write it.
std::string saturationLevelText(const ScaleInputs& in, int framesSummed);
// The caption of the saturated frames: `aboveText` (words ending "превышать ") followed by the
// level times `framesSummed`, or, for 8-bit frames whose level does not bound the marking, the
// same words ending instead in what the marking counts, every channel the weights read at its top.
std::string saturatedCaption(const std::string& aboveText, int framesSummed, const ScaleInputs& in);
std::pair<std::string, std::string> overRangeCaptions(const std::string& blackText,
                                                      const std::string& saturatedText, int framesSummed,
                                                      const ScaleInputs& in);
// The legend with the wording of the degree, Stokes and ellipticity scales (limits 0 and 255).
OverRangeLegend brightnessOverRangeLegend(const ScaleInputs& in, double scaleLength);
// The legend with the wording of the intensity scales (limits 0 and 510).
OverRangeLegend intensityOverRangeLegend(const ScaleInputs& in, double scaleLength);

// The drawers, each for the maps its name says.
void ОтрисовкаШкалДляИнтенсивности(ScalePanel& panel, const ScaleInputs& in);          // 1, 50, 51
void ОтрисовкаШкалДляАзимутаИСтепениЛП(ScalePanel& panel, const ScaleInputs& in);      // 0
void ОтрисовкаШкалДляСтепенейПоляризации(ScalePanel& panel, const ScaleInputs& in);    // 11, 12, 13
void ОтрисовкаКорняИз2(PanelStrip& picture1, double scaleLength);
void ОтрисовкаКорняИз3(PanelStrip& picture1, double scaleLength);
void ОтрисовкаШкалДляПараметровСтокса(ScalePanel& panel, const ScaleInputs& in);       // 3, 4, 20-22
void ОтрисовкаШкалДляПерепадов(ScalePanel& panel, const ScaleInputs& in);              // gradients
void ОтрисовкаШкалДляКоэффПропусканияКомпенс(ScalePanel& panel, const ScaleInputs& in);  // 14
void ОтрисовкаШкалДляЭллиптичности(ScalePanel& panel, const ScaleInputs& in);          // 2
void ОтрисовкаВычитанияПикселяИзКруглогоОкна(ScalePanel& panel);                       // 7
void ОтрисовкаШкалДляОтношенияАмплитуд(ScalePanel& panel, const ScaleInputs& in);      // 27
void ОтрисовкаШкалДляЦветныхПараметровСтокса(ScalePanel& panel, const ScaleInputs& in);  // 19
void ОтрисовкаШкалДляВозможногоНедостаткаЯркости(ScalePanel& panel, const ScaleInputs& in);  // 5
void ОтрисовкаШкалДляЧастиИнтенсивности(ScalePanel& panel, const ScaleInputs& in);     // 52-55, 58, 61

// The panel steps of a map family that paints the panel itself (step 3 above).
using PanelSteps = std::function<void(ScalePanel&, const ScaleInputs&)>;

// Runs the named drawer (nothing for None).
void drawScale(MapScale scale, ScalePanel& panel, const ScaleInputs& in);

// Applies a map's panel (steps 1 to 5 above) to the panel the previous map left. A drawing with
// no table of its size (MapStatus::NoTable) or no polarizer angle (NoAngle) leaves the panel as it is.
struct RenderResult;
void applyMapPanel(const RenderResult& map, ScalePanel& panel, const ScaleInputs& in);

}  // namespace sv
