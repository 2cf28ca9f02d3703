#pragma once
// The indicator panel along the bottom of the main window: the zoom list and the grid box, the
// pointer's coordinates and values, the three level bars and the chain of indicator pictures
// (polarization ellipse, intensity against the analyzer angle, the Poincaré section, the S3
// hemisphere and the two intensity-difference bars). It shows what the engine's readout of a
// pixel says and arranges its pictures for the main window's width.
#include <QWidget>

#include "engine/app/panel_layout.h"
#include "engine/result/readout.h"

class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
namespace sv {
struct Drawing;
struct ImageObject;
struct Session;
}  // namespace sv

class IndicatorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 96;

    explicit IndicatorPanel(QWidget* parent);

    // The start-up state: the ellipse picture shown, the intensity and Poincaré pictures hidden.
    void Form_Load();
    // Tool tips of the level bars for an object of four or six frames.
    void setFrameCount(int frames);

    // The readout of a pixel of `object`: texts, level bars and indicator pictures.
    sv::PanelReadout showPixel(const sv::Session& session, const sv::ImageObject& object, const sv::ReadoutPixel& pixel,
                               int x, int y, sv::ReadoutKind kind);
    void showPointerPosition(const QString& x, const QString& y);
    void clearPolarizationBars();
    // Every value text back to its caption and every picture blank, so that no pixel's values
    // stand under coordinates they do not belong to; `coordinates` clears the X and Y texts too.
    void clearReadout(bool coordinates);

    // Lays the panel out for the main window's outer width; the start-up widening that lets as
    // many pictures show as the screen allows.
    void layoutFor(int outerWidth);
    int startupWidening(int outerWidth, int screenWidth);
    sv::PanelState state() const { return panel_; }

    // The ellipse and the intensity picture stand in one place and swap at a click.
    void Picture12_Click();
    void Picture13_Click();

    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    PictureBox* Picture3 = nullptr;
    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture12 = nullptr;
    PictureBox* Picture13 = nullptr;
    PictureBox* Picture14 = nullptr;
    PictureBox* Picture4 = nullptr;
    PictureBox* Picture5 = nullptr;
    PictureBox* Picture6 = nullptr;

private:
    void readState();
    void applyState();
    int checkRight() const;
    void applyDrawing(PictureBox* box, const sv::Drawing& d, float saturationRange);

    sv::PanelState panel_;
    bool cleared_ = true;  // nothing but captions shown since the last clear
};
