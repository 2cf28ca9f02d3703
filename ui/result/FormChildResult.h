#pragma once
// The result-map window of one image object: the map with its scroll bars and scales.
#include <QWidget>

class QLabel;
class QScrollBar;
class PictureBox;

class FormChildResult : public QWidget {
    Q_OBJECT
public:
    explicit FormChildResult(int objectIndex, QWidget* parent = nullptr);
    int objectIndex() const { return objectIndex_; }

    PictureBox* Picture11 = nullptr;  // the map
    QScrollBar* HScroll5 = nullptr;
    QScrollBar* VScroll5 = nullptr;
    QLabel* Label3 = nullptr;

private:
    int objectIndex_;
};
