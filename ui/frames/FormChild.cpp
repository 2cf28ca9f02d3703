#include "ui/frames/FormChild.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "engine/app/tile_pictogram.h"
#include "ui/core/PictureBox.h"

namespace {
QString indexed(const char* name, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i); }
}  // namespace

FormChild::FormChild(int objectIndex, QWidget* parent) : QWidget(parent), objectIndex_(objectIndex)
{
    setObjectName(QStringLiteral("FormChild"));
    setWindowTitle(QStringLiteral("Дочерняя форма"));
    Form_Load();
}

void FormChild::Form_Load()
{
    Shape3 = new QFrame(this);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setFrameShape(QFrame::Box);
    Shape3->setLineWidth(2);
    Shape3->setStyleSheet(QStringLiteral("QFrame#Shape3 { border: 2px solid palette(mid); }"));

    for (int i = 0; i < 6; ++i) {
        const QColor back = i < 4 ? QColor(144, 144, 255) : QColor(112, 128, 255);
        Picture4[i] = new PictureBox(this, back);
        Picture4[i]->setObjectName(indexed("Picture4", i));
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
        Command3[i]->hide();
    }

    // Geometry of the tiles and their labels (pixels).
    const int tile = 169;
    const int label14Top = 204;
    for (int i = 0; i < 4; ++i) {
        const int left = 192 * i + 8;
        Picture4[i]->setGeometry(left, 2, tile, tile);
        HScroll1[i]->setGeometry(left, 2 + tile - 1, tile, 17);
        VScroll1[i]->setGeometry(left + tile - 1, 2, 17, tile);
        const int designLabel14Left[4] = {15, 202, 408, 586};
        Label1[i]->setGeometry(left, 191, 187, 13);
        Label14[i]->setGeometry(designLabel14Left[i], label14Top, 185, 27);
        Label2[i]->setGeometry(designLabel14Left[i], label14Top + 27 + 1, 185, 27);
    }
    const int secondRowTop = Label2[1]->geometry().bottom() + 2;
    Command1->setGeometry(152, secondRowTop, 457, 22);
    Command2->setGeometry(616, secondRowTop, 277, 22);
    for (int i = 4; i < 6; ++i) {
        const int left = i == 4 ? 200 : 584;
        Picture4[i]->setGeometry(left, secondRowTop, tile, tile);
        HScroll1[i]->setGeometry(left, secondRowTop + tile - 1, tile, 17);
        VScroll1[i]->setGeometry(left + tile - 1, secondRowTop, 17, tile);
        Label1[i]->setGeometry(left, secondRowTop + tile + 20, 187, 33);
        Label1[i]->setWordWrap(true);
        Label14[i]->setGeometry(left, secondRowTop + tile + 54, 185, 33);
        Label2[i]->setGeometry(left, secondRowTop + tile + 88, 185, 27);
        Picture4[i]->hide();
        Label1[i]->hide();
        Label14[i]->hide();
        Label2[i]->hide();
    }
    Label3->setGeometry(16, secondRowTop, 169, 153);
    for (int i = 0; i < 6; ++i) {
        HScroll1[i]->hide();
        VScroll1[i]->hide();
    }
    Shape3->setGeometry(7, 1, 188, 188);
    Shape3->lower();

    // Angle captions: the long text when it fits in 189 px, else shorter ones.
    const QFontMetrics fm(font());
    for (int i = 0; i < 4; ++i) {
        const int a = 45 * i;
        const int b = 45 * (i + 4);
        QString text = QStringLiteral("Положение анализатора %1° (%2°)").arg(a).arg(b);
        if (fm.horizontalAdvance(text) > 189) text = QStringLiteral("Положение анализатора %1°").arg(a);
        if (fm.horizontalAdvance(text) > 189) text = QStringLiteral("Полож. анализатора %1°").arg(a);
        Label1[i]->setText(text);
    }
    Label1[4]->setText(QStringLiteral("Положение анализатора 45° со сдвигом на четверть фазы"));
    Label1[5]->setText(QStringLiteral("Положение анализатора 135° со сдвигом на четверть фазы"));

    const int width = Label1[3]->geometry().left() + Label1[3]->width() + 14;
    resize(width, designHeight());
}

int FormChild::designHeight() const { return Command1->geometry().top() + Command1->height() + 30; }

void FormChild::highlightTile(int tile)
{
    if (tile < 0 || tile > 5) return;
    const QRect r = Picture4[tile]->geometry();
    Shape3->setGeometry(r.left() - 1, r.top() - 1, 188, 188);
}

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
