#pragma once
// The graph window of the analyses: the profile of a quantity along a line, circle or radius
// through the pixel under the cursor (Picture1), and the chart of polarization states on the
// equatorial section of the Poincaré sphere (Picture2 inside it).
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/analysis/poincare_section.h"
#include "engine/analysis/selection_walk.h"

class PictureBox;
class QLabel;
class QRadioButton;

class FormAnaliz : public QWidget {
    Q_OBJECT
public:
    explicit FormAnaliz(int& graphKind, QWidget* parent = nullptr);

    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QLabel* Label1 = nullptr;   // horizontal axis: middle
    QLabel* Label2 = nullptr;   // end
    QLabel* Label3 = nullptr;   // start
    QLabel* Label8 = nullptr;   // vertical axis: middle
    QLabel* Label9 = nullptr;   // top
    QLabel* Label10 = nullptr;  // bottom
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;  // the largest count
    QLabel* Label13 = nullptr;  // its word
    QLabel* Image1 = nullptr;   // the count scale
    QWidget* Shape1 = nullptr;
    QWidget* Line1 = nullptr;
    QWidget* Line2 = nullptr;
    QWidget* Line3 = nullptr;
    QWidget* Line4 = nullptr;
    QList<QLabel*> axisLabels;  // Label4..Label7, Label14..Label17 inside Picture2

    // Counts of the section chart (cell x, y).
    sv::SectionGrid PoincareChartHits;
    // The selection of the graph's object, and the table (its stamp), that the chart of its
    // selection shows or is being walked for; none while the graph charts no selection. A chart
    // follows the selection in force and the table in force (analysis_menu).
    std::optional<sv::WalkedSelection> chartedSelection;
    std::uint64_t chartedTable = 0;
    // What charts it: the states of a boundary just fitted, as points (not the section's density).
    bool chartedStates = false;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    // A click on the chart area beside the section chart: the kind steps 0 → 1 → 2 → 0 (from 3, 4
    // or 5 to 0), and the window is laid out for it as its button lays it out. The chart of a
    // selection has no kinds: there the click changes nothing.
    void Picture1_Click();

    // Sets the button of a graph kind to selected, running its handler; `withOption6` tells
    // whether kind 5 is handled (only the horizontal profile handles it).
    void selectGraphKind(int kind, bool withOption6);
    // The user chose another graph kind (a button, a click on the chart area): the window is laid
    // out for it and holds nothing drawn; the owner draws the graph's analysis again in that kind.
    std::function<void()> onKindChosen;
    // Vertical-axis brightness labels from the brightness of object n (blank when n names no
    // object).
    std::function<void(int n, QLabel* top, QLabel* middle, QLabel* bottom)> brightnessLabels;
    // The graph shows the analysis of object n (1..10) in analysis mode `mode` (1 to 4 a profile,
    // 5 the chart of its selection) of an object of `width` × `height` pixels: the horizontal-axis
    // texts of a profile and, for the graphs of brightness, the brightness labels become that
    // object's. A drawing of another object or mode is wiped, so that no profile stands under an
    // axis that is not its own: the curve, the section chart, its counts and its legend all go.
    void showAxesOf(int n, int mode, int width, int height);
    // The object whose analysis the graph shows (0 before the first, and after it let go of one),
    // and the analysis mode it shows it in.
    int objectIndex() const { return objectIndex_; }
    int modeShown() const { return mode_; }
    // The region of the object that the chart shows, named with the object in the title («Объект № 1,
    // выделение 23 ; 5  —  98 ; 86. Диаграмма …»): the graph may stay with an object that is not in
    // front, and says whose chart it is. Empty: the title names the object alone.
    void nameRegion(const QString& region);
    // The graph's object is gone or replaced: its drawings, counts and the axis texts taken from
    // it are cleared, and the graph names no object until it shows another.
    void letGoOfObject();
    // Runs when the user closes the window.
    std::function<void()> onUnload;

    // Plots the section chart from the counts (the selection chart of the Analysis menu), its
    // legend naming the largest count (none when that is 1). No counts: the empty disc, «0 точек».
    void plotSelectionChart();
    // Plots the section chart of a profile's samples, with the same legend, and zeroes the counts.
    void plotProfileChart();
    void setSectionVisible(bool on);
    // No chart of a selection shown while the chart of the selection now made is not plotted: the
    // diagram, its axis captions and its legend (whose count is the chart's) hidden.
    void hideSelectionChart();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The window laid out for graph kind `kind` under `caption`: its button pressed, the groups of
    // its kind shown, its vertical-axis texts; nothing drawn (wipeDrawing).
    void setKind(int kind, const QString& caption);
    // A user's click on the button of `kind`.
    void chooseKind(int kind);
    // Everything drawn from an object's data goes: the curve, the section chart's points and counts
    // and its legend. The section's empty disc stays in view while the kind is the section's, as the
    // curves' empty frame does: the counts come with the analysis.
    void wipeDrawing();
    void showLegend(double largest);
    // The title: the graph's object and the region named, then the kind's caption.
    void retitle();
    void drawSectionBackground();
    void plotCounts(bool tintDisc);
    // The graph kinds whose vertical axis is the object's brightness.
    bool showsBrightness() const;
    int& kind_;
    int objectIndex_ = 0;
    int mode_ = 0;
    QString caption_;
    QString region_;
};
