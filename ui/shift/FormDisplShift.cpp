#include "ui/shift/FormDisplShift.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormDisplShift::FormDisplShift(sv::ImageObject& object, const sv::AlignmentCheck& check, QWidget* parent)
    : QDialog(parent), o_(object), check_(check)
{
    setObjectName(QStringLiteral("FormDisplShift"));
    setWindowTitle(QStringLiteral("Сравнение и коррекция смещений кадров на целое число пикселей"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Опорный кадр: %1").arg(check.choice.referenceFrame), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    Command6 = new QPushButton(QStringLiteral("Подтвердить смещение и продолжить"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command6);
    layout->addLayout(buttons);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

void FormDisplShift::Command6_Click() { accept(); }
