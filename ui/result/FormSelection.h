#pragma once
// "Уточнение формы объекта": what a rectangle selected on a result map shows (a part of a plane
// with its slope and slope direction, or a vertical or horizontal cylinder). Every value is stored
// as it is typed or chosen into the object whose selection opened the dialog, whichever object is
// current meanwhile, and into that object's rectangle, whichever tool is in force. It opens showing
// the shape, slope and direction in force, so that «ОК» keeps what the user sees.
//
// The question lives as long as its rectangle: it is shown while the rectangle is the selection in
// force on its object's map in front, steps aside while another tool is in force, another object is
// in front or the map is closed, and comes back with the rectangle tool, the object or the map. It
// ends when the user answers or closes it, or when the rectangle goes (a new rectangle drawn, a
// press that makes a new selection, the object replaced). Closing the object's source window, or
// another object's, leaves it as it is.
#include <QColor>
#include <QPoint>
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

    // The program closes the question unanswered (its object replaced, the rectangle it asks about
    // replaced): the object's next rectangle asks it again. Any other close (ОК, Esc, the close
    // box) is the user's answer.
    void withdraw();
    // The question is about the rectangle the object had when it was asked: it holds while that
    // rectangle is still the object's, in force or kept for the rectangle tool while another tool
    // is in force (as a plane or a cylinder, which is what it sets).
    bool selectionStands() const;
    // Shown, in front of its owner and with the keyboard, when it is asked and when it comes back.
    void ask();
    // The question follows its rectangle: withdrawn once the rectangle is gone; otherwise shown
    // (back) while the rectangle is the selection in force and `mapInFront` (the object's map is
    // open and its object in front), hidden to come back while not.
    void follow(bool mapInFront);
    // Hidden to come back, as `follow` hides it, without looking at the object (its map goes).
    void stepAside();
    // Hidden by the program, to come back with its rectangle.
    bool away() const { return away_; }
    // Answered, closed or withdrawn: it asks no more.
    bool ended() const { return ended_ || withdrawn_; }

    // The question about object `objectIndex`'s rectangle among `owner`'s windows, shown or away;
    // none once it was answered or withdrawn.
    static FormSelection* askedAbout(QObject* owner, int objectIndex);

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
    // A shape button answered: the object's rectangle takes `kind`, and the boxes and pictograms
    // show what it reads.
    void answerShape(int kind);
    // The shape buttons, the boxes and the pictograms as a shape (rectangleShapeOf) reads them.
    void showShape(int kind);
    // A question whose rectangle is gone takes no answer: it is withdrawn, and true is returned.
    bool withdrawnAsGone();

    sv::Session& session_;
    int objectIndex_;
    // The rectangle asked about: its upper-left point and lower-right corner.
    int askedPointX_ = 0, askedPointY_ = 0, askedCornerX_ = 0, askedCornerY_ = 0;
    bool withdrawn_ = false;
    bool ended_ = false;  // answered, closed or withdrawn
    bool away_ = false;
    std::optional<QPoint> leftAt_;  // where it stood when it stepped aside
    sv::ShapeLine line1_{8, 24, 56, 24};
    sv::ShapeLine line5_{32, 32, 64, 32};
    QColor drawColour_ = Qt::black;
    TypedBox<float>* typedSlope_ = nullptr;      // of Text1 (its child)
    TypedBox<float>* typedDirection_ = nullptr;  // of Text2

public:
    QColor pictogramColour() const { return drawColour_; }
};
