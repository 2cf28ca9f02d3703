#pragma once
// The neural-network window: training on reference objects and recognition.
#include <QDialog>

class FormNeuro : public QDialog {
    Q_OBJECT
public:
    explicit FormNeuro(QWidget* parent = nullptr);
};
