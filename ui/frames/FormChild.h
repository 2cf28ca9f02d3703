#pragma once
// The source-frame window of one image object: a tile per frame slot with the analyzer angle and
// the file name under it. Frames are drawn into the tiles by the frame drawer.
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QScrollBar;
class QFrame;
class PictureBox;

class FormChild : public QWidget {
    Q_OBJECT
public:
    explicit FormChild(int objectIndex, QWidget* parent = nullptr);

    int objectIndex() const { return objectIndex_; }

    // Draws the placeholder pictograms into all six tiles and clears their labels.
    void drawPlaceholders();
    // Height that ends 30 px below the compensator button.
    int designHeight() const;
    // Moves the highlight to tile 0..5.
    void highlightTile(int tile);

    std::array<PictureBox*, 6> Picture4{};  // tile viewports
    std::array<PictureBox*, 6> Picture5{};  // frame pictures inside the tiles
    std::array<QScrollBar*, 6> HScroll1{};
    std::array<QScrollBar*, 6> VScroll1{};
    std::array<QLabel*, 6> Label1{};   // analyzer angle
    std::array<QLabel*, 6> Label14{};  // file name
    std::array<QLabel*, 6> Label2{};   // subtracted frame
    std::array<QPushButton*, 4> Command3{};  // synthesis buttons of slots 1..4
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;  // switch to six frames
    QPushButton* Command2 = nullptr;
    QFrame* Shape3 = nullptr;  // highlight of the active slot

private:
    void Form_Load();
    int objectIndex_;
};
