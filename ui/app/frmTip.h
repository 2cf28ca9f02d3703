/*
 * Declares the dialog that holds the loaded tips, the position of the current one and the random
 * generator that picks it.
 */
#pragma once
// The tip-of-the-day window: one tip at random from TIPOFDAY.TXT beside the program.
#include <QDialog>
#include <random>
#include <string>
#include <vector>

class MDIForm1;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmTip : public QDialog {
    Q_OBJECT
public:
    frmTip(MDIForm1& main, QWidget* parent = nullptr);

    bool LoadTips(const QString& fileName);
    void DisplayCurrentTip();
    void NextRandomTip();
    void cmdNextTip_Click() { NextRandomTip(); }
    void chkLoadTipsAtStartup_Click();

    const std::vector<std::string>& tipList() const { return TipList; }
    // 1-based: 0 until a tip has been drawn, so subtract 1 before indexing tipList().
    std::size_t currentTipIndex() const { return CurrentTipIndex; }

    // The widgets are children of the dialog, which deletes them.
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QCheckBox* chkLoadTipsAtStartup = nullptr;
    QPushButton* cmdNextTip = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* Picture1 = nullptr;

private:
    void Form_Load();

    MDIForm1& main_;
    // LoadTips() appends and never clears, so loading one file twice holds each tip twice.
    std::vector<std::string> TipList;
    std::size_t CurrentTipIndex = 0;
    std::mt19937 random_;
};
