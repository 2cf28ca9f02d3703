#pragma once
// What the command line says on standard error of a frame set it read: a line a slot, the path as
// the frame was named or found beside the 0° frame.
#include <QDir>
#include <QString>
#include <QStringList>

namespace sv::testing {

inline QString framesReadText(const QStringList& paths)
{
    const char* angles[] = {"0°", "45°", "90°", "135°"};
    QString text;
    for (int k = 0; k < paths.size() && k < 4; ++k)
        text += QString::fromUtf8(angles[k]) + QStringLiteral(" frame: ") + paths[k] + QLatin1Char('\n');
    return text;
}

// The four frames named by `pattern` in `folder`, its "%1" the angle: "p%1.bmp" for p0.bmp … p135.bmp.
inline QString framesReadText(const QString& folder, const QString& pattern)
{
    QStringList paths;
    for (const char* angle : {"0", "45", "90", "135"}) paths << QDir(folder).filePath(pattern.arg(QLatin1String(angle)));
    return framesReadText(paths);
}

}  // namespace sv::testing
