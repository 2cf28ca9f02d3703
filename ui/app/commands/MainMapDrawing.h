#pragma once
// The main map drawing of the main window: renders the current display mode of an object with
// the engine's renderers, hands the raster to the object's result window and writes the labels
// the drawing gives. One instance per main window; it keeps each object's last drawing so that a
// redraw reuses its buffers.
#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

#include "engine/model/image_object.h"
#include "engine/maps/map_render.h"

class MDIForm1;
class FormChildResult;
class QPainter;
class QRect;

class MainMapDrawing : public QObject {
    Q_OBJECT
public:
    // Made by the main window (MDIForm1::mapDrawing), which owns it.
    explicit MainMapDrawing(MDIForm1& main);
    // The drawing of a main window: main.mapDrawing().
    static MainMapDrawing& of(MDIForm1& main);

    // Draws the current display mode of the current object into its result window.
    void ПрорисовкаОсновногоИзображения();
    // Draws object n (1..10) in the current display mode as that object can show it (the composite
    // map for a mode of the compensator frames on a four-frame object). An ellipsometric map of an
    // object without its polarizer angle is not drawn unless the object is in front, where the
    // angle is asked for first; the window then keeps its map, out of date. Asked for during a
    // press (a press that brought the object to the front, a zoom click on a tile), the drawing
    // runs once the click is over: the buttons up, the release at its widget, and no second press
    // of a double click to come.
    void drawObject(int n);
    const sv::RenderResult& lastDrawing(int n) const { return cache_[static_cast<std::size_t>(n - 1)]; }
    // The display mode of the map that object n's result window shows, if this drawing drew it.
    std::optional<int> drawnMode(int n) const;
    // Whether object n's window shows its map as it would be drawn now: in the current display
    // mode as the object shows it, with the current display options and grid, and not left out of
    // date by a drawing that could not be made.
    bool showsCurrentLook(int n) const;
    // Draws the composite map's polarization-ellipse glyphs of object n over the visible pixels.
    void paintGlyphs(int n, QPainter& p, const QRect& pixels, int zoom) const;
    // Object n was replaced: its window shows no map of this drawing any more, and none of the
    // drawing's glyphs are the new object's.
    void forgetObject(int n);

private:
    // The mode object n's map is drawn in for the session's display mode.
    int modeFor(int n) const;
    void draw(int n);
    void drawAfterPress(int n);

    MDIForm1& main_;
    std::array<sv::RenderResult, sv::kMaxObjects> cache_{};
    // Per object, the window a map was last handed to, that map's mode and options: a window made again
    // for the object shows no map of this drawing.
    struct Drawn {
        QPointer<FormChildResult> window;
        int mode = 0;
        sv::DisplayOptions options;
        bool stale = false;  // a later drawing was not made: the map shown is out of date
    };
    std::array<Drawn, sv::kMaxObjects> drawn_{};
    bool drawing_ = false;  // the result window asks for a map while it takes one
    // Per object, a drawing that waits for the click that asked for it to be over.
    struct AfterPress {
        bool waiting = false;
        QPointer<FormChildResult> asked;  // the window to draw into
        bool shown = false;               // it was shown when asked
    };
    std::array<AfterPress, sv::kMaxObjects> afterPress_{};
    // Per object, the window's count of fit marks when its drawing was last asked for (none: no window).
    std::array<std::optional<int>, sv::kMaxObjects> fitMarksWhenAsked_{};
};
