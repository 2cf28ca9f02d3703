#include "ui/result/FormChildResult.h"

#include "ui/core/draw_ops.h"
#include "ui/core/label_fit.h"

#include "ui/core/images.h"
#include "ui/core/text_wrap.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/app/session.h"
#include "engine/maps/formula_figures.h"
#include "engine/maps/raster.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/S3Indicator.h"
#include "ui/core/PictureBox.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/core/modal.h"
#include "ui/core/draw_ops.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/pixelinfo/pixel_windows.h"
#include "ui/result/FormSelection.h"
#include "ui/result/selection_tool_pictures.h"

namespace {

// The map picture's background, the same as the renderer's: what the grid lines and a missing
// map show.
const QColor kMapBackground(240, 240, 240);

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
}

void MapPicture::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    owner_->paintMap(p, e->rect());
}

void MapPicture::mousePressEvent(QMouseEvent* e)
{
    owner_->Picture11_MouseDown(e->buttons(), e->position().x(), e->position().y());
}

void MapPicture::mouseMoveEvent(QMouseEvent* e)
{
    owner_->Picture11_MouseMove(e->buttons(), e->position().x(), e->position().y());
}

void MapPicture::mouseReleaseEvent(QMouseEvent* e)
{
    owner_->Picture11_MouseUp(e->button(), e->position().x(), e->position().y());
}

void MapPicture::leaveEvent(QEvent*) { owner_->Picture11_Leave(); }

// ---- FormChildResult -------------------------------------------------------------------------

FormChildResult::FormChildResult(int objectIndex, QWidget* parent) : FormChildResult(objectIndex, nullptr, parent) {}

FormChildResult::FormChildResult(int objectIndex, MDIForm1* main, QWidget* parent)
    : QWidget(parent), objectIndex_(objectIndex)
{
    setObjectName(QStringLiteral("FormChildResult"));
    build();
    if (main) attach(main);
}

FormChildResult::~FormChildResult()
{
    if (shapeDialog_) shapeDialog_->close();
}

void FormChildResult::build()
{
    setMouseTracking(true);
    Picture10 = named(new QWidget(this), QStringLiteral("Picture10"));
    Picture10->setGeometry(1, 1, 353, 225);
    Picture10->setAutoFillBackground(true);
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
    Text1 = named(new QLineEdit(QStringLiteral("1 ; 1  —  1 ; 1"), this), QStringLiteral("Text1"));
    Text1->setGeometry(232, 292, 121, 19);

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
    LabelMin = named(new QLabel(QStringLiteral("0"), Picture1), QStringLiteral("LabelMin"));
    LabelMed = named(new QLabel(QStringLiteral("128"), Picture1), QStringLiteral("LabelMed"));
    LabelMax = named(new QLabel(QStringLiteral("255"), Picture1), QStringLiteral("LabelMax"));
    LabelMin->move(0, 0);
    LabelMed->move(38, 0);
    LabelMax->move(70, 0);
    for (int k = 0; k < 6; ++k) {
        LabelM1[static_cast<std::size_t>(k)] =
            named(new QLabel(QString::number(k + 1), Picture2), QStringLiteral("LabelM1_%1").arg(k + 1));
        LabelM2[static_cast<std::size_t>(k)] =
            named(new QLabel(QString::number(k + 1), Picture3), QStringLiteral("LabelM2_%1").arg(k + 1));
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
    QFont symbol(QStringLiteral("Sans Serif"));
    symbol.setStyleHint(QFont::SansSerif);
    symbol.setPointSizeF(9.75);
    QFont subscript(QStringLiteral("Serif"));
    subscript.setStyleHint(QFont::Serif);
    subscript.setPointSizeF(6.75);
    for (QLabel* l : {Label4, Label6}) l->setFont(symbol);
    for (QLabel* l : {Label5, Label7}) l->setFont(subscript);
    for (QLabel* l : {Label4, Label5, Label6, Label7}) l->hide();
    Line2 = named(new QFrame(this), QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setGeometry(0, 312, 384, 1);
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(40);

    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Option1, Option2, Option3, Picture1, Picture2, Picture3}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    connect(Option1, &QToolButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QToolButton::clicked, this, [this] { Option2_Click(); });
    connect(Option3, &QToolButton::clicked, this, [this] { Option3_Click(); });
    connect(Option4, &QToolButton::clicked, this, [this] { Option4_Click(); });
    connect(HScroll5, &QScrollBar::valueChanged, this, [this] { HScroll5_Change(); });
    connect(HScroll5, &QScrollBar::sliderMoved, this, [this] { HScroll5_Scroll(); });
    connect(VScroll5, &QScrollBar::valueChanged, this, [this] { VScroll5_Change(); });
    connect(VScroll5, &QScrollBar::sliderMoved, this, [this] { VScroll5_Scroll(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    resize(5685 / 15, 330);
    setCursorPicture(0, sv::ReadoutPixel{});  // the map's ordinary cursor
}

void FormChildResult::attach(MDIForm1* main)
{
    main_ = main;
    if (main) {
        // The main window's blink and its "show the chosen point" command reach the current
        // object's result window, unless something else has taken these hooks already.
        if (!main->onBlink) {
            QPointer<MDIForm1> m(main);
            main->onBlink = [m](const sv::BlinkTick& t) {
                if (!m) return;
                if (FormChildResult* r = m->resultWindow(m->session().CurrentObject, false))
                    r->setMarkerColours(QColor::fromRgb(t.blinkColour), QColor::fromRgb(t.lineColour),
                                        QColor::fromRgb(t.ellipseColour), t.borderStyle);
            };
        }
        if (!main->shrinkingSquare) {
            QPointer<MDIForm1> m(main);
            main->shrinkingSquare = [m] {
                if (!m) return;
                if (FormChildResult* r = m->resultWindow(m->session().CurrentObject, false)) r->КоординатыУменьшающегосяКвадрата();
            };
        }
    }
    if (activationConnection_) disconnect(activationConnection_);
    if (!main || !main->mdi()) return;
    activationConnection_ = connect(main->mdi(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        const bool mine = sub && sub->widget() == this;
        if (mine && !active_) {
            active_ = true;
            Form_Activate();
        } else if (!mine && active_) {
            active_ = false;
            Form_LostFocus();
        }
    });
}

MDIForm1* FormChildResult::mainWindow() const
{
    if (!main_) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* m = qobject_cast<MDIForm1*>(w)) {
                main_ = m;
                break;
            }
    }
    return main_;
}

sv::Session* FormChildResult::session() const
{
    MDIForm1* m = mainWindow();
    return m ? &m->session() : nullptr;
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

void FormChildResult::setMapImage(const QImage& image)
{
    mapImage_ = image;
    centreMarkVisible_ = false;  // the centre mark lives in the drawn map until it is redrawn
    // A drawn map shows the selection frame; the first drawing loads the frame's marker.
    if (sv::ImageObject* o = object(); o && !image.isNull()) {
        if (o->ObjectSelectionKind != sv::SelectionEllipse && o->ObjectMarkerShapeCount == 0) o->ObjectMarkerShapeCount = 1;
        shape_[0].visible = true;
    }
    refreshMap();
}

void FormChildResult::setMapRaster(const sv::Raster& raster)
{
    setMapImage(toQImage(raster));
}

void FormChildResult::refreshMap()
{
    if (mapImage_.isNull() && requestMap) {
        requestMap(*this);  // the renderer answers with setMapImage, which refreshes again
        if (!mapImage_.isNull()) return;
    }
    const sv::ImageObject* o = object();
    const int z = zoom();
    int w = mapImage_.isNull() ? (o ? o->ObjectWidth : 0) : mapImage_.width();
    int h = mapImage_.isNull() ? (o ? o->ObjectHeight : 0) : mapImage_.height();
    w = std::max(w, 1);
    h = std::max(h, 1);
    const qint64 pw = static_cast<qint64>(w) * z, ph = static_cast<qint64>(h) * z;
    Picture11->resize(static_cast<int>(std::min<qint64>(pw, QWIDGETSIZE_MAX)), static_cast<int>(std::min<qint64>(ph, QWIDGETSIZE_MAX)));
    if (o) {
        // Markers follow the object's selection at the zoom of the moment.
        const int kind = o->ObjectSelectionKind;
        if (kind == sv::SelectionPoint)
            shape_[0].rect = sv::pointToolFrame(sv::rectangleFrame(o->ObjectPointX, o->ObjectPointY, o->ObjectPointX, o->ObjectPointY, z),
                                                o->ObjectPointX, o->ObjectPointY, o->ObjectPointX, o->ObjectPointY, z);
        else if (kind != sv::SelectionEllipse)
            shape_[0].rect = sv::rectangleFrame(o->ObjectPointX, o->ObjectPointY, std::max(o->ObjectCornerX, o->ObjectPointX),
                                                std::max(o->ObjectCornerY, o->ObjectPointY), z);
        else
            shape_[0].rect = sv::pointFrame(o->ObjectPointX, o->ObjectPointY, z);
        for (int i = 1; i < 4; ++i) {
            const auto& pt = o->EllipseClickPoints[static_cast<std::size_t>(i)];
            shape_[static_cast<std::size_t>(i)].rect = {(pt[0] - 1) * z, (pt[1] - 1) * z, z, z};
            shape_[static_cast<std::size_t>(i)].visible = kind == sv::SelectionEllipse && i < o->ObjectMarkerShapeCount;
        }
    }
    // Lay the viewport out afresh for the new map size: it starts as large as the map, and the
    // bars appear again only where the map does not fit.
    Picture10->setGeometry(1, 1, Picture11->width(), Picture11->height());
    HScroll5->hide();
    VScroll5->hide();
    Form_Resize();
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
        MDIForm1* m = mainWindow();
        if (z > 2 && m && m->Check1 && m->Check1->isChecked()) {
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
    // The outline of a fitted sphere boundary, one bar per piece.
    if (o && o->ObjectSelectionKind == sv::SelectionEllipse && o->ObjectSphereFitted && !fitRunning_) {
        QPen pen(ellipseColour_);
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
        pen.setStyle(styles[std::clamp(outlineStyle_, 0, 4)]);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < o->EllipseShapeLeft.size(); ++i) {
            if (!o->EllipseShapeVisible[i]) continue;
            const QRectF r(o->EllipseShapeLeft[i] * z, o->EllipseShapeTop[i] * z, o->EllipseShapeWidth[i] * z, z);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (ellipseShapeVisible_ && z == 1)
            p.drawEllipse(QRectF(o->EllipseBoxLeft, o->EllipseBoxTop, o->EllipseBoxWidth, o->EllipseBoxHeight));
        if (centreMarkVisible_) {
            const float cx = o->ObjectEllipseVertical ? o->ObjectEllipseFocusX : (o->ObjectEllipseFocusX + o->ObjectEllipseRightFocusX) / 2;
            const float cy = o->ObjectEllipseVertical ? (o->ObjectEllipseFocusY + o->ObjectEllipseLowerFocusY) / 2 : o->ObjectEllipseFocusY;
            p.setPen(QColor(90, 200, 0));
            p.drawRect(QRectF((cx - 0.5) * z, (cy - 0.5) * z, z, z));
        }
    }
    p.setBrush(Qt::NoBrush);
    // The profile figures of the analyses: the line through the cursor and the circle.
    if (Line1.visible) {
        p.setPen(lineColour_);
        p.drawLine(Line1.line);
    }
    if (Ellips2.visible) {
        p.setPen(ellipseColour_);
        p.drawEllipse(Ellips2.rect);
    }
    p.setPen(markerColour_);
    for (const Marker& m : shape_)
        if (m.visible) p.drawRect(m.rect.left, m.rect.top, std::max(0, m.rect.width - 1), std::max(0, m.rect.height - 1));
    if (marker_.visible) {
        p.setPen(QColor(255, 255, 255));
        p.drawRect(marker_.shape.left, marker_.shape.top, std::max(0, marker_.shape.width - 1), std::max(0, marker_.shape.height - 1));
    }
}

void FormChildResult::setMarkerColours(const QColor& markers, const QColor& line, const QColor& ellipse, int borderStyle)
{
    markerColour_ = markers;
    lineColour_ = line;
    ellipseColour_ = ellipse;
    if (borderStyle > 0 && !fitRunning_) outlineStyle_ = borderStyle;
    Picture11->update();
}

// ---- Activation, layout, scrolling -----------------------------------------------------------

void FormChildResult::Form_GotFocus()
{
    if (MDIForm1* m = mainWindow()) m->setCurrentObject(objectIndex_);
}

void FormChildResult::setMenuCaption(const char* name, const QString& text)
{
    if (MDIForm1* m = mainWindow())
        if (auto* a = m->findChild<QAction*>(QString::fromLatin1(name))) a->setText(text);
}

void FormChildResult::setMenuEnabled(const char* name, bool enabled)
{
    if (MDIForm1* m = mainWindow())
        if (auto* a = m->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(enabled);
}

void FormChildResult::setMenuVisible(const char* name, bool visible)
{
    if (MDIForm1* m = mainWindow())
        if (auto* a = m->findChild<QAction*>(QString::fromLatin1(name))) a->setVisible(visible);
}

void FormChildResult::Form_Activate()
{
    MDIForm1* m = mainWindow();
    if (!m) return;
    sv::Session& s = m->session();
    const int modeBefore = s.DisplayMode;
    m->setCurrentObject(objectIndex_);
    // The display-mode menus follow the object's frame count; a mode the object cannot show
    // falls back to the composite map.
    m->updateDisplayModeMenus();
    const sv::ImageObject& o = s.object(objectIndex_);
    setMenuEnabled("menu_Analiz_radius", o.ObjectSphereFitted);
    setMenuEnabled("menu_Analiz_orkuzhn", o.ObjectSphereFitted);
    setMenuEnabled("menu_Analiz_gorizon", true);
    setMenuEnabled("menu_Analiz_vertik", true);
    const int frames = o.ObjectFrameCount;
    if (frames == 4 || frames == 6) {
        const bool six = frames == 6;
        if (m->Picture1)
            m->Picture1->setToolTip(six ? QStringLiteral("Степень поляризации") : QStringLiteral("Степень линейной поляризации"));
        if (m->Picture2)
            m->Picture2->setToolTip(six ? QStringLiteral("Эллиптичность усреднённого эллипса поляризации")
                                        : QStringLiteral("Эллиптичность эллипса поляризации для полностью поляризованного излучения"));
    }
    if (s.DisplayMode != modeBefore && m->redrawMainMap) m->redrawMainMap();
}

void FormChildResult::Form_LostFocus()
{
    for (const char* name : {"menu_Analiz_radius", "menu_Analiz_orkuzhn", "menu_Analiz_gorizon", "menu_Analiz_vertik"})
        setMenuEnabled(name, false);
}

void FormChildResult::resizeEvent(QResizeEvent*) { Form_Resize(); }

void FormChildResult::Form_Resize()
{
    if (!Picture10) return;
    const int Wf = width(), Hf = height();
    const int p11w = Picture11->width(), p11h = Picture11->height();
    int l = Picture10->x(), t = Picture10->y(), w = Picture10->width(), h = Picture10->height();
    bool hVisible = !HScroll5->isHidden();
    bool vVisible = !VScroll5->isHidden();
    int hWidth = HScroll5->width();
    int vTop = VScroll5->y(), vHeight = VScroll5->height();

    // Horizontal step.
    const int m = vVisible ? 34 : 19;
    if (w < p11w || Wf < w + m) {
        l = 1;
        w = std::max(1, Wf - m);
        if (w > p11w) {
            w = p11w;
        } else {
            hVisible = true;
            hWidth = l + w;
            HScroll5->setMaximum(std::max(0, p11w - w));
        }
        vHeight = h;
    } else {
        w = p11w;
        l = (Wf - 34 - w) / 2;
        hVisible = false;
    }
    const int vLeft = l + w;

    // Vertical step.
    const bool fit = h < p11h || (!hVisible && Hf < t + h + 90) || (hVisible && Hf < t + h + 90 + 17);
    if (fit && hVisible) {
        viewportRoom_ = Hf - 90 - t - 17 - 4;
        if (viewportRoom_ > 30) {
            h = viewportRoom_ - 10;
            hWidth = w;
            vVisible = true;
            vHeight = t + h;
            VScroll5->setMaximum(std::max(0, p11h - h));
        } else {
            t = 1;
            vTop = 1;
        }
    } else if (fit) {
        viewportRoom_ = Hf - 90 - t;
        if (viewportRoom_ > 22) {
            h = viewportRoom_ - 20;
            hWidth = w;
            vVisible = true;
            vTop = t;
            vHeight = h;
            VScroll5->setMaximum(std::max(0, p11h - h));
        } else {
            t = 1;
            vTop = 1;
        }
    } else {
        t = 1;
        h = p11h;
        vVisible = false;
    }
    Picture10->setGeometry(l, t, w, h);
    VScroll5->setGeometry(vLeft, vTop, 17, vHeight);
    VScroll5->setPageStep(std::max(1, h));
    HScroll5->setPageStep(std::max(1, w));

    // Bottom row.
    int option1Top;
    if (hVisible) {
        HScroll5->setGeometry(0, t + h, hWidth, 17);
        option1Top = t + h + 20;
    } else {
        option1Top = t + h + 8;
    }
    HScroll5->setVisible(hVisible);
    VScroll5->setVisible(vVisible);
    if (!hVisible) Picture11->move(0, Picture11->y());
    if (!vVisible) Picture11->move(Picture11->x(), 0);
    Option1->move(Option1->x(), option1Top);
    Option2->move(Option2->x(), option1Top);
    Option3->move(Option3->x(), option1Top);
    Option4->move(Option4->x(), option1Top + 37);
    auto scale = [&](QLabel* title, PictureBox* strip) {
        const int lt = option1Top - 4;
        const int pt = lt + 39;
        const int ph = Option4->y() + Option4->height() + 1 - pt;
        strip->setGeometry(strip->x(), pt, strip->width(), std::max(1, ph));
        title->setGeometry(title->x(), lt, title->width(), pt + std::max(1, ph) - lt);
    };
    scale(Label1, Picture1);
    Label4->move(Label4->x(), option1Top - 6);
    Label5->move(Label4->x() + Label4->width(), Label4->y() + 5);
    Label6->move(Label2->x(), Label4->y());
    Label7->move(Label6->x() + 9, Label5->y() + 1);
    Label8->move(Label8->x(), Option2->y() + Option2->height() + 2);
    Text1->move(Text1->x(), Label8->y());
    scale(Label2, Picture2);
    // The figure follows Label2 as just placed, and Label3 as it stood before this pass.
    ОтрисовкаФормул();
    scale(Label3, Picture3);
    // A strip that changed its size lost its picture: the panel's drawing is laid again.
    paintPanelStrips();
    Line2->setGeometry(0, Option4->y() + Option4->height() + 2, std::max(384, width()), 1);

    // Height fit: a window taller than its content shrinks to it. The new size is applied after
    // this layout has finished; the resize then lays the window out once more.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub->isMaximized() || h <= 20) return;
    int target = 0;
    if (hVisible) {
        if (Hf > t + h + 90 + 38 && vVisible) target = t + h + 90 + 38;
    } else if (Hf > t + p11h + 90 + 25) {
        target = t + h + 90 + 25;
    }
    if (target > 0 && target != Hf) {
        QPointer<QMdiSubWindow> guard(sub);
        QPointer<FormChildResult> self(this);
        QTimer::singleShot(0, sub, [guard, self, target] {
            if (!guard || !self || guard->isMaximized()) return;
            const int delta = target - self->height();
            if (delta < 0) guard->resize(guard->width(), guard->height() + delta);
        });
    }
}

void FormChildResult::HScroll5_Change()
{
    if (!HScroll5->isHidden()) Picture11->move(-HScroll5->value(), Picture11->y());
}

void FormChildResult::HScroll5_Scroll() { Picture11->move(-HScroll5->value(), Picture11->y()); }

void FormChildResult::VScroll5_Change()
{
    if (!VScroll5->isHidden()) Picture11->move(Picture11->x(), -VScroll5->value());
}

void FormChildResult::VScroll5_Scroll() { Picture11->move(Picture11->x(), -VScroll5->value()); }

// ---- Selection tools and the marker square ---------------------------------------------------

void FormChildResult::showMainButtons(bool command5, bool command6)
{
    MDIForm1* m = mainWindow();
    if (!m) return;
    if (command5 && m->Command5) m->Command5->show();
    if (command6 && m->Command6) m->Command6->show();
}

void FormChildResult::startMainBlink()
{
    if (MDIForm1* m = mainWindow())
        if (m->Timer2) m->Timer2->start(200);
}

void FormChildResult::Option1_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    o->ObjectSelectionKind = sv::SelectionPoint;
    if (MDIForm1* m = mainWindow())
        if (m->Command5) m->Command5->hide();
    startMainBlink();
    const int z = zoom();
    shape_[0].rect = sv::pointToolFrame(shape_[0].rect, o->ObjectPointX, o->ObjectPointY, o->ObjectCornerX, o->ObjectCornerY, z);
    Option1->setChecked(true);
    Picture11->update();
}

void FormChildResult::Option2_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    o->ObjectSelectionKind = sv::SelectionEllipse;
    // The next clicks count the markers from the first again; the rim points stay, so once four
    // are stored every click replaces the nearest one.
    o->ObjectMarkerShapeCount = 0;
    Option2->setChecked(true);
    Picture11->update();
}

void FormChildResult::Option3_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    o->ObjectSelectionKind = sv::SelectionRectangle;
    startMainBlink();
    Option3->setChecked(true);
    Picture11->update();
}

void FormChildResult::Option4_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    sv::Session* s = session();
    o->ObjectSelectionKind = sv::SelectionWholeImage;
    for (int i = 1; i < 4; ++i) shape_[static_cast<std::size_t>(i)].visible = false;
    ellipseShapeVisible_ = false;
    o->ObjectPointX = 1;
    o->ObjectPointY = 1;
    o->ObjectCornerX = o->ObjectWidth;
    o->ObjectCornerY = o->ObjectHeight;
    const int z = zoom();
    shape_[0].rect = sv::rectangleFrame(1, 1, o->ObjectWidth, o->ObjectHeight, z);
    shape_[0].visible = true;
    Text1->setText(QString::fromStdString(sv::rectangleText(1, 1, o->ObjectWidth, o->ObjectHeight)));
    showMainButtons(true, true);
    o->ObjectMarkerShapeCount = 1;
    startMainBlink();
    if (s) {
        s->SelectionExists = true;
        s->networkWindowSelection.rectangleSelected();
    }
    setMenuCaption("menu_Analiz_Koeff_Propuskaniya", QStringLiteral("Средний коэффициент пропускания компенсатора на изображении"));
    Option4->setChecked(true);
    Picture11->update();
}

void FormChildResult::selectToolForSelection()
{
    sv::ImageObject* o = object();
    if (!o) return;
    const int kind = o->ObjectSelectionKind;
    if (kind == sv::SelectionEllipse) {
        if (!Option2->isChecked()) Option2_Click();
    } else if (kind >= sv::SelectionRectangle && kind <= sv::SelectionWholeImage) {
        if (Option3->isChecked()) return;
        Option3_Click();
        // A cylinder chosen in the shape dialog, the network window or a project keeps its kind:
        // only the whole image becomes a plane rectangle.
        if (kind == sv::SelectionVerticalCylinder || kind == sv::SelectionHorizontalCylinder)
            o->ObjectSelectionKind = static_cast<std::int16_t>(kind);
    }
}

void FormChildResult::КоординатыУменьшающегосяКвадрата()
{
    const sv::ImageObject* o = object();
    if (!o) return;
    marker_ = sv::startMarkerSquare(o->ObjectPointX, o->ObjectPointY, zoom(), o->ObjectWidth, o->ObjectHeight, true);
    Timer1->start(40);
    Picture11->update();
}

void FormChildResult::Timer1_Timer()
{
    const sv::ImageObject* o = object();
    if (!o || !sv::tickMarkerSquare(marker_, o->ObjectPointX, o->ObjectPointY, zoom())) Timer1->stop();
    Picture11->update();
}

void FormChildResult::rearmChosenPoint()
{
    if (chosenPointShown_) return;
    chosenPointShown_ = true;
    ОтрисовкаИндикаторов();
    КоординатыУменьшающегосяКвадрата();
}

bool FormChildResult::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && watched != Picture11) rearmChosenPoint();
    return QWidget::eventFilter(watched, e);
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
    const sv::ImageObject* o = object();
    MDIForm1* m = mainWindow();
    if (!o || !m || o->ObjectSelectionKind != sv::SelectionPoint) return;
    if (e->button() != Qt::RightButton && e->button() != Qt::MiddleButton) return;
    // Window 1 beside the pointer while the button is held; the release hides it.
    m->openPixelWindows(*o, mapToGlobal(e->position().toPoint()) + QPoint(290 / 15, 1850 / 15), false);
}

void FormChildResult::mouseReleaseEvent(QMouseEvent* e)
{
    const sv::ImageObject* o = object();
    MDIForm1* m = mainWindow();
    if (!o || !m || o->ObjectSelectionKind != sv::SelectionPoint) return;
    if (e->button() != Qt::RightButton && e->button() != Qt::MiddleButton) return;
    m->pixelChain().hideAll();
}

// ---- The map's mouse ---------------------------------------------------------------------------

void FormChildResult::Picture11_MouseDown(Qt::MouseButtons buttons, double x, double y)
{
    sv::ImageObject* o = object();
    MDIForm1* m = mainWindow();
    if (!o || !m) return;
    sv::Session& s = m->session();
    if (s.CurrentObject != objectIndex_) m->setCurrentObject(objectIndex_);
    const int z = zoom();
    const int kind = o->ObjectSelectionKind;
    if (buttons & Qt::LeftButton) {
        if (m->Command3) m->Command3->show();
        const sv::PointerPixel px = sv::pixelUnderPointer(x, y, z, o->ObjectWidth, o->ObjectHeight);
        if (px.mapX < 1 || px.mapX > o->ObjectWidth || px.mapY < 1 || px.mapY > o->ObjectHeight) {
            auto* box = new QMessageBox(QMessageBox::NoIcon, QString(),
                                        QString::fromStdString(sv::outOfRangeMessage(px.mapX, px.mapY, o->ObjectWidth, o->ObjectHeight)),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            modal::run(box);
            return;
        }
        if (kind == sv::SelectionEllipse && fitRunning_) return;  // one fit at a time
        o->ObjectPointX = o->ObjectCornerX = px.mapX;
        o->ObjectPointY = o->ObjectCornerY = px.mapY;
        dragStartX_ = px.mapX;
        dragStartY_ = px.mapY;
        shape_[0].rect = sv::pointFrame(px.mapX, px.mapY, z);
        dragging_ = true;
        shape_[0].visible = true;
        switch (kind) {
        case sv::SelectionPoint:
            setMenuCaption("menu_Analiz_Koeff_Propuskaniya", QStringLiteral("Средний коэффициент пропускания компенсатора на изображении"));
            Text1->setText(QString::fromStdString(sv::pointText(o->ObjectPointX, o->ObjectPointY)));
            break;
        case sv::SelectionEllipse:
            ellipseClick(px.mapX, px.mapY);
            break;
        case sv::SelectionRectangle:
        case sv::SelectionVerticalCylinder:
        case sv::SelectionHorizontalCylinder:
            if (o->ObjectMarkerShapeCount == 4) ellipseShapeVisible_ = false;
            for (int i = 1; i < 4; ++i) shape_[static_cast<std::size_t>(i)].visible = false;
            o->ObjectMarkerShapeCount = 1;
            showMainButtons(true, true);
            startMainBlink();
            s.SelectionExists = true;
            s.networkWindowSelection.rectangleSelected();
            setMenuCaption("menu_Analiz_Koeff_Propuskaniya", QStringLiteral("Средний коэффициент пропускания компенсатора на выделении"));
            Text1->setText(QString::fromStdString(sv::selectionText(o->ObjectPointX, o->ObjectPointY, o->ObjectCornerX, o->ObjectCornerY)));
            break;
        case sv::SelectionWholeImage:
            Option3->setChecked(true);
            Option3_Click();
            break;
        default:
            break;
        }
        Picture11->update();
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
        PixelChain& chain = m->pixelChain();
        if (chain.anyVisible())
            chain.hideAll();
        else
            m->openPixelWindows(*o, Picture11->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))) +
                                        QPoint(210 / 15, 1770 / 15), true);
    }
}

void FormChildResult::Picture11_MouseMove(Qt::MouseButtons, double x, double y)
{
    sv::ImageObject* o = object();
    MDIForm1* m = mainWindow();
    if (!o || !m) return;
    const int z = zoom();
    const sv::PointerPixel px = sv::pixelUnderPointer(x, y, z, o->ObjectWidth, o->ObjectHeight);
    if (px.mapX == lastMapX_ && px.mapY == lastMapY_) return;
    lastMapX_ = px.mapX;
    lastMapY_ = px.mapY;

    const auto pixel = sv::readoutPixelAt(o->table, px.mapX, px.mapY);
    if (pixel) {
        showPanel(*pixel, px.mapX, px.mapY, sv::ReadoutKind::Live);
    } else {
        // No computed table: the coordinates only, the degree and ellipticity bars cleared.
        if (m->Label10) m->Label10->setText(QStringLiteral("X:  %1").arg(px.mapX));
        if (m->Label11) m->Label11->setText(QStringLiteral("Y:  %1").arg(px.mapY));
        if (m->Picture1) m->Picture1->clear();
        if (m->Picture2) m->Picture2->clear();
    }

    // Rubber band of a rectangle while the selection is dragged; the buttons are not looked at.
    const int kind = o->ObjectSelectionKind;
    if ((kind == sv::SelectionRectangle || kind == sv::SelectionVerticalCylinder || kind == sv::SelectionHorizontalCylinder) &&
        dragging_) {
        const sv::DragRectangle d = sv::dragRectangle(dragStartX_, dragStartY_, px.mapX, px.mapY, z);
        o->ObjectPointX = d.pointX;
        o->ObjectPointY = d.pointY;
        o->ObjectCornerX = d.cornerX;
        o->ObjectCornerY = d.cornerY;
        shape_[0].rect = d.frame;
        Text1->setText(QString::fromStdString(sv::rectangleText(d.pointX, d.pointY, d.cornerX, d.cornerY)));
        Picture11->update();
    }
    chosenPointShown_ = false;
    analysisMouseMove(*m, *this, px.mapX, px.mapY);
}

void FormChildResult::Picture11_MouseUp(Qt::MouseButton button, double, double)
{
    if (button != Qt::LeftButton) return;
    sv::ImageObject* o = object();
    MDIForm1* m = mainWindow();
    if (!o || !m) return;
    if (!dragging_) {
        // A release that ends no drag starts one: the rectangle follows the pointer from the last
        // anchor until the next press and release.
        dragging_ = true;
        return;
    }
    dragging_ = false;
    if (o->ObjectSelectionKind == sv::SelectionRectangle && o->ObjectAskShape) {
        if (std::abs(o->ObjectCornerY - o->ObjectPointY) > 0 && std::abs(o->ObjectCornerX - o->ObjectPointX) > 0) {
            auto* dialog = new FormSelection(m->session(), m);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowFlag(Qt::Tool);
            shapeDialog_ = dialog;
            dialog->show();
            o->ObjectAskShape = false;
        }
        setMenuEnabled("menu_Analiz_select", true);
    }
    if (o->ObjectSelectionKind >= sv::SelectionRectangle && o->ObjectSelectionKind <= sv::SelectionHorizontalCylinder)
        analysisRectangleReleased(*m);
}

void FormChildResult::Picture11_Leave() { lastMapX_ = lastMapY_ = -1; }

// ---- Readouts ----------------------------------------------------------------------------------

void FormChildResult::applyDrawing(PictureBox* box, const sv::Drawing& d)
{
    if (!box || !d.drawn) return;
    box->clear();
    QPainter p(&box->surface());
    p.setRenderHint(QPainter::Antialiasing, false);
    if (d.hemisphereAzimuth) {
        const sv::Session* s = session();
        sv::ui::paintS3Indicator(p, *d.hemisphereAzimuth, s ? s->options.SaturationRange : 1.0f);
        p.setBrush(Qt::NoBrush);
    }
    sv::ui::paintDrawOps(p, d.ops);
    p.end();
    box->update();
}

void FormChildResult::showPanel(const sv::ReadoutPixel& px, int x, int y, sv::ReadoutKind kind)
{
    MDIForm1* m = mainWindow();
    const sv::ImageObject* o = object();
    if (!m || !o) return;
    const sv::Session& s = m->session();
    sv::ReadoutObject ro;
    ro.frameCount = o->ObjectFrameCount;
    ro.add = o->ObjectBrightnessAddition;
    ro.maxBrightness = o->ObjectMaxBrightness;
    ro.minBrightness = o->ObjectMinBrightness;
    ro.brightnessRange = o->ObjectBrightnessRange;
    ro.gradationTop = s.gradation.GradationCorrection[255];
    ro.decimalSeparator = s.DecimalSeparator;
    const sv::PanelReadout r = sv::panelReadout(px, ro, x, y, kind);
    auto set = [](QLabel* l, const std::string& t) {
        if (l) l->setText(QString::fromStdString(t));
    };
    set(m->Label10, r.label10);
    set(m->Label11, r.label11);
    set(m->Label16, r.label16);
    set(m->Label1, r.label1);
    set(m->Label2, r.label2);
    set(m->Label3, r.label3);
    if (r.label2Colour && m->Label2) {
        QPalette pal = m->Label2->palette();
        pal.setColor(QPalette::WindowText, sv::ui::toQColor(*r.label2Colour));
        m->Label2->setPalette(pal);
    }
    if (r.label5) set(m->Label5, *r.label5);
    applyDrawing(m->Picture1, r.picture1);
    applyDrawing(m->Picture2, r.picture2);
    applyDrawing(m->Picture3, r.picture3);
    if (kind == sv::ReadoutKind::Live) setCursorPicture(r.cursorIndex, px);

    sv::FigureVisibility v;
    auto shown = [](QWidget* w) { return w && !w->isHidden(); };
    v.picture12 = shown(m->Picture12);
    v.picture13 = shown(m->Picture13);
    v.picture14 = shown(m->Picture14);
    v.picture4 = shown(m->Picture4);
    v.picture5 = shown(m->Picture5);
    v.picture6 = shown(m->Picture6);
    // The handedness arrow follows the pixel windows' second estimate of this pixel.
    const auto report = sv::pixelReportAt(*o, x, y, pixelReportOptions(s));
    const float ellipticity2 = report ? report->InfoEllipticity2 : static_cast<float>(px.e);
    const sv::FigureReadout f = sv::figureReadout(px, ro, v, ellipticity2);
    applyDrawing(m->Picture12, f.picture12);
    applyDrawing(m->Picture13, f.picture13);
    applyDrawing(m->Picture6, f.picture6);
    applyDrawing(m->Picture5, f.picture5);
    applyDrawing(m->Picture14, f.picture14);
    applyDrawing(m->Picture4, f.picture4);
    if (f.label5) set(m->Label5, *f.label5);
}

void FormChildResult::ОтрисовкаИндикаторов()
{
    const sv::ImageObject* o = object();
    if (!o) return;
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

// ---- Sphere boundary -------------------------------------------------------------------------

void FormChildResult::ellipseClick(int mapX, int mapY)
{
    sv::ImageObject* o = object();
    if (!o) return;
    if (o->ObjectMarkerShapeCount < 4) {
        ++o->ObjectMarkerShapeCount;
        startMainBlink();
    }
    sv::storeRimPoint(o->EllipseClickPoints, mapX, mapY);
    const int z = zoom();
    for (int i = 2; i <= o->ObjectMarkerShapeCount; ++i) {
        const auto& p = o->EllipseClickPoints[static_cast<std::size_t>(i - 1)];
        shape_[static_cast<std::size_t>(i - 1)] = {{(p[0] - 1) * z, (p[1] - 1) * z, z, z}, true};
    }
    if (o->ObjectMarkerShapeCount < 4) {
        setMenuCaption("menu_Analiz_Koeff_Propuskaniya", QStringLiteral("Средний коэффициент пропускания компенсатора на выделении"));
        return;
    }
    showMainButtons(true, true);
    Picture11->setCursor(Qt::WaitCursor);
    fitRunning_ = true;
    // The fit visits many candidate foci: it runs off the window's thread and reports back.
    const sv::RimPoints points = o->EllipseClickPoints;
    const int W = o->ObjectWidth, H = o->ObjectHeight;
    auto result = std::make_shared<sv::Result<sv::EllipseFit>>(sv::fail(std::string()));
    QThread* worker = QThread::create([result, points, W, H] { *result = sv::fitSphereBoundary(points, W, H); });
    connect(worker, &QThread::finished, this, [this, result] { finishEllipseFit(*result); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &QObject::destroyed, worker, [worker] { worker->wait(); });
    worker->start();
}

void FormChildResult::finishEllipseFit(const sv::Result<sv::EllipseFit>& fit)
{
    fitRunning_ = false;
    sv::Session* s = session();
    sv::ImageObject* o = object();
    Picture11->setCursor(cursors_.value(shownCursorIndex_, QCursor(Qt::CrossCursor)));
    setMenuCaption("menu_Analiz_Koeff_Propuskaniya", QStringLiteral("Средний коэффициент пропускания компенсатора на выделении"));
    if (!o || !fit.ok()) {
        Picture11->update();
        if (!fit.error().empty()) {
            // The previous selection stays; the clicks can be placed again.
            auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString::fromStdString(fit.error()), QMessageBox::Ok, this);
            box->setObjectName(QStringLiteral("EllipseFitMessage"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            modal::run(box);
        }
        emit ellipseFitFinished(false);
        return;
    }
    sv::applyEllipseFit(*o, *fit);
    if (s) {
        s->net.ScaleRatioXY = fit->scaleRatioXY;
        s->SelectionExists = true;
        s->networkWindowSelection.sphereBoundaryFitted();
    }
    centreMarkVisible_ = true;
    ellipseShapeVisible_ = zoom() == 1;
    Text1->setText(QString::fromStdString(sv::ellipseBoxText(*fit)));
    setMenuEnabled("menu_Analiz_radius", true);
    setMenuEnabled("menu_Analiz_orkuzhn", true);
    setMenuEnabled("menu_Analiz_select", true);
    Picture11->update();
    if (MDIForm1* m = mainWindow()) analysisEllipseCompleted(*m);
    emit ellipseFitFinished(true);
}

// ---- Scale panel -------------------------------------------------------------------------------

void FormChildResult::syncPanelSizes()
{
    const std::array<PictureBox*, 3> strips{Picture1, Picture2, Picture3};
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (!strips[i]) continue;
        panel_.strips[i].width = strips[i]->width();
        panel_.strips[i].height = strips[i]->height();
    }
}

namespace {

// A transparent sheet over the whole window that paints the formula figure's pixels in black,
// above the labels' coloured backgrounds.
class FormulaLayer : public QWidget {
public:
    explicit FormulaLayer(FormChildResult* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("FormulaLayer"));
        markAsOverlaySheet(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (owner_->formulaPixels().empty()) return;
        QPainter p(this);
        p.setPen(Qt::black);
        for (const QPoint& q : owner_->formulaPixels()) p.drawPoint(q);
    }

private:
    FormChildResult* owner_;
};

}  // namespace

void FormChildResult::clearFormulaLayer()
{
    formulaPixels_.clear();
    if (formulaLayer_) formulaLayer_->update();
    update();
}

void FormChildResult::ОтрисовкаФормул()
{
    formulaPixels_.clear();
    const sv::Session* s = session();
    const std::optional<sv::FormulaFigure> f = s ? sv::formulaFigure(s->DisplayMode) : std::nullopt;
    QLabel* anchor = f ? (f->anchor == sv::FigureAnchor::Label2 ? Label2 : Label3) : nullptr;
    if (f && anchor) {
        const sv::FigurePixel o = sv::figureOrigin(*f, static_cast<float>(anchor->x()), static_cast<float>(anchor->y()));
        formulaPixels_.reserve(f->pixels.size());
        for (const sv::FigurePixel& q : f->pixels) formulaPixels_.emplace_back(o.x + q.x, o.y + q.y);
    }
    if (!formulaLayer_) formulaLayer_ = new FormulaLayer(this);
    formulaLayer_->setGeometry(rect());
    formulaLayer_->raise();
    formulaLayer_->show();
    formulaLayer_->update();
}

void FormChildResult::paintPanelStrips()
{
    const std::array<PictureBox*, 3> strips{Picture1, Picture2, Picture3};
    for (std::size_t i = 0; i < strips.size(); ++i) {
        PictureBox* box = strips[i];
        if (!box) continue;
        const sv::PanelStrip& s = panel_.strips[i];
        box->setBackColor(QColor((s.back >> 16) & 0xff, (s.back >> 8) & 0xff, s.back & 0xff));
        box->clear();
        {
            QPainter p(&box->surface());
            p.drawImage(0, 0, toQImage(sv::rasterizeStrip(s)));
        }
        box->update();
    }
}

namespace {

QColor panelTextColour(std::uint32_t c, const QPalette& pal)
{
    if (c == sv::kButtonTextColour) return pal.color(QPalette::Active, QPalette::ButtonText);
    if (c == sv::kGrayTextColour) return pal.color(QPalette::Disabled, QPalette::WindowText);
    return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
}

Qt::Alignment panelAlignment(sv::LabelAlignment a)
{
    switch (a) {
    case sv::LabelAlignment::Left: return Qt::AlignLeft | Qt::AlignTop;
    case sv::LabelAlignment::Centre: return Qt::AlignHCenter | Qt::AlignTop;
    case sv::LabelAlignment::Right: return Qt::AlignRight | Qt::AlignTop;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// A value or count label inside its strip: top 0, the panel's left, width, alignment and colour.
void applyInnerLabel(QLabel* l, const sv::PanelLabel& p)
{
    if (!l) return;
    l->setText(QString::fromStdString(p.caption));
    l->setAlignment(panelAlignment(p.alignment));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, panelTextColour(p.colour, QApplication::palette()));
    l->setPalette(pal);
    l->setGeometry(p.left, 0, std::max(1, p.width), std::max(13, l->sizeHint().height()));
    l->setVisible(p.visible);
}

// Some captions end a line in blanks that leave room for a formula figure painted over them. A
// centred line drops its trailing blanks and would set its words under the figure: a word joiner
// after them keeps them part of the line.
QString keepLineEndBlanks(QString text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char(' '))) line += QChar(0x2060);
    return lines.join(QLatin1Char('\n'));
}

// The numbers and words of a strip sit in boxes laid out for a few characters, some of them
// overlapping (a centred middle number, a right-aligned last one) or reaching past the strip's edge.
// Longer texts, such as the brightness range of 16-bit frames, would run into each other or wrap
// into the strip's drawing: the strip's captions then step down in type together until they stand
// apart on their line, down to 8 pixels (a seven-character middle number between two five-digit ones
// needs it in the default strip width).
void separateStripNumbers(QWidget* strip, std::initializer_list<QLabel*> labels)
{
    constexpr int kSmallestPixels = 8;
    std::vector<QLabel*> shown;
    for (QLabel* l : labels) {
        if (!l) continue;
        l->setFont(QFont());  // back to the strip's own type, which the last layout may have changed
        if (l->isVisibleTo(strip) && !l->text().isEmpty()) shown.push_back(l);
    }
    const auto clash = [&] {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // A one-line caption pushed onto a second line runs into the strip's drawing below it.
            const QRect r = labelTextRect(shown[i]);
            if (!shown[i]->text().contains(QLatin1Char('\n')) && r.height() > QFontMetrics(shown[i]->font()).height() * 3 / 2)
                return true;
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (r.intersects(labelTextRect(shown[j]))) return true;
        }
        return false;
    };
    QFont f = strip->font();
    for (int px = QFontInfo(f).pixelSize() - 1; px >= kSmallestPixels && clash(); --px) {
        f.setPixelSize(px);
        for (QLabel* l : shown) l->setFont(f);
    }
}

}  // namespace

void FormChildResult::applyScalePanel()
{
    if (panel_.formulaLayerCleared) clearFormulaLayer();
    paintPanelStrips();
    const std::array<PictureBox*, 3> strips{Picture1, Picture2, Picture3};
    for (std::size_t i = 0; i < strips.size(); ++i)
        if (strips[i]) strips[i]->setVisible(panel_.strips[i].visible);
    const std::array<QLabel*, 7> titles{Label1, Label2, Label3, Label4, Label5, Label6, Label7};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        QLabel* l = titles[i];
        if (!l) continue;
        const sv::PanelLabel& p = panel_.labels[i];
        // Captions carry Windows line breaks.
        l->setText(keepLineEndBlanks(QString::fromStdString(p.caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        l->setVisible(p.visible);
    }
    applyInnerLabel(LabelMin, panel_.labelMin);
    applyInnerLabel(LabelMed, panel_.labelMed);
    applyInnerLabel(LabelMax, panel_.labelMax);
    for (std::size_t k = 0; k < 6; ++k) {
        applyInnerLabel(LabelM1[k], panel_.labelM1[k]);
        applyInnerLabel(LabelM2[k], panel_.labelM2[k]);
    }
    separateStripNumbers(Picture1, {LabelMin, LabelMed, LabelMax});
    separateStripNumbers(Picture2, {LabelM1[0], LabelM1[1], LabelM1[2], LabelM1[3], LabelM1[4], LabelM1[5]});
    separateStripNumbers(Picture3, {LabelM2[0], LabelM2[1], LabelM2[2], LabelM2[3], LabelM2[4], LabelM2[5]});
    for (QLabel* l : {Label4, Label5, Label6, Label7})
        if (l && l->isVisible()) l->raise();
    // Every redraw shows the current mode's figure, or none.
    ОтрисовкаФормул();
}
