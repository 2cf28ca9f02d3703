#include "ui/analysis/FormAnaliz2.h"

#include "ui/core/PictureBox.h"

FormAnaliz2::FormAnaliz2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormAnaliz2"));
    setWindowTitle(QStringLiteral("Анализ градаций яркости"));
    Picture4 = new PictureBox(this, QColor(255, 255, 255));
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setGeometry(8, 8, 513, 265);
    resize(530, 290);
}
