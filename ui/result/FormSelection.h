#pragma once
// "Уточнение формы объекта": what a rectangle selected on a result map shows (a part of a plane
// with its slope and slope direction, or a vertical or horizontal cylinder). Every value is stored
// as it is typed or chosen into the object whose selection opened the dialog, whichever object is
// current meanwhile. It opens showing the slope and direction in force, so that «ОК» keeps what
// the user sees.
#include <QColor>
#include <QDialog>
#include <optional>

#include "engine/app/session.h"
#include "engine/result/shape.h"

class QGroupBox;
class QRadioButton;
class QLabel;
class QLineEdit;
class QPushButton;
template <typename T>
class TypedBox;

// A small picture of lines and a circle, drawn in its own pixel coordinates.
class PictogramBox : public QWidget {
public:
    PictogramBox(int w, int h, QWidget* parent);
    struct Item {
        sv::ShapeLine line;
        QColor colour;
        bool circle = false;  // the line then holds the circle's bounding box (left, top, width, height)
    };
    std::vector<Item> items;

protected:
    void paintEvent(QPaintEvent*) override;
};

class FormSelection : public QDialog {
    Q_OBJECT
public:
    // `objectIndex` (1..10): the object whose selection the dialog describes.
    FormSelection(sv::Session& session, int objectIndex, QWidget* parent = nullptr);
    int objectIndex() const { return objectIndex_; }

    // Handlers.
    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Text1_Change();
    void Text2_Change();
    void ОтрисовкаНаклона();
    void Command1_Click();

    // The program closes the question unanswered (its object replaced, its map window closed, the
    // rectangle it asks about replaced): the object's next rectangle asks it again. Any other close
    // (ОК, Esc, the close box) is the user's answer.
    void withdraw();
    // The question is about the rectangle the object had when it was asked: it holds while that
    // rectangle is still the object's selection (as a plane or a cylinder, which is what it sets).
    bool selectionStands() const;
    // Shown, in front of its owner and with the keyboard, when it is asked and when it comes back.
    void ask();

    // Geometry of the pictograms as they are drawn now.
    sv::ShapeLine line1() const { return line1_; }
    sv::ShapeLine line5() const { return line5_; }

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label3;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label4;
    PictogramBox* Picture1;
    PictogramBox* Picture2;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Command1;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    sv::ImageObject& object() { return session_.object(objectIndex_); }
    void setTextColour(QLineEdit* edit, const QColor& c);
    void setPictogramColour(const QColor& label, const QColor& drawing);
    void updatePictures();
    // The angle a box's text gives, or nothing when the text is refused.
    std::optional<float> typedAngle(const QLineEdit* box) const;
    void showRefusal(QLineEdit* box, bool refused);
    // Enables «ОК» unless a refused angle is one the chosen shape reads.
    void updateOk();

    // The question was answered: the object's later rectangles do not ask it again.
    void answered();
    // A question whose rectangle is gone takes no answer: it is withdrawn, and true is returned.
    bool withdrawnAsGone();

    sv::Session& session_;
    int objectIndex_;
    // The rectangle asked about: its upper-left point and lower-right corner.
    int askedPointX_ = 0, askedPointY_ = 0, askedCornerX_ = 0, askedCornerY_ = 0;
    bool withdrawn_ = false;
    sv::ShapeLine line1_{8, 24, 56, 24};
    sv::ShapeLine line5_{32, 32, 64, 32};
    QColor drawColour_ = Qt::black;
    TypedBox<float>* typedSlope_ = nullptr;      // of Text1 (its child)
    TypedBox<float>* typedDirection_ = nullptr;  // of Text2

public:
    QColor pictogramColour() const { return drawColour_; }
};
