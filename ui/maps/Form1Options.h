#pragma once
// "Параметры отображения": the modal dialog of the display options. It sets how the composite map
// turns degree of polarization, intensity and ellipticity into colour, and which points whose
// source frames may be clipped are coloured; a colour wheel shows the saturation range at once.
#include <QDialog>
#include <QPixmap>
#include <functional>
#include <optional>

#include "engine/app/session.h"

class Shell;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class PictureBox;
template <typename T>
class TypedBox;

class Form1Options : public QDialog {
    Q_OBJECT
public:
    // `shell` is the main window: its session, settings, menus and map.
    explicit Form1Options(Shell& shell);

    // Takes the current options into the controls and keeps them as the backups that "Отмена"
    // restores and "&OK" compares with. Runs just before the dialog is shown.
    void Form_Load();

    void Command1_Click();  // "&OK"
    void Command2_Click();  // "Отмена" and Esc: restores, and draws a previewed map again
    void Command3_Click();  // "&Предпросмотр"
    void Command4_Click();  // "&Справка" (disabled)
    void Command5_Click();  // one clipped frame more
    void Command6_Click();  // one clipped frame less
    void Slider1_MouseUp();
    void Slider1_Change();  // any move of the slider: its range in force, the wheel redrawn
    void Text1_Change();
    void DrawPreviewWheel();

    // Writes the settings file; the main window's writer unless replaced (tests observe it).
    std::function<void()> writeSettings;

    // The arrow pictures of Command5 and Command6 (the frame-shift tool shows them too).
    static QPixmap upArrowPicture();
    static QPixmap downArrowPicture();

    // The saturation range a slider position stands for, and the position nearest a range.
    static float saturationRangeForSlider(int position);
    static int sliderForSaturationRange(float range);

    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label4 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QCheckBox* Check2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    QSlider* Slider1 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    PictureBox* Picture3 = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    sv::DisplayOptions& options();
    int objectFrameCount() const;
    bool framesOneToFourLoaded() const;
    void redrawMap();

    Shell& shell_;
    sv::DisplayOptions saved_;  // the options as the dialog found them
    // The options the map was last drawn with by "&Предпросмотр", none before a preview.
    std::optional<sv::DisplayOptions> previewed_;
    bool closingByFrame_ = false;  // the close box, not "Отмена", is closing the dialog
    TypedBox<int>* typedCount_ = nullptr;  // of Text1 (its child)
};
