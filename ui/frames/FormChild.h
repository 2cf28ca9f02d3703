#pragma once
// The source-frame window of one image object: a tile per frame slot with the analyzer angle and
// the file name under it. Frames are drawn into the tiles by the frame drawer; the window chooses
// the slot the next load fills, zooms and pans its tiles together, shows the pixel under the
// mouse and synthesises a missing plain frame.
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/core/background_work.h"
#include "ui/core/double_click.h"

class QLabel;
class QPushButton;
class QScrollBar;
class PictureBox;
class Shell;
class CircleShape;
class LineShape;

// The highlight of the active slot: a border with a hatch that marks the slot.
class HighlightShape : public QFrame {
public:
    explicit HighlightShape(QWidget* parent);
    int fillStyle() const { return fillStyle_; }  // 2 horizontal, 3 vertical, 4 rising, 5 falling, 7 cross
    void setFillStyle(int style);
    bool active() const { return active_; }
    void setActive(bool on);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int fillStyle_ = 2;
    bool active_ = false;
};

class FormChild : public QWidget {
    Q_OBJECT
public:
    explicit FormChild(int objectIndex, QWidget* parent = nullptr);
    ~FormChild() override;

    int objectIndex() const { return objectIndex_; }

    // Draws the placeholder pictograms into all six tiles and clears their labels.
    void drawPlaceholders();
    // The window as a new object's: four empty tiles, the compensator row with its caption,
    // pictograms and icon put away, the button that adds it shown, the highlight on tile 0.
    void clearForNewObject();
    // The six-frame layout: the compensator row shown, the button that adds it hidden.
    void showCompensatorRow();
    // Hide the button that adds the compensator row, or the synthesis button of tile 0..3; a focus
    // either holds stays in this window instead of passing to another object's.
    void hideCompensatorButton();
    void hideSynthesisButton(int tile);
    // Height that ends 30 px below the compensator button.
    int designHeight() const;
    // Moves the highlight to tile 0..5 with the tile's hatch.
    void highlightTile(int tile);

    // The frame slot (1..6, 0 none) a tile shows and the repaint of its visible part at the
    // object's zoom. Only the visible part is drawn from the object's frames: the window keeps no
    // copy of a frame.
    void setTileFrame(int tile, int slot, QRgb gridColour);
    int tileFrame(int tile) const { return tileSlots_[static_cast<std::size_t>(tile)]; }
    // The whole frame of a tile at 1:1 (null when it shows none).
    QImage tileImage(int tile) const;
    void paintTile(int tile);

    // Handlers.
    void Command1_Click();
    void Command3_Click(int index);
    void Draw1(int index);
    void HScroll1_Change(int index);
    void VScroll1_Change(int index);
    void Picture5_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void Picture5_MouseMove(int index, QPoint position);
    void Picture5_KeyDown(int index, int key, Qt::KeyboardModifiers shift);
    void Picture4_KeyDown(int index, int key, Qt::KeyboardModifiers shift);
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void Label1_Click(int index);
    void Label14_Click(int index);
    void Label2_Click(int index);
    void Picture4_Click(int index);
    void HScroll1_GotFocus(int index);
    void VScroll1_GotFocus(int index);
    void Picture5_GotFocus(int index);
    void Form_MouseDown(QPoint position);
    void ИзменениеПоложенияРамки();
    void Form_Activate();
    void Form_Deactivate();
    void Form_GotFocus();

    int HighlightedTile = 0;

    // The cursors of the image boxes.
    enum class TileCursor { ZoomIn, ZoomOut, Busy };
    TileCursor tileCursor(int tile) const { return tileCursors_[static_cast<std::size_t>(tile)]; }

    // Dialogs of the synthesis, replaceable by tests: the Yes/No question, the save dialog
    // (returns the path to write, completed and, when it exists, agreed to be replaced; an empty
    // text for a cancel), messages.
    std::function<bool(const QString& title, const QString& text)> askYesNo;
    std::function<QString(const QString& title, const QString& folder, const QString& filter)> chooseSaveFile;
    // The name a synthesis writes for the name chosen in its dialog.
    QString synthesisPathOf(const QString& chosen) const;
    // Why a synthesis may not write the file `written` (a file an object or the project in force
    // was read from, which it never writes over); empty when it may.
    QString synthesisTargetRefusal(const QString& written) const;
    std::function<void(const QString& text, bool critical)> message;
    // Called on the UI thread when a synthesis has ended (written or failed).
    std::function<void()> synthesisFinished;
    bool synthesisRunning() const { return synthesis_ != nullptr; }
    // Stops a synthesis that is still computing (its worker reads the session) and waits the moment
    // it takes to see the stop; a file it was writing is written whole. Nothing is written after.
    void stopSynthesis();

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
    HighlightShape* Shape3 = nullptr;  // highlight of the active slot
    // Analyzer pictograms in the corner squares of the tiles: the circles of tiles 0, 1, 2, 3
    // (Shape1, Shape2, Shape4, Shape5) and of the compensator tiles 4, 5 (Shape6, Shape7), each
    // with its axis drawn red (width 1) over white (width 3): Line1..Line12, index = number.
    CircleShape *Shape1 = nullptr, *Shape2 = nullptr, *Shape4 = nullptr, *Shape5 = nullptr;
    CircleShape *Shape6 = nullptr, *Shape7 = nullptr;
    std::array<LineShape*, 13> Line{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void Form_Load();
    // The design places of the tiles, their bars and labels, the buttons and the highlight.
    void layOutTiles();
    Shell* shell() const;
    void setTileCursor(int tile, TileCursor c);
    // Brings the other tiles' bars of one direction to the value of tile `index`'s and repaints it.
    void spreadScroll(const std::array<QScrollBar*, 6>& bars, int index);
    // Selection of tile t: A (mark), B (store), C (prompt) as the member asks.
    enum class Mark { None, LeftAndFill, LeftFillAndTop };
    void selectTile(int t, Mark mark, bool gateHolds, bool focusPrompts, bool promptStep);
    void markTile(int t, bool withTop);
    // The pictograms of the top row, placed by the load; those of the compensator tiles, placed
    // and shown by the six-frame switch.
    void placePictograms();
    void placeCompensatorPictograms();
    void finishSynthesis(int index);

    int objectIndex_;
    std::array<int, 6> tileSlots_{};
    std::array<QRgb, 6> gridColours_{};
    std::array<TileCursor, 6> tileCursors_{};
    int lastMouseX_ = -1, lastMouseY_ = -1;
    bool sixFrames_ = false;  // the compensator row is shown
    QIcon plainIcon_;         // the sub-window's icon before the six-frame switch
    QPointer<BackgroundWork> synthesis_;
    // The tile control that holds a focus given back by a closed menu or dialog, which chose
    // nothing; a click on it chooses its tile, since no focus arrives to do so.
    QObject* returnedFocus_ = nullptr;
    // The last press of the window and of the tile controls whose presses act, so that the second
    // press of a double click on them is no second press.
    PressRecord presses_;
};
