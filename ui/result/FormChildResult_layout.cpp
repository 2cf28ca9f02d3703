// The result window's activation and its layout: the viewport as large as the map or the window
// allows, the scroll bars where the map does not fit, the tools and the scale strips below, and
// the height fit to the content.
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "engine/model/image_object.h"
#include "ui/core/PictureBox.h"
#include "ui/core/Shell.h"
#include "ui/result/FormChildResult.h"

// ---- Activation, layout, scrolling -----------------------------------------------------------

void FormChildResult::Form_GotFocus()
{
    if (Shell* sh = shell()) sh->setCurrentObject(objectIndex_);
}

void FormChildResult::Form_Activate()
{
    if (Shell* sh = shell()) sh->mapWindowActivated(objectIndex_);
}

void FormChildResult::Form_LostFocus()
{
    if (Shell* sh = shell()) sh->mapWindowDeactivated();
}

void FormChildResult::resizeEvent(QResizeEvent*)
{
    if (!VScroll5) return;
    const bool vBarBefore = !VScroll5->isHidden();
    Form_Resize();
    // The horizontal step leaves room for the vertical bar only when the bar is already shown: a
    // pass that showed or hid it runs once more, now that the bar is known (a window restored from
    // maximised, where its map needed no vertical bar, would otherwise lay its viewport under it).
    if (!VScroll5->isHidden() != vBarBefore) Form_Resize();
}

void FormChildResult::Form_Resize()
{
    if (!Picture10 || minimised()) return;
    // The window is measured by its outer size, frame and title bar included, as the offsets
    // below (90 for the tools, 115 for a window fitted to its map) count them in.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    const QSize outer = sub ? sub->size() : frameGeometry().size();
    const int Wf = outer.width(), Hf = outer.height();
    const int p11w = Picture11->width(), p11h = Picture11->height();
    int l = Picture10->x(), t = Picture10->y(), w = Picture10->width(), h = Picture10->height();
    bool hVisible = barsFrom_ ? barsFrom_->first : !HScroll5->isHidden();
    bool vVisible = barsFrom_ ? barsFrom_->second : !VScroll5->isHidden();
    int hWidth = HScroll5->width();
    int vTop = VScroll5->y(), vHeight = VScroll5->height();

    // Horizontal step.
    const int m = vVisible ? 34 : 19;
    if (w < p11w || Wf < w + m) {
        l = 1;
        w = std::max(1, Wf - m);
        if (w > p11w) {
            w = p11w;
        } else {
            hVisible = true;
            hWidth = l + w;
            HScroll5->setMaximum(std::max(0, p11w - w));
        }
        vHeight = h;
    } else {
        w = p11w;
        l = (Wf - 34 - w) / 2;
        hVisible = false;
    }
    const int vLeft = l + w;

    // Vertical step.
    const bool fit = h < p11h || (!hVisible && Hf < t + h + 90) || (hVisible && Hf < t + h + 90 + 17);
    if (fit && hVisible) {
        viewportRoom_ = Hf - 90 - t - 17 - 4;
        if (viewportRoom_ > 30) {
            // Never taller than the map: a map the room holds whole shows without a bar.
            h = std::min(viewportRoom_ - 10, p11h);
            hWidth = w;
            vVisible = h < p11h;
            vHeight = t + h;
            VScroll5->setMaximum(std::max(0, p11h - h));
        } else {
            t = 1;
            vTop = 1;
        }
    } else if (fit) {
        viewportRoom_ = Hf - 90 - t;
        if (viewportRoom_ > 22) {
            h = std::min(viewportRoom_ - 20, p11h);
            hWidth = w;
            vVisible = h < p11h;
            vTop = t;
            vHeight = h;
            VScroll5->setMaximum(std::max(0, p11h - h));
        } else {
            t = 1;
            vTop = 1;
        }
    } else {
        t = 1;
        h = p11h;
        vVisible = false;
    }
    Picture10->setGeometry(l, t, w, h);
    VScroll5->setGeometry(vLeft, vTop, 17, vHeight);
    VScroll5->setPageStep(std::max(1, h));
    HScroll5->setPageStep(std::max(1, w));

    // Bottom row.
    int option1Top;
    if (hVisible) {
        HScroll5->setGeometry(0, t + h, hWidth, 17);
        option1Top = t + h + 20;
    } else {
        option1Top = t + h + 8;
    }
    if (barsPlanOnly_) {
        barsFrom_ = std::pair{hVisible, vVisible};
    } else {
        barsFrom_.reset();
        HScroll5->setVisible(hVisible);
        VScroll5->setVisible(vVisible);
    }
    if (!hVisible) Picture11->move(0, Picture11->y());
    if (!vVisible) Picture11->move(Picture11->x(), 0);
    Option1->move(Option1->x(), option1Top);
    Option2->move(Option2->x(), option1Top);
    Option3->move(Option3->x(), option1Top);
    Option4->move(Option4->x(), option1Top + 37);
    auto scale = [&](QLabel* title, PictureBox* strip) {
        const int lt = option1Top - 4;
        const int pt = lt + 39;
        const int ph = Option4->y() + Option4->height() + 1 - pt;
        strip->setGeometry(strip->x(), pt, strip->width(), std::max(1, ph));
        title->setGeometry(title->x(), lt, title->width(), pt + std::max(1, ph) - lt);
    };
    scale(Label1, Picture1);
    Label4->move(Label4->x(), option1Top - 6);
    Label5->move(Label4->x() + Label4->width(), Label4->y() + 5);
    Label6->move(Label2->x(), Label4->y());
    Label7->move(Label6->x() + std::max(kSymbolWidth, Label6->width()), Label5->y() + 1);
    Label8->move(Label8->x(), Option2->y() + Option2->height() + 2);
    Text1->move(Text1->x(), Label8->y());
    scale(Label2, Picture2);
    // The figure follows Label2 as just placed, and Label3 as it stood before this pass.
    ОтрисовкаФормул();
    scale(Label3, Picture3);
    // A strip that changed its size lost its picture: the panel's drawing is laid again.
    paintPanelStrips();

    // The separator 90 pixels above the window's outer bottom, across the tools' row; where the
    // window stands taller than its content (maximised, or a wide and short map), above the bottom
    // the height fit gives it, so that it never stands alone in the empty part below.
    const int contentHeight = t + h + 90 + (hVisible ? 38 : 25);
    Line2->setGeometry(0, std::max(0, std::min(Hf, contentHeight) - 90), 384, 1);

    // Height fit: a window taller than its content shrinks to it. The new size is applied after
    // this layout has finished; the resize then lays the window out once more.
    heightFitTarget_ = 0;
    if (!sub || sub->isMaximized() || h <= 20) return;
    int target = 0;
    if (hVisible) {
        if (Hf > t + h + 90 + 38 && vVisible) target = t + h + 90 + 38;
    } else if (Hf > t + p11h + 90 + 25) {
        target = t + h + 90 + 25;
    }
    if (target > 0 && target != Hf) {
        // The fit applies what the latest layout asks for when it runs: a window resized or
        // given another map in between is not shrunk to an earlier map's height.
        heightFitTarget_ = target;
        QPointer<QMdiSubWindow> guard(sub);
        QPointer<FormChildResult> self(this);
        QTimer::singleShot(0, sub, [guard, self] {
            if (!guard || !self || guard->isMaximized()) return;
            const int fit = self->heightFitTarget_;
            if (fit > 0 && fit < guard->height()) guard->resize(guard->width(), fit);
        });
    }
}

bool FormChildResult::minimised() const
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? sub->isMinimized() : isMinimized();
}

bool FormChildResult::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange) {
        QObject::disconnect(restoreLayout_);
        // Minimised, the window keeps its size and gets no resize when it comes back, whatever
        // brings it back: it is laid out then, for the map and the size it has at that moment.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            restoreLayout_ = connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) layoutViewportAfresh();
            });
    }
    return QWidget::event(e);
}

void FormChildResult::fitHeightToContent()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub->isMaximized()) return;
    const int fit = heightFitTarget_;
    // The resize lays the window out once more, for its new height.
    if (fit > 0 && fit < sub->height()) sub->resize(sub->width(), fit);
}

QSize FormChildResult::objectMapSize() const
{
    const sv::ImageObject* o = object();
    if (!o || o->ObjectWidth < 1 || o->ObjectHeight < 1) return {};
    const qint64 z = zoom();
    return {static_cast<int>(std::min<qint64>(o->ObjectWidth * z, QWIDGETSIZE_MAX)),
            static_cast<int>(std::min<qint64>(o->ObjectHeight * z, QWIDGETSIZE_MAX))};
}

void FormChildResult::sizeMapForObject()
{
    const QSize size = objectMapSize();
    if (size.isEmpty() || size == Picture11->size()) return;
    // The map shown until the new one lands keeps its place at the picture's corner, drawn at the
    // zoom in force (see paintMap).
    Picture11->resize(size);
    placeMarkersOnSelection();
    layoutViewportAfresh();
}

void FormChildResult::HScroll5_Change()
{
    if (!HScroll5->isHidden()) Picture11->move(-HScroll5->value(), Picture11->y());
}

void FormChildResult::HScroll5_Scroll() { Picture11->move(-HScroll5->value(), Picture11->y()); }

void FormChildResult::VScroll5_Change()
{
    if (!VScroll5->isHidden()) Picture11->move(Picture11->x(), -VScroll5->value());
}

void FormChildResult::VScroll5_Scroll() { Picture11->move(Picture11->x(), -VScroll5->value()); }
