#pragma once
// The polarizer-angle dialog of one object: a preset of ±π/4 or an angle typed in
// radians, decimal degrees or degrees, minutes and seconds, the dial showing it, and the choice
// of computing the ellipsometric angles with or without the 90° frame. Opening it for an object
// without an angle stores the preset at once; OK stores the chosen angle.
#include <QDialog>
#include <QLine>
#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
template <typename T>
class TypedBox;

namespace sv { struct Session; }

class FormPolarAngle : public QDialog {
    Q_OBJECT
public:
    // The dialog of object `objectIndex` (1..10): it shows and stores that object's angle.
    FormPolarAngle(sv::Session& session, int objectIndex, QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr, *Option5 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr;
    QPushButton* Command1 = nullptr;
    QWidget* Shape1 = nullptr;  // the dial

    double EditedAngle = 0.7853981625;
    bool UpdatingBoxes = false;

    // The "Внимание!" warning; a message box unless replaced (tests count the calls).
    std::function<void(const QString& text)> showWarning;

    void Command1_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Text1_Change();
    void Text2_Change();
    void Text345_Change(QLineEdit* own);
    // The dial's two lines in twips of the frame, for tests.
    struct DialLines { int white[4], red[4]; } dial{};

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFormulaPanel();
    void setDial(double angle);
    void setBoxesEnabled(bool on);
    void writeBox(QLineEdit* box, const std::string& text);
    void markBox(QLineEdit* box, bool error);
    void warnIfZero(double angle, const char* text);
    void showDegreeBoxes(float degrees, bool decimalToo);
    // A degree text to the angle: folded, written to the radian box, the boxes' guard raised.
    // False (the own box marked, the angle as it was when the text began) when the text is refused.
    bool takeDegrees(const QString& text, QLineEdit* own);
    // The angle in radians a degree text gives, or nothing when it is refused.
    std::optional<double> typedDegrees(const QString& text) const;
    TypedBox<double>* typedOf(const QLineEdit* box) const;
    void updateOk();
    // The carry of minutes or seconds above 60 into the boxes above them, when their entry ends.
    void carryOver(QLineEdit* own);

    sv::Session& session_;
    int objectIndex_;
    char sep_ = '.';
    std::vector<std::vector<QPoint>> glyphs_;  // polylines of the formula panel
    std::vector<QLine> bars_;                  // fraction bars
    std::vector<TypedBox<double>*> typed_;     // of Text1 … Text5 (children of the boxes)
};
