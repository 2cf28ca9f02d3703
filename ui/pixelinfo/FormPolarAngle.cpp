#include "ui/pixelinfo/FormPolarAngle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormPolarAngle::FormPolarAngle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPolarAngle"));
    setWindowTitle(QStringLiteral("Угол поляризатора"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Угол оси пропускания поляризатора для эллипсометрических карт."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
