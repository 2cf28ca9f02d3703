#pragma once
// The graph window of the analyses: the profile of a quantity along a line, circle or radius
// through the pixel under the cursor (Picture1), and the chart of polarization states on the
// equatorial section of the Poincaré sphere (Picture2 inside it).
#include <QWidget>
#include <functional>

#include "engine/analysis/poincare_section.h"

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

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Picture1_Click();

    // Sets the button of a graph kind to selected, running its handler; `withOption6` tells
    // whether kind 5 is handled (only the horizontal profile handles it).
    void selectGraphKind(int kind, bool withOption6);
    // Vertical-axis brightness labels from the current object's brightness.
    std::function<void(QLabel* top, QLabel* middle, QLabel* bottom)> brightnessLabels;
    // Runs when the user closes the window.
    std::function<void()> onUnload;

    // Plots the section chart from the counts (the selection chart of the Analysis menu).
    void plotSelectionChart();
    // Plots the section chart of a profile's samples and zeroes the counts.
    void plotProfileChart();
    void setSectionVisible(bool on);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void setKind(int kind, const QString& caption, bool profileFrame, bool middleLine);
    void drawSectionBackground();
    void plotCounts(bool tintDisc);
    int& kind_;
};
