#pragma once
// An object's selection as the windows show it and the files keep it: the quiet main window whose
// frame loads start real computations, run through with their dialogs closed, and the readers a
// test checks the selection by (the value table the File menu writes, the chart of the selection).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointF>
#include <QSize>
#include <QTest>
#include <QWindow>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

#include "engine/analysis/poincare_section.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/result/FormChildResult.h"

namespace svtest {

class SelectionFixture : public FrameLoadFixture {
protected:
    std::vector<sv::ProjectMessage> messages;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        FrameLoadCommand::of(*w).startComputation = [this](int) { w->computationStart(); };
    }
    void TearDown() override { sv::testing::closeDialogs(*w); }

    sv::ImageObject& o() { return w->session().object(1); }
    FormChildResult* r() { return w->resultWindow(1, false); }

    void waitForComputation()
    {
        QElapsedTimer t;
        t.start();
        while ((ComputationStart::of(*w).running() || w->mapDrawing().anyUnderWay()) && t.elapsed() < svtest::kPatienceMs) {
            sv::testing::closeDialogs(*w);
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    QPointF at(int x, int y)
    {
        const int z = r()->zoom();
        return {(x - 1.0) * z + z / 2.0, (y - 1.0) * z + z / 2.0};
    }
    void press(int x, int y) { r()->Picture11_MouseDown(Qt::LeftButton, at(x, y).x(), at(x, y).y()); }
    void release(int x, int y) { r()->Picture11_MouseUp(Qt::LeftButton, at(x, y).x(), at(x, y).y()); }

    // The user's hand as the window system gives it: through the QWindow of the window `target`
    // lies in, at `p` of `target` (its middle by default), where no other window covers it.
    static QPoint inWindow(QWidget* target, std::optional<QPoint> p = std::nullopt)
    {
        const QPoint global = target->mapToGlobal(p.value_or(target->rect().center()));
        EXPECT_EQ(QApplication::widgetAt(global), target) << target->objectName().toStdString() << " is covered";
        return target->window()->windowHandle()->mapFromGlobal(global);
    }
    static void clickThroughWindow(QWidget* target, std::optional<QPoint> p = std::nullopt)
    {
        QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, {}, inWindow(target, p));
    }
    // A rectangle dragged on `map` from pixel (x1, y1) to (x2, y2), through the main window.
    void dragThroughWindow(FormChildResult* map, QPoint from, QPoint to)
    {
        const auto pixel = [map](QPoint p) {
            const int z = map->zoom();
            return QPoint((p.x() - 1) * z + z / 2, (p.y() - 1) * z + z / 2);
        };
        QWindow* win = w->windowHandle();
        QTest::mouseMove(win, inWindow(map->Picture11, pixel(from)));
        QTest::mousePress(win, Qt::LeftButton, {}, inWindow(map->Picture11, pixel(from)));
        QTest::mouseMove(win, inWindow(map->Picture11, pixel(to)));
        QTest::mouseRelease(win, Qt::LeftButton, {}, inWindow(map->Picture11, pixel(to)));
    }

    // The value table the File menu writes of the selection: its columns and rows.
    QSize savedTable()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("table.csv"));
        QFile::remove(path);
        ExportCommands& e = ExportCommands::of(*w);
        e.askFileName = [path](const QString&, const QString&, const QString&) { return path; };
        e.askYesNo = [](const QString&, const QString&) { return true; };
        e.menuitem_SaveTablesAs_Click();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        int rows = 0, columns = 0;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray row = line.trimmed();
            if (row.isEmpty()) continue;
            ++rows;
            columns = static_cast<int>(row.count(';')) + 1;
        }
        return {columns, rows};
    }

    long long chartedPixels()
    {
        long long n = 0;
        for (std::int32_t h : sv::selectionSectionChart(o()).hits) n += h;
        return n;
    }
};

}  // namespace svtest
