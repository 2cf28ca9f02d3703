#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "tests/ui/live_widgets.h"
#include "tests/ui/patience.h"
#include "engine/app/training_start.h"
#include "engine/core/text_file.h"
#include "engine/network/project_writer.h"
#include "ui/app/FormAbout.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/settings_messages.h"
#include "ui/app/frmTip.h"
#include "ui/core/modal.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(MainWindowSettings, ExitWritesTheFiveLinesAndStartUpReadsThem)
{
    QTemporaryDir dir;
    {
        MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
        w.showTipsAtStartupEnabled = false;
        w.exitHook = [] {};
        w.MDIForm_Load();
        // A start without a settings file holds the network settings a network window just opened
        // holds, as a start with one does.
        EXPECT_EQ(sv::writeProjectText(w.session().net, 1001.0, '.'),
                  sv::writeProjectText(sv::freshNetworkWindowSettings(), 1001.0, '.'));
        w.session().options.SaturationRange = 0.5f;
        w.session().options.ShowIntensityAsBrightness = true;
        w.session().ShowTipsAtStartup = false;
        w.session().ImageFolder = "/data/frames";
        w.menuitem_Exit_Click();
    }
    const QString path = QDir(dir.path()).filePath("stokesview.cfg");
    const QByteArray text = readAll(path);
    EXPECT_EQ(text.count("\r\n"), 5);
    EXPECT_TRUE(text.startsWith("Путь = /data/frames\r\n"));
    EXPECT_TRUE(text.contains("Отрисовка интенсивности = 1\r\n"));
    EXPECT_TRUE(text.contains("Совет дня = 0\r\n"));

    MDIForm1 again(nullptr, dir.path(), dir.path() + "/config");
    again.MDIForm_Load();
    EXPECT_FLOAT_EQ(again.session().options.SaturationRange, 0.5f);
    EXPECT_TRUE(again.session().options.ShowIntensityAsBrightness);
    EXPECT_FALSE(again.session().ShowTipsAtStartup);
    EXPECT_EQ(again.session().ImageFolder, "/data/frames");
    EXPECT_EQ(sv::writeProjectText(again.session().net, 1001.0, '.'),
              sv::writeProjectText(sv::freshNetworkWindowSettings(), 1001.0, '.'));
}

TEST(MainWindowSettings, GarbageLinesAreIgnoredAndTheRangeClamped)
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("stokesview.cfg"),
              "\x01\x02 garbage\r\nСтепень передачи насыщенностью эллиптичности = 7,5\r\nПУТЬ = /nowhere\r\n"
              "Совет дня = 0\r\nno equals sign here\r\n");
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.MDIForm_Load();
    EXPECT_FLOAT_EQ(w.session().options.SaturationRange, 1.0f);
    EXPECT_FALSE(w.session().ShowTipsAtStartup);
    EXPECT_EQ(QString::fromStdString(w.session().ImageFolder), QDir::toNativeSeparators(dir.path()));
}

TEST(MainWindowSettings, ClosingTheWindowOtherwiseWritesNothing)
{
    QTemporaryDir dir;
    {
        MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
        w.showTipsAtStartupEnabled = false;
        w.MDIForm_Load();
        w.show();
        w.close();
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("stokesview.cfg")));
}

// Every new file the settings writer makes is refused as on a read-only disk, until the end of the scope.
class ReadOnlyDisk {
public:
    ReadOnlyDisk() : saved_(sv::detail::fileCalls())
    {
        sv::detail::fileCalls().open = [](const char*, int, unsigned) { return errno = EROFS, -1; };
    }
    ~ReadOnlyDisk() { sv::detail::fileCalls() = saved_; }

private:
    sv::detail::FileCalls saved_;
};

// New files directly in one folder are refused as in a folder that takes no write, until the end
// of the scope; other folders take them.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : saved_(sv::detail::fileCalls())
    {
        refused() = std::filesystem::path(folder.toStdString());
        sv::detail::fileCalls().open = [](const char* path, int flags, unsigned mode) {
            if (std::filesystem::path(path).parent_path() == refused()) return errno = EROFS, -1;
            return ::open(path, flags, static_cast<mode_t>(mode));
        };
    }
    ~ReadOnlyFolder() { sv::detail::fileCalls() = saved_; }

private:
    static std::filesystem::path& refused()
    {
        static std::filesystem::path folder;
        return folder;
    }
    sv::detail::FileCalls saved_;
};

// Every write of bytes fails as on a full disk, until the end of the scope; a folder still takes a
// new empty file, so it looks writable.
class FullDisk {
public:
    FullDisk() : saved_(sv::detail::fileCalls())
    {
        sv::detail::fileCalls().write = [](int, const void*, std::size_t) { return errno = ENOSPC, -1L; };
    }
    ~FullDisk() { sv::detail::fileCalls() = saved_; }

private:
    sv::detail::FileCalls saved_;
};

// Closes the tip windows a start-up left open.
void closeTipWindows()
{
    for (QWidget* top : svtest::topLevelWidgets())
        if (auto* tip = qobject_cast<frmTip*>(top)) tip->close();
}

// A write of the settings file that fails is told once, naming the file and the reason; «Выход»
// tells it in any case before the program ends.
TEST(MainWindowSettings, AFailedWriteIsToldOnceAndAtExit)
{
    QTemporaryDir dir;
    modal::setNonBlocking(true);
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.showTipsAtStartupEnabled = false;
    w.exitHook = [] {};
    w.MDIForm_Load();
    SettingsMessages& told = SettingsMessages::of(w);
    ASSERT_EQ(told.shownCount(), 0);
    {
        ReadOnlyDisk disk;
        const QString path = w.settingsPath();
        // The tip window's start-up box.
        frmTip tip(w);
        tip.chkLoadTipsAtStartup->click();
        EXPECT_EQ(told.shownCount(), 1);
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("«") + path + QStringLiteral("»"))) << told.lastMessage().toStdString();
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("доступна только для чтения"))) << told.lastMessage().toStdString();
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("не сохранены")));
        // The options dialog's OK and a computation write the same file: the same cause is not told again.
        EXPECT_FALSE(w.writeSettings().ok());
        EXPECT_FALSE(w.ЗаписьОбщихНастроек().ok());
        EXPECT_EQ(told.shownCount(), 1);
    }
    // A write that succeeds ends the cause: a later failure is told again.
    EXPECT_TRUE(w.ЗаписьОбщихНастроек().ok());
    EXPECT_EQ(told.shownCount(), 1);
    {
        ReadOnlyDisk disk;
        EXPECT_FALSE(w.writeSettings().ok());
        EXPECT_EQ(told.shownCount(), 2);
        w.menuitem_Exit_Click();
        EXPECT_EQ(told.shownCount(), 3);  // told at the exit although the cause is known
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("Программа закроется"))) << told.lastMessage().toStdString();
    }
    modal::setNonBlocking(false);
}

// A settings file the program cannot read (here a named pipe, which would block the reader) is told
// at start-up, and the program starts with its defaults.
TEST(MainWindowSettings, AnUnreadableFileIsToldAtStartUp)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("stokesview.cfg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    modal::setNonBlocking(true);
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.showTipsAtStartupEnabled = false;
    w.MDIForm_Load();
    const SettingsMessages& told = SettingsMessages::of(w);
    EXPECT_EQ(told.shownCount(), 1);
    EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("«") + path + QStringLiteral("» не может быть прочитан: это именованный канал")))
        << told.lastMessage().toStdString();
    EXPECT_FLOAT_EQ(w.session().options.SaturationRange, 1.0f);
    modal::setNonBlocking(false);
}

// A settings file cut inside a letter, or with a stray byte, costs only the damaged line: «Путь»
// and every other intact line are read. The tip window at start-up writes the settings, but the
// file the program could not read whole is not replaced: it is kept beside under a name of its
// own, told once, and the new file holds what was read.
TEST(MainWindowSettings, AFileNotReadWholeKeepsItsIntactLinesAndIsNotOverwritten)
{
    const QByteArray lines[] = {"Путь = /data/Кадры съёмки\r\n", "Степень передачи насыщенностью эллиптичности = 0,40\r\n",
                                "Отрисовка интенсивности = 1\r\n", "Закраска точек с предельными значениями = 1\r\n",
                                "Совет дня = 1\r\n"};
    const struct {
        const char* what;
        int line;  // the damaged line, 0-based
        std::function<QByteArray(QByteArray)> damage;
        bool fileGoesOn;
    } cases[] = {
        {"cut inside a letter", 3, [](QByteArray l) { return l.left(l.indexOf("ями") + 1); }, false},
        {"a stray byte", 2, [](QByteArray l) { return l.insert(l.indexOf('=') + 2, '\xFF'); }, true},
        {"a letter cut short", 0, [](QByteArray l) { return l.remove(l.indexOf("ъ") + 1, 1); }, true},
        // Damage that leaves the line well-formed UTF-8.
        {"a stray letter in a key", 1, [](QByteArray l) { return l.insert(l.indexOf("епень"), 'x'); }, true},
        {"cut between two letters", 4, [](QByteArray l) { return l.left(l.indexOf("я")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QByteArray bytes;
        for (int i = 0; i < 5; ++i) {
            if (i == c.line) {
                bytes += c.damage(lines[i]);
                if (!c.fileGoesOn) break;
            } else {
                bytes += lines[i];
            }
        }
        const QString path = QDir(dir.path()).filePath("stokesview.cfg");
        writeFile(path, bytes);
        writeFile(QDir(dir.path()).filePath("TIPOFDAY.TXT"), "<№1>Совет\r\n");
        modal::setNonBlocking(true);
        {
            MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
            w.exitHook = [] {};
            w.MDIForm_Load();  // the tip window comes up and writes the settings
            const sv::Session& s = w.session();
            if (c.line != 0) {
                EXPECT_EQ(s.ImageFolder, "/data/Кадры съёмки");
            } else {
                EXPECT_EQ(QString::fromStdString(s.ImageFolder), QDir::toNativeSeparators(dir.path()));
            }
            EXPECT_FLOAT_EQ(s.options.SaturationRange, c.line == 1 ? 1.0f : 0.4f);
            EXPECT_EQ(s.options.ShowIntensityAsBrightness, c.line != 2);
            EXPECT_EQ(s.options.MarkOverRangePoints, c.line != 3);
            EXPECT_TRUE(s.ShowTipsAtStartup);
            const SettingsMessages& told = SettingsMessages::of(w);
            EXPECT_EQ(told.shownCount(), 1);
            EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("stokesview.cfg.unread"))) << told.lastMessage().toStdString();
            EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("строка %1").arg(c.line + 1))) << told.lastMessage().toStdString();
            EXPECT_EQ(readAll(path + ".unread"), bytes) << "the file as it was, kept";
            const QByteArray rewritten = readAll(path);
            if (c.line != 0) {
                EXPECT_TRUE(rewritten.startsWith("Путь = /data/Кадры съёмки\r\n")) << rewritten.toStdString();
            }
            // Later writes replace the new file as usual and say nothing more.
            w.menuitem_Exit_Click();
            EXPECT_EQ(told.shownCount(), 1);
            EXPECT_EQ(readAll(path + ".unread"), bytes);
            EXPECT_FALSE(QFile::exists(path + ".unread-2"));
            closeTipWindows();
        }
        modal::setNonBlocking(false);
    }
}

// A write that fails after the file not read whole was moved aside puts it back under its name, as
// it was, and is told as a failed write (nothing claims a file written); the next write that
// succeeds keeps it aside and says so then.
TEST(MainWindowSettings, AFailedWriteLeavesTheFileNotReadWholeWhereItWas)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("stokesview.cfg");
    const QByteArray bytes = "Путь = /data/mine\r\nСтепень передачи насыщенностью эллиптичности = \xFF" "0,40\r\nСовет дня = 0\r\n";
    writeFile(path, bytes);
    modal::setNonBlocking(true);
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.exitHook = [] {};
    w.MDIForm_Load();
    const SettingsMessages& told = SettingsMessages::of(w);
    ASSERT_EQ(told.shownCount(), 0);
    {
        FullDisk disk;
        EXPECT_EQ(w.settingsPath(), path);
        EXPECT_FALSE(w.ЗаписьОбщихНастроек().ok());
    }
    EXPECT_EQ(told.shownCount(), 1);
    EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("не сохранены"))) << told.lastMessage().toStdString();
    EXPECT_FALSE(told.lastMessage().contains(QStringLiteral(".unread"))) << told.lastMessage().toStdString();
    EXPECT_FALSE(told.lastMessage().contains(QStringLiteral("записаны"))) << told.lastMessage().toStdString();
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_FALSE(QFile::exists(path + ".unread"));

    EXPECT_TRUE(w.ЗаписьОбщихНастроек().ok());
    EXPECT_EQ(told.shownCount(), 2);
    EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("«stokesview.cfg.unread»"))) << told.lastMessage().toStdString();
    EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("строка 2"))) << told.lastMessage().toStdString();
    EXPECT_EQ(readAll(path + ".unread"), bytes);
    EXPECT_TRUE(readAll(path).startsWith("Путь = /data/mine\r\n"));
    modal::setNonBlocking(false);
}

// A folder under the settings file's name is no settings file: one message at start-up says that
// it is not read and that nothing is saved while it stays; the writes that follow (the tip
// window's, «Выход») say nothing more and leave the folder as it is, under its name.
TEST(MainWindowSettings, AFolderUnderTheNameIsToldOnceAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("stokesview.cfg");
    ASSERT_TRUE(QDir(dir.path()).mkdir("stokesview.cfg"));
    writeFile(QDir(path).filePath("inside"), "mine");
    writeFile(QDir(dir.path()).filePath("TIPOFDAY.TXT"), "<№1>Совет\r\n");
    modal::setNonBlocking(true);
    {
        MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
        w.exitHook = [] {};
        w.MDIForm_Load();  // the tip window comes up and writes the settings
        const SettingsMessages& told = SettingsMessages::of(w);
        EXPECT_EQ(told.shownCount(), 1);
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("это папка"))) << told.lastMessage().toStdString();
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("не сохраняются"))) << told.lastMessage().toStdString();
        EXPECT_FALSE(told.lastMessage().contains(QStringLiteral(".unread"))) << told.lastMessage().toStdString();
        w.menuitem_Exit_Click();
        EXPECT_EQ(told.shownCount(), 1);
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(readAll(QDir(path).filePath("inside")), QByteArray("mine"));
        EXPECT_EQ(QDir(dir.path()).entryList({"stokesview.cfg*"}, QDir::AllEntries | QDir::Hidden), QStringList{"stokesview.cfg"});
        closeTipWindows();
    }
    modal::setNonBlocking(false);
}

// With the program's folder read-only, a settings file beside the program that was not read whole
// stays as it was; the settings go to the user's configuration folder, and one message says both,
// after that file is written.
TEST(MainWindowSettings, ADamagedFileBesideAReadOnlyProgramIsKeptAndTheNewPlaceTold)
{
    QTemporaryDir dir;
    const QString beside = QDir(dir.path()).filePath("stokesview.cfg");
    const QString config = dir.path() + "/config/stokesview.cfg";
    const QByteArray bytes = "Путь = /data/mine\r\nСтеxпень передачи насыщенностью эллиптичности = 0,40\r\nСовет дн";
    writeFile(beside, bytes);
    writeFile(QDir(dir.path()).filePath("TIPOFDAY.TXT"), "<№1>Совет\r\n");
    modal::setNonBlocking(true);
    {
        ReadOnlyFolder programFolder(dir.path());
        MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
        w.exitHook = [] {};
        w.MDIForm_Load();  // the tip line is lost: the tip window comes up and writes the settings
        EXPECT_EQ(w.settingsPath(), config);
        EXPECT_EQ(w.session().ImageFolder, "/data/mine");
        const SettingsMessages& told = SettingsMessages::of(w);
        EXPECT_EQ(told.shownCount(), 1);
        const std::string text = told.lastMessage().toStdString();
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("«") + beside + QStringLiteral("»"))) << text;
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("не прочитаны строки 2, 3"))) << text;
        EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("«") + config + QStringLiteral("»"))) << text;
        EXPECT_EQ(readAll(beside), bytes);
        EXPECT_TRUE(readAll(config).startsWith("Путь = /data/mine\r\n"));
        w.menuitem_Exit_Click();
        EXPECT_EQ(told.shownCount(), 1);
        EXPECT_EQ(readAll(beside), bytes);
        closeTipWindows();
    }
    modal::setNonBlocking(false);
}

// With the program's folder read-only, the settings beside the program are read as long as the
// user's configuration folder has none.
TEST(MainWindowSettings, SettingsBesideAReadOnlyProgramAreRead)
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("stokesview.cfg"),
              "Путь = /data/mine\r\nСтепень передачи насыщенностью эллиптичности = 0,40\r\nСовет дня = 0\r\n");
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.showTipsAtStartupEnabled = false;
    {
        ReadOnlyDisk disk;  // the program's folder takes no new file
        w.MDIForm_Load();
        EXPECT_EQ(w.settingsPath(), dir.path() + "/config/stokesview.cfg");
    }
    EXPECT_EQ(w.session().ImageFolder, "/data/mine");
    EXPECT_FLOAT_EQ(w.session().options.SaturationRange, 0.4f);
    EXPECT_FALSE(w.session().ShowTipsAtStartup);
}

TEST(TipOfTheDay, OpensAtStartUpWithATipAndWritesTheSettings)
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("TIPOFDAY.TXT"), "<№1>Первый совет<br>вторая строка\r\n");
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.MDIForm_Load();
    auto* tip = w.findChild<frmTip*>();
    if (!tip) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<frmTip*>(top)) tip = t;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->parentWidget(), nullptr) << "the tip window has no owner";
    EXPECT_TRUE(tip->chkLoadTipsAtStartup->isChecked());
    EXPECT_EQ(tip->Text1->toPlainText(), "Первый совет\nвторая строка");
    // Ticking the box at load wrote the settings file.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("stokesview.cfg")));
    tip->chkLoadTipsAtStartup->click();
    EXPECT_FALSE(w.session().ShowTipsAtStartup);
    EXPECT_TRUE(readAll(QDir(dir.path()).filePath("stokesview.cfg")).contains("Совет дня = 0"));
    tip->cmdNextTip->click();
    EXPECT_EQ(tip->currentTipIndex(), 1u);
    tip->close();
}

TEST(TipOfTheDay, ComesUpOverTheMainWindowShownAfterIt)
{
    // At start-up the tip window is made before the main window is shown; having no owner, it
    // would lie under the main window unless it comes up again afterwards.
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("TIPOFDAY.TXT"), "<№1>Первый совет\r\n");
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.MDIForm_Load();
    w.show();
    frmTip* tip = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<frmTip*>(top)) tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(svtest::eventually([tip] { return QApplication::activeWindow() == tip; }));
    tip->close();
}

// «Совет дня» chosen while the tip window lies behind the main window brings it back with the
// keyboard: Return and Esc answer its buttons, not the main window's commands.
TEST(TipOfTheDay, ComesBackFromBehindTheMainWindowWithTheKeyboard)
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("TIPOFDAY.TXT"), "<№1>Первый совет\r\n<№2>Второй совет\r\n");
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.showTipsAtStartupEnabled = false;
    w.MDIForm_Load();
    w.show();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The main window clicked: the tip window (open or not yet) lies behind it.
        w.activateWindow();
        ASSERT_TRUE(svtest::eventually([&w] { return QApplication::activeWindow() == &w; }));
        w.menuitem_Tipofday->trigger();
        frmTip* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<frmTip*>(top); t && t->isVisible()) tip = t;
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(svtest::eventually([tip] { return QApplication::activeWindow() == tip; }));
    }
    for (QWidget* top : svtest::topLevelWidgets())
        if (auto* t = qobject_cast<frmTip*>(top)) t->close();
}

TEST(TipOfTheDay, MissingFileShowsTheMessage)
{
    QTemporaryDir dir;
    MDIForm1 w(nullptr, dir.path(), dir.path() + "/config");
    w.showTipsAtStartupEnabled = false;
    w.MDIForm_Load();
    frmTip tip(w);
    EXPECT_EQ(tip.Text1->toPlainText(),
              "Файл TIPOFDAY.TXT не был найден. \n\nСоздайте текстовый файл под названием TIPOFDAY.TXT с помощью "
              "текстового редактора (типа Блокнота) с 1 советом на строчку и поместите его в ту же папку, где и эта "
              "программа.");
    tip.cmdNextTip->click();  // nothing to choose from: no crash, text kept
    EXPECT_TRUE(tip.Text1->toPlainText().startsWith("Файл TIPOFDAY.TXT"));
}

TEST(AboutBox, LinksOpenOnlyOnDoubleClick)
{
    FormAbout about;
    QStringList opened;
    about.openUrl = [&](const QString& url) { opened << url; };
    about.show();
    EXPECT_TRUE(about.windowTitle().startsWith("О программе "));
    EXPECT_TRUE(about.lblVersion->text().startsWith("Версия "));
    QTest::mouseClick(about.Text3, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseDClick(about.Text3, Qt::LeftButton);
    QTest::mouseDClick(about.Image1, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QString::fromLatin1(FormAbout::programPageUrl()));
    EXPECT_EQ(opened[1], QString::fromLatin1(FormAbout::makerPageUrl()));
    EXPECT_EQ(FormAbout::releaseDateText(3, 9, 2026), "от 3.IX.2026 г.");
    auto hover = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    hover(about.Text3);
    EXPECT_EQ(about.Text3->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    hover(about.Text5);  // other controls leave the colour as it is
    EXPECT_EQ(about.Text3->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    hover(about.Label1);
    EXPECT_EQ(about.Text3->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

}  // namespace
