#pragma once
// The offer of a brightness offset: when the fill found pixels whose degree of polarization
// exceeds 1, adding the largest brightness deficit to every intensity makes them physical.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class FormCorrection : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAccept = 6;
    static constexpr int kRefuse = 0;

    // `count`: pixels above a degree of 1; `width`, `height`: the object's size; `deficit`: the
    // offset offered; `frameCount`: 4 or 6 (another value keeps the general text).
    FormCorrection(long long count, int width, int height, float deficit, int frameCount, char decimalSeparator,
                   QWidget* parent = nullptr);

    int DialogAnswer() const { return answer_; }

    // The texts, for the object's numbers.
    static QString initialText(long long count, double percent, float deficit, char separator);
    static QString activatedText(long long count, double percent, float deficit, int frameCount, char separator);
    static QString question(float deficit, char separator);
    // A number formatted "0.0" with the given separator, halves away from zero.
    static QString oneDecimal(double v, char separator);

    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command2 = nullptr;  // "Да"
    QPushButton* Command1 = nullptr;  // "Нет"
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;

    void Form_Activate();
    void Command2_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    long long count_;
    double percent_;
    float deficit_;
    int frameCount_;
    char separator_;
    int answer_ = kRefuse;
};
