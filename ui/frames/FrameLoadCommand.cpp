/*
 * Loads a chosen frame file into the active slot of the current object and shows it in that
 * object's source window. A run checks the slot, asks the replaceable chooser for a path, and
 * passes it to the engine; the outcome that comes back drives the labels, buttons, zoom list and
 * highlighting of the next slot. Drawing is separate: the slot's raster is kept at 1:1 on the
 * tile's picture, and the visible part is enlarged from it on each redraw or scroll. Slots count
 * from 1 in the engine, while tiles and widget arrays count from 0.
 */
#include "ui/frames/FrameLoadCommand.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "engine/frames/frame_raster.h"
#include "ui/app/MDIForm1.h"
#include "ui/compute/ComputationStart.h"
#include "ui/core/PictureBox.h"
#include "ui/core/images.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"

namespace {

const char* const kFrameImage = "svFrameImage";  // the slot's raster at 1:1, kept on its picture

// Paints the visible part of the zoomed frame into the tile's picture (nearest neighbour).
void paintTile(PictureBox* picture, QScrollBar* h, QScrollBar* v, int zoom)
{
    // The raster comes from the picture's own property, so a scroll repaints without asking the
    // engine for it again. With no raster the picture is left cleared.
    const QImage frame = picture->property(kFrameImage).value<QImage>();
    picture->clear();
    if (frame.isNull()) return;
    QImage& surface = picture->surface();
    const int z = std::max(zoom, 1);
    const int x0 = h->value(), y0 = v->value();
    for (int y = 0; y < surface.height(); ++y) {
        // Scroll positions are in zoomed pixels, so the offset is added before the division. At
        // zoom 3 and offset 4, x = 0 and 1 show source column 1, and x = 2 moves on to column 2.
        const int sy = (y + y0) / z;
        if (sy >= frame.height()) break;
        // Both images are read as 32-bit pixels, so a raster or surface of another depth would
        // break this copy.
        const auto* src = reinterpret_cast<const QRgb*>(frame.constScanLine(sy));
        auto* dst = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = 0; x < surface.width(); ++x) {
            const int sx = (x + x0) / z;
            if (sx >= frame.width()) break;
            dst[x] = src[sx];
        }
    }
    picture->update();
}

}  // namespace

FrameLoadCommand& FrameLoadCommand::of(MDIForm1& window)
{
    // The lookup relies on the object name set in the constructor; the window owns the command as
    // its child, so later calls find the same one.
    if (auto* c = window.findChild<FrameLoadCommand*>(QStringLiteral("FrameLoadCommand"), Qt::FindDirectChildrenOnly))
        return *c;
    return *new FrameLoadCommand(window);
}

FrameLoadCommand::FrameLoadCommand(MDIForm1& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("FrameLoadCommand"));
    warn = [this](const QString& text) {
        if (modal::nonBlocking()) return;
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok, &window_);
        box.exec();
    };
    chooseFile = [this] { return showOpenDialog(); };
    startComputation = [this](sv::Session&) { НачальныйРасчётПоляризацииИОформление(window_); };
    // A drawing callback that is already installed is kept.
    if (!window_.drawFrameTile) window_.drawFrameTile = [this](int tile) { ПрорисовкаЗагруженногоКадра(window_, tile); };
}

QString FrameLoadCommand::showOpenDialog()
{
    sv::Session& s = window_.session();
    Form_Open dialog(s, &window_);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
    // An empty path tells run() to stop. It is returned only when the cancel flag is still set and
    // no automatic load was accepted.
    if (s.IsOpenCancelled && !s.IsAutoLoadAccepted) return {};
    return dialog.framePath();
}

void FrameLoadCommand::run()
{
    sv::Session& s = window_.session();
    const sv::ImageObject& o = s.current();
    const int slot = o.ObjectActiveFrame;
    if (slot < 1 || slot > 6) return;
    if (sv::reloadSubtracts(o, slot)) warn(QString::fromStdString(sv::reloadWarningText(slot)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Set before the chooser runs, so a dialog that ends without clearing the flag counts as
    // cancelled.
    s.IsOpenCancelled = true;
    const QString path = chooseFile();
    if (path.isEmpty()) return;
    const sv::FrameLoadOutcome out = loadChosenFile(path);
    if (!out.loaded) warn(QString::fromStdString(out.error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

sv::FrameLoadOutcome FrameLoadCommand::loadChosenFile(const QString& path)
{
    sv::Session& s = window_.session();
    const int n = s.CurrentObject;
    FormChild* src = window_.sourceWindow(n);
    // isHidden() tests the tile's own hidden state, so a tile inside a window that isn't on screen
    // at the moment still counts as shown.
    const bool compensatorShown = src && !src->Picture4[4]->isHidden();
    sv::FrameLoadHooks hooks;
    hooks.startComputation = [this](sv::Session& session) {
        // The callback is looked up when the hook fires, and an empty one is skipped.
        if (startComputation) startComputation(session);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sv::FrameLoadOutcome out = sv::loadFrameIntoActiveSlot(s, std::filesystem::u8path(path.toStdString()), compensatorShown, hooks);
    QApplication::restoreOverrideCursor();
    if (!out.loaded) return out;

    const int i = out.slot - 1;
    if (out.firstFrame) {
        window_.rebuildZoomList();
        window_.Check1->setEnabled(out.zoomList.gridEnabled);
    }
    // Without a source window the load still stands; just the updates to that window are skipped.
    if (src) {
        src->Picture5[i]->show();
        src->VScroll1[i]->setMinimum(0);
        src->HScroll1[i]->setMinimum(0);
        if (out.subtracted) {
            src->Label2[i]->setText(QString::fromStdString(out.backgroundLabel));
        } else {
            src->Label14[i]->setText(QString::fromStdString(out.fileLabel));
            src->Label2[i]->clear();
        }
        // Button numbers count from 1, and 0 means no button to show.
        if (out.synthesisButton) {
            QPushButton* b = src->Command3[static_cast<std::size_t>(out.synthesisButton - 1)];
            b->show();
            b->setEnabled(out.synthesisEnabled);
        }
        if (out.hiddenSynthesisButton >= 1 && out.hiddenSynthesisButton <= 4)
            src->Command3[static_cast<std::size_t>(out.hiddenSynthesisButton - 1)]->hide();
    }
    ПрорисовкаЗагруженногоКадра(window_, i);
    if (src) src->Picture5[i]->setEnabled(true);
    if (out.next.changed) {
        if (src) src->highlightTile(out.next.slot - 1);
        window_.menuitem_Open->setText(QString::fromStdString(out.next.caption));
        if (window_.Command1->isEnabled())
            window_.Command1->setIcon(QIcon(window_.Image1[static_cast<std::size_t>(out.next.slot - 1)]));
    }
    return out;
}

void ПрорисовкаЗагруженногоКадра(MDIForm1& window, int tile)
{
    if (tile < 0 || tile > 5) return;
    sv::Session& s = window.session();
    FormChild* src = window.sourceWindow(s.CurrentObject);
    if (!src) return;
    // Remembered so that the timer is restarted at the end only if it was running on entry.
    const bool blinking = window.Timer2->isActive();
    window.Timer2->stop();
    const sv::ImageObject& o = s.current();
    PictureBox* tileBox = src->Picture4[static_cast<std::size_t>(tile)];
    PictureBox* picture = src->Picture5[static_cast<std::size_t>(tile)];
    QScrollBar* h = src->HScroll1[static_cast<std::size_t>(tile)];
    QScrollBar* v = src->VScroll1[static_cast<std::size_t>(tile)];
    const sv::PreviewImage raster = sv::frameSlotRaster(o, tile + 1);
    picture->setProperty(kFrameImage, raster.empty() ? QImage() : toQImage(raster));
    const int zoom = std::max(o.ObjectZoom, 1);
    const int w = raster.width * zoom, hgt = raster.height * zoom;
    const int viewW = tileBox->width(), viewH = tileBox->height();
    // For a 120x60 raster at zoom 2 in a 200x150 tile, w = 240 needs the horizontal bar and hgt =
    // 120 needs no vertical one. With a bar 16 high the picture becomes 200x120 and the horizontal
    // range 0 to 40.
    const bool needH = w > viewW, needV = hgt > viewH;
    picture->setGeometry(0, 0, std::min(w, viewW - (needV ? v->width() : 0)), std::min(hgt, viewH - (needH ? h->height() : 0)));
    // setRange also pulls an old scroll position back inside the new limits, so a smaller frame or
    // zoom can't leave the view past the edge.
    h->setRange(0, std::max(0, w - picture->width()));
    v->setRange(0, std::max(0, hgt - picture->height()));
    h->setPageStep(picture->width());
    v->setPageStep(picture->height());
    h->setVisible(needH);
    v->setVisible(needV);
    if (needH) h->raise();
    if (needV) v->raise();
    // The mark on the picture keeps this to one connection per bar; otherwise each redraw would
    // add another repaint to every scroll.
    if (!picture->property("svScrollConnected").toBool()) {
        picture->setProperty("svScrollConnected", true);
        const int objectIndex = src->objectIndex();
        auto repaint = [&window, picture, h, v, objectIndex](int) {
            // Zoom is read at scroll time and by the window's own object index, so it stays right
            // after a zoom change or when another object becomes current.
            paintTile(picture, h, v, std::max(window.session().object(objectIndex).ObjectZoom, 1));
        };
        QObject::connect(h, &QScrollBar::valueChanged, picture, repaint);
        QObject::connect(v, &QScrollBar::valueChanged, picture, repaint);
    }
    picture->show();
    paintTile(picture, h, v, zoom);
    if (blinking) window.Timer2->start(200);
}
