#pragma once
// The prompt before the approximation of saturated runs: what the command does, with three
// sketches, and the choice to go on or not.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class FormApproximation : public QDialog {
    Q_OBJECT
public:
    // The answer codes the main window reads after the dialog has closed.
    static constexpr int kAccept = 6;
    static constexpr int kRefuse = 0;

    explicit FormApproximation(QWidget* parent = nullptr);

    // 6 when the user chose "Аппроксимировать", 0 otherwise (also when the window was closed).
    int DialogAnswer() const { return answer_; }

    // Shows the dialog modally; true when the user accepted.
    static bool ask(QWidget* parent = nullptr);

    QPlainTextEdit* Text1 = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* Picture3 = nullptr;
    QWidget* Picture4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QPlainTextEdit* Text3 = nullptr;
    QPlainTextEdit* Text4 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

    void Command2_Click();
    void Command1_Click();

private:
    int answer_ = kRefuse;
};
