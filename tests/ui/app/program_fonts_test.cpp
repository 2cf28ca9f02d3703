// The program draws with the faces it ships, and the window tests see those faces only, so that
// every machine lays the windows out alike.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "ui/core/program_fonts.h"

namespace {

TEST(ProgramFonts, TestsSeeOnlyTheShippedFaces)
{
    registerProgramFonts();
    QStringList families = QFontDatabase::families();
    // The generic names stand for whatever faces there are.
    for (const char* generic : {"Sans Serif", "Serif", "Monospace"}) families.removeAll(QString::fromLatin1(generic));
    families.sort();
    EXPECT_EQ(families.join(QStringLiteral(", ")).toStdString(), (programSansFace() + QStringLiteral(", ") + programSerifFace()).toStdString());
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), programSansFace());
    EXPECT_EQ(QApplication::font().pointSizeF(), 8.0);
    QFont serif;
    serif.setFamilies(programSerifFaces());
    EXPECT_EQ(QFontInfo(serif).family(), programSerifFace());
    serif.setBold(true);
    EXPECT_TRUE(QFontInfo(serif).bold());
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/fonts/LICENSE")));
}

// Every character the windows draw has a glyph in the shipped faces: none falls back to whatever a
// machine has, or to an empty box where it has nothing.
TEST(ProgramFonts, ShippedFacesHoldEveryCharacterTheWindowsDraw)
{
    const QString drawn = QStringLiteral(
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
        "«»°±²³·×éΔΣαγδεθπτφχψ—’”•…‰№→−√≠≤≥⁶‴");
    QFont serif;
    serif.setFamilies(programSerifFaces());
    for (const QFont& f : {programFont(), serif}) {
        const QFontMetrics fm(f);
        for (const QChar c : drawn) EXPECT_TRUE(fm.inFont(c)) << QFontInfo(f).family().toStdString() << " lacks U+"
                                                              << QString::number(c.unicode(), 16).toStdString();
    }
}

}  // namespace
