// Entry point of the window tests: one QApplication for the whole executable.
#include <QApplication>
#include <gtest/gtest.h>

#include "ui/core/program_fonts.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows see only the faces the program ships, never the machine's (the tests' fontconfig
    // lists no font folder), so every machine gives the same answer.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", STOKESVIEW_TEST_FONTCONFIG);
    QApplication app(argc, argv);
    QApplication::setFont(programFont());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
