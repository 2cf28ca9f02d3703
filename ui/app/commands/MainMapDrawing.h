#pragma once
// The main map drawing of the main window: renders the current display mode of an object with
// the engine's renderers, hands the raster to the object's result window and writes the labels
// the drawing gives. One instance per main window; it keeps each object's last drawing so that a
// redraw reuses its buffers.
//
// A drawing holds none of the user's input. It renders off the UI thread from the view it was
// asked for (the mode, the display options and grid, the zoom, the polarizer angle) and from the
// object's table, while the window keeps showing its last map and every click, drag, key and
// wheel turn goes where it is aimed: the readouts and tools work from the object's data, never
// from the picture. The latest drawing asked for an object wins, and a result lands only in the
// window it was asked for and only while the object and the view are those it was drawn from.
#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/model/image_object.h"
#include "engine/maps/map_render.h"

class MDIForm1;
class FormChildResult;
class BackgroundWork;
struct WorkOutcome;
class QPainter;
class QRect;

class MainMapDrawing : public QObject {
    Q_OBJECT
public:
    // Made by the main window (MDIForm1::mapDrawing), which owns it.
    explicit MainMapDrawing(MDIForm1& main);
    ~MainMapDrawing() override;
    // The drawing of a main window: main.mapDrawing().
    static MainMapDrawing& of(MDIForm1& main);

    // Draws the current display mode of the current object into its result window.
    void ПрорисовкаОсновногоИзображения();
    // Draws object n (1..10) in the current display mode as that object can show it (the composite
    // map for a mode of the compensator frames on a four-frame object). An ellipsometric map of an
    // object without its polarizer angle is not drawn unless the object is in front, where the
    // angle is asked for first; the window then keeps its map, out of date. The map is rendered in
    // the background and lands in the window when it is ready (see drawn); a drawing of the same
    // view already under way for the window is not started again. Asked for during a press (a press
    // that brought the object to the front), a drawing that first asks the polarizer angle or
    // brings the closed window back waits for the click to be over, so that no dialog or window
    // comes between the click's presses.
    void drawObject(int n);
    const sv::RenderResult& lastDrawing(int n) const { return cache_[static_cast<std::size_t>(n - 1)]; }
    // The display mode of the map that object n's result window shows, if this drawing drew it.
    std::optional<int> drawnMode(int n) const;
    // Whether object n's window shows its map as it would be drawn now: in the current display
    // mode as the object shows it, with the current display options and grid, and not left out of
    // date by a drawing that could not be made.
    bool showsCurrentLook(int n) const;
    // Whether a drawing of object n is under way: waiting for its turn on the object, rendering,
    // or rendered and waiting for a press to end before it lands.
    bool underWay(int n) const;
    // The same for any object.
    bool anyUnderWay() const;
    // Draws the composite map's polarization-ellipse glyphs of object n over the visible pixels.
    void paintGlyphs(int n, QPainter& p, const QRect& pixels, int zoom) const;
    // Object n was replaced: its window shows no map of this drawing any more, none of the
    // drawing's glyphs are the new object's, and a drawing under way for it lands nowhere.
    void forgetObject(int n);

signals:
    // Object n's window took a new map.
    void drawn(int n);

private:
    // What a map is drawn from besides the object's frames: a result lands only while these are
    // still the object's and the window's.
    struct Look {
        int mode = 0;
        sv::DisplayOptions options;  // with the grid of the check box
        int zoom = 0;
        std::optional<double> angle;  // the polarizer angle, for the ellipsometric maps
        float addition = 0.0f;
        std::uint64_t table = 0;  // the object's TableStamp
        int width = 0;
        int height = 0;
        bool operator==(const Look&) const = default;
    };
    // A drawing under way: waiting for its turn on the object, rendering, or rendered and waiting
    // for a press to end before it lands.
    enum class Stage { Waiting, Rendering, Rendered };
    struct Flight {
        unsigned ticket = 0;
        Stage stage = Stage::Waiting;
        QPointer<BackgroundWork> work;  // the renderer while it renders
        QPointer<FormChildResult> window;
        Look look;
        std::shared_ptr<sv::RenderResult> result;
        std::optional<int> fitMarks;
        QMetaObject::Connection windowGone;
    };

    // The mode object n's map is drawn in for the session's display mode.
    int modeFor(int n) const;
    Look lookNow(int n) const;
    bool asksFirst(int n) const;
    void draw(int n);
    void drawAfterPress(int n);
    void startRendering(int n, FormChildResult* window);
    void launch(int n, unsigned ticket);
    void rendered(int n, unsigned ticket, const WorkOutcome& outcome);
    void land(int n, unsigned ticket);
    void gaveWay(int n, unsigned ticket);
    std::optional<Flight> takeFlight(int n);
    // Ends the flight of object n without landing it; a renderer still running is stopped.
    void cancelFlight(int n);
    void renderingEnded();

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
    std::array<std::optional<Flight>, sv::kMaxObjects> flights_{};
    // Per object, counts its replacements: a drawing that gave way to the old object is not made again.
    std::array<unsigned, sv::kMaxObjects> epochs_{};
    unsigned tickets_ = 0;
    int rendering_ = 0;      // renderers running, of all objects: the blink stays still meanwhile
    bool preparing_ = false;  // a drawing asks its question or brings its window back
    bool landing_ = false;    // the result window asks for a map while it takes one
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
