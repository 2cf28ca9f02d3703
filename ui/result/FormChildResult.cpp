#include "ui/result/FormChildResult.h"

#include <QLabel>
#include <QScrollBar>

#include "ui/core/PictureBox.h"

FormChildResult::FormChildResult(int objectIndex, QWidget* parent) : QWidget(parent), objectIndex_(objectIndex)
{
    setObjectName(QStringLiteral("FormChildResult"));
    Picture11 = new PictureBox(this, QColor(192, 192, 192));
    Picture11->setObjectName(QStringLiteral("Picture11"));
    Picture11->setGeometry(0, 0, 400, 300);
    HScroll5 = new QScrollBar(Qt::Horizontal, this);
    HScroll5->setObjectName(QStringLiteral("HScroll5"));
    HScroll5->setGeometry(0, 300, 400, 17);
    VScroll5 = new QScrollBar(Qt::Vertical, this);
    VScroll5->setObjectName(QStringLiteral("VScroll5"));
    VScroll5->setGeometry(400, 0, 17, 300);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(420, 0, 100, 17);
    resize(540, 330);
}
