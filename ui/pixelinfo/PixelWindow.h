#pragma once
// The common frame of the pixel windows: a borderless 447 × 505 window with a bevelled edge,
// a hide box in the top right corner, the blinking marker, the next and hide buttons, and labels
// laid out by position. A window renders the part of a pixel report addressed to its form.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <map>

#include "engine/pixelinfo/pixel_report.h"
#include "ui/core/program_fonts.h"

class PictureBox;

class PixelWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 447, kHeight = 505;

    // `hideBoxName`: Picture3, or Picture5 in the window of the complex planes.
    PixelWindow(const QString& formName, const QString& nextCaption, int buttonWidth, int hideWidth,
                const QString& hideBoxName = QStringLiteral("Picture3"), QWidget* parent = nullptr);

    QFrame* Shape1 = nullptr;  // the blinking marker
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QWidget* hideBox = nullptr;

    void setFrameColour(const QColor& c);
    // Applies every control state and drawing of `report` addressed to this form.
    void applyReport(const sv::PixelReport& report);

    enum Font { Default, Large, LargeUnderlined, Small };
    QLabel* addLabel(const char* name, const QString& caption, int x, int y, int w, int h,
                     Qt::Alignment align = Qt::AlignLeft, Font font = Default, QColor colour = QColor(),
                     bool fitCaption = false, bool opaque = false);
    PictureBox* addPicture(const char* name, int x, int y, int w, int h, QColor back = QColor(255, 255, 255));
    // A line control: a rectangle filled with one colour, which a report may move or resize.
    QFrame* addLine(const char* name, int x, int y, int w, int h, const QColor& colour = Qt::black);
    // A left press on these labels (Label1, Label2, … by number), as on the background, moves the
    // window; a press on any other label does nothing.
    void makeDraggable(std::initializer_list<int> labelNumbers);

signals:
    void nextRequested();
    void hideRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    // A control as the window was built, before any report.
    struct Built {
        QString text, toolTip;
        QColor foreground;
        QRect geometry;
        QVariant fill, border;
        QString styleSheet;
        bool hidden = false;
    };
    void restoreBuilt(QWidget* w, unsigned properties);
    std::map<QString, Built> built_;
    // By control, the properties some report has set (the ControlState fields, as bits).
    std::map<QString, unsigned> reported_;
};

// The place of a label's right edge, for laying formula pieces edge to edge.
inline int rightOf(const QWidget* w) { return w->x() + w->width(); }

// The serif faces of the Greek letters and diagrams in the formulas: the shipped one first.
inline QStringList serifFaces() { return programSerifFaces(); }
