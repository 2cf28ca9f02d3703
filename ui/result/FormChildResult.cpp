#include "ui/result/FormChildResult.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/app/session.h"
#include "engine/maps/raster.h"
#include "engine/result/selection.h"
#include "engine/result/selection_in_force.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/Shell.h"
#include "ui/core/box_fit.h"
#include "ui/core/images.h"
#include "ui/core/keys_until_active.h"
#include "ui/core/modal.h"
#include "ui/core/state_box.h"
#include "ui/core/text_wrap.h"
#include "ui/result/FormSelection.h"
#include "ui/result/map_shapes.h"
#include "ui/result/selection_tool_pictures.h"
#include "ui/core/program_fonts.h"

namespace {

// The map picture's background, the same as the renderer's: what the grid lines and a missing
// map show.
const QColor kMapBackground(240, 240, 240);

// What the coordinates box shows before its object has a selection on a computed map.
constexpr const char* kStartCoordinates = "1 ; 1  —  1 ; 1";
// The coordinates box's own columns, from which it grows where its text needs more.
constexpr int kCoordinatesLeft = 232, kCoordinatesWidth = 121;

template <typename T>
T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace

// ---- MapPicture ------------------------------------------------------------------------------

MapPicture::MapPicture(FormChildResult* owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rectangle's release asks its shape, typed into at once.
    keysWaitForPointerOver(*this);
}

void MapPicture::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    owner_->paintMap(p, e->rect());
}

void MapPicture::mousePressEvent(QMouseEvent* e)
{
    presses_.pressed(this, *e);
    owner_->Picture11_MouseDown(e->buttons(), e->position().x(), e->position().y());
}

void MapPicture::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click on the map is one press, whatever the tool: the second press of a click the
    // map had places no second rim point, starts no second rectangle, opens or hides no pixel
    // window. One whose first press went to another window still shown, or was dropped by a wait,
    // is the map's press (one whose first click closed its window, a dialog, or closed, minimised
    // or maximised a map window by its title's buttons, never comes here).
    if (presses_.continuesClick(this, *e)) return;
    mousePressEvent(e);
}

void MapPicture::mouseMoveEvent(QMouseEvent* e)
{
    owner_->Picture11_MouseMove(e->buttons(), e->position().x(), e->position().y());
}

void MapPicture::mouseReleaseEvent(QMouseEvent* e)
{
    // The release of a double click ends no press of the map's: no drag ends or starts with it.
    if (presses_.endsDoubleClick(*e)) return;
    owner_->Picture11_MouseUp(e->button(), e->position().x(), e->position().y());
}

void MapPicture::leaveEvent(QEvent*) { owner_->Picture11_Leave(); }

// ---- FormChildResult -------------------------------------------------------------------------

FormChildResult::FormChildResult(int objectIndex, QWidget* parent) : FormChildResult(objectIndex, nullptr, parent) {}

FormChildResult::FormChildResult(int objectIndex, Shell* shell, QWidget* parent)
    : QWidget(parent), objectIndex_(objectIndex), shell_(shell)
{
    setObjectName(QStringLiteral("FormChildResult"));
    build();
}

// The map goes, not its rectangle: the shape question steps aside and comes back with the map.
FormChildResult::~FormChildResult()
{
    if (shapeDialog_) shapeDialog_->stepAside();
}

FormSelection* FormChildResult::shapeQuestion()
{
    // The question outlives a map closed by its close box: the map brought back finds it.
    if (shapeDialog_ && !shapeDialog_->ended()) return shapeDialog_;
    Shell* sh = shell();
    shapeDialog_ = sh ? FormSelection::askedAbout(sh->shellWindow(), objectIndex_) : nullptr;
    return shapeDialog_;
}

void FormChildResult::closeShapeDialog()
{
    if (FormSelection* q = shapeQuestion()) q->withdraw();
    shapeDialog_ = nullptr;
}

void FormChildResult::shapeQuestionFollowsSelection()
{
    Shell* sh = shell();
    shapeDialogFollowsFront(sh && sh->session().CurrentObject == objectIndex_);
}

void FormChildResult::forgetReplacedObject()
{
    closeShapeDialog();
    view_ = {};
    // The tool pressed is the start's: the drawing that shows the new object presses the tool of its
    // kind and runs that tool's choice for it in full (the sphere tool counts its rim points from
    // the first), instead of finding the old object's tool already pressed.
    Option1->setChecked(true);
    // Nor does any picture of the object before stay: its map (until the new one is drawn the map
    // shows the neutral background), its scales and formula, its marker square, the pixel read out
    // last and the cursor's figure of it, and its coordinates.
    Timer1->stop();
    marker_ = {};
    mapImage_ = QImage();
    panel_ = sv::designPanel();
    syncPanelSizes();
    applyScalePanel();
    clearFormulaLayer();
    lastMapX_ = lastMapY_ = -1;
    chosenPointShown_ = false;
    setCursorPicture(0, sv::ReadoutPixel{});
    Text1->setText(QString::fromUtf8(kStartCoordinates));
    Text1->setCursorPosition(0);
    Picture11->update();
}

void FormChildResult::shapeDialogFollowsFront(bool objectInFront)
{
    if (FormSelection* q = shapeQuestion()) q->follow(objectInFront && !closing_);
}

void FormChildResult::forgetProfileFigures()
{
    Line1 = {};
    Ellips2 = {};
    if (Picture11) Picture11->update();
}

void FormChildResult::build()
{
    setMouseTracking(true);
    Picture10 = named(new QWidget(this), QStringLiteral("Picture10"));
    Picture10->setGeometry(1, 1, 353, 225);
    Picture10->setAutoFillBackground(true);
    // The viewport is a control of its own: a press on its margin is not one on the window's surface.
    Picture10->setAttribute(Qt::WA_NoMousePropagation);
    Picture11 = named(new MapPicture(this, Picture10), QStringLiteral("Picture11"));
    Picture11->setGeometry(0, 0, 321, 209);
    HScroll5 = named(new QScrollBar(Qt::Horizontal, this), QStringLiteral("HScroll5"));
    HScroll5->setGeometry(0, 224, 353, 17);
    HScroll5->setMinimum(0);
    HScroll5->hide();
    VScroll5 = named(new QScrollBar(Qt::Vertical, this), QStringLiteral("VScroll5"));
    VScroll5->setGeometry(352, 1, 17, 224);
    VScroll5->setMinimum(0);
    VScroll5->hide();

    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    auto tool = [this](const char* name, const QString& caption, const QString& tip, int x, int y, int w, int h,
                       std::optional<SelectionToolPicture> picture = std::nullopt) {
        auto* b = named(new QToolButton(this), QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setCheckable(true);
        b->setGeometry(x, y, w, h);
        int room = w - 6;
        if (picture) {
            // The tool's picture stands before its caption.
            b->setIcon(QIcon(selectionToolPicture(*picture)));
            b->setIconSize(QSize(kSelectionToolPictureSize, kSelectionToolPictureSize));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            room -= kSelectionToolPictureSize + 4;
        }
        // Tool buttons do not wrap: a long caption is broken into lines that fit the button.
        setWrappedCaption(b, caption, room);
        tools_->addButton(b);
        return b;
    };
    Option1 = tool("Option1", QStringLiteral("Выбрать точку"), {}, 8, 248, 81, 33, SelectionToolPicture::Point);
    Option2 = tool("Option2", QStringLiteral("Выделение эллипсом"), QStringLiteral("Выделение границ сферы"), 96, 248, 113, 41,
                   SelectionToolPicture::Ellipse);
    Option3 = tool("Option3", QStringLiteral("Выделение прямоугольником"), QStringLiteral("Выделение части плоскости или цилиндра"),
                   216, 248, 137, 41, SelectionToolPicture::Rectangle);
    Option4 = tool("Option4", QStringLiteral("Выделить всё"), {}, 8, 285, 81, 25);
    Option1->setChecked(true);
    Label8 = named(new QLabel(QStringLiteral("Габариты выделения:"), this), QStringLiteral("Label8"));
    Label8->setGeometry(96, 292, 129, 18);
    Text1 = named(new QLineEdit(QString::fromUtf8(kStartCoordinates), this), QStringLiteral("Text1"));
    Text1->setGeometry(kCoordinatesLeft, 292, kCoordinatesWidth, 19);
    // It names the selection in force; a selection is made on the map, not typed. A long text
    // shows its first corner, also once the window's activation gives the box the focus.
    Text1->setReadOnly(true);
    keepStartInView(Text1);

    auto title = [this](const char* name, const QColor& back, int x, int y, int w, int h) {
        auto* l = named(new QLabel(this), QString::fromLatin1(name));
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, back);
        l->setPalette(pal);
        l->setGeometry(x, y, w, h);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        return l;
    };
    Label1 = title("Label1", QColor(255, 224, 192), 360, 248, 95, 29);
    Label2 = title("Label2", QColor(255, 192, 192), 458, 248, 127, 29);
    Label3 = title("Label3", QColor(255, 255, 192), 586, 248, 129, 29);
    Picture1 = named(new PictureBox(this), QStringLiteral("Picture1"));
    Picture1->setGeometry(360, 276, 93, 29);
    Picture2 = named(new PictureBox(this), QStringLiteral("Picture2"));
    Picture2->setGeometry(474, 276, 93, 29);
    Picture3 = named(new PictureBox(this), QStringLiteral("Picture3"));
    Picture3->setGeometry(602, 276, 93, 29);
    // The strips' numbers say nothing until a map's scale is drawn (see applyScalePanel).
    LabelMin = named(new QLabel(Picture1), QStringLiteral("LabelMin"));
    LabelMed = named(new QLabel(Picture1), QStringLiteral("LabelMed"));
    LabelMax = named(new QLabel(Picture1), QStringLiteral("LabelMax"));
    LabelMin->move(0, 0);
    LabelMed->move(38, 0);
    LabelMax->move(70, 0);
    for (int k = 0; k < 6; ++k) {
        LabelM1[static_cast<std::size_t>(k)] = named(new QLabel(Picture2), QStringLiteral("LabelM1_%1").arg(k + 1));
        LabelM2[static_cast<std::size_t>(k)] = named(new QLabel(Picture3), QStringLiteral("LabelM2_%1").arg(k + 1));
        LabelM1[static_cast<std::size_t>(k)]->move(k * 15, 0);
        LabelM2[static_cast<std::size_t>(k)]->move(k * 15, 0);
    }
    Label4 = named(new QLabel(QStringLiteral("S"), this), QStringLiteral("Label4"));
    Label4->setGeometry(360, 247, 9, 16);
    Label5 = named(new QLabel(QStringLiteral("1"), this), QStringLiteral("Label5"));
    Label5->setGeometry(368, 254, 5, 11);
    Label6 = named(new QLabel(QStringLiteral("S"), this), QStringLiteral("Label6"));
    Label6->setGeometry(472, 247, 9, 16);
    Label7 = named(new QLabel(QStringLiteral("2"), this), QStringLiteral("Label7"));
    Label7->setGeometry(480, 254, 5, 11);
    // The value and count labels are part of their strip's picture: the mouse meets the strip.
    for (QLabel* l : {LabelMin, LabelMed, LabelMax}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (std::size_t k = 0; k < 6; ++k) {
        LabelM1[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
        LabelM2[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The symbol in a sans face, its subscript smaller in a serif one.
    QFont symbol;
    symbol.setFamilies(programSansFaces());
    symbol.setPointSizeF(9.75);
    QFont subscript;
    subscript.setFamilies(programSerifFaces());
    subscript.setPointSizeF(6.75);
    for (QLabel* l : {Label4, Label6}) l->setFont(symbol);
    for (QLabel* l : {Label5, Label7}) l->setFont(subscript);
    for (QLabel* l : {Label4, Label5, Label6, Label7}) l->hide();
    // Whatever selection it names, on whatever object.
    connect(Text1, &QLineEdit::textChanged, this, [this] { fitCoordinatesBox(); });
    fitCoordinatesBox();
    Line2 = named(new QFrame(this), QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setGeometry(0, 312, 384, 1);
    // Drawn on the window's surface, under its controls and the map, also while the viewport laid
    // out for a map still to come covers its design place.
    Line2->lower();
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(40);

    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Option1, Option2, Option3, Picture1, Picture2, Picture3}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    connect(Option1, &QToolButton::clicked, this, [this] { toolClicked(sv::SelectionTool::Point); });
    connect(Option2, &QToolButton::clicked, this, [this] { toolClicked(sv::SelectionTool::Ellipse); });
    connect(Option3, &QToolButton::clicked, this, [this] { toolClicked(sv::SelectionTool::Rectangle); });
    connect(Option4, &QToolButton::clicked, this, [this] { toolClicked(sv::SelectionTool::WholeImage); });
    connect(HScroll5, &QScrollBar::valueChanged, this, [this] { HScroll5_Change(); });
    connect(HScroll5, &QScrollBar::sliderMoved, this, [this] { HScroll5_Scroll(); });
    connect(VScroll5, &QScrollBar::valueChanged, this, [this] { VScroll5_Change(); });
    connect(VScroll5, &QScrollBar::sliderMoved, this, [this] { VScroll5_Scroll(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    resize(5685 / 15, 330);
    setCursorPicture(0, sv::ReadoutPixel{});  // the map's ordinary cursor
}

void FormChildResult::fitCoordinatesBox()
{
    // The text shows whole in its caption's font wherever the room between the caption's text and
    // the scales holds it (the box grows into that room from its own place), and in a smaller size
    // only where it does not: the corners of a rectangle on the largest images.
    constexpr int kGap = 4;
    Text1->setFont(Label8->font());
    Text1->setGeometry(kCoordinatesLeft, Text1->y(), kCoordinatesWidth, Text1->height());
    fitBoxToText(Text1, Text1->text(), Label8->x() + Label8->fontMetrics().horizontalAdvance(Label8->text()) + kGap,
                 std::min(Label1->x(), Picture1->x()) - kGap / 2);
}

Shell* FormChildResult::shell() const { return shell_ ? shell_ : shellOf(this); }

void FormChildResult::setActiveWindow(bool active)
{
    if (active && !active_) {
        active_ = true;
        Form_Activate();
    } else if (!active && active_) {
        active_ = false;
        Form_LostFocus();
    }
}

sv::Session* FormChildResult::session() const
{
    Shell* sh = shell();
    return sh ? &sh->session() : nullptr;
}

sv::ImageObject* FormChildResult::object() const
{
    sv::Session* s = session();
    return s ? &s->object(objectIndex_) : nullptr;
}

int FormChildResult::zoom() const
{
    const sv::ImageObject* o = object();
    return o ? std::max(1, static_cast<int>(o->ObjectZoom)) : 1;
}

// ---- Map raster and markers ------------------------------------------------------------------

void FormChildResult::setMapImage(const QImage& image, std::optional<int> fitMarksWhenAsked)
{
    mapImage_ = image;
    // The centre mark lives in the drawn map until it is drawn again. A map asked for before the
    // fit ended (a press on a stale map that also gave the fit its last rim point, the drawing
    // waiting for the fit) comes before the fit's end as the user sees it: the mark stays.
    if (!fitMarksWhenAsked || *fitMarksWhenAsked == fitMarks_) view_.centreMarkVisible = false;
    // A drawn map shows the selection frame; the first drawing loads the frame's marker.
    if (sv::ImageObject* o = object(); o && !image.isNull()) {
        if (o->ObjectSelectionKind != sv::SelectionEllipse && o->ObjectMarkerShapeCount == 0) o->ObjectMarkerShapeCount = 1;
        view_.shape[0].visible = true;
        // The fitted ellipse itself is drawn at zoom 1 whenever its outline is there, whatever zoom
        // the fit ran at; other zooms show the outline's pieces only.
        if (o->ObjectSelectionKind == sv::SelectionEllipse) {
            const bool outline = o->ObjectSphereFitted && o->EllipseOutlineShown && o->EllipseShapeVisible.size() > 1 &&
                                 o->EllipseShapeVisible[1];
            if (zoom() != 1) view_.ellipseShapeVisible = false;
            else if (outline) view_.ellipseShapeVisible = true;
        }
    }
    // Laid out for it, its separator with it.
    refreshMap();
}

void FormChildResult::setMapRaster(const sv::Raster& raster)
{
    setMapImage(toQImage(raster));
}

void FormChildResult::takeMapRaster(sv::Raster& raster, std::optional<int> fitMarksWhenAsked)
{
    setMapImage(takeQImage(raster), fitMarksWhenAsked);
}

void FormChildResult::refreshMap()
{
    // The selection may have been replaced from elsewhere (a computation's chosen point, a project),
    // or the map is back after its close box.
    shapeQuestionFollowsSelection();
    if (mapImage_.isNull() && requestMap) {
        // The renderer answers with setMapImage, which refreshes again. Its wait may see this
        // window deleted (closed just before).
        const QPointer<FormChildResult> self = this;
        requestMap(*this);
        if (!self || !mapImage_.isNull()) return;
    }
    const sv::ImageObject* o = object();
    const int z = zoom();
    int w = mapImage_.isNull() ? (o ? o->ObjectWidth : 0) : mapImage_.width();
    int h = mapImage_.isNull() ? (o ? o->ObjectHeight : 0) : mapImage_.height();
    w = std::max(w, 1);
    h = std::max(h, 1);
    const qint64 pw = static_cast<qint64>(w) * z, ph = static_cast<qint64>(h) * z;
    Picture11->resize(static_cast<int>(std::min<qint64>(pw, QWIDGETSIZE_MAX)), static_cast<int>(std::min<qint64>(ph, QWIDGETSIZE_MAX)));
    placeMarkersOnSelection();
    layoutViewportAfresh();
}

void FormChildResult::frameSelection()
{
    placeMarkersOnSelection();
    Picture11->update();
}

void FormChildResult::frameAndNameSelection()
{
    const sv::ImageObject* o = object();
    if (!o) return;
    // The frame and the coordinates box follow the object's selection in force at the zoom of the
    // moment, whatever changed it (a computation, a project, a tool, the window's return).
    view_.shape[0].rect = sv::selectionFrame(*o, zoom());
    if (!BackgroundWork::tableBeingWritten(o) && o->computed()) {
        Text1->setText(QString::fromStdString(sv::selectionInForce(*o).text));
        Text1->setCursorPosition(0);  // a text longer than the box shows its start, the first corner
    }
}

void FormChildResult::placeMarkersOnSelection()
{
    const sv::ImageObject* o = object();
    if (!o) return;
    const int z = zoom();
    frameAndNameSelection();
    const int kind = o->ObjectSelectionKind;
    for (int i = 1; i < 4; ++i) {
        const auto& pt = o->EllipseClickPoints[static_cast<std::size_t>(i)];
        view_.shape[static_cast<std::size_t>(i)].rect = {(pt[0] - 1) * z, (pt[1] - 1) * z, z, z};
        view_.shape[static_cast<std::size_t>(i)].visible = kind == sv::SelectionEllipse && i < o->ObjectMarkerShapeCount;
    }
}

void FormChildResult::layoutViewportAfresh()
{
    // A minimised window shows nothing of its content: it is laid out when it comes back.
    if (minimised()) return;
    // The viewport starts as large as the map, and the bars appear again only where the map does
    // not fit the window as it now stands.
    Picture10->setGeometry(1, 1, Picture11->width(), Picture11->height());
    barsFrom_ = std::pair{false, false};
    barsPlanOnly_ = true;
    Form_Resize();
    barsPlanOnly_ = false;
    // The horizontal step leaves room for the vertical bar only when the bar is already shown:
    // once more, now that the bars are known.
    Form_Resize();
    Picture11->move(HScroll5->isHidden() ? 0 : -HScroll5->value(), VScroll5->isHidden() ? 0 : -VScroll5->value());
    Picture11->update();
}

void FormChildResult::paintMap(QPainter& p, const QRect& exposed)
{
    const int z = zoom();
    const sv::ImageObject* o = object();
    if (mapImage_.isNull()) {
        p.fillRect(exposed, kMapBackground);
    } else {
        // Nearest-neighbour scaling of the exposed part only: no zoomed copy of the map is kept.
        const int x0 = std::max(0, exposed.left() / z), y0 = std::max(0, exposed.top() / z);
        const int x1 = std::min(mapImage_.width() - 1, exposed.right() / z);
        const int y1 = std::min(mapImage_.height() - 1, exposed.bottom() / z);
        p.fillRect(exposed, kMapBackground);
        if (x1 >= x0 && y1 >= y0) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            const QRect src(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
            p.drawImage(QRect(x0 * z, y0 * z, src.width() * z, src.height() * z), mapImage_, src);
        }
        Shell* sh = shell();
        if (z > 2 && sh && sh->gridShown()) {
            p.setPen(kMapBackground);
            for (int x = x0; x <= x1; ++x) p.drawLine((x + 1) * z - 1, y0 * z, (x + 1) * z - 1, (y1 + 1) * z - 1);
            for (int y = y0; y <= y1; ++y) p.drawLine(x0 * z, (y + 1) * z - 1, (x1 + 1) * z - 1, (y + 1) * z - 1);
        }
        if (paintMapOverlay && x1 >= x0 && y1 >= y0) {
            p.save();
            paintMapOverlay(p, QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), z);
            p.restore();
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The outline of a fitted sphere boundary, one bar per piece, whatever tool is chosen now: only
    // the rectangle and whole-image tools put it away.
    if (o && o->ObjectSphereFitted && !view_.fitRunning) {
        if (o->EllipseOutlineShown) {
            QPen pen(ellipseColour_);
            static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
            pen.setStyle(styles[std::clamp(outlineStyle_, 0, 4)]);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            for (std::size_t i = 0; i < o->EllipseShapeLeft.size(); ++i) {
                if (!o->EllipseShapeVisible[i]) continue;
                drawShapeBorder(p, static_cast<int>(std::lround(o->EllipseShapeLeft[i] * z)),
                                static_cast<int>(std::lround(o->EllipseShapeTop[i] * z)),
                                static_cast<int>(std::lround(o->EllipseShapeWidth[i] * z)), z);
            }
            if (view_.ellipseShapeVisible && z == 1)
                p.drawEllipse(QRectF(o->EllipseBoxLeft, o->EllipseBoxTop, o->EllipseBoxWidth, o->EllipseBoxHeight));
        }
        // The centre is marked in the drawn map and stays there until the map is drawn again.
        if (view_.centreMarkVisible) {
            const float cx = o->ObjectEllipseVertical ? o->ObjectEllipseFocusX : (o->ObjectEllipseFocusX + o->ObjectEllipseRightFocusX) / 2;
            const float cy = o->ObjectEllipseVertical ? (o->ObjectEllipseFocusY + o->ObjectEllipseLowerFocusY) / 2 : o->ObjectEllipseFocusY;
            p.setPen(QColor(90, 200, 0));
            p.drawRect(QRectF((cx - 0.5) * z, (cy - 0.5) * z, z, z));
        }
    }
    p.setBrush(Qt::NoBrush);
    // The profile figures of the analyses: the line through the cursor and the circle.
    // A figure not yet placed for this object is not drawn.
    if (Line1.visible && !Line1.line.isNull()) {
        p.setPen(lineColour_);
        p.drawLine(Line1.line);
    }
    if (Ellips2.visible && !Ellips2.rect.isNull()) {
        p.setPen(ellipseColour_);
        p.drawEllipse(Ellips2.rect);
    }
    p.setPen(markerColour_);
    for (const Marker& m : view_.shape)
        if (m.visible) drawShapeBorder(p, m.rect.left, m.rect.top, m.rect.width, m.rect.height);
    if (marker_.visible) {
        p.setPen(QColor(255, 255, 255));
        drawShapeBorder(p, marker_.shape.left, marker_.shape.top, marker_.shape.width, marker_.shape.height);
    }
}

bool FormChildResult::ellipseShown() const
{
    const sv::ImageObject* o = object();
    return o && o->EllipseOutlineShown && view_.ellipseShapeVisible && zoom() == 1;
}

void FormChildResult::setMarkerColours(const QColor& markers, const QColor& line, const QColor& ellipse, int borderStyle)
{
    markerColour_ = markers;
    lineColour_ = line;
    ellipseColour_ = ellipse;
    if (borderStyle > 0 && !view_.fitRunning) outlineStyle_ = borderStyle;
    Picture11->update();
}

bool FormChildResult::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && watched != Picture11) rearmChosenPoint();
    return QWidget::eventFilter(watched, e);
}

void FormChildResult::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // Closed, it is deleted from the event loop, maybe inside a wait that was started to draw into it.
    closing_ = e->isAccepted();
    if (closing_)
        if (FormSelection* q = shapeQuestion()) q->stepAside();
}

void FormChildResult::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    const QRect v = Picture10->geometry();
    // The viewport's border counts as inside.
    if (p.x() < v.left() || p.x() > v.left() + v.width() || p.y() < v.top() || p.y() > v.top() + v.height()) rearmChosenPoint();
}

void FormChildResult::mousePressEvent(QMouseEvent* e)
{
    presses_.pressed(this, *e);
    const sv::ImageObject* o = object();
    Shell* sh = shell();
    if (!o || !sh || o->ObjectSelectionKind != sv::SelectionPoint) return;
    if (e->button() != Qt::RightButton && e->button() != Qt::MiddleButton) return;
    // Window 1 beside the pointer while the button is held; the release hides it.
    sh->openPixelWindows(objectIndex_, mapToGlobal(e->position().toPoint()) + QPoint(290 / 15, 1850 / 15), false);
}

void FormChildResult::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click on the window's surface shows no pixel window again.
    if (!presses_.continuesClick(this, *e)) mousePressEvent(e);
}

void FormChildResult::mouseReleaseEvent(QMouseEvent* e)
{
    if (presses_.endsDoubleClick(*e)) return;
    const sv::ImageObject* o = object();
    Shell* sh = shell();
    if (!o || !sh || o->ObjectSelectionKind != sv::SelectionPoint) return;
    if (e->button() != Qt::RightButton && e->button() != Qt::MiddleButton) return;
    sh->hidePixelWindows();
}

// ---- The map's mouse ---------------------------------------------------------------------------

void FormChildResult::Picture11_MouseDown(Qt::MouseButtons buttons, double x, double y)
{
    sv::ImageObject* o = object();
    Shell* sh = shell();
    if (!o || !sh) return;
    sv::Session& s = sh->session();
    if (s.CurrentObject != objectIndex_) sh->setCurrentObject(objectIndex_);
    const int z = zoom();
    const int kind = o->ObjectSelectionKind;
    const sv::PointerPixel px = sv::pixelUnderPointer(x, y, z, o->ObjectWidth, o->ObjectHeight);
    // A press on the map of an object not in front brought it to the front first, and the panel
    // went over to that object's chosen point: it reads out the pressed pixel again, as the move
    // onto it had.
    readOutPixel(px);
    if (buttons & Qt::LeftButton) {
        const sv::SelectionAnswer a = sv::pressOnMap(*o, view_, px.mapX, px.mapY, z);
        answer(a);
        if (a.startFit) startEllipseFit();
        if (!a.message) Picture11->update();
        return;
    }
    if (buttons & (Qt::RightButton | Qt::MiddleButton)) {
        if (kind != sv::SelectionPoint && kind != sv::SelectionRectangle && kind != sv::SelectionVerticalCylinder &&
            kind != sv::SelectionHorizontalCylinder)
            return;
        marker_ = sv::startMarkerSquare(o->ObjectPointX, o->ObjectPointY, z, o->ObjectWidth, o->ObjectHeight, false);
        Timer1->start(40);
        Picture11->update();
        // The pixel window of the chosen point beside the pointer; a second press hides it.
        if (sh->pixelWindowsShown())
            sh->hidePixelWindows();
        else
            sh->openPixelWindows(objectIndex_, Picture11->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))) +
                                         QPoint(210 / 15, 1770 / 15), true);
    }
}

void FormChildResult::Picture11_MouseMove(Qt::MouseButtons buttons, double x, double y)
{
    sv::ImageObject* o = object();
    Shell* sh = shell();
    if (!o || !sh) return;
    const int z = zoom();
    const sv::PointerPixel px = sv::pixelUnderPointer(x, y, z, o->ObjectWidth, o->ObjectHeight);
    if (px.mapX == lastMapX_ && px.mapY == lastMapY_) return;
    readOutPixel(px);

    // Rubber band of a rectangle while the selection is dragged with the left button held.
    const sv::SelectionAnswer a = sv::dragOnMap(*o, view_, px.mapX, px.mapY, z, buttons.testFlag(Qt::LeftButton));
    if (a.coordinates) {
        answer(a);
        Picture11->update();
    }
    emit pointerMovedOnMap(px.mapX, px.mapY);
}

void FormChildResult::readOutPixel(const sv::PointerPixel& px)
{
    const sv::ImageObject* o = object();
    Shell* sh = shell();
    if (!o || !sh) return;
    lastMapX_ = px.mapX;
    lastMapY_ = px.mapY;
    const QString xText = QStringLiteral("X:  %1").arg(px.mapX), yText = QStringLiteral("Y:  %1").arg(px.mapY);
    if (BackgroundWork::tableBeingWritten(o)) {
        // A table being written on a worker (a refill) is not read: meanwhile the coordinates alone,
        // without the values of another pixel of the table before.
        sh->showPointerPosition(xText, yText);
        sh->clearPixelValues();
    } else if (const auto pixel = sv::readoutPixelAt(o->table, px.mapX, px.mapY)) {
        showPanel(*pixel, px.mapX, px.mapY, sv::ReadoutKind::Live);
    } else {
        // No computed table: the coordinates only, the degree and ellipticity bars cleared.
        sh->showPointerPosition(xText, yText);
        sh->clearPolarizationBars();
    }
    // The panel reads the map: leaving the map shows the chosen point again.
    chosenPointShown_ = false;
}

void FormChildResult::Picture11_MouseUp(Qt::MouseButton button, double, double)
{
    if (button != Qt::LeftButton) return;
    sv::ImageObject* o = object();
    Shell* sh = shell();
    if (!o || !sh) return;
    const sv::SelectionAnswer a = sv::releaseOnMap(*o, view_);
    // A question still open is about this very rectangle (the press that began another withdrew
    // it), and it stays the one question.
    shapeQuestionFollowsSelection();
    if (a.askShape) {
        if (!shapeQuestion()) {
            auto* dialog = new FormSelection(sh->session(), objectIndex_, sh->shellWindow());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowFlag(Qt::Tool);
            shapeDialog_ = dialog;
        }
        shapeDialog_->ask();
    }
    answer(a);
}

void FormChildResult::Picture11_Leave() { lastMapX_ = lastMapY_ = -1; }

// ---- Readouts ----------------------------------------------------------------------------------

void FormChildResult::showPanel(const sv::ReadoutPixel& px, int x, int y, sv::ReadoutKind kind)
{
    Shell* sh = shell();
    const sv::ImageObject* o = object();
    if (!sh || !o) return;
    const sv::PanelReadout r = sh->showPixelReadout(*o, px, x, y, kind);
    if (kind == sv::ReadoutKind::Live) setCursorPicture(r.cursorIndex, px);
}

void FormChildResult::ОтрисовкаИндикаторов()
{
    const sv::ImageObject* o = object();
    if (!o || BackgroundWork::tableBeingWritten(o)) return;
    const auto pixel = sv::readoutPixelAt(o->table, o->ObjectPointX, o->ObjectPointY);
    if (!pixel) return;
    showPanel(*pixel, o->ObjectPointX, o->ObjectPointY, sv::ReadoutKind::ChosenPoint);
}

void FormChildResult::setCursorPicture(int index, const sv::ReadoutPixel& px)
{
    if (index == shownCursorIndex_ && cursors_.contains(index) && Picture11->testAttribute(Qt::WA_SetCursor)) return;
    if (!cursors_.contains(index)) {
        // A dashed cross through the hot spot and a small figure of the state in the corner.
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QPen dash(Qt::black);
        dash.setStyle(Qt::DashLine);
        p.setPen(dash);
        p.drawLine(15, 0, 15, 31);
        p.drawLine(0, 15, 31, 15);
        if (index != 0) {
            p.setPen(QPen(Qt::black, 1));
            p.translate(25, 25);
            p.rotate(-px.azimuth * 180.0 / 3.14159265);
            const double b = std::clamp(std::fabs(px.e), 0.0, 1.0) * 4.0;
            if (b < 0.5)
                p.drawLine(-4, 0, 4, 0);
            else
                p.drawEllipse(QPointF(0, 0), 4.0, b);
        }
        p.end();
        cursors_.insert(index, QCursor(pm, 15, 15));
    }
    shownCursorIndex_ = index;
    Picture11->setCursor(cursors_.value(index));
}
