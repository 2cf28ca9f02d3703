/*
 * Names the font families and loads the four font files from the resources into Qt's font
 * database. The family lists put the program's own face first, and programFont() registers the
 * files before it builds a font from the sans list.
 */
#include "ui/core/program_fonts.h"

#include <QFontDatabase>

namespace {

// The resource names the build gives the faces (ui/core/fonts/fonts.cmake).
constexpr const char* kFaceFiles[] = {
    ":/fonts/LiberationSans-Regular.ttf",
    ":/fonts/LiberationSans-Bold.ttf",
    ":/fonts/LiberationSerif-Regular.ttf",
    ":/fonts/LiberationSerif-Bold.ttf",
};

}  // namespace

QString programSansFace() { return QStringLiteral("Liberation Sans"); }

QString programSerifFace() { return QStringLiteral("Liberation Serif"); }

QStringList programSansFaces()
{
    return {programSansFace(), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
}

QStringList programSerifFaces()
{
    return {programSerifFace(), QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")};
}

void registerProgramFonts()
{
    // The static runs this once, so a failed load is not tried again.
    static const bool registered = [] {
        bool all = true;
        // The load stands before `&& all`: after one failure the remaining files are still loaded.
        for (const char* file : kFaceFiles)
            all = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && all;
        if (!all) qWarning("stokesview: a shipped font could not be loaded; the system's fonts stand in for it");
        return all;
    }();
    (void)registered;
}

QFont programFont()
{
    registerProgramFonts();
    QFont f;
    f.setFamilies(programSansFaces());
    f.setPointSizeF(8);
    return f;
}
