#pragma once
// What a window may ask of the main window: the session, and a few queries and commands on the
// main window's own controls (its command bar, zoom list, menus and indicator panel), the map
// drawing and the pixel windows. The main window implements it; a window finds it through its
// parents and reports what happens to it as Qt signals, so no window includes ui/app or touches
// another window's widgets.
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/core/result.h"
#include "engine/result/readout.h"

class QWidget;
namespace sv {
struct ImageObject;
struct Session;
}  // namespace sv

class Shell {
public:
    virtual ~Shell() = default;

    virtual sv::Session& session() = 0;
    // The main window, the parent of the dialogs a window opens.
    virtual QWidget* shellWindow() = 0;
    // Makes object n (1..10) the current one.
    virtual void setCurrentObject(int n) = 0;
    // The display-mode menus follow the current object's frame count.
    virtual void updateDisplayModeMenus() = 0;

    // The command bar: the frame-load button (enabled, its slot picture, the menu item's caption)
    // and the buttons that a selection shows.
    virtual bool frameLoadEnabled() const = 0;
    virtual void showLoadSlotPicture(int tile) = 0;  // tile 0..5: the picture of slot tile + 1
    virtual void setLoadCaption(const QString& caption) = 0;
    // The commands of the object in front set from its state: the buttons its selection shows
    // (Command3 for the chosen point, Command5 and Command6 for a region), the transmission's
    // caption, its saves and loads; by the one rule the main window applies whenever an object
    // comes to the front or a computation ends.
    virtual void showFrontObjectCommands() = 0;
    // The 200 ms blink of the markers starts again from now.
    virtual void restartBlink() = 0;

    // The zoom list and the grid box of the indicator panel.
    virtual bool gridShown() const = 0;
    virtual int zoomChoices() const = 0;
    // Shows `zoom` in the list without acting on it; the grid box follows (available from 3).
    virtual void showZoom(int zoom) = 0;

    // Drawing: a loaded frame's tile of the current object, and the current object's map.
    virtual void paintFrameTile(int tile) = 0;
    virtual void redrawMap() = 0;
    // Object n's selection kind was changed outside its map (the network window's region switch):
    // its map chooses the tool of that kind and frames, names and draws the selection in force.
    virtual void showSelectionKindOf(int n) = 0;
    // Object n's selection in force changed (a tool chosen, a press, a rectangle released, a shape
    // answered): the windows that show something of its selection follow it.
    virtual void announceSelectionChange(int n) = 0;

    // The indicator panel: the pointer's position; the readout of a pixel of `object`, whose
    // texts and drawings the panel shows (the caller takes the pointer picture from it); the
    // degree and ellipticity bars cleared where a map has no values.
    virtual void showPointerPosition(const QString& x, const QString& y) = 0;
    virtual sv::PanelReadout showPixelReadout(const sv::ImageObject& object, const sv::ReadoutPixel& pixel, int x,
                                              int y, sv::ReadoutKind kind) = 0;
    virtual void clearPolarizationBars() = 0;
    // A readout that writes only the coordinates (a source tile) clears the values and pictures
    // it does not write, which belonged to some other pixel.
    virtual void clearPixelValues() = 0;

    // The result map of object n became the active window, or no longer is.
    virtual void mapWindowActivated(int n) = 0;
    virtual void mapWindowDeactivated() = 0;

    // The Analysis menu: the transmission item's caption (over the selection or the image), and
    // the items a selection or a fitted sphere boundary makes available.
    virtual void setTransmissionCaption(bool onSelection) = 0;
    virtual void enableSelectionAnalysis() = 0;
    virtual void enableSphereAnalysis() = 0;

    // The display options: the settings file, the composite map's menu caption and the tick of the
    // over-range item.
    virtual sv::Result<void> writeSettings() = 0;
    virtual void setCompositeMapCaption(const QString& caption) = 0;
    virtual void showOverRangeMarking(bool on) = 0;

    // The chain of pixel windows for the chosen point of object n (false, and nothing opened, when
    // the object has no values there), whether one of them is up, and hiding them. The chain
    // keeps n: its windows go on acting for that object when another comes to the front.
    virtual bool openPixelWindows(int n, std::optional<QPoint> at, bool modal) = 0;
    virtual bool pixelWindowsShown() = 0;
    virtual void hidePixelWindows() = 0;

    // The objects (1..ObjectCount) whose source window the user closed: they can no longer be
    // completed, so a project save leaves out those that cannot stand in a project.
    virtual std::vector<int> closedObjects() const = 0;

    // The brightness-rule dialog for the recognition project's object `object`, which is not an
    // image object: the rule and factors chosen, as the dialog leaves them for a new colour object.
    virtual sv::GreyRule askGreyRuleOfReference(int object) = 0;
};

// The shell of the main window that holds `w`, or null for a window standing alone.
Shell* shellOf(const QWidget* w);
