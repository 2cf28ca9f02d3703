// Entry point of the window tests: one QApplication for the whole executable.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/ui_between_tests.h"
#include "ui/core/program_fonts.h"

namespace {

QtMessageHandler defaultHandler = nullptr;
std::atomic<int> warningsOutsideTests{0};

// Every Qt warning is a fault of the window that caused it (a paint on a null image, a bad
// connection, a layout that cannot be met): it fails the test that was running.
void failOnQtWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The headless platform of the tests says so when it lacks a window-system feature
    // (raise(), size hints); that is the platform's note, not a fault of a window.
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (defaultHandler) defaultHandler(type, context, message);
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Qt warning: " << message.toStdString();
    else
        ++warningsOutsideTests;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows see only the faces the program ships, never the machine's (the tests' fontconfig
    // lists no font folder), so every machine gives the same answer.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", STOKESVIEW_TEST_FONTCONFIG);
    // Qt warns when it has no runtime folder of its own; give it one rather than hide the warning.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/stokesview-test-runtime-") +
                                QString::number(qulonglong(getuid()));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    defaultHandler = qInstallMessageHandler(failOnQtWarning);
    QApplication app(argc, argv);
    QApplication::setFont(programFont());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(betweenWindowTests());
    const int failed = RUN_ALL_TESTS();
    if (warningsOutsideTests > 0 && !GTEST_FLAG_GET(list_tests)) {
        std::fprintf(stderr, "%d Qt warning(s) outside any test\n", warningsOutsideTests.load());
        return 1;
    }
    return failed;
}
