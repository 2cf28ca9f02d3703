// stokesview: a viewer and analyser of polarization images.
#include <QApplication>

#include "ui/app/MDIForm1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stokesview"));
    MDIForm1 w;
    w.startUp();
    w.show();
    return app.exec();
}
