#pragma once
// The frame-shift tool: the user compares the object's frames with the reference frame, blinks
// the chosen frame against it, moves it by whole pixels, stretches a weak frame's contrast and
// picks the working fragment whose four maps follow every change. The shifts are written into
// the object as the user makes them, so every way of closing the window keeps them.
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>

#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <vector>
#include <functional>

#include "engine/model/image_object.h"
#include "engine/compute/object_fill.h"
#include "engine/shift/shift_search.h"
#include "engine/shift/shift_state.h"
#include "engine/shift/strip_pixels.h"

class BackgroundWork;

class PictureBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QThread;
class QTimer;
class StripBox;

// The window's animations, which go on from one opening of the window to the next: the blink of
// the chosen strip, the strip pointer and the fragment border.
struct ShiftWindowPhases {
    std::uint8_t BlinkPhase = 0;   // 1..7
    std::int16_t CursorPhase = 0;  // 1..7
    std::int16_t BorderPhase = 0;  // -9..11
};

class FormDisplShift : public QDialog {
    Q_OBJECT
public:
    // The window works on `state`, which outlives it (the session's tool state).
    FormDisplShift(sv::ImageObject& object, const sv::AlignmentCheck& check, sv::ShiftToolState& state,
                   QWidget* parent = nullptr);
    // A window with a tool state of its own.
    FormDisplShift(sv::ImageObject& object, const sv::AlignmentCheck& check, QWidget* parent = nullptr);
    ~FormDisplShift() override;

    sv::ImageObject& object() { return o_; }
    const sv::AlignmentCheck& check() const { return check_; }
    sv::ShiftToolState& state() { return s_; }
    // The phases the window animates: its own unless `kept` (the caller's, kept between openings)
    // is given before it is shown.
    ShiftWindowPhases& phases() { return *phases_; }
    void keepPhasesIn(ShiftWindowPhases& kept) { phases_ = &kept; }
    bool loaded() const { return loaded_; }  // false when the tables did not fit in memory

    // Preparation by the computation: every frame's strip, then the layout.
    void DrawShift(int shiftFrameIndex);
    void AfterDraw();
    // Draws every strip and lays the window out.
    void prepare();

    // Handlers.
    void Option1_Click(int index);
    void TimerDShift_Timer();
    void TimerCursor_Timer();
    void TimerSquare_Timer();
    void Command1_Click() { nudge(1); }
    void Command2_Click() { nudge(2); }
    void Command3_Click() { nudge(3); }
    void Command4_Click() { nudge(4); }
    void Command5_Click();
    void Command6_Click();
    // The search over the fragment: off the user-interface thread with the busy pointer; the
    // grid is filled and the time reported when it ends.
    void Command8_Click();
    // The search over the applied shifts (the button stays hidden); cancelled by Esc or closing.
    void Command7_Click();
    bool searching() const { return !worker_.isNull(); }
    void cancelSearch();
    // Closing the window during a search stops it first.
    void reject() override;
    void HScroll1_Change();
    void VScroll1_Change();
    void Picture3_MouseDown(int index, Qt::MouseButton button, double x, double y);
    void ОтрисовкаФрагментовИзображения();
    // The least time (ms) between two repaints of the filling square while the fragment maps are
    // drawn (tests set 0 to see every step).
    static int squareRepaintInterval;
    void ЦветоваяШкалаВКруге();
    void ВычислениеСтатистики();
    // Puts what the statistics produced into the maps and caption rows.
    void showStatistics(const sv::StatisticsView& view);

    // Controls (objectName as the member; arrays as Option1_2, Picture3_5, Text40_3).
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 7> Option1{};  // 1..6
    QLabel* Label37 = nullptr;               // over option 1
    std::array<QLineEdit*, 7> Text40{};      // 2..6
    std::array<QLineEdit*, 7> Text41{};
    QWidget* Picture1 = nullptr;
    std::array<QWidget*, 7> Picture2{};      // 2..6
    std::array<StripBox*, 7> Picture3{};     // 1..6
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    std::array<QLabel*, 26> Label{};  // Label10..Label25 by number (scales, wheel, statistics rows)
    PictureBox* Picture4 = nullptr;  // difference
    PictureBox* Picture5 = nullptr;  // degree
    PictureBox* Picture6 = nullptr;  // mean intensity
    PictureBox* Picture7 = nullptr;  // azimuth
    PictureBox* Picture8 = nullptr;  // degree scale
    PictureBox* Picture9 = nullptr;  // difference scale
    PictureBox* Picture10 = nullptr; // azimuth wheel
    std::array<PictureBox*, 15> StatisticsMap{};  // Picture11..Picture14 by number
    std::array<QWidget*, 17> CrossLine{};          // Line9..Line16 by number
    PictureBox* Shape1 = nullptr;  // comb pictograms
    PictureBox* Shape4 = nullptr;
    QTimer* TimerSquare = nullptr;
    QTimer* TimerCursor = nullptr;
    QTimer* TimerDShift = nullptr;
    // The result grid below the layout: Text4..Text39, captions Label26..Label36, lines
    // Line17..Line25 (index = number).
    std::array<QLineEdit*, 40> Text{};
    std::array<QLabel*, 37> GridLabel{};
    std::array<QWidget*, 26> GridLine{};

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildGrid();
    void placeGrid(int top);
    void showGrid(bool six);
    void fillGrid(const sv::ShiftGridTexts& texts);
    // After a search: says so when no trial could be told from another (unseenShiftText).
    void tellUnseen(bool balanceUnseen, bool nothingSeen);
    // Runs a search off the UI thread under the progress pointer; `then` on the UI thread.
    void runInBackground(std::function<void(const sv::SearchProgress&)> work, std::function<void()> then);
    void waitForSearch();
    void build();
    void Form_Load();
    void nudge(int button);
    void showChosenStrip(int index);
    void showShiftOf(int frame);
    void placeSquares();
    void setStripCursor(int picture);
    void drawScales();
    void applyDisplayStretch();
    int frameCount() const;

    sv::ImageObject& o_;
    sv::AlignmentCheck check_;
    std::unique_ptr<sv::ShiftToolState> ownState_;
    sv::ShiftToolState& s_;
    ShiftWindowPhases ownPhases_;
    ShiftWindowPhases* phases_ = &ownPhases_;
    // The last strip click of this opening (strip pixels); a click on the same point picks no new
    // fragment.
    std::int32_t lastMouseX_ = INT32_MIN;
    std::int32_t lastMouseY_ = INT32_MIN;
    bool loaded_ = false;
    // Each weak frame's own brightness range, scanned when its strip is drawn (index slot - 1).
    std::array<sv::BrightnessRange, 6> frameRange_{};
    std::array<bool, 6> rangeScanned_{};
    std::array<QCursor, 6> cursors_{};  // Image1(1..4) at [1..4], Image2 at [5]
    QPointer<BackgroundWork> worker_;  // the search in flight
    std::vector<QPointer<QWidget>> disabled_;  // controls the running search disabled
    int gridTop_ = 0;
};
