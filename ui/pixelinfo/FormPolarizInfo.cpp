#include "ui/pixelinfo/FormPolarizInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

FormPolarizInfo::FormPolarizInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPolarizInfo"));
    setWindowTitle(QStringLiteral("Параметры поляризации в выделенной точке"));
    resize(420, 300);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, 420, 300);
    setFrameColour(QColor(0, 0, 128));
    auto* text = new QLabel(QStringLiteral("Параметры выбранного пикселя."), this);
    text->setGeometry(16, 16, 388, 20);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setGeometry(316, 260, 88, 26);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void FormPolarizInfo::setFrameColour(const QColor& c)
{
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid %1; }").arg(c.name()));
}
