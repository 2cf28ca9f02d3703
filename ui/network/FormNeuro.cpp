#include "ui/network/FormNeuro.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormNeuro::FormNeuro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNeuro"));
    setWindowTitle(QStringLiteral("Обучение нейросети"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Обучение нейросети распознаванию ориентации поверхности по угловой "
                                           "изменчивости отражательной способности и параметрам поляризации."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 160);
}
