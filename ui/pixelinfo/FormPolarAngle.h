#pragma once
// The polarizer-angle dialog of the current object.
#include <QDialog>

class FormPolarAngle : public QDialog {
    Q_OBJECT
public:
    explicit FormPolarAngle(QWidget* parent = nullptr);
};
