#pragma once
// The neural-network window: training on reference objects and recognition.
#include <QDialog>
#include <array>
#include <functional>

#include "engine/network/project_reader.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace sv {
struct Session;
}

class FormNeuro : public QDialog {
    Q_OBJECT
public:
    explicit FormNeuro(sv::Session& session, QWidget* parent = nullptr);

    // "Загрузить проект для обучения": reads a project into the network's settings and reference
    // objects (the open image objects stay as they are) and shows what it read.
    void Command3_Click();
    // Reads the project at `path` as the button does after its dialog; false when refused.
    bool loadProjectForTraining(const QString& path);

    // The open dialog and the messages; tests replace them. An empty path is a cancel.
    std::function<QString()> chooseProjectFile;
    std::function<void(const sv::ProjectMessage&)> report;

    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPlainTextEdit* Text4 = nullptr;
    std::array<QLineEdit*, 12> Text1{};  // Text1(1..12) at index 0..11
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label1 = nullptr;
    // Option buttons by number (index = the number; unused numbers stay null).
    std::array<QRadioButton*, 27> Option{};

private:
    QRadioButton* option(int n) const { return Option[static_cast<std::size_t>(n)]; }
    void select(int n);
    void showLoadedSettings();
    sv::Session& s_;
};
