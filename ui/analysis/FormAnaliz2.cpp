#include "ui/analysis/FormAnaliz2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/number_parsers.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "ui/core/PictureBox.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/modal.h"
#include "ui/core/program_fonts.h"

namespace {

constexpr int kNarrowWidth = 713;   // 10695 twips
constexpr int kWideWidth = 993;     // 14895 twips
constexpr QRect kChart(32, 16, 519, 516);
constexpr QRect kLabel17(0, 376, 25, 17);

const char* const kLabel13Text =
    "Область мнимых значений эллиптичности, не имеющих физического смысла и возникающих из-за "
    "нелинейности передачи интенсивности излучения I яркостью Y";
const char* const kCommand1Caption = "Исправить градации яркости по данным участка изображения с линейной поляризацией";

struct Segment {
    QLineF line;
    QColor colour = Qt::black;
    bool visible = false;
};

void drawPoint(PictureBox* box, int x, int y, const QColor& c)
{
    QImage& img = box->surface();
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixelColor(x, y, c);
}

void drawLine(PictureBox* box, int x1, int y1, int x2, int y2, const QColor& c)
{
    QPainter p(&box->surface());
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
}

// A caption written upward along a narrow strip, in the largest type up to the window's that keeps it
// whole within the strip's length and breadth.
class UpwardCaption : public QWidget {
public:
    UpwardCaption(const QString& text, QWidget* parent) : QWidget(parent), text_(text) { setAccessibleName(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QFont f = font();
        for (int px = QFontInfo(f).pixelSize(); px > 6; --px) {
            f.setPixelSize(px);
            const QFontMetrics fm(f);
            if (fm.height() <= width() + 2 && fm.horizontalAdvance(text_) <= height()) break;
        }
        QPainter p(this);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect r, Qt::Alignment a = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(a | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

void setSansPoints(QLabel* l, double points)
{
    QFont f = l->font();
    f.setFamilies(programSansFaces());
    f.setPointSizeF(points);
    l->setFont(f);
}

PictureBox* picture(QWidget* parent, const char* name, QRect r)
{
    auto* p = new PictureBox(parent, Qt::white);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(r);
    return p;
}

// A small formula drawn as a picture of the given size, shrunk to fit when the face is wide.
QPixmap formulaPicture(const QString& text, QSize size, QFont font)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    font.setItalic(true);
    font.setPixelSize(size.height() - 2);
    p.setFont(font);
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > size.width()) p.scale(size.width() / wide, 1.0);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, std::max<double>(wide, size.width()), size.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    return pm;
}

}  // namespace

// Lies over the two charts: receives the mouse for both (so a press keeps its grab while the
// charts swap underneath) and draws the reference and tracking lines of the chart on view.
class ChartOverlay : public QWidget {
public:
    explicit ChartOverlay(FormAnaliz2* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("ChartOverlay"));
        setGeometry(kChart);
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // Line1(0), Line14 and Line19 of the first chart; Line21, Line22 and Line20 of the second.
    Segment line1, line14, line19, line21, line22, line20;
    bool firstShown() const { return !owner_->Picture3->isVisible(); }  // the second chart lies on top

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool first = firstShown();
        const bool references = owner_->referenceLinesDrawn();
        const Segment* lines[3] = {first ? &line1 : &line21, first ? &line14 : &line22, first ? &line19 : &line20};
        for (const Segment* s : lines)
            if (s->visible && (s == lines[2] || references)) {
                p.setPen(s->colour);
                p.drawLine(s->line);
            }
    }
    void mousePressEvent(QMouseEvent*) override { owner_->chartPress(pressedFirst_ = firstShown()); }
    void mouseReleaseEvent(QMouseEvent*) override { owner_->chartPress(pressedFirst_); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPointF at = e->position();
        if (e->buttons() == Qt::NoButton) {
            // The region texts have their own move handlers: those of the first chart move only
            // its tracking line, those of the second chart have none.
            const bool first = firstShown();
            const QLabel* texts[2] = {first ? owner_->Label13 : owner_->Label23, first ? owner_->Label14 : owner_->Label24};
            for (const QLabel* t : texts)
                if (t->geometry().contains(at.toPoint())) {
                    if (first) owner_->Label13_MouseMove(at.x(), at.y());
                    return;
                }
        }
        const bool first = (e->buttons() != Qt::NoButton) ? pressedFirst_ : firstShown();
        owner_->chartMove(first, at.x(), at.y());
    }

private:
    FormAnaliz2* owner_;
    bool pressedFirst_ = true;
};

FormAnaliz2::FormAnaliz2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormAnaliz2"));
    setWindowTitle(QStringLiteral("График яркости и интенсивности"));
    // Closing the window discards it with its drawings; the next analysis builds it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);

    Picture1 = picture(this, "Picture1", kChart);
    Picture3 = picture(this, "Picture3", kChart);
    Picture3->hide();
    Label14 = label(Picture1, "Label14", QStringLiteral("Область степени линейной поляризации, которая имеет физический смысл"),
                    QRect(216, 8, 105, 89), Qt::AlignHCenter);
    Label13 = label(Picture1, "Label13", QString::fromUtf8(kLabel13Text), QRect(424, 184, 89, 313), Qt::AlignHCenter);
    Label24 = label(Picture3, "Label24", Label14->text(), Label14->geometry(), Qt::AlignHCenter);
    Label23 = label(Picture3, "Label23", Label13->text(), Label13->geometry(), Qt::AlignHCenter);
    for (QLabel* l : {Label13, Label14, Label23, Label24}) {
        l->setStyleSheet(QStringLiteral("color: rgb(64,64,255); background: transparent;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    overlay = new ChartOverlay(this);

    label(this, "Label2", QStringLiteral("Исходная яркость точек изображения Y"), QRect(42, 0, 265, 17));
    label(this, "Label4", QStringLiteral("255"), QRect(0, 8, 25, 25), Qt::AlignRight);
    label(this, "Label3", QStringLiteral("0"), QRect(0, 521, 25, 25), Qt::AlignRight);
    Label17 = label(this, "Label17", QStringLiteral("Yд."), kLabel17, Qt::AlignRight);
    label(this, "Label1", QStringLiteral("Интенсивность луча"), QRect(552, 504, 129, 25));
    auto* formula = new QLabel(this);
    formula->setObjectName(QStringLiteral("Image1"));
    formula->setGeometry(616, 520, 25, 14);
    formula->setPixmap(formulaPicture(QStringLiteral("τ·γ·I"), formula->size(), font()));
    label(this, "Label15", QStringLiteral("Iначальн."), QRect(32, 536, 65, 17));
    auto* l29 = label(this, "Label29", QStringLiteral("Угол эллиптичности ="), QRect(96, 536, 129, 17), Qt::AlignRight);
    Label21 = label(this, "Label21", QStringLiteral("0"), QRect(232, 536, 281, 17));
    for (QLabel* l : {l29, Label21}) l->setStyleSheet(QStringLiteral("color: rgb(0,64,0);"));
    label(this, "Label16", QStringLiteral("Iконеч."), QRect(528, 536, 41, 17));
    Label32 = label(this, "Label32", QStringLiteral("Доля мнимых"), QRect(24, 552, 481, 17));

    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(24, 578, 153, 41);
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(312, 578, 225, 41);
    for (auto [b, text] : {std::pair{Command2, "Добавить ко всем градациям яркости"},
                           std::pair{Command1, kCommand1Caption}}) {
        auto* t = new QLabel(QString::fromUtf8(text), b);
        t->setObjectName(QStringLiteral("caption"));
        t->setWordWrap(true);
        t->setAlignment(Qt::AlignCenter);
        t->setGeometry(3, 1, b->width() - 6, b->height() - 2);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setGeometry(184, 590, 49, 21);
    {
        QPalette pal = Combo1->palette();
        pal.setColor(QPalette::Text, QColor(0, 64, 0));
        Combo1->setPalette(pal);
    }
    label(this, "Label20", QStringLiteral("единиц."), QRect(236, 592, 65, 17));

    Picture5 = picture(this, "Picture5", QRect(576, 2, 75, 75));
    Picture8 = picture(this, "Picture8", Picture5->geometry());
    label(this, "Label36", QStringLiteral("Распределение азимутов"), QRect(552, 76, 145, 25), Qt::AlignHCenter);
    label(this, "Label5", QStringLiteral("передача,"), QRect(603, 104, 89, 25));
    label(this, "Label6", QStringLiteral("яркостью Y интенсивности света I, которая должна быть в идеальном случае с линейной поляризацией."),
          QRect(560, 120, 129, 121));
    label(this, "Label7", QStringLiteral("существую-"), QRect(603, 239, 89, 25));
    label(this, "Label8", QStringLiteral("щая  передача яркостью интенсивности внутри выделения с картиной, образованной линейно поляризованным светом."),
          QRect(560, 256, 129, 161));
    label(this, "Label12", QStringLiteral("При зашкаливании яркостей:"), QRect(560, 416, 129, 33));
    label(this, "Label11", QStringLiteral("за минимум"), QRect(592, 448, 97, 17));
    label(this, "Label18", QStringLiteral("за максимум"), QRect(592, 464, 97, 17));
    label(this, "Label19", QStringLiteral("за оба"), QRect(592, 480, 97, 17));
    label(this, "Label25", QStringLiteral("τ — коэффициент поглощения анализатором,"), QRect(560, 549, 140, 34));
    label(this, "Label33", QStringLiteral("γ — коэффициент контрастности."), QRect(560, 592, 140, 28));

    Picture6 = picture(this, "Picture6", QRect(712, 8, 258, 294));
    Picture7 = picture(this, "Picture7", Picture6->geometry());
    Image4 = new UpwardCaption(QStringLiteral("Исправленные градации яркости"), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(693, 72, 11, 169);
    Label38 = label(this, "Label38", QStringLiteral("255"), QRect(684, 14, 22, 13));
    Label37 = label(this, "Label37", QStringLiteral("0"), QRect(697, 269, 7, 13), Qt::AlignHCenter);
    label(this, "Label22", QStringLiteral("Исходные градации яркости"), QRect(712, 304, 257, 25), Qt::AlignHCenter);
    // The ends of the correction chart's level axis; "0" a little wider than designed to stay whole.
    QLabel* l27 = label(this, "Label27", QStringLiteral("0"), QRect(712, 308, 6, 13));
    l27->resize(std::max(l27->width(), l27->fontMetrics().horizontalAdvance(l27->text())), l27->height());
    label(this, "Label28", QStringLiteral("255"), QRect(944, 308, 25, 13), Qt::AlignRight);
    label(this, "Label31", QStringLiteral("Градации яркости"), QRect(712, 328, 121, 17), Qt::AlignHCenter);
    label(this, "Label30", QStringLiteral("вначале:    исправлены:"), QRect(712, 344, 140, 17));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(712, 360, 129, 217);
    // A listing line is a level, a tab and its corrected value: the tab stop puts the values under
    // "исправлены:" of the heading above, so a level and its value share a line.
    {
        const QLabel* head = findChild<QLabel*>(QStringLiteral("Label30"));
        const int column = head->fontMetrics().horizontalAdvance(QStringLiteral("вначале:    "));
        const int inset = Text1->frameWidth() + static_cast<int>(Text1->document()->documentMargin());
        Text1->setTabStopDistance(std::max(8, column - inset));
    }
    Picture4 = picture(this, "Picture4", QRect(856, 320, 89, 257));
    Picture2 = picture(this, "Picture2", Picture4->geometry());
    label(this, "Label35", QStringLiteral("0"), QRect(952, 569, 17, 17));

    // The axis ends, the intensity caption and the clipping legend in a 9-point sans face, the
    // transfer captions in 9.75 points.
    for (const char* n : {"Label1", "Label2", "Label3", "Label4", "Label11", "Label12", "Label18", "Label19"})
        setSansPoints(findChild<QLabel*>(QString::fromLatin1(n)), 9);
    for (const char* n : {"Label5", "Label6", "Label7", "Label8"}) setSansPoints(findChild<QLabel*>(QString::fromLatin1(n)), 9.75);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Change(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Change(); });
    showFreshLayout();
}

// The window's own drawings: the axis arrows, the legend swatches and the grey scales beside the
// correction chart.
void FormAnaliz2::paintSurface()
{
    surface_ = QImage(977, 623, QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Window));
    QPainter p(&surface_);
    p.setPen(Qt::black);
    p.drawLine(35, 16, 35, 0), p.drawLine(29, 14, 35, 0), p.drawLine(41, 14, 35, 0);
    p.drawLine(544, 529, 608, 529), p.drawLine(608, 529, 592, 523), p.drawLine(592, 535, 608, 529);
    p.setPen(QColor(128, 128, 255));
    p.drawLine(560, 112, 598, 112);
    for (int k = 0; k < 5; ++k) {
        p.setPen(QColor(140 - 140 * k / 5, 235 - 235 * k / 5, 140 - 140 * k / 5));
        p.drawLine(560, 239 + 7 + k, 600, 239 + 7 + k);
    }
    p.setPen(QColor(204, 204, 102)), p.drawLine(560, 456, 586, 456);
    p.setPen(QColor(255, 204, 104)), p.drawLine(560, 472, 586, 472);
    p.setPen(QColor(204, 153, 102)), p.drawLine(560, 488, 586, 488);
    const int L = 712, T = 8, H = 294;
    p.fillRect(QRect(QPoint(L - 3, T + 1), QPoint(L - 1, T + 11)), Qt::white);
    for (int g = 0; g < 256; ++g) {
        p.setPen(QColor(g, g, g));
        p.drawLine(L + 1 + g, T + H, L + 1 + g, T + H + 3);
        p.setPen(QColor(255 - g, 255 - g, 255 - g));
        p.drawLine(L - 3, T + 12 + g, L, T + 12 + g);
    }
    p.fillRect(QRect(QPoint(L - 3, T + 267), QPoint(L, T + H - 2)), Qt::black);
    p.setPen(Qt::black);
    p.drawLine(L + 1, T + H + 3, L + 1, T + H + 6), p.drawLine(L + 256, T + H + 3, L + 256, T + H + 6);
    p.drawLine(L - 4, T + 12, L - 7, T + 12), p.drawLine(L - 4, T + 267, L - 7, T + 267);
    p.end();
}

// What a window built afresh shows: narrow, no chart drawn, the correction's controls as they
// start. A window reused for another object comes back to this before it shows that object.
void FormAnaliz2::showFreshLayout()
{
    setFixedSize(kNarrowWidth, 623);
    paintSurface();
    for (PictureBox* b : {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7, Picture8}) b->clear();
    for (PictureBox* b : {Picture1, Picture4, Picture6}) b->show();
    for (PictureBox* b : {Picture2, Picture3, Picture5, Picture7, Picture8}) b->hide();
    Picture7->setGeometry(Picture6->geometry());
    for (QWidget* c : {static_cast<QWidget*>(Image4), static_cast<QWidget*>(Label37), static_cast<QWidget*>(Label38)}) c->hide();
    Label13->setText(QString::fromUtf8(kLabel13Text));
    Label23->setText(Label13->text());
    Label17->setText(QStringLiteral("Yд."));
    Label17->setGeometry(kLabel17);
    Label17->hide();
    Label21->setText(QStringLiteral("0"));
    Label32->setText(QStringLiteral("Доля мнимых"));
    Combo1->clear();
    Combo1->setEditText(QStringLiteral("0"));
    Command1->setEnabled(true);
    Command1->findChild<QLabel*>(QStringLiteral("caption"))->setText(QString::fromUtf8(kCommand1Caption));
    Text1->clear();
    Timer1->stop();
    IsFirstGradationLayout = -1;
    overlay->line1 = {QLineF(8, 505, 504, 9), QColor(0, 192, 192), false};
    overlay->line14 = {QLineF(200, 312, 200, 376), QColor(0, 64, 64), false};
    overlay->line21 = {QLineF(0, 144, 136, 8), QColor(0, 192, 192), true};
    overlay->line22 = {QLineF(104, 40, 104, 80), QColor(0, 64, 64), true};
    // Each chart's tracking line is on view from the start.
    overlay->line19 = overlay->line20 = {QLineF(2, 512, 184, 496), Qt::black, true};
    overlay->raise();
    overlay->update();
    update();
}

FormAnaliz2::~FormAnaliz2()
{
    // A search still running works on its own copy of the state, not on this window; it ends first.
    if (worker_) worker_->wait();
}

void FormAnaliz2::closeEvent(QCloseEvent* e)
{
    if (running_) e->ignore();
    else QWidget::closeEvent(e);
}

void FormAnaliz2::setReferenceLinesDrawn(bool drawn)
{
    if (referenceLinesDrawn_ == drawn) return;
    referenceLinesDrawn_ = drawn;
    overlay->update();
}

void FormAnaliz2::Label13_MouseMove(double x, double y)
{
    overlay->line19.line.setP2(QPointF(x >= 2 ? x : 2, y <= 512 ? y : 512));
    overlay->update();
}

void FormAnaliz2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, surface_);
    // The brightness-addition marker beside the brightness axis.
    const float v = sv::ПреобразованиеСимволовСГрадусамиВЧисло(Combo1->currentText().toStdString(), '.').ParsedDegrees;
    if (v != 0.0f && std::isfinite(v) && std::abs(v) < 1e6f) {
        const float y = 529.0f - 2.0f * v;
        p.setPen(QColor(0, 128, 0));
        p.drawLine(QPointF(8, 529), QPointF(8, y));
        p.setPen(QColor(0, 64, 0));
        if (v > 6.0f) p.drawLine(QPointF(12, y + 10), QPointF(8, y)), p.drawLine(QPointF(4, y + 10), QPointF(8, y));
        p.drawLine(QPointF(0, y), QPointF(24, y));
    }
}

void FormAnaliz2::Combo1_Change() { update(); }

void FormAnaliz2::mouseMoveEvent(QMouseEvent*) { Form_MouseMove(); }

void FormAnaliz2::Form_MouseMove()
{
    overlay->line19.visible = overlay->line20.visible = false;
    Label21->clear();
    overlay->update();
}

void FormAnaliz2::chartMove(bool onFirst, double x, double y)
{
    Segment& s = onFirst ? overlay->line19 : overlay->line20;
    s.line.setP2(QPointF(x >= 2 ? x : 2, y <= 512 ? y : s.line.y2()));
    if (y > 512) s.visible = false;
    if (x < 2) {
        s.visible = false;
        overlay->update();
        return;
    }
    s.visible = true;
    // Where the mean plus the amplitude is not above 0 there is no angle to read.
    const auto r = sv::chartReadout(x, y, !onFirst, session ? session().DecimalSeparator : '.');
    if (r) {
        Label21->setText(QString::fromStdString(r->text));
        s.colour = r->imaginary ? QColor(64, 0, 112) : Qt::black;
    } else {
        Label21->clear();
    }
    overlay->update();
}

void FormAnaliz2::chartPress(bool onFirst)
{
    auto set = [&](bool firstSet, bool lowerStrip2) {
        // The azimuth pictures go with their chart, drawn or not (before a correction Picture8 is a
        // white box).
        Picture1->setVisible(firstSet), Picture5->setVisible(firstSet);
        Picture3->setVisible(!firstSet), Picture8->setVisible(!firstSet);
        Picture2->setVisible(lowerStrip2), Picture4->setVisible(!lowerStrip2);
    };
    if (onFirst) {
        if (IsFirstGradationLayout == -1) {
            set(false, true);
            overlay->line20.line.setP2(overlay->line19.line.p2()), overlay->line20.colour = overlay->line19.colour;
            IsFirstGradationLayout = 0;
        } else {
            set(true, false);
            overlay->line19.line.setP2(overlay->line20.line.p2()), overlay->line19.colour = overlay->line20.colour;
            IsFirstGradationLayout = -1;
        }
    } else if (IsFirstGradationLayout == 0) {
        set(false, false);
        overlay->line20.line.setP2(overlay->line19.line.p2()), overlay->line20.colour = overlay->line19.colour;
        IsFirstGradationLayout = -1;
    } else {
        set(true, true);
        overlay->line19.line.setP2(overlay->line20.line.p2()), overlay->line19.colour = overlay->line20.colour;
        IsFirstGradationLayout = 0;
    }
    overlay->update();
}

void FormAnaliz2::Timer1_Timer()
{
    const bool seven = Picture7->isVisible();
    Picture7->setVisible(!seven);
    Picture6->setVisible(seven);
}

namespace {

QString titleFor(int objectIndex)
{
    const QString title = QStringLiteral("График яркости и интенсивности");
    return objectIndex > 0 ? title + QStringLiteral(" объекта № %1").arg(objectIndex) : title;
}

}  // namespace

void FormAnaliz2::letGoOfObject()
{
    objectIndex_ = 0;
    setWindowTitle(titleFor(0));
    // A correction still running was built for the object that goes: it ends here, and is dropped.
    if (running_) {
        if (worker_) worker_->wait();
        running_ = false;
        busy_.reset();
    }
    close();
}

void FormAnaliz2::drawRun(const sv::GradationAnalysis& a, float add, int objectIndex)
{
    // A window reused for another object keeps nothing of the one before: it starts again as a
    // window built afresh, in the corrected look of the new object when that one has its own.
    if (objectIndex_ != 0 && objectIndex != objectIndex_) {
        showFreshLayout();
        if (session && objectIndex >= 1) {
            const sv::ImageObject& o = session().object(objectIndex);
            if (o.gradation.GradationCorrected) {
                showCorrection(o);
                widenForCorrection();
            }
        }
    }
    objectIndex_ = objectIndex;
    setWindowTitle(titleFor(objectIndex));
    const bool corrected = a.corrected;
    const int L = kChart.left(), T = kChart.top(), H = kChart.height();
    if (!corrected) {
        Picture1->clear();
        Picture1->hide();
    }
    Picture3->clear();
    Picture3->hide();
    QPainter w(&surface_);
    w.setPen(Qt::black);
    w.drawLine(L - 4, T + 3, L, T + 3);
    w.drawLine(L - 4, T + H - 3, L, T + H - 3);
    if (add > 6.0f) {
        const int y = static_cast<int>(std::lround(529.0 - 2.0 * add));
        w.drawLine(L - 4, y, L, y);
        Label17->setText(QString::fromStdString(sv::formatOptionalDecimals(add, 1, session ? session().DecimalSeparator : '.')));
        Label17->move(Label17->x(), static_cast<int>(std::lround(523.0 - 2.0 * add)));
        Label17->show();
    } else {
        Label17->hide();
    }
    // Gradation strip background.
    const int W4 = Picture4->width(), H4 = Picture4->height(), m = a.mid;
    PictureBox* strip = corrected ? Picture4 : Picture2;
    if (corrected) Picture4->clear();
    {
        QPainter s(&strip->surface());
        s.fillRect(QRect(QPoint(m + 1, 0), QPoint(W4, H4)), QColor(250, 241, 255));
        s.setPen(QColor(255, 204, 255));
        s.drawLine(m, H4, m, 0);
    }
    const int L4 = Picture4->x(), T4 = Picture4->y();
    if (corrected)
        for (int i = 0; i < 256; ++i) {
            w.setPen(QColor(255 - i, 255 - i, 255 - i));
            w.drawLine(L4 + W4, T4 + i, L4 + W4 + 3, T4 + i);
        }
    w.setPen(Qt::black);
    w.drawLine(L4 + W4 + 3, T4 + 255, L4 + W4 + 6, T4 + 255);
    w.drawLine(L4 + W4 + 3, T4, L4 + W4 + 6, T4);
    w.end();
    // The elliptic walk's own points.
    for (const sv::GradationPoint& pt : a.directPoints) {
        const QColor c(pt.colour.r, pt.colour.g, pt.colour.b);
        if (pt.onPicture1) drawPoint(Picture1, pt.x, pt.y, c);
        if (pt.onPicture3) drawPoint(Picture3, pt.x, pt.y, c);
    }
    // Seen levels on the diagonal, and the axes.
    for (int v = -1; v <= 514; ++v)
        if (a.levelSeen[static_cast<std::size_t>(v + 1)] >= 1) {
            if (!corrected) drawPoint(Picture1, v + 2, 512 - v, QColor(64, 64, 240));
            drawPoint(Picture3, v + 2, 512 - v, QColor(64, 64, 240));
        }
    const int W1 = Picture1->width();
    const int addY = static_cast<int>(std::lround(512.0 - 2.0 * add));
    for (PictureBox* b : {corrected ? nullptr : Picture1, Picture3}) {
        if (!b) continue;
        const QColor grey(204, 204, 204);
        drawLine(b, 2, 0, 2, 512, grey), drawLine(b, 0, 512, W1, 512, grey), drawLine(b, 0, 2, 2, 2, grey);
        drawLine(b, 0, addY, W1, addY, grey);
    }
    // Density of the unclipped pixels, the clipped ones where none lies, the imaginary tint.
    PictureBox* target = corrected ? Picture3 : Picture1;
    for (int u = -1; u <= 514; ++u)
        for (int v = -1; v <= 514; ++v) {
            const int h1 = a.pair(u, v, 1);
            const int x = u + 2, y = 512 - v;
            if (h1 > 0) {
                const sv::Rgb c = sv::densityColour(h1, a.pairMaximum);
                drawPoint(Picture3, x, y, QColor(c.r, c.g, c.b));
                if (!corrected) drawPoint(Picture1, x, y, QColor(c.r, c.g, c.b));
                continue;
            }
            const int h2 = a.pair(u, v, 2), h3 = a.pair(u, v, 3), h4 = a.pair(u, v, 4);
            if ((h4 > 0 && h3 > 0) || h2 > 0) drawPoint(target, x, y, QColor(204, 153, 102));
            else if (h3 > 0) drawPoint(target, x, y, QColor(255, 204, 102));
            else if (h4 > 0) drawPoint(target, x, y, QColor(204, 204, 102));
            else if (u > v && v > 0) drawPoint(target, x, y, QColor(250, 241, 255));
        }
    // Azimuth dial.
    double rm = 0;
    for (int i = -100; i <= 100; ++i) rm = std::max<double>(rm, a.azimuth(i));
    PictureBox* dial = corrected ? Picture8 : Picture5;
    dial->clear();
    {
        QPainter d(&dial->surface());
        auto grey = [&](int n) {
            if (rm <= 0.0 || n / rm >= 1.0) return 0;  // no maximum among the middle bins: the full colour
            return 230 - static_cast<int>(std::floor(static_cast<float>(n) * 230.0f / static_cast<float>(rm)));
        };
        for (int i = -150; i <= 150; ++i) {
            int n = a.azimuth(i), sign = 1;
            if (n <= 0) {
                n = a.azimuth(-i);
                sign = -1;
            }
            if (n <= 0) continue;
            const int q = grey(n);
            const double th = sign * i / 150.0 * 1.570796325;
            d.setPen(QColor(q, q, q));
            d.drawLine(QPointF(36, 36), QPointF(36 + sign * 36 * std::cos(th), 36 - sign * 36 * std::sin(th)));
        }
    }
    dial->show();
    dial->update();
    // Texts and markers.
    Label13->setText(QString::fromStdString(a.label13));
    Label23->setText(QString::fromStdString(a.label13));
    Label32->setText(QString::fromStdString(a.label32));
    Combo1->clear();
    Combo1->setEditText(QStringLiteral("0"));
    overlay->line21.visible = a.markerShown;
    if (!corrected) overlay->line1.visible = a.markerShown;
    overlay->line14.visible = overlay->line22.visible = false;
    if (a.markerShown) {
        const QLineF l(a.markerX, a.markerY1, a.markerX, a.markerY2);
        overlay->line21.line = l;
        if (!corrected) overlay->line1.line = l;
        Combo1->addItem(QString::fromStdString(a.comboItem));
        Combo1->setEditText(QStringLiteral("0"));
    }
    if (!corrected) {
        Picture1->show();
        Picture3->hide();
        show();
        raise();
    }
    // The gradation strip.
    double sm = 0;
    for (int c = 0; c < a.chartColumns; ++c)
        for (int r = 0; r < 256; ++r) sm = std::max<double>(sm, a.chart(c, r));
    strip->hide();
    for (int c = 0; c < a.chartColumns; ++c)
        for (int r = 0; r < 256; ++r) {
            const int n = a.chart(c, r);
            if (n <= 0) continue;
            const int q = 220 - static_cast<int>(std::floor(static_cast<float>(n) * 220.0f / static_cast<float>(sm)));
            drawPoint(strip, c, r, QColor(q, q, q));
        }
    if (corrected) {
        Picture4->show();
        Picture1->hide();
        Picture3->show();
        // A window built afresh after its close shows the corrected run too, so that the
        // correction can go on from where it stopped.
        if (!isVisible()) {
            show();
            raise();
        }
    }
    for (PictureBox* b : {Picture1, Picture2, Picture3, Picture4}) b->update();
    overlay->raise();
    overlay->update();
    update();
}

void FormAnaliz2::Command2_Click()
{
    const char sep = session ? session().DecimalSeparator : '.';
    const float v = sv::ПреобразованиеСимволовСГрадусамиВЧисло(Combo1->currentText().toStdString(), sep).ParsedDegrees;
    if (v == 0.0f || !std::isfinite(v)) return;
    // The addition goes to the object whose chart the window shows, whichever object is current.
    if (objectIndex_ < 1 || !session) return;
    session().object(objectIndex_).ObjectBrightnessAddition += v;
    // The hourglass while the object is refilled and analysed again.
    BusyPointer::setHourglass();
    if (refillAndAnalyse) refillAndAnalyse(objectIndex_, [] { BusyPointer::clearHourglass(); });
    else BusyPointer::clearHourglass();
}

void FormAnaliz2::Command1_Click()
{
    if (running_ || !session || objectIndex_ < 1) return;
    sv::Session& s = session();
    // The correction of the object the window shows, from its samples and its own search state.
    const int n = objectIndex_;
    sv::ImageObject& o = s.object(n);
    // The search runs on a copy of the state, which the object takes back when the search ends:
    // the object may be replaced by a project meanwhile.
    auto state = std::make_shared<sv::GradationCorrectionState>(o.gradationSearch);
    auto packed = std::make_shared<sv::PackedSamples>(sv::packGradationSamples(o.gradation.GradationSamples));
    const bool corrected = o.gradation.GradationCorrected;
    if (!corrected) {
        const bool possible = sv::prepareGradationCorrection(*state, *packed);
        o.gradationSearch = *state;
        if (!possible) {
            auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                        QStringLiteral("Расчёт невозможен, т.к. выделены данные с избыточной яркостью.\r\n"
                                                       "аименьшая встреченная градация = 255\r\n"
                                                       "Если это возможно, выделите область, чтобы она охватывала и менее яркую часть."),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            modal::run(box);
            hide();
            return;
        }
    } else {
        state->correction = o.gradation.GradationCorrection;
    }
    {
        auto* box = new QMessageBox(QMessageBox::NoIcon, QString(),
                                    QStringLiteral("Наименьшая встреченная градация = %1").arg(state->lowest), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
    }
    running_ = true;
    busy_ = std::make_unique<BusyPointer>(BusyKind::ArrowHourglass);
    const char sep = s.DecimalSeparator;
    QPointer<FormAnaliz2> self = this;
    auto progress = [self, state, sep](const sv::GradationProgress& p) {
        std::array<float, 21> head{};
        std::copy_n(state->correction.begin(), 21, head.begin());
        const double err = p.trialError;
        QMetaObject::invokeMethod(qApp, [self, p, head, err, sep] {
            if (!self) return;
            if (p.applied)
                self->Command1->findChild<QLabel*>(QStringLiteral("caption"))
                    ->setText(QStringLiteral("Идёт исправление градаций.\r\nСуммарная ошибка =%1").arg(static_cast<long long>(err)));
            std::string text = "Итерация " + std::to_string(p.iteration) + "\r\n";
            for (int g = 0; g <= 20; ++g) text += sv::gradationListingLine(g, head[static_cast<std::size_t>(g)], sep);
            self->Text1->setPlainText(QString::fromStdString(text));
        }, Qt::QueuedConnection);
    };
    QThread* t = QThread::create([state, packed, corrected, progress] {
        sv::runGradationSearch(*state, *packed, corrected, progress);
        sv::completeGradationCorrection(*state);
    });
    worker_ = t;
    connect(t, &QThread::finished, this, [this, t, state, n] {
        t->deleteLater();
        worker_ = nullptr;
        finishCorrection(*state, n);
    });
    t->start();
}

void FormAnaliz2::finishCorrection(const sv::GradationCorrectionState& result, int n)
{
    // The window let go of the object while the search ran (it was replaced or closed): nothing
    // is left to finish.
    if (objectIndex_ != n) {
        running_ = false;
        busy_.reset();
        close();
        return;
    }
    sv::Session& s = session();
    sv::ImageObject& o = s.object(n);
    const char sep = s.DecimalSeparator;
    // The file holds the levels before the end-level rule.
    const std::filesystem::path folder = std::filesystem::u8path(gradationFolder ? gradationFolder() : std::string("."));
    errno = 0;
    const auto written = sv::writeFileAtomically(folder / std::filesystem::u8path("градации.txt"),
                                                 sv::gradationFileText(result.correction, sep));
    if (!written) {
        const int code = errno != 0 ? errno : 1;
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Ошибка при сохранении файла"),
                                    QStringLiteral("Ошибка № %1.\r\nНе удаётся сохранить файл градации.txt в папку\r\n%2")
                                        .arg(code)
                                        .arg(QString::fromStdString(sv::pathText(folder))),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
    }
    o.gradationSearch = result;
    o.gradation.GradationCorrectionListed = result.correction;
    sv::applyGradationEndLevels(o.gradationSearch);
    o.gradation.GradationCorrection = o.gradationSearch.correction;
    o.gradation.GradationCorrected = true;
    showCorrection(o);
    Picture1->hide();
    auto done = [this] {
        Picture1->show();
        widenForCorrection();
        busy_.reset();
        running_ = false;
    };
    // The correction is refilled into the object the samples came from, the one the window shows.
    if (refillAndAnalyse) refillAndAnalyse(n, done);
    else done();
}

// The object's completed correction: its listing, its two charts and the button's caption.
void FormAnaliz2::showCorrection(const sv::ImageObject& o)
{
    const char sep = session ? session().DecimalSeparator : '.';
    std::string listing;
    for (int g = 0; g < 256; ++g) listing += sv::gradationListingLine(g, o.gradation.GradationCorrectionListed[static_cast<std::size_t>(g)], sep);
    Text1->setPlainText(QString::fromStdString(listing));
    drawCorrectionCharts(o.gradationSearch);
    Command1->findChild<QLabel*>(QStringLiteral("caption"))
        ->setText(QStringLiteral("Градации исправлены.\r\nCуммарная ошибка = %1").arg(static_cast<long long>(o.gradationSearch.trialError)));
}

// The window as a correction leaves it: wide, the two correction charts taking turns, the button
// done with.
void FormAnaliz2::widenForCorrection()
{
    setFixedSize(kWideWidth, height());
    Picture6->show();
    Picture7->show();
    Timer1->start(2000);
    Command1->setEnabled(false);
    Image4->show();
    Label37->show();
    Label38->show();
}

void FormAnaliz2::drawCorrectionCharts(const sv::GradationCorrectionState& correction)
{
    Picture7->setGeometry(Picture6->geometry());
    Picture6->clear();
    Picture7->clear();
    const QColor grey(204, 204, 204);
    drawLine(Picture6, 0, 266, 256, 266, grey);
    drawLine(Picture7, 0, 266, 256, 266, grey);
    for (int g = 0; g <= 254; ++g) {
        if (correction.absent[static_cast<std::size_t>(g)]) continue;
        const float c = correction.correction[static_cast<std::size_t>(g)];
        const int r = static_cast<int>(std::floor(c + 0.5));
        const QPoint A(g, 266 - g), K(g, 266 - g - r), B(g, 267);
        const QColor Q(g / 2 + 18, g / 2 + 4, g / 2 + 55);
        drawPoint(Picture7, A.x(), A.y(), QColor(192, 192, 192));
        drawPoint(Picture7, K.x(), K.y(), Qt::black);
        if (c >= 0.5f) {
            drawLine(Picture6, K.x(), K.y(), A.x(), A.y(), QColor(110, 60, 125));
            drawLine(Picture6, A.x(), A.y(), B.x(), B.y(), Q);
        } else if (c >= 0.0f) {
            drawLine(Picture6, A.x(), A.y(), B.x(), B.y(), Q);
        } else {
            drawLine(Picture6, A.x(), A.y(), K.x(), K.y(), QColor(235, 210, 235));
            drawLine(Picture6, K.x(), K.y(), B.x(), B.y(), Q);
        }
    }
    Picture6->update();
    Picture7->update();
}
