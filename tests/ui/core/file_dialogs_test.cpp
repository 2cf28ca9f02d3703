// The program's file dialogs type a file by its name: a file is never read to fill the «Тип» column
// (reading a character device such as /proc/kmsg blocks the window for good). A file whose content
// is a PNG image but whose name has no known suffix is listed by its name, and the dialog counts as
// a modal dialog while it runs, so that completions wait for it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/core/file_dialogs.h"
#include "ui/core/modal_gate.h"

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kPngStart = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

TEST(FileDialogs, FilesAreTypedByTheirNamesNotTheirContent)
{
    QTemporaryDir dir;
    const QString disguised = QDir(dir.path()).filePath(QStringLiteral("snapshot.zq7"));
    const QString bare = QDir(dir.path()).filePath(QStringLiteral("noname"));
    const QString png = QDir(dir.path()).filePath(QStringLiteral("real.png"));
    for (const QString& p : {disguised, bare, png}) write(p, kPngStart);
    const QMimeDatabase mimes;
    const QString pngType = mimes.mimeTypeForName(QStringLiteral("image/png")).comment();
    // The fixture is what it claims: typed by content, both unnamed files are PNG images.
    ASSERT_EQ(mimes.mimeTypeForFile(disguised).name(), QStringLiteral("image/png"));
    ASSERT_EQ(mimes.mimeTypeForFile(bare).name(), QStringLiteral("image/png"));

    QFileDialog d(nullptr, QStringLiteral("Сохранить"), dir.path());
    file_dialog::prepare(d);
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
    auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const auto typeOf = [&](const QString& p) { return model->type(model->index(p)); };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !typeOf(disguised).isEmpty() && !typeOf(bare).isEmpty() && !typeOf(png).isEmpty();
    }, 10000));
    EXPECT_NE(typeOf(disguised), pngType);
    EXPECT_EQ(typeOf(disguised), QStringLiteral("Файл zq7"));
    EXPECT_NE(typeOf(bare), pngType);
    EXPECT_EQ(typeOf(bare), QStringLiteral("Файл"));
    // A known suffix still names its type.
    EXPECT_EQ(typeOf(png), pngType);
}

TEST(FileDialogs, ADialogRunningCountsAsAnOpenModalDialog)
{
    EXPECT_FALSE(modal::dialogOpen());
    bool openInside = false;
    bool ranInside = false;
    QTimer::singleShot(0, [&] {
        openInside = modal::dialogOpen();
        // A completion asked for now waits for the dialog.
        modal::whenNoDialog(nullptr, [&] { ranInside = modal::dialogOpen(); });
        EXPECT_EQ(modal::waitingCount(), 1);
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    QTemporaryDir dir;
    EXPECT_TRUE(file_dialog::openFileName(nullptr, QStringLiteral("Загрузить"), dir.path(), QStringLiteral("(*.txt)")).isEmpty());
    EXPECT_TRUE(openInside);
    ASSERT_TRUE(QTest::qWaitFor([] { return modal::waitingCount() == 0; }, 5000));
    EXPECT_FALSE(ranInside);
}

}  // namespace
