#pragma once
// Running the tools as a user's shell does, and the small frames and files a test of them reads.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace sv::testing {

struct ToolRun {
    int code = -1;
    QByteArray out;
    QString err;
};

// Runs a tool in `folder` (the working folder when not empty); its standard output goes to
// `outputFile` when one is given.
inline ToolRun runTool(const QString& program, const QStringList& arguments, const QString& folder = {},
                const QByteArray& input = {}, const QString& outputFile = {})
{
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    if (!outputFile.isEmpty()) p.setStandardOutputFile(outputFile);
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForStarted(60000)) return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000)) return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline ToolRun cli(const QStringList& arguments, const QString& folder = {}) { return runTool(QStringLiteral(STOKESVIEW_CLI), arguments, folder); }

inline QByteArray contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A 4 × 4 frame of one grey level.
inline void writeGrey(const QString& path, int level)
{
    QImage frame(4, 4, QImage::Format_RGB888);
    frame.fill(QColor(level, level, level));
    EXPECT_TRUE(frame.save(path, "BMP")) << path.toStdString();
}

}  // namespace sv::testing
