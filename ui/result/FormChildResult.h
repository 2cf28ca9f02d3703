#pragma once
// The result-map window of one image object: the map in a scrollable viewport, the selection
// tools, the selection's coordinates and the three colour-scale strips. It reads and writes only
// its own object's data; activating it makes its object current. What the tools do to the
// selection is the engine's (selection_tool); the main window's panel, commands and menus answer
// through the Shell, and the analyses hear of the pointer and the selections by signals.
#include <QPoint>
#include <vector>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "engine/maps/scale_panel.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/readout.h"
#include "engine/result/selection.h"
#include "engine/result/selection_tool.h"
#include "ui/core/double_click.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QPainter;
class QLineEdit;
class QMdiSubWindow;
class QScrollBar;
class QTimer;
class QToolButton;
class PictureBox;
class Shell;
class FormChildResult;
class FormSelection;
namespace sv {
struct ImageObject;
struct Raster;
struct Session;
}  // namespace sv

// The map picture: the object's map raster, rendered at 1:1 and scaled by the zoom with nearest
// neighbours when painted, the grid above zoom 2, and the selection markers over it.
class MapPicture : public QWidget {
    Q_OBJECT
public:
    MapPicture(FormChildResult* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    FormChildResult* owner_;
    PressRecord presses_;
};

class FormChildResult : public QWidget {
    Q_OBJECT
public:
    explicit FormChildResult(int objectIndex, QWidget* parent = nullptr);
    // `shell` is the main window whose session, panel and commands the window uses (found
    // through the parents when not given).
    FormChildResult(int objectIndex, Shell* shell, QWidget* parent = nullptr);
    ~FormChildResult() override;

    int objectIndex() const { return objectIndex_; }
    Shell* shell() const;
    // Told by the main window whether this window is the active one of its area.
    void setActiveWindow(bool active);

    // The map raster of the current display mode at 1:1 (one image pixel per map pixel). A null
    // image shows the neutral background. A new map wipes the fitted boundary's centre mark, unless
    // the map was asked for before that fit ended: `fitMarksWhenAsked` is `fitMarks()` at the ask
    // (none: the map wipes the mark), so that the fit's mark shows whichever of the two ends last.
    void setMapImage(const QImage& image, std::optional<int> fitMarksWhenAsked = std::nullopt);
    // The same from the renderer's raster (copied, so the raster may go).
    void setMapRaster(const sv::Raster& raster);
    // The same taking the raster's pixels, so that the map is kept once (the raster keeps its
    // size but no pixels).
    void takeMapRaster(sv::Raster& raster, std::optional<int> fitMarksWhenAsked = std::nullopt);
    // How many sphere-boundary fits have marked their centre on this window so far.
    int fitMarks() const { return fitMarks_; }
    // The window was closed and waits to be deleted: nothing is drawn into it any more.
    bool closing() const { return closing_; }
    const QImage& mapImage() const { return mapImage_; }
    // Called when a map is wanted for this object (the renderer's hook).
    std::function<void(FormChildResult&)> requestMap;
    // Drawn over the zoomed map at paint time (the composite map's ellipse glyphs); `pixels` is
    // the exposed part of the map in image pixels, 0-based.
    std::function<void(QPainter& p, const QRect& pixels, int zoom)> paintMapOverlay;
    // The scale panel beside the map as the last drawing left it. A redraw sets the strips' sizes
    // into it (`syncPanelSizes`), changes it, and shows it (`applyScalePanel`).
    sv::ScalePanel& scalePanel() { return panel_; }
    const sv::ScalePanel& scalePanel() const { return panel_; }
    void syncPanelSizes();
    void applyScalePanel();
    // The symbol labels' design width; a symbol with a prime is wider, its subscript after it.
    static constexpr int kSymbolWidth = 9;
    void fitSymbolLabels();
    // The formulas drawn on the window's own surface (drawn by the formula drawer); every scale
    // drawer wipes them.
    void clearFormulaLayer();
    // Draws the current display mode's formula figure (or none) at its anchor label's position;
    // the figure stands above the labels, in the blank their captions leave.
    void ОтрисовкаФормул();
    // The figure's pixels in window coordinates (empty when the mode has none).
    const std::vector<QPoint>& formulaPixels() const { return formulaPixels_; }
    // Lays the panel's drawing into the three strips again (after a layout changed their size).
    void paintPanelStrips();
    // Re-reads the object's size and zoom, sizes the map and places the markers from the
    // object's selection.
    void refreshMap();
    // Puts the selection frame `Shape(1)` and the rim markers on the object's selection as it now
    // stands (a computation's chosen point or whole image, a project's rectangle), without drawing
    // the map again.
    void frameSelection();
    // The viewport and its bars laid out again for the map and the window as they now stand (after
    // the window was placed and sized by its owner).
    void layoutViewportAfresh();
    // The window is minimised in its area: nothing of it is laid out until it comes back.
    bool minimised() const;
    // The height fit of the latest layout applied at once (it is otherwise applied once the event
    // loop turns): a window taller than its content shrinks to it. Not for a maximised window.
    void fitHeightToContent();
    // The size of the map a drawing of the object gives: the object's image at its zoom (empty while
    // the object has no size).
    QSize objectMapSize() const;
    // The map picture sized for the map a drawing was just asked for, the object's at its zoom, and
    // the markers and the viewport laid out for it, before that map lands: the window is laid out
    // for what it is about to show, and a press meanwhile meets the object's pixels where the new
    // map will show them. Nothing changes when the picture has that size already.
    void sizeMapForObject();

    // Public operations.
    void КоординатыУменьшающегосяКвадрата();
    void Form_Activate();
    void Form_GotFocus();
    void Form_LostFocus();
    void Form_Resize();
    void HScroll5_Change();
    void HScroll5_Scroll();
    void VScroll5_Change();
    void VScroll5_Scroll();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    // The tool button of the object's selection kind pressed, as a drawing of the map ends with it
    // and as a kind given elsewhere shows: "Выбрать точку" for a point, "Выделение эллипсом" for a
    // sphere boundary, "Выделение прямоугольником" for rectangles, "Выделить всё" for the whole
    // image. The sphere and rectangle buttons not yet pressed run their choice.
    void selectToolForSelection();
    // The user's click on a tool's button: the tool chosen, or nothing when it is in force already.
    void toolClicked(sv::SelectionTool tool);
    void ОтрисовкаИндикаторов();
    void Timer1_Timer();
    // The shape dialog of this object's selection goes (its object's data was replaced).
    void closeShapeDialog();
    // The shape question follows the object's selection: it goes unanswered once the rectangle it
    // asks about is gone, steps aside while another tool is in force and comes back with the
    // rectangle tool (FormSelection::follow).
    void shapeQuestionFollowsSelection();
    // The question about this object's rectangle, shown or stepped aside (also one asked before the
    // map was closed and brought back), or none.
    FormSelection* shapeQuestion();
    // The object of the window's number was replaced (a project's object, a new object): its shape
    // question goes unanswered, and everything the window keeps of it starts afresh for the object
    // that takes the number: the selection state (a drag under way, the markers, the fit's centre
    // mark), the tool pressed, the map, its scales, the marker square, the pixel read out last.
    void forgetReplacedObject();
    // The shape question is hidden while another object is in front and shown again when this
    // window's object comes back, so that it never seems to ask about another object.
    void shapeDialogFollowsFront(bool objectInFront);

    // Map mouse handlers; positions are in map-picture pixels.
    void Picture11_MouseDown(Qt::MouseButtons buttons, double x, double y);
    void Picture11_MouseMove(Qt::MouseButtons buttons, double x, double y);
    void Picture11_MouseUp(Qt::MouseButton button, double x, double y);
    void Picture11_Leave();

    // Recolours the markers at a blink of the main window's timer.
    void setMarkerColours(const QColor& markers, const QColor& line, const QColor& ellipse, int borderStyle);

    // State of the window (for the main drawing, the blink and tests).
    using Marker = sv::SelectionMarker;
    const std::array<Marker, 4>& Shape() const { return view_.shape; }
    const sv::MarkerSquare& Shape1() const { return marker_; }
    bool selectionDragging() const { return view_.dragging; }
    bool chosenPointShown() const { return chosenPointShown_; }
    bool ellipseFitRunning() const { return view_.fitRunning; }
    // The fitted ellipse itself is drawn (`Ellips` shown): at zoom 1 only, with its outline.
    bool ellipseShown() const;
    int cursorPictureIndex() const { return shownCursorIndex_; }
    int zoom() const;

    // The figures of the profile analyses on the map, in map-picture pixels: the line through the
    // cursor and the circle concentric with the fitted boundary. The analyses place and show them.
    struct LineFigure {
        QLineF line;
        bool visible = false;
    };
    struct EllipseFigure {
        QRectF rect;
        bool visible = false;
    };
    LineFigure Line1;
    EllipseFigure Ellips2;
    // Both figures hidden and unplaced: the window is kept for an object that takes its number.
    void forgetProfileFigures();

    // Controls.
    QWidget* Picture10 = nullptr;  // the viewport
    MapPicture* Picture11 = nullptr;
    QScrollBar* HScroll5 = nullptr;
    QScrollBar* VScroll5 = nullptr;
    QToolButton* Option1 = nullptr;
    QToolButton* Option2 = nullptr;
    QToolButton* Option3 = nullptr;
    QToolButton* Option4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label8 = nullptr;
    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* LabelMin = nullptr;
    QLabel* LabelMed = nullptr;
    QLabel* LabelMax = nullptr;
    std::array<QLabel*, 6> LabelM1{};
    std::array<QLabel*, 6> LabelM2{};
    QFrame* Line2 = nullptr;  // the separator across the tools' row, placed by the layout
    QTimer* Timer1 = nullptr;

signals:
    void ellipseFitFinished(bool ok);
    // The pointer came to another pixel of the map (1-based map pixels).
    void pointerMovedOnMap(int mapX, int mapY);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend class MapPicture;
    QWidget* formulaLayer_ = nullptr;
    std::vector<QPoint> formulaPixels_;
    void build();
    sv::Session* session() const;
    sv::ImageObject* object() const;
    void paintMap(QPainter& p, const QRect& exposed);
    void rearmChosenPoint();
    void showPanel(const sv::ReadoutPixel& px, int x, int y, sv::ReadoutKind kind);
    // The panel's live readout of a pixel of the map (its texts, bars, figures and the map's
    // cursor), remembered as the pixel read out last.
    void readOutPixel(const sv::PointerPixel& px);
    void setCursorPicture(int index, const sv::ReadoutPixel& px);
    // Applies what the selection tools answered: the coordinates, the main window's commands,
    // blink and menus, the session's record of the selection, a message, the fit's start.
    void answer(const sv::SelectionAnswer& a);
    QToolButton* toolButton(sv::SelectionTool tool) const;
    // The sphere-boundary fit of the clicked rim points runs as the object's work; its end applies
    // it when the fit's clicks are still the selection's, and drops it otherwise.
    void startEllipseFit();
    void finishEllipseFit(const sv::Result<sv::EllipseFit>& fit, const sv::RimPoints& points);
    // A fit that ends without a result: the map takes back its pointer.
    void endEllipseFit();

    int objectIndex_;
    sv::ScalePanel panel_ = sv::designPanel();
    Shell* shell_ = nullptr;
    PressRecord presses_;  // the window surface's presses (a right press shows the pixel window)
    QImage mapImage_;
    QButtonGroup* tools_ = nullptr;
    bool active_ = false;

    // The frame and the coordinates box of the object's selection in force, and with them the
    // sphere's rim markers, at the zoom of the moment.
    void frameAndNameSelection();
    // The coordinates box fitted for the text it shows.
    void fitCoordinatesBox();
    void placeMarkersOnSelection();

    // Window state.
    sv::SelectionView view_;
    int heightFitTarget_ = 0;  // the outer height the latest layout fits the window to; 0 none
    QMetaObject::Connection restoreLayout_;  // the layout made when the window comes back from minimised
    sv::MarkerSquare marker_;
    QColor markerColour_{255, 255, 255};
    QColor ellipseColour_{255, 255, 255};
    QColor lineColour_{255, 255, 255};
    int outlineStyle_ = 1;
    int lastMapX_ = -1, lastMapY_ = -1;  // the pixel read out last on this map
    bool chosenPointShown_ = false;
    int viewportRoom_ = 0;
    // A layout afresh plans the bars first and shows or hides them once, at its last pass: a bar
    // whose visibility stays is never hidden in between, which would drop its pressed thumb or
    // arrow. The visibility a pass starts from, when not the bars' own.
    std::optional<std::pair<bool, bool>> barsFrom_;
    bool barsPlanOnly_ = false;
    int shownCursorIndex_ = 0;
    QHash<int, QCursor> cursors_;
    QPointer<FormSelection> shapeDialog_;  // shapeQuestion() finds it again
    int fitMarks_ = 0;
    bool closing_ = false;
};
