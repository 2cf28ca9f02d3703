/*
 * Builds the tip window at fixed positions, reads the tip file and shows a random tip from it.
 * Form_Load() runs at the end of the constructor: it sets the check box from the session, seeds
 * the generator and loads the tips, and LoadTips() goes on through NextRandomTip() to
 * DisplayCurrentTip(). The Next button enters the same path at NextRandomTip(). The check box
 * writes its state to the session and has the settings saved.
 */
#include "ui/app/frmTip.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>

#include "engine/app/tips.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/program_icon.h"

frmTip::frmTip(MDIForm1& main, QWidget* parent) : QDialog(parent), main_(main)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Совет дня"));
    // The main window stays usable while the tip is open.
    setModal(false);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(programIcon(40));
    Picture1->setGeometry(12, 12, 40, 40);
    Label1 = new QLabel(QStringLiteral("Знаете ли Вы, что..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(64, 12, 300, 20);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(64, 36, 340, 150);
    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Показать при запуске"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup->setGeometry(12, 198, 200, 22);
    cmdNextTip = new QPushButton(QStringLiteral("&Следующий"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setGeometry(418, 36, 100, 26);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(418, 70, 100, 26);
    cmdOK->setDefault(true);
    setFixedSize(530, 232);

    connect(cmdNextTip, &QPushButton::clicked, this, [this] { cmdNextTip_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { close(); });
    // Connected before Form_Load(), whose setChecked() relies on this handler. toggled fires only
    // on a change and a new box is unticked, so loading with ShowTipsAtStartup false causes no
    // write.
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, [this](bool) { chkLoadTipsAtStartup_Click(); });
    Form_Load();
}

void frmTip::Form_Load()
{
    // Ticking the box at load counts as a click on it: the settings file is written at once.
    chkLoadTipsAtStartup->setChecked(main_.session().ShowTipsAtStartup);
    // Must come before LoadTips(), which already draws the first tip; an unseeded mt19937 would
    // give the same sequence in each run.
    random_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    // fromLatin1() reads up to a terminating null, so kTipFileName has to refer to null-terminated
    // text.
    const QString file = QDir(main_.programFolder()).filePath(QString::fromLatin1(sv::kTipFileName.data()));
    if (!LoadTips(file))
        Text1->setPlainText(QStringLiteral("Файл TIPOFDAY.TXT не был найден. \n\nСоздайте текстовый файл под названием "
                                           "TIPOFDAY.TXT с помощью текстового редактора (типа Блокнота) с 1 советом на "
                                           "строчку и "
                                           "поместите его в ту же папку, где и эта программа."));
}

bool frmTip::LoadTips(const QString& fileName)
{
    const sv::TipFile file = sv::loadTipFile(fileName.toStdString());
    // On failure the list and the shown text stay as they were; Form_Load() then puts up the hint
    // on making the file.
    if (file.status != sv::TipFile::Status::Loaded) return false;
    // Reopening appends the file again, which leaves each tip's chance unchanged.
    TipList.insert(TipList.end(), file.tips.begin(), file.tips.end());
    NextRandomTip();
    return true;
}

void frmTip::NextRandomTip()
{
    std::uniform_real_distribution<double> r(0.0, 1.0);
    // The draw lies in [0, 1). The index that comes back is used as 1-based, with 0 meaning no
    // tip.
    CurrentTipIndex = sv::tipIndexFor(r(random_), TipList.size());
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // Covers an empty list and an index outside 1..size; the text box then keeps its contents.
    // With three tips, index 3 shows TipList[2].
    if (TipList.empty() || CurrentTipIndex < 1 || CurrentTipIndex > TipList.size()) return;
    QString text = QString::fromStdString(sv::tipDisplayText(TipList[CurrentTipIndex - 1]));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(text);
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    // The session is updated first, so that the save that follows finds the new value there.
    main_.session().ShowTipsAtStartup = chkLoadTipsAtStartup->isChecked();
    main_.ЗаписьОбщихНастроек();
}
