#pragma once
// The image-open dialog: folder and file lists, file-type patterns, a preview with the file's
// description and palette, and the dial of the analyzer angle of the slot being loaded. On its
// first activation of a showing it offers the sibling frame of that angle.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "engine/app/session.h"
#include "engine/frames/frame_file.h"

// The analyzer-angle dial: a circle with the analyzer axis drawn twice (full and inner radius).
class AnalyzerDial : public QWidget {
public:
    explicit AnalyzerDial(QWidget* parent);
    void setAngle(double degrees, bool compensator);
    QLine line1() const { return line1_; }  // in the dialog's coordinates
    QLine line2() const { return line2_; }
    bool compensator() const { return compensator_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double angle_ = 135.0;
    bool compensator_ = false;
    QLine line1_, line2_;
    friend class Form_Open;
};

// The folder and file of the dialog's last Open, restored when it shows again for an object that
// already has a frame. The frame-load command keeps them from one opening of the dialog to the next.
struct OpenDialogMemory {
    std::string LastOpenDirectory;
    std::string LastOpenFileName;
};

class Form_Open : public QDialog {
    Q_OBJECT
public:
    // `memory` is the caller's, kept between openings; without it the dialog keeps its own.
    explicit Form_Open(sv::Session& session, QWidget* parent = nullptr, OpenDialogMemory* memory = nullptr);

    // What the dialog hands to the frame-load command: the chosen file (full path and name).
    QString framePath() const { return framePath_; }
    QString frameFileName() const { return frameFileName_; }
    QString currentFolder() const { return folder_; }
    const OpenDialogMemory& memory() const { return *memory_; }
    // What the load will do to the frame its slot holds (a replacement, a subtraction), shown at
    // the top of the dialog, over the path, so that it is read before «Открыть»: the command asks
    // no box of its own before the dialog, where the typing meant for the dialog would go.
    void setReloadNotice(const QString& text);

    // Message boxes go through these, so that tests can answer them.
    std::function<bool(const QString& title, const QString& text)> askYesNo;
    std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> showMessage;

    // Controls, named as the window's design names them.
    QLineEdit* Text5 = nullptr;        // path box
    QToolButton* Command4 = nullptr;   // back
    QLabel* Label3 = nullptr;
    QLineEdit* Text4 = nullptr;        // file name
    QListWidget* File1 = nullptr;      // files of the folder
    QListWidget* Dir1 = nullptr;       // folders
    QComboBox* Drive1 = nullptr;       // roots and the home folder
    QComboBox* ComboPattern = nullptr;
    QPushButton* Command1 = nullptr;   // preview
    QPushButton* Command2 = nullptr;   // open
    QPushButton* Command3 = nullptr;   // cancel
    AnalyzerDial* Shape1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Image11 = nullptr;
    QLabel* Picture2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPlainTextEdit* Text7 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LabelReload = nullptr;     // what the load does to the frame the slot holds

    // Handlers.
    void Form_Load();
    void Form_Activate();
    void ComboPattern_Click();
    void Drive1_Change();
    void Dir1_Change(const QString& path);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Text5_Enter();
    void FolderUp();
    void Form_Resize();

    // The sibling search ran in this showing (it runs once per showing).
    bool siblingSearchDone() const { return siblingSearchDone_; }
    // The last examination shown.
    const sv::FrameExamination& examination() const { return exam_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void setFolder(const QString& path, bool remember);
    void refreshFiles();
    void dropChoice();
    void refreshDirs();
    void clearPreview();
    void showExamination();
    void placeDial();
    void placePreview(int w, int h, QWidget* box);
    void placeNote();
    void runSiblingSearch();
    QStringList fileEntries() const;
    QString selectedName() const;
    QString patternOf(int index) const;

    sv::Session& session_;
    // The object the dialog was opened for: its frames are examined and its flags set, whichever
    // object comes to the front while the dialog is open.
    int object_ = 1;
    sv::ImageObject& object() { return session_.object(object_); }
    OpenDialogMemory ownMemory_;
    OpenDialogMemory* memory_;
    QString folder_;
    QString previousFolder_;
    QString framePath_;
    QString frameFileName_;
    bool goingBack_ = false;
    bool activated_ = false;
    bool siblingSearchDone_ = false;
    bool opened_ = false;
    int dialogWidthPixels_ = 698;
    int previewAreaLeft_ = 489;
    int noteBand_ = 0;  // height kept for the note below the palette, 0 until a note is shown
    int noticeHeight_ = 0;  // room the reload notice takes above the dialog's controls
    sv::FrameExamination exam_;
};
