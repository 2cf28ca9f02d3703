/*
 * Refills a source window from the data its object still holds. The window is found first, then
 * placeholders are drawn in it, the compensator row is settled, and the loaded frames are put in
 * over the placeholders with their file names. The synthesis button and the highlighted tile come
 * last.
 */
#include "ui/app/source_window_return.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <filesystem>

#include "engine/app/session.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/frames/FormChild.h"

namespace {

QString fileNameOf(const std::string& path)
{
    // The cast lets the same line accept u8string() as char or, from C++20 on, as char8_t.
    const auto name = std::filesystem::u8path(path).filename().u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(name.data()), static_cast<int>(name.size()));
}

}  // namespace

void bringBackSourceWindow(MDIForm1& main, int n)
{
    FormChild* src = main.sourceWindow(n, false);
    if (!src) return;
    const sv::ImageObject& o = main.session().object(n);
    src->drawPlaceholders();
    const auto& loaded = o.CurrentFrameLoaded;
    // Slots count from 0 here, so 4 and 5 are the fifth and sixth frames; either one loaded is
    // enough to show the row.
    if (o.ObjectFrameCount == 6 || loaded[4] || loaded[5]) src->showCompensatorRow();
    else if (o.computed()) src->hideCompensatorButton();  // a computed object takes no more frames
    for (int i = 0; i < 6; ++i) {
        if (!loaded[static_cast<std::size_t>(i)]) continue;
        const auto& paths = o.ObjectFramePaths[static_cast<std::size_t>(i)];
        src->Label14[static_cast<std::size_t>(i)]->setText(fileNameOf(paths[0]));
        // A second path is present only for some frames; an empty one leaves the label alone.
        if (!paths[1].empty()) src->Label2[static_cast<std::size_t>(i)]->setText(QStringLiteral("— ") + fileNameOf(paths[1]));
        src->VScroll1[static_cast<std::size_t>(i)]->setMinimum(0);
        src->HScroll1[static_cast<std::size_t>(i)]->setMinimum(0);
        ПрорисовкаЗагруженногоКадра(main, i, n);
    }
    // The synthesis of the one plain frame still missing stays offered.
    const int b = o.ObjectSynthesisButton;
    // The button number is 1-based and 0 offers none. For b = 3 the button at index 2 is shown,
    // provided frame 2 is not loaded; with TG frames it is visible but disabled.
    if (b >= 1 && b <= 4 && !loaded[static_cast<std::size_t>(b - 1)]) {
        QPushButton* button = src->Command3[static_cast<std::size_t>(b - 1)];
        button->show();
        button->setEnabled(o.frames.format != sv::FrameFormat::TG);
    }
    if (o.ObjectActiveFrame >= 1 && o.ObjectActiveFrame <= 6) src->highlightTile(o.ObjectActiveFrame - 1);
}
