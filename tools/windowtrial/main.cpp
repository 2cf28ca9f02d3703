// windowtrial: drives the main window through what a user does with a frame set — an object of
// the sample sphere first, then the given frames into a new object, the frame-shift window
// confirmed, the zoom changed — and reports the peak memory (VmHWM) at each step. Screenshots of
// the screen are taken while a message box is up and at the end, so that the trial can be run
// under Xvfb with an address-space limit (ulimit -v) and looked at afterwards.
//
//   windowtrial [--first DIR] [--zoom N] [--shots DIR] FRAME0 FRAME45 FRAME90 FRAME135 [FRAME6 FRAME7]
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "ui/core/label_fit.h"
#include "ui/core/program_fonts.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/guarded_application.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

namespace {

long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void report(const char* step)
{
    std::printf("%-40s VmHWM %8.0f MB  VmRSS %8.0f MB\n", step, statusKb("VmHWM:") / 1024.0, statusKb("VmRSS:") / 1024.0);
    std::fflush(stdout);
}

QString shotsDir;
int shotCount = 0;

void shoot(const char* what)
{
    if (shotsDir.isEmpty()) return;
    QApplication::processEvents();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QStringLiteral("%1/%2-%3.png").arg(shotsDir).arg(++shotCount).arg(QLatin1String(what));
    screen.save(path);
    std::printf("screenshot %s\n", qPrintable(path));
}

// Answers the dialogs as the user of the trial does: confirms the frame-shift window, reads and
// closes a message (after a screenshot), declines any other question. True when one was there.
bool answerDialogs(MDIForm1& w)
{
    bool any = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* tool = qobject_cast<FormDisplShift*>(top)) {
            any = true;
            tool->Command6->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            any = true;
            std::printf("message: %s\n", qPrintable(box->text()));
            shoot("message");
            box->accept();
        } else if (auto* d = qobject_cast<QDialog*>(top)) {
            any = true;
            d->reject();
        }
    }
    if (QDialog* d = ComputationStart::of(w).waitingDialog(); d && d->isVisible()) {
        any = true;
        if (auto* tool = qobject_cast<FormDisplShift*>(d)) tool->Command6->click();
        else d->reject();
    }
    return any;
}

// Runs the event loop, answering dialogs, until `done` or a quiet while without computation.
void settle(MDIForm1& w, const std::function<bool()>& done)
{
    int quiet = 0;
    while (!done() && quiet < 100) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const bool any = answerDialogs(w);
        quiet = any || ComputationStart::of(w).running() || MainMapDrawing::of(w).anyUnderWay() ? 0 : quiet + 1;
        QThread::msleep(20);
    }
}

void loadSet(MDIForm1& w, const QStringList& files)
{
    for (const QString& f : files) {
        const sv::FrameLoadOutcome out = FrameLoadCommand::of(w).loadChosenFile(f);
        if (!out.error.empty()) std::printf("load %s: %s\n", qPrintable(f), out.error.c_str());
        settle(w, [] { return false; });
    }
}

}  // namespace

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stokesview"));
    // The windows as the program shows them: its own fonts and label fitting.
    QApplication::setFont(programFont());
    installLabelFitting();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList files;
    QString first;
    int zoom = 0;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--first") && i + 1 < argc) first = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--zoom") && i + 1 < argc) zoom = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--shots") && i + 1 < argc) shotsDir = QString::fromLocal8Bit(argv[++i]);
        else files << a;
    }
    if (files.size() != 4 && files.size() != 6) {
        std::fprintf(stderr, "usage: windowtrial [--first DIR] [--zoom N] [--shots DIR] four or six frames\n");
        return 2;
    }
    QTemporaryDir config;
    MDIForm1 w(nullptr, config.path(), config.path() + QStringLiteral("/config"));
    w.showTipsAtStartupEnabled = false;
    w.startUp();
    w.show();
    w.resize(1500, 950);
    FrameLoadCommand::of(w).warn = [](const QString& text) { std::printf("warning: %s\n", qPrintable(text)); };
    report("start");
    // Dialogs are answered from a timer too, so that one shown modally (its own event loop) is.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &w, [&w] { answerDialogs(w); });
    answering.start(300);

    if (!first.isEmpty()) {
        QStringList sphere;
        for (const char* angle : {"0", "45", "90", "135"})
            sphere << QDir(first).filePath(QStringLiteral("sphere_%1_pol.bmp").arg(QLatin1String(angle)));
        loadSet(w, sphere);
        std::printf("first object computed: %s\n", w.session().current().computed() ? "yes" : "no");
        report("first object");
        w.menuitem_New_Click();
        settle(w, [] { return false; });
    }
    const int n = w.session().CurrentObject;
    loadSet(w, files);
    settle(w, [&] { return w.session().object(n).computed(); });
    const bool computed = w.session().object(n).computed();
    std::printf("object %d computed: %s\n", n, computed ? "yes" : "no");
    report("frames loaded and confirmed");
    if (computed && zoom > 1) {
        w.Combo1->setCurrentIndex(zoom - 1);
        w.Combo1_Click();
        settle(w, [] { return false; });
        report("zoom changed");
    }
    // The program goes on: every object still there, its map drawn again.
    for (int k = 1; k <= w.session().ObjectCount; ++k) {
        const sv::ImageObject& o = w.session().object(k);
        std::printf("object %d: %d x %d, %s\n", k, o.ObjectWidth, o.ObjectHeight, o.computed() ? "computed" : "not computed");
    }
    if (!first.isEmpty()) {
        if (w.redrawMainMap) w.redrawMainMap();
        settle(w, [] { return false; });
    }
    shoot("end");
    report("end");
    return 0;
}
