#pragma once
// Window 1 of the chain of pixel windows: every parameter of the chosen pixel.
#include <QDialog>

class QFrame;

class FormPolarizInfo : public QDialog {
    Q_OBJECT
public:
    explicit FormPolarizInfo(QWidget* parent = nullptr);
    QFrame* Shape1 = nullptr;  // the blinking frame
    void setFrameColour(const QColor& c);
};
