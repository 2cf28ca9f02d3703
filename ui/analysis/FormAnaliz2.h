#pragma once
// The brightness-gradation window: its chart and correction commands.
#include <QWidget>

class PictureBox;

class FormAnaliz2 : public QWidget {
    Q_OBJECT
public:
    explicit FormAnaliz2(QWidget* parent = nullptr);
    PictureBox* Picture4 = nullptr;  // the gradation chart
};
