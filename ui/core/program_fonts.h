#pragma once
// The faces the program ships, compiled in as resources (ui/core/fonts): the windows are laid out in
// pixels for them, so the program looks the same whatever fonts a machine has. A window that names a
// face names one of these first; the faces after it only lend glyphs these lack.
#include <QFont>
#include <QString>
#include <QStringList>

// The sans-serif face of the dialogs (the metrics of the small sans dialog font) and the serif face of
// the formulas and their Greek letters.
QString programSansFace();
QString programSerifFace();

// The sans face first, then faces a system may have for glyphs it lacks; the same for the serif face.
QStringList programSansFaces();
QStringList programSerifFaces();

// Registers the shipped faces with the font database (once; further calls do nothing). Called before
// the first window.
void registerProgramFonts();

// The application's font: the shipped sans face at 8 points.
QFont programFont();
