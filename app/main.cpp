// stokesview: a viewer and analyser of polarization images.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/app/MDIForm1.h"
#include "ui/app/program_icon.h"
#include "ui/core/guarded_application.h"
#include "ui/core/label_fit.h"
#include "ui/core/program_fonts.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stokesview"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(STOKESVIEW_VERSION_MAJOR)
                                            .arg(STOKESVIEW_VERSION_MINOR)
                                            .arg(STOKESVIEW_VERSION_PATCH));
    QApplication::setWindowIcon(QIcon(programIcon(48)));
    // The windows are laid out in pixels for the small dialog font the program ships.
    QApplication::setFont(programFont());
    // Where a text is wider than its pixel box, the box makes room for it.
    installLabelFitting();
    // Standard buttons and dialogs speak Russian like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    MDIForm1 w;
    w.startUp();
    w.show();
    return app.exec();
}
