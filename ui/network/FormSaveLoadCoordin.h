#pragma once
// The question at every training start: continue from the weights file beside the project or
// start from zero weights. Once the user points at the load button, it watches the project's
// folder for the file every five seconds until it is there.
#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class FormSaveLoadCoordin : public QDialog {
    Q_OBJECT
public:
    // `projectFolder` ends with a separator or is empty.
    FormSaveLoadCoordin(const QString& projectFolder, const QString& projectFileName, QWidget* parent = nullptr);

    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    void Command1_GotFocus();
    void Timer1_Timer();
    // The button's answer: true "load", false "zero weights"; nothing while no button was pressed,
    // so that a prompt closed otherwise (Esc, the close box) is declined, not answered.
    std::optional<bool> answer;

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool filePresent() const;
    QString folder_, project_;
};
