#include "ui/app/MDIForm1.h"

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) { setObjectName(QStringLiteral("MDIForm1")); }

void MDIForm1::startUp() { session_.resetToStartup(); }
