#pragma once
// The brightness-gradation window: the two-dimensional chart of a selection's pixels (brightness
// against polarized intensity) before and after the gradation correction, the azimuth dials,
// the gradation strips, and the two commands that correct the gradations or add to the
// brightness of every level.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/gradation_correction.h"
#include "engine/analysis/gradation_plot.h"
#include "engine/analysis/selection_walk.h"
#include "engine/app/session.h"
#include "engine/core/accepted_ranges.h"
#include "ui/core/busy_pointer.h"

class PictureBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class BackgroundWork;
template <typename T>
class TypedBox;
class QTimer;
class ChartOverlay;

class FormAnaliz2 : public QWidget {
    Q_OBJECT
public:
    explicit FormAnaliz2(QWidget* parent = nullptr);
    ~FormAnaliz2() override;

    PictureBox* Picture1 = nullptr;  // two-dimensional chart, uncorrected runs
    PictureBox* Picture3 = nullptr;  // its twin, corrected runs
    PictureBox* Picture5 = nullptr;  // azimuth dial, uncorrected
    PictureBox* Picture8 = nullptr;  // azimuth dial, corrected
    PictureBox* Picture2 = nullptr;  // gradation strip, uncorrected
    PictureBox* Picture4 = nullptr;  // gradation strip, corrected
    PictureBox* Picture6 = nullptr;  // correction chart
    PictureBox* Picture7 = nullptr;  // second correction chart
    QLabel* Label13 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label21 = nullptr;  // pointer readout
    QLabel* Label32 = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label38 = nullptr;
    QWidget* Image4 = nullptr;  // the second chart's caption, written upward
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QTimer* Timer1 = nullptr;
    ChartOverlay* overlay = nullptr;  // receives the chart's mouse, draws its lines

    int IsFirstGradationLayout = -1;

    // Draws the results of one analysis run of object `objectIndex` (uncorrected runs also show
    // the window); the window then holds that object: its title names it and its commands act on it.
    // A window that showed another object first comes back to its fresh layout, then shows the
    // completed correction of this object, if it has one.
    // `inFront`: an uncorrected run brings the window to the front with the keyboard; a run that
    // follows what the user does elsewhere (another selection on the map) leaves it where it is.
    // `laid`: the walk's points as the worker laid them out for the two charts, which the window
    // then copies; without them (or for charts of another size) the window draws the points itself.
    void drawRun(const sv::GradationAnalysis& a, float addition, int objectIndex, bool inFront = true,
                 const sv::GradationPointLayers* laid = nullptr);
    // The region of objectIndex()'s map whose run the window shows, the table it was walked on (its
    // stamp) and its name, which the title gives after the object's number; set by whoever draws
    // the run (gradation_run), so that the window can follow the selection in force and say which
    // region it shows.
    void nameRegion(const sv::WalkedSelection& region, std::uint64_t table, const QString& name);
    const std::optional<sv::WalkedSelection>& shownRegion() const { return shownRegion_; }
    std::uint64_t shownTable() const { return shownTable_; }
    const QString& shownRegionName() const { return shownRegionName_; }
    // The object whose analysis the window shows (1..10), 0 before the first run or after it was let go.
    int objectIndex() const { return objectIndex_; }
    // The object the window holds was replaced or closed: the window lets it go and closes, since
    // what it shows belongs to data that is gone; a correction of it still running is dropped.
    void letGoOfObject();

    // The window-thread side of the commands; the main window supplies the refill and rerun.
    // `refillAndAnalyse` refills the table of object n and runs the analysis of it again, then
    // calls its last argument. `following`: the run follows the window's own command (the
    // correction, the addition) rather than a command over the selection standing: while the map
    // selects no region (a point) it walks the region the window names, and never a point.
    std::function<void(int n, bool following, std::function<void()>)> refillAndAnalyse;
    std::function<sv::Session&()> session;
    std::function<std::string()> gradationFolder;  // folder of the gradation file

    void Command1_Click();
    void Command2_Click();
    void Combo1_Change();
    void Timer1_Timer();
    void chartPress(bool onFirst);
    void chartMove(bool onFirst, double x, double y);
    // The pointer over a region text of the first chart only moves the end of its tracking line.
    void Label13_MouseMove(double x, double y);
    void Label14_MouseMove(double x, double y) { Label13_MouseMove(x, y); }
    void Form_MouseMove();
    // The main window's blink timer draws the reference lines (Line1(0), Line14, Line21, Line22)
    // or leaves them out.
    void setReferenceLinesDrawn(bool drawn);
    bool referenceLinesDrawn() const { return referenceLinesDrawn_; }

    bool correctionRunning() const { return running_; }
    // The addition Combo1 holds in force (the marker's, and the one «Добавить…» adds), and whether
    // its text is refused.
    float additionInForce() const { return typedAddition; }
    bool additionRefused() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    // A correction in progress keeps the window: it closes once the correction has finished.
    void closeEvent(QCloseEvent* e) override;

private:
    void paintSurface();
    void showFreshLayout();
    // The end of a correction of object n that was built into `result`.
    void finishCorrection(const sv::GradationCorrectionState& result, int n);
    // A correction that ends without a result (dropped with its object, or refused): the window
    // is free again.
    void correctionDropped();
    // The correction lets go of the window, with or without a result: a close the user asked for
    // while it ran is done now.
    void correctionLetGo();
    void showCorrection(const sv::ImageObject& o);
    void widenForCorrection();
    // Shows the window above its owner, a minimized one restored.
    void showInFront();
    void drawCorrectionCharts(const sv::GradationCorrectionState& correction);
    // Says that the typed addition (with the object's own, when it has one) is refused.
    void refuseAddition(sv::AdditionRefusal why);
    // Says that the sum asked for is kept as another number, and which addition is in force.
    void tellKeptAddition(const sv::AdditionSum& sum);
    // Combo1's text set to "0" by the window: no addition typed.
    void resetTypedAddition();
    // The addition Combo1 holds in force: its text's number, or where that text is refused (a
    // number too large, or outside the additions' range) the number in force when it began.
    TypedBox<float>* typedAddition_ = nullptr;  // a child of Combo1's line edit
    float typedAddition = 0.0f;
    sv::ExactDecimal typedAdditionExact_;  // the number as typed, from which the sum is formed
    QImage surface_;  // drawings on the window itself
    bool running_ = false;
    bool closeAsked_ = false;  // the close box or Alt+F4 while the correction ran
    int objectIndex_ = 0;
    bool referenceLinesDrawn_ = true;
    QPointer<BackgroundWork> worker_;  // the correction's search while it runs
    std::optional<sv::WalkedSelection> shownRegion_;
    std::uint64_t shownTable_ = 0;
    QString shownRegionName_;
    std::unique_ptr<BusyPointer> busy_;  // the arrow with the hourglass while a correction runs
};
