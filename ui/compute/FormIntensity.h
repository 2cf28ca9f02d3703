#pragma once
// The choice of how coloured frames become grey intensities: the mean, the maximum, a weighted
// sum or one colour component. Every choice is stored for the object at once.
#include <QDialog>
#include <vector>

#include "engine/model/image_object.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
template <typename T>
class TypedBox;

class FormIntensity : public QDialog {
    Q_OBJECT
public:
    FormIntensity(sv::ImageObject& object, char decimalSeparator, QWidget* parent = nullptr);

    QPlainTextEdit* Text4 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2_0 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2_1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command1 = nullptr;
    // The weights' range, shown while a box holds a refused text.
    QLabel* RangeLabel = nullptr;

    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Command1_Click();

private:
    void setRule(std::int16_t rule);
    void setWeights(float r, float g, float b);
    // Reads a weight box into kR, kG or kB (0, 1, 2).
    void weightChanged(QLineEdit* box, int which);
    // Colours the refused boxes, shows the range and holds «Далее» while a box the chosen rule reads
    // is refused.
    void showRefusals();
    // The weights from the boxes, for «Функция»: each box's value in force.
    void applyBoxWeights();

    sv::ImageObject& o_;
    char separator_;
    std::vector<TypedBox<float>*> typed_;  // of Text1, Text2, Text3 (children of the boxes)
};
