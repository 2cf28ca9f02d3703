/*
 * Builds and runs the source-frame window of one image object: six tiles with bars, labels and
 * buttons, and a hatched highlight behind the chosen tile. Loading creates the widgets once; one
 * layout routine then gives them their places, and runs again when the window is emptied for a new
 * object. The tiles hold no pixels of their own frame data: each remembers a slot number and a
 * grid colour, and painting fetches the visible region from the object in the shell's session. So
 * a slot has to be set before its tile is painted, and without a shell or with slot 0 a tile stays
 * blank. A running synthesis is stopped before the window is emptied or destroyed.
 */
#include "ui/frames/FormChild.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>

#include "engine/app/tile_pictogram.h"
#include "engine/app/session.h"
#include "ui/core/Shell.h"
#include "engine/maps/frame_raster.h"
#include "ui/core/PictureBox.h"
#include "ui/core/focus_moves.h"
#include "ui/core/images.h"
#include "ui/core/shapes.h"
#include "ui/core/pixel_window_icon.h"
#include "ui/core/text_wrap.h"

namespace {
// Makes the object name of one member of a row of controls: "Label1" and 4 give "Label1_4".
QString indexed(const char* name, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i); }
}  // namespace

// The highlight covers more than a tile's area, so it lets mouse events through to the window
// beneath it.
HighlightShape::HighlightShape(QWidget* parent) : QFrame(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void HighlightShape::setFillStyle(int style)
{
    fillStyle_ = style;
    update();
}

void HighlightShape::setActive(bool on)
{
    active_ = on;
    update();
}

// Style 2 has no case of its own: it and every unlisted number keep the horizontal hatch set
// before the switch.
void HighlightShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor border = palette().color(active_ ? QPalette::Highlight : QPalette::Mid);
    Qt::BrushStyle hatch = Qt::HorPattern;
    switch (fillStyle_) {
    case 3: hatch = Qt::VerPattern; break;
    case 4: hatch = Qt::BDiagPattern; break;
    case 5: hatch = Qt::FDiagPattern; break;
    case 7: hatch = Qt::DiagCrossPattern; break;
    default: break;
    }
    p.fillRect(rect(), QBrush(border, hatch));
    p.setPen(QPen(border, 2));
    // The pen is 2 wide and centred on its path, so the rectangle is drawn 1 pixel inside the
    // edge; on the edge itself half the border would be cut off.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

FormChild::FormChild(int objectIndex, QWidget* parent) : QWidget(parent), objectIndex_(objectIndex)
{
    setObjectName(QStringLiteral("FormChild"));
    setWindowTitle(QStringLiteral("Дочерняя форма"));
    tileCursors_.fill(TileCursor::ZoomIn);
    gridColours_.fill(qRgb(192, 192, 192));
    // Creates the controls, so it has to run before the loop below, which installs filters on them
    // and connects them.
    Form_Load();
    Label3->installEventFilter(this);
    for (int i = 0; i < 6; ++i) {
        Picture5[i]->installEventFilter(this);
        // With tracking on, mouse moves over a picture arrive with no button held too.
        Picture5[i]->setMouseTracking(true);
        Picture5[i]->setFocusPolicy(Qt::ClickFocus);
        Picture4[i]->installEventFilter(this);
        Picture4[i]->setFocusPolicy(Qt::StrongFocus);
        HScroll1[i]->installEventFilter(this);
        VScroll1[i]->installEventFilter(this);
        // A click on a tile's bar moves the focus there, which chooses the tile as a click on its
        // picture does (scroll bars take no focus of their own).
        HScroll1[i]->setFocusPolicy(Qt::ClickFocus);
        VScroll1[i]->setFocusPolicy(Qt::ClickFocus);
        Label1[i]->installEventFilter(this);
        Label14[i]->installEventFilter(this);
        Label2[i]->installEventFilter(this);
        // A page is the side of a tile, 169 pixels, so a page step moves the view by exactly one
        // tile's width or height.
        HScroll1[i]->setPageStep(169);
        VScroll1[i]->setPageStep(169);
        connect(HScroll1[i], &QScrollBar::valueChanged, this, [this, i](int) { HScroll1_Change(i); });
        connect(VScroll1[i], &QScrollBar::valueChanged, this, [this, i](int) { VScroll1_Change(i); });
        setTileCursor(i, TileCursor::ZoomIn);
    }
    for (int i = 0; i < 4; ++i) connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

FormChild::~FormChild() { stopSynthesis(); }

// Cancels first and waits second: without the cancel the wait would last until the whole
// computation was done. It blocks the calling thread. The pointer is not cleared here, so
// synthesisRunning() stays true until the work object itself is deleted.
void FormChild::stopSynthesis()
{
    if (!synthesis_) return;
    // The synthesis looks at its cancel between rows: the wait is a moment. Its end is not
    // delivered to this window (it is dropped as the window or its object goes).
    synthesis_->progress().cancel();
    synthesis_->wait();
}

// May be null; the callers here test it before they reach for the session.
Shell* FormChild::shell() const { return shellOf(this); }

void FormChild::Form_Load()
{
    Shape3 = new HighlightShape(this);
    Shape3->setObjectName(QStringLiteral("Shape3"));

    for (int i = 0; i < 6; ++i) {
        const QColor back = i < 4 ? QColor(144, 144, 255) : QColor(112, 128, 255);
        Picture4[i] = new PictureBox(this, back);
        Picture4[i]->setObjectName(indexed("Picture4", i));
        // The picture is a child of its tile, so it is clipped to the tile, which makes the tile a
        // viewport, and it lies over the placeholder drawn on the tile itself.
        Picture5[i] = new PictureBox(Picture4[i], QColor(192, 192, 192));
        Picture5[i]->setObjectName(indexed("Picture5", i));
        Picture5[i]->hide();
        HScroll1[i] = new QScrollBar(Qt::Horizontal, this);
        HScroll1[i]->setObjectName(indexed("HScroll1", i));
        VScroll1[i] = new QScrollBar(Qt::Vertical, this);
        VScroll1[i]->setObjectName(indexed("VScroll1", i));
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(indexed("Label1", i));
        Label14[i] = new QLabel(this);
        Label14[i]->setObjectName(indexed("Label14", i));
        Label14[i]->setWordWrap(true);
        Label14[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label2[i] = new QLabel(this);
        Label2[i]->setObjectName(indexed("Label2", i));
    }
    Label3 = new QLabel(
        QStringLiteral("Верхний ряд кадров без компенсатора. Нижний ряд кадров с компенсатором — четвертьволновой "
                       "фазовой пластинкой или другим устройством, сдвигающим фазу на четверть периода. Компенсатор "
                       "устанавливается так, чтобы его быстрая ось была горизонтально (вдоль оси X)."),
        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->hide();
    Command1 = new QPushButton(QStringLiteral("добавить 2 кадра, полученные с компенсатором"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Синтезировать 4 кадр и сохранить как..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->hide();
    const char* angles[4] = {"0°", "45°", "90°", "135°"};
    for (int i = 0; i < 4; ++i) {
        Command3[i] = new QPushButton(
            QStringLiteral("Вместо загрузки синтезировать кадр для %1 и сохранить как...").arg(QString::fromUtf8(angles[i])),
            Picture4[i]);
        Command3[i]->setObjectName(indexed("Command3", i));
        Command3[i]->setGeometry(8, 96, 153, 65);
        // Leaves 4 pixels free on each side of the caption: 153 - 8 = 145 pixels for the text.
        setWrappedCaption(Command3[i], Command3[i]->text(), Command3[i]->width() - 8);
        Command3[i]->hide();
    }

    // Has to follow the creation of all controls, and come before the window's size is worked out
    // below from the place of the last caption.
    layOutTiles();

    // Angle captions: the long text when it fits in 189 px, else shorter ones.
    const QFontMetrics fm(font());
    for (int i = 0; i < 4; ++i) {
        const int a = 45 * i;
        // The second angle is the first plus 180°: tile 1 gets 45° (225°), tile 3 gets 135°
        // (315°).
        const int b = 45 * (i + 4);
        QString text = QStringLiteral("Положение анализатора %1° (%2°)").arg(a).arg(b);
        if (fm.horizontalAdvance(text) > 189) text = QStringLiteral("Положение анализатора %1°").arg(a);
        // The shortest text is not measured again: it is used even if a wide font makes it longer
        // than 189 pixels.
        if (fm.horizontalAdvance(text) > 189) text = QStringLiteral("Полож. анализатора %1°").arg(a);
        Label1[i]->setText(text);
    }
    Label1[4]->setText(QStringLiteral("Положение анализатора 45° со сдвигом на четверть фазы"));
    Label1[5]->setText(QStringLiteral("Положение анализатора 135° со сдвигом на четверть фазы"));

    placePictograms();

    // With the design places this is 584 + 187 + 14 = 785 pixels, and the height is 259 + 22 + 30
    // = 311.
    const int width = Label1[3]->geometry().left() + Label1[3]->width() + 14;
    resize(width, designHeight());
}

// Puts every tile, bar and label in its four-frame place and hides the lower row and all bars. It
// does not touch the visibility of the buttons or the pictograms; clearForNewObject sees to those.
void FormChild::layOutTiles()
{
    // Geometry of the tiles and their labels (pixels). The labels start from their design places:
    // angle captions 13 high at y 188 (191 once the highlight is placed), the file-name labels 2
    // below them, the notes 1 below those, and the button row 1 below the notes of tile 1.
    const int tile = 169;
    const int designLabel1Top = 188;
    const int label14Top = designLabel1Top + 13 + 2;       // 203
    const int label2Top = label14Top + 27 + 1;             // 231
    const int label1Top = 1 + 188 + 2;                     // under the highlight: 191
    const int designLabel1TopBelow = 432;                  // captions of the compensator tiles
    for (int i = 0; i < 4; ++i) {
        const int left = 192 * i + 8;
        Picture4[i]->setGeometry(left, 2, tile, tile);
        // The bar starts on the tile's last pixel row (2 + 169 - 1 = 170), so the two overlap by
        // one pixel and no gap shows between them.
        HScroll1[i]->setGeometry(left, 2 + tile - 1, tile, 17);
        VScroll1[i]->setGeometry(left + tile - 1, 2, 17, tile);
        const int designLabel14Left[4] = {15, 202, 408, 586};
        Label1[i]->setGeometry(left, label1Top, 187, 13);
        Label14[i]->setGeometry(designLabel14Left[i], label14Top, 185, 27);
        Label2[i]->setGeometry(designLabel14Left[i], label2Top, 185, 27);
    }
    const int secondRowTop = Label2[1]->y() + Label2[1]->height() + 1;  // 259
    Command1->setGeometry(152, secondRowTop, 457, 22);
    Command2->setGeometry(616, secondRowTop, 277, 22);
    for (int i = 4; i < 6; ++i) {
        const int left = i == 4 ? 200 : 584;
        Picture4[i]->setGeometry(left, secondRowTop, tile, tile);
        HScroll1[i]->setGeometry(left, secondRowTop + tile - 1, tile, 17);
        VScroll1[i]->setGeometry(left + tile - 1, secondRowTop, 17, tile);
        Label1[i]->setGeometry(left, designLabel1TopBelow, 187, 33);
        Label1[i]->setWordWrap(true);
        // Keeps the top row's distance of 12 pixels from caption top to file name top: 203 + 432 -
        // 191 = 444. These places hold until showCompensatorRow moves the labels to fit their
        // wrapped captions.
        const int below = label14Top + designLabel1TopBelow - label1Top;
        Label14[i]->setGeometry(left, below, 185, 33);
        Label2[i]->setGeometry(left, below + 33 + 1, 185, 27);
        Picture4[i]->hide();
        Label1[i]->hide();
        Label14[i]->hide();
        Label2[i]->hide();
    }
    Label3->setGeometry(16, secondRowTop, 169, 153);
    Label3->hide();
    for (int i = 0; i < 6; ++i) {
        HScroll1[i]->hide();
        VScroll1[i]->hide();
    }
    Shape3->setGeometry(7, 1, 188, 188);
    // Puts the highlight behind its siblings, so that the tile and its bars cover it and the hatch
    // shows just where they leave it free.
    Shape3->lower();
}

// Reads the button's present geometry, so it is right only after layOutTiles has placed the
// button.
int FormChild::designHeight() const { return Command1->geometry().top() + Command1->height() + 30; }

// Ignores a number outside 0..5, since markTile indexes its tables unchecked. Moves the mark only;
// HighlightedTile is left as it was.
void FormChild::highlightTile(int tile)
{
    if (tile < 0 || tile > 5) return;
    markTile(tile, true);
}

// The pictogram is drawn on the tile, not on the picture inside it, so it is seen as long as that
// picture is hidden.
void FormChild::drawPlaceholders()
{
    for (int i = 0; i < 6; ++i) {
        PictureBox* box = Picture4[i];
        box->clear();
        for (const auto& l : sv::tilePlaceholder(i, box->width(), box->height()))
            box->line(l.x1, l.y1, l.x2, l.y2, QColor::fromRgb(l.rgb));
        Label14[i]->clear();
        Label2[i]->clear();
    }
}

// Each left edge is one pixel before its tile's, and tiles 4 and 5 stand under 1 and 3. With
// `withTop` the top is 1 for the upper row and 231 + 27 = 258 for the lower, one pixel above the
// tiles there. Without it the highlight keeps its present height, which suits a move within one
// row only.
void FormChild::markTile(int t, bool withTop)
{
    static const int lefts[6] = {7, 199, 391, 583, 199, 583};
    static const int fills[6] = {2, 5, 3, 4, 7, 7};
    const int top = withTop ? (t < 4 ? 1 : Label2[1]->y() + Label2[1]->height()) : Shape3->y();
    Shape3->setGeometry(lefts[t], top, 188, 188);
    Shape3->setFillStyle(fills[t]);
}

// The window changes even without a shell; the object's frame count becomes 6 only where there is
// one.
void FormChild::Command1_Click()
{
    showCompensatorRow();
    if (Shell* m = shell()) m->session().object(objectIndex_).ObjectFrameCount = 6;
    // The store keeps a palette for every one of the six slots: there is nothing to grow.
}

void FormChild::hideCompensatorButton()
{
    hideKeepingFocusWith(Command1, this);
}

void FormChild::hideSynthesisButton(int tile)
{
    // The lower two tiles have no synthesis button: Command3 holds four.
    if (tile < 0 || tile > 3) return;
    hideKeepingFocusWith(Command3[static_cast<std::size_t>(tile)], Picture4[static_cast<std::size_t>(tile)]);
}

// Places the lower row from the top row's present geometry, then grows the window to hold it. It
// may be called again while the row is shown: the places come out the same, and the saved icon is
// kept.
void FormChild::showCompensatorRow()
{
    hideCompensatorButton();
    const int t4 = Label2[1]->y() + Label2[1]->height() + 1;
    for (int i = 4; i < 6; ++i) {
        Picture4[i]->move(i == 4 ? 200 : 584, t4);
        Picture4[i]->show();
        HScroll1[i]->move(Picture4[i == 4 ? 1 : 3]->x(), t4 + Picture4[i]->height() + 1);
        VScroll1[i]->move(VScroll1[i == 4 ? 1 : 3]->x(), t4);
    }
    Label3->move(Label3->x(), t4);
    Label3->show();
    Label1[4]->move(Label1[4]->x(), t4 + Shape3->height() + 2);
    // The bottom row repeats the top row's spacing between a caption and the file name under it; its
    // captions take two lines, and the file name comes below the second.
    const auto captionHeight = [](const QLabel* l) {
        // The 1000 pixels of height are just ample room, so that the result depends on the wrapped
        // text at the label's width.
        return QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 1000), Qt::TextWordWrap, l->text()).height();
    };
    // With the design places this is 203 - (191 + 13) = -1: the file name starts on the caption's
    // last pixel row, and the lower row copies that.
    const int captionGap = Label14[1]->y() - (Label1[1]->y() + Label1[1]->height());
    // Both captions get the height of the taller one, so that the file names under them line up.
    const int caption4 = std::max(captionHeight(Label1[4]), captionHeight(Label1[5]));
    Label1[4]->setGeometry(Label1[4]->x(), Label1[4]->y(), Label1[4]->width(), caption4);
    Label1[5]->setGeometry(Label1[5]->x(), Label1[4]->y(), Label1[5]->width(), caption4);
    Label14[4]->setGeometry(Label14[4]->x(), Label1[4]->y() + caption4 + captionGap, Label14[4]->width(), Label14[1]->height());
    Label14[5]->setGeometry(Label14[5]->x(), Label14[4]->y(), Label14[5]->width(), Label14[3]->height());
    Label2[4]->move(Label2[4]->x(), Label14[4]->y() + Label14[4]->height() + 1);
    Label2[5]->move(Label2[5]->x(), Label14[5]->y() + Label14[5]->height() + 1);
    for (int i = 4; i < 6; ++i) {
        Label1[i]->show();
        Label14[i]->show();
        Label2[i]->show();
    }
    const int height = Label2[5]->y() + Label2[5]->height() + 30;
    // Taken before the resize, while height() is still the old one. With captions 26 high the new
    // height is 559, so from 311 the window grows by 248. The sub-window grows by the same amount,
    // which keeps its frame and title bar as thick as they were.
    const int grow = height - this->height();
    resize(width(), height);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->resize(sub->width(), sub->height() + grow);
    Command2->setGeometry(400, 288, 169, 65);
    placeCompensatorPictograms();
    // A six-frame object's window wears the icon of the pixel windows.
    setWindowIcon(pixelWindowIcon());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Saved at the first switch only: on a second call the sub-window already wears the pixel
        // icon, which would then be taken for the plain one.
        if (!sixFrames_) plainIcon_ = sub->windowIcon();
        sub->setWindowIcon(pixelWindowIcon());
    }
    sixFrames_ = true;
}

// The synthesis is stopped first, as its worker reads the session. The layout comes next, because
// the picture sizes and designHeight() further down are read from it.
void FormChild::clearForNewObject()
{
    stopSynthesis();
    layOutTiles();
    for (int i = 0; i < 6; ++i) {
        // The slot goes to 0 before the bars are reset: setValue(0) on a bar that stood elsewhere
        // runs its change handler at once, and this tile must no longer refer to the old frame by
        // then.
        setTileFrame(i, 0, qRgb(192, 192, 192));
        Picture5[i]->clear();
        Picture5[i]->hide();
        Picture5[i]->setGeometry(0, 0, Picture4[i]->width(), Picture4[i]->height());
        HScroll1[i]->setValue(0);
        VScroll1[i]->setValue(0);
        setTileCursor(i, TileCursor::ZoomIn);
    }
    for (QPushButton* b : Command3) b->hide();
    Command2->hide();
    Command1->show();
    for (QWidget* w : {static_cast<QWidget*>(Shape6), static_cast<QWidget*>(Shape7)}) w->hide();
    // The axes take two lines a tile, so 9 to 12 belong to the compensator tiles; 1 to 8 stay for
    // the top row.
    for (int n = 9; n <= 12; ++n) Line[n]->hide();
    if (sixFrames_) {
        setWindowIcon(QIcon());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowIcon(plainIcon_);
        sixFrames_ = false;
    }
    markTile(0, true);
    // Negative when the six-frame layout was shown: from 559 back to 311 gives -248, and the
    // sub-window shrinks by as much.
    const int grow = designHeight() - height();
    resize(width(), designHeight());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->resize(sub->width(), sub->height() + grow);
}

// Records the kind for tileCursor() and sets the matching cursor on the picture. The three cursors
// are drawn once, at the first call, and shared by all tiles and windows.
void FormChild::setTileCursor(int tile, TileCursor c)
{
    tileCursors_[static_cast<std::size_t>(tile)] = c;
    static const auto make = [](TileCursor kind) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(9, 9), 7.5, 7.5);
        p.drawLine(QPointF(15, 15), QPointF(26, 26));
        if (kind == TileCursor::Busy) {
            p.setPen(QPen(Qt::black, 1));
            // Two bars joined by crossing diagonals make an hourglass in the lens.
            p.drawLine(6, 5, 12, 5);
            p.drawLine(6, 13, 12, 13);
            p.drawLine(6, 5, 12, 13);
            p.drawLine(12, 5, 6, 13);
        } else {
            // The level stroke alone is a minus; zooming in adds the upright one to make a plus.
            p.drawLine(5, 9, 13, 9);
            if (kind == TileCursor::ZoomIn) p.drawLine(9, 5, 9, 13);
        }
        // The hot spot is the centre of the lens, not the corner of the pixmap.
        return QCursor(pm, 9, 9);
    };
    // The order has to be that of the TileCursor enum, whose value is the index below.
    static const QCursor cursors[3] = {make(TileCursor::ZoomIn), make(TileCursor::ZoomOut), make(TileCursor::Busy)};
    Picture5[tile]->setCursor(cursors[static_cast<int>(c)]);
}

// Stores the choice only; the tile looks the same until paintTile is called.
void FormChild::setTileFrame(int tile, int slot, QRgb gridColour)
{
    tileSlots_[static_cast<std::size_t>(tile)] = slot;
    gridColours_[static_cast<std::size_t>(tile)] = gridColour;
}

QImage FormChild::tileImage(int tile) const
{
    Shell* m = shell();
    const int slot = tileSlots_[static_cast<std::size_t>(tile)];
    if (!m || slot == 0) return {};
    const sv::ImageObject& o = m->session().object(objectIndex_);
    return toQImage(sv::frameTileRegion(o, slot, 0, 0, o.frames.width, o.frames.height));
}

// Redraws the visible part of the tile's frame, enlarged by the object's zoom. Every way out after
// the clear calls update(), so a tile that lost its frame is shown blank rather than with its old
// picture.
void FormChild::paintTile(int tile)
{
    PictureBox* picture = Picture5[tile];
    picture->clear();
    Shell* m = shell();
    const int slot = tileSlots_[static_cast<std::size_t>(tile)];
    if (!m || slot == 0) {
        picture->update();
        return;
    }
    const sv::ImageObject& o = m->session().object(objectIndex_);
    // At least 1, because the zoom is a divisor below.
    const int z = std::max(o.ObjectZoom, 1);
    // Grid lines start at zoom 3. They take the last row and column of each enlarged pixel, which
    // at zoom 2 would be three of its four dots.
    const bool grid = z > 2 && m->gridShown();
    const QRgb gridColour = gridColours_[static_cast<std::size_t>(tile)];
    // A hidden bar counts as 0 whatever value it holds. isHidden() is used because isVisible()
    // would also be false while the window itself is not yet shown.
    const int x0 = HScroll1[tile]->isHidden() ? 0 : HScroll1[tile]->value();
    const int y0 = VScroll1[tile]->isHidden() ? 0 : VScroll1[tile]->value();
    QImage& surface = picture->surface();
    // The frame pixels under the tile's view, drawn afresh at every paint.
    const int left = x0 / z, top = y0 / z;
    // Asks for each frame pixel the view touches, those cut by its edges included. At zoom 4,
    // scrolled to 10, with a surface 169 wide, the first column is 10 / 4 = 2 and the last (10 +
    // 168) / 4 = 44, so 43 columns are fetched.
    const sv::PreviewImage src = sv::frameTileRegion(o, slot, left, top, (x0 + surface.width() - 1) / z - left + 1,
                                                     (y0 + surface.height() - 1) / z - top + 1);
    if (src.empty()) {
        picture->update();
        return;
    }
    for (int y = 0; y < surface.height(); ++y) {
        const int iy = y + y0;
        const int sy = iy / z - top;
        // Past the end of the fetched region the rest of the surface keeps its cleared background.
        if (sy >= src.height) break;
        const bool gridRow = grid && iy % z == z - 1;
        // Writes whole QRgb values, so the surface has to have a 32-bit format.
        auto* out = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = 0; x < surface.width(); ++x) {
            const int ix = x + x0;
            const int sx = ix / z - left;
            if (sx >= src.width) break;
            // At zoom 4 the columns 3, 7, 11 and so on are grid, counted from the frame's edge and
            // not the view's, so the grid moves with the picture. Frame colours get full alpha
            // here; the grid colour is written as it was given.
            out[x] = gridRow || (grid && ix % z == z - 1) ? gridColour : 0xFF000000u | src.at(sx, sy);
        }
    }
    picture->update();
}

// Paints only 8 or 24 bit frames of the two bitmap formats. For anything else, or with slot 1
// empty, the tile keeps the slot and picture it had, but is shown all the same.
void FormChild::Draw1(int index)
{
    if (index < 0 || index > 5) return;
    Shell* m = shell();
    if (!m) return;
    sv::ImageObject& o = m->session().object(objectIndex_);
    const sv::FrameStore& s = o.frames;
    const bool bitmap = s.format == sv::FrameFormat::BM || s.format == sv::FrameFormat::BA;
    if (bitmap && (s.bitsPerPixel == 8 || s.bitsPerPixel == 24)) {
        // Slot 1 through its own palette, whatever tile it goes to.
        if (s.hasSlot(1)) {
            // The slot has to be set first, since paintTile reads it from there.
            setTileFrame(index, 1, sv::frameTileGridColour(s));
            paintTile(index);
        }
    }
    Picture5[index]->show();
    Picture4[index]->show();
}
