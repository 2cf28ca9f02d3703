#pragma once
// The network window's help: a fixed text on how the network is trained.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class FormNeurHelp1 : public QDialog {
    Q_OBJECT
public:
    explicit FormNeurHelp1(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    // The help text, line by line with CR LF.
    static QString helpText();
};
