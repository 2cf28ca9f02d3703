#pragma once
// The program's own font setup for window tests: the shipped dialog font, with caption fitting installed
// as the program installs it; and whether a frame's title shows whole in it.
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "ui/core/label_fit.h"
#include "ui/core/program_fonts.h"

namespace sv::testing {

struct ProgramFont {
    QFont before = QApplication::font();
    ProgramFont()
    {
        QApplication::setFont(programFont());
        installLabelFitting();
    }
    ~ProgramFont() { QApplication::setFont(before); }
};

// A frame's title is set on its top edge by the style and shows only within the frame.
inline bool frameTitleCut(const QGroupBox* g)
{
    if (g->title().isEmpty()) return false;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.textAlignment = g->alignment();
    const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return !g->rect().contains(title);
}

}  // namespace sv::testing
