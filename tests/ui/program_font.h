#pragma once
// The program's own font setup for window tests: the pixel layouts' dialog font, with caption fitting
// installed as the program installs it.
#include <QApplication>
#include <QFont>

#include "ui/core/label_fit.h"

namespace sv::testing {

struct ProgramFont {
    QFont before = QApplication::font();
    ProgramFont()
    {
        QFont f = before;
        f.setPointSizeF(8);
        QApplication::setFont(f);
        installLabelFitting();
    }
    ~ProgramFont() { QApplication::setFont(before); }
};

}  // namespace sv::testing
