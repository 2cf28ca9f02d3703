// The source-frame window's events: the active slot and the load prompt, the zoom by mouse, the
// linked panning of the tiles, the pixel readout and the activation of the window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "engine/core/rounding.h"
#include "engine/app/session.h"
#include "ui/core/Shell.h"
#include "ui/core/PictureBox.h"
#include "ui/core/focus_moves.h"
#include "ui/frames/FormChild.h"

namespace {

const char* const kPrompts[6] = {"Загрузить изображение для 0°...", "Загрузить изображение для 45°...",
                                 "Загрузить изображение для 90°...", "Загрузить изображение для 135°...",
                                 "Загрузить для 45° с задержкой на четверть фазы...",
                                 "Загрузить для 135° с задержкой на четверть фазы..."};
const char* const kFocusPrompts[2] = {"Загрузить изображение для 45° с компенсатором...",
                                      "Загрузить изображение для 135° с компенсатором..."};

template <typename Array>
int indexOf(const Array& controls, QObject* o)
{
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == o) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- The active slot --------------------------------------------------------------------------

void FormChild::selectTile(int t, Mark mark, bool gateHolds, bool focusPrompts, bool promptSetsLeft)
{
    if (mark != Mark::None) markTile(t, mark == Mark::LeftFillAndTop);
    Shell* m = shell();
    if (!m) return;
    m->session().object(objectIndex_).ObjectActiveFrame = static_cast<std::int16_t>(t + 1);
    if (!m->frameLoadEnabled()) return;
    // The load button and the File menu name the slot the next load fills, and a load fills the
    // slot of the object in front: another object's choice is shown when it comes to the front.
    const bool inFront = m->session().CurrentObject == objectIndex_;
    if (inFront) m->showLoadSlotPicture(t);
    if (t >= 4 && !gateHolds) return;
    const QString prompt = QString::fromUtf8(t >= 4 && focusPrompts ? kFocusPrompts[t - 4] : kPrompts[t]);
    if (inFront) m->setLoadCaption(prompt);
    const int left = Shape3->x();
    markTile(t, true);
    if (!promptSetsLeft) Shape3->move(left, Shape3->y());
}

void FormChild::ИзменениеПоложенияРамки()
{
    Shell* m = shell();
    const bool six = m && m->session().object(objectIndex_).ObjectFrameCount == 6;
    selectTile(HighlightedTile, Mark::LeftAndFill, six, false, true);
}

void FormChild::Label1_Click(int index)
{
    Shell* m = shell();
    selectTile(index, Mark::LeftFillAndTop, m && m->session().object(objectIndex_).ObjectFrameCount == 6, false, true);
}
void FormChild::Label14_Click(int index) { Label1_Click(index); }
void FormChild::Label2_Click(int index) { Label1_Click(index); }

void FormChild::Picture4_Click(int index)
{
    Shell* m = shell();
    selectTile(index, Mark::LeftAndFill, m && m->session().object(objectIndex_).ObjectFrameCount == 6, false, true);
}

void FormChild::HScroll1_GotFocus(int index) { selectTile(index, Mark::None, Command1->isHidden(), true, true); }

void FormChild::VScroll1_GotFocus(int index)
{
    Shell* m = shell();
    selectTile(index, Mark::None, m && m->session().object(objectIndex_).ObjectFrameCount == 6, true, true);
}

void FormChild::Picture5_GotFocus(int index)
{
    Shell* m = shell();
    if (!m) return;
    const sv::Session& s = m->session();
    const int active = s.object(objectIndex_).ObjectActiveFrame;
    if (index == 2 && (active < 1 || active > 6 || !s.object(objectIndex_).CurrentFrameLoaded[static_cast<std::size_t>(active - 1)])) return;
    selectTile(index, Mark::None, s.object(objectIndex_).ObjectFrameCount == 6, true, true);
    if (m->frameLoadEnabled()) markTile(index, false);
}

void FormChild::Form_MouseDown(QPoint p)
{
    int t = -1;
    const int x = p.x(), y = p.y();
    if (x >= 0 && x <= 194) t = 0;
    else if (x >= 197 && x <= 386) t = !Picture4[4]->isHidden() && y >= 240 ? 4 : 1;
    else if (x >= 389 && x <= 578) t = 2;
    else if (x >= 582 && x <= 771) t = !Picture4[5]->isHidden() && y >= 240 ? 5 : 3;
    if (t < 0) return;
    // The File menu and the command bar name the slot the next load fills: a click that chose
    // another one silently would load into a slot the menu does not name. A second-row tile is
    // chosen here only while the compensator row is shown.
    selectTile(t, Mark::LeftFillAndTop, true, false, true);
}

void FormChild::Picture4_KeyDown(int index, int key, Qt::KeyboardModifiers shift)
{
    Picture5_KeyDown(index, key, shift);
    Shell* m = shell();
    if (!m) return;
    const sv::ImageObject& o = m->session().object(objectIndex_);
    const int a = o.ObjectActiveFrame;
    const bool six = o.ObjectFrameCount == 6;
    int to = 0;
    switch (key) {
    case Qt::Key_Left: if (a >= 2) to = a - 1; break;
    case Qt::Key_Right: if (a >= 1 && a <= 3) to = a + 1; else if ((a == 4 || a == 5) && six) to = a + 1; break;
    case Qt::Key_Up: if (six && a == 5) to = 2; else if (six && a == 6) to = 4; break;
    case Qt::Key_Down: if (six && (a == 1 || a == 2)) to = 5; else if (six && (a == 3 || a == 4)) to = 6; break;
    default: break;
    }
    if (to < 1 || to > 6) return;
    HighlightedTile = to - 1;
    ИзменениеПоложенияРамки();
}

// ---- Cursors by keys -------------------------------------------------------------------------

namespace {
bool keyZoomsOut(Qt::KeyboardModifiers shift, int zoom)
{
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::AltModifier || mods == Qt::ControlModifier) return true;
    return mods == (Qt::ControlModifier | Qt::AltModifier) && zoom > 1;
}
}  // namespace

void FormChild::Picture5_KeyDown(int index, int, Qt::KeyboardModifiers shift)
{
    Shell* m = shell();
    const int z = m ? m->session().object(objectIndex_).ObjectZoom : 1;
    setTileCursor(index, keyZoomsOut(shift, z) ? TileCursor::ZoomOut : TileCursor::Busy);
}

void FormChild::Form_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    for (int i = 0; i < 6; ++i) Picture5_KeyDown(i, key, shift);
}

// ---- Zoom, panning, readout ------------------------------------------------------------------

void FormChild::Picture5_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    Shell* m = shell();
    if (!m) return;
    sv::Session& s = m->session();
    if (s.CurrentObject != objectIndex_) m->setCurrentObject(objectIndex_);
    sv::ImageObject& o = s.object(objectIndex_);
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    bool out;
    if (button == Qt::LeftButton)
        out = mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier) ||
              mods == (Qt::ControlModifier | Qt::AltModifier);
    else if (button == Qt::RightButton || button == Qt::MiddleButton) out = true;
    else return;
    const int z = std::max(o.ObjectZoom, 1);
    if (!out) {
        const bool allowed = static_cast<long long>(z + 1) * o.ObjectHeight < 2000 &&
                             static_cast<long long>(z + 1) * o.ObjectWidth < 2000 && z < m->zoomChoices() && z < 30;
        if (!allowed) {
            setTileCursor(index, TileCursor::ZoomOut);
            return;
        }
    } else if (z <= 1) {
        return;
    }
    setTileCursor(index, out ? TileCursor::ZoomOut : TileCursor::Busy);
    // The scroll values before the tiles are redrawn, so that a zoom out keeps the image point
    // that a smaller scroll range would otherwise clamp away.
    const int oldH = HScroll1[index]->value(), oldV = VScroll1[index]->value();
    const int nz = out ? z - 1 : z + 1;
    o.ObjectZoom = nz;
    m->showZoom(nz);
    for (int k = 1; k <= 6; ++k)
        if (o.frames.hasSlot(k)) m->paintFrameTile(k - 1);
    const auto& cfl = o.CurrentFrameLoaded;
    const bool complete = o.ObjectFrameCount == 4 ? cfl[0] && cfl[1] && cfl[2] && cfl[3]
                                                   : cfl[0] && cfl[1] && cfl[2] && cfl[3] && cfl[4] && cfl[5];
    if (complete && o.computed()) {
        // The drawing may wait in a nested loop, where this window, closed just before, is deleted.
        const QPointer<FormChild> self = this;
        m->redrawMap();
        if (!self) return;
    }
    HScroll1[index]->setSingleStep(nz);
    VScroll1[index]->setSingleStep(nz);
    HScroll1[index]->setValue(static_cast<int>(sv::roundHalfEven(static_cast<double>(oldH) * nz / z)));
    VScroll1[index]->setValue(static_cast<int>(sv::roundHalfEven(static_cast<double>(oldV) * nz / z)));
    setTileCursor(index, TileCursor::ZoomIn);
}

void FormChild::HScroll1_Change(int index) { spreadScroll(HScroll1, index); }

void FormChild::VScroll1_Change(int index) { spreadScroll(VScroll1, index); }

void FormChild::spreadScroll(const std::array<QScrollBar*, 6>& bars, int index)
{
    if (bars[static_cast<std::size_t>(index)]->isHidden()) return;
    const int v = bars[static_cast<std::size_t>(index)]->value();
    for (std::size_t n = 0; n < bars.size(); ++n)
        if (static_cast<int>(n) != index) bars[n]->setValue(v);
    paintTile(index);
}

void FormChild::Picture5_MouseMove(int index, QPoint position)
{
    Shell* m = shell();
    if (!m) return;
    const sv::ImageObject& o = m->session().object(objectIndex_);
    const int z = std::max(o.ObjectZoom, 1);
    const int x0 = HScroll1[index]->isHidden() ? 0 : HScroll1[index]->value();
    const int y0 = VScroll1[index]->isHidden() ? 0 : VScroll1[index]->value();
    const int mouseX = std::clamp(position.x() + x0, 0, std::max(0, z * o.ObjectWidth - z));
    const int mouseY = std::clamp(position.y() + y0, 0, std::max(0, z * o.ObjectHeight - z));
    const int mapX = mouseX / z + 1, mapY = mouseY / z + 1;
    if (mapX == lastMouseX_ && mapY == lastMouseY_) return;
    lastMouseX_ = mapX;
    lastMouseY_ = mapY;
    m->showPointerPosition(QStringLiteral("Х:  %1").arg(mapX), QStringLiteral("Y:  %1").arg(mapY));
    // Only the coordinates are a frame pixel's: values below them would be another pixel's.
    m->clearPixelValues();
}

// ---- Activation ------------------------------------------------------------------------------

void FormChild::Form_GotFocus()
{
    const QString caption = windowTitle();
    const QString s = caption.right(2).trimmed();
    if (s.isEmpty() || !s.back().isDigit()) return;
    int n = s.back().digitValue();
    if (s.front().isDigit()) n = s.toInt();
    if (Shell* m = shell()) m->setCurrentObject(n);
}

void FormChild::Form_Activate()
{
    Form_GotFocus();
    Shape3->setActive(true);
    // The menus follow this object's frame count even when it was current already.
    if (Shell* m = shell()) m->updateDisplayModeMenus();
}

void FormChild::Form_Deactivate() { Shape3->setActive(false); }

// ---- Event routing ---------------------------------------------------------------------------

namespace {

// Tab and Shift+Tab move the keyboard focus on; they are no key of a picture or a tile, whose
// handlers would otherwise keep the focus where it is.
bool movesFocus(const QEvent* event)
{
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// The focus chooses a tile only when the user moves it there: the focus that a closed menu, popup
// or dialog (or another application) gives back chooses nothing, so the slot stays the one the
// user chose last, or the one a load advanced to while the dialog was open.
bool focusChoosesTile(const QEvent* event)
{
    return event->type() == QEvent::FocusIn && focusMovedWithinWindow(*static_cast<const QFocusEvent*>(event));
}

}  // namespace

bool FormChild::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type type = event->type();
    // A control whose press acts (a tile's picture or frame, a label) takes a double click as one
    // press: the second press of a click it had is nothing, and a double click whose first press
    // went elsewhere is its press.
    const bool pressActs = indexOf(Picture5, watched) >= 0 || indexOf(Picture4, watched) >= 0 ||
                           indexOf(Label1, watched) >= 0 || indexOf(Label14, watched) >= 0 ||
                           indexOf(Label2, watched) >= 0 || watched == Label3;
    if (pressActs && type == QEvent::MouseButtonDblClick) {
        if (presses_.continuesClick(watched, *static_cast<QMouseEvent*>(event))) return true;
        type = QEvent::MouseButtonPress;
    }
    if (pressActs && type == QEvent::MouseButtonPress) presses_.pressed(watched, *static_cast<QMouseEvent*>(event));
    if (type == QEvent::FocusIn) returnedFocus_ = focusChoosesTile(event) ? nullptr : watched;
    else if (type == QEvent::FocusOut && returnedFocus_ == watched) returnedFocus_ = nullptr;
    // A click is the user's move into the tile when no focus arrives to choose it: on the control
    // the focus came back to, or in a window not yet active, whose focus comes with the activation.
    const bool focusControl = indexOf(Picture5, watched) >= 0 || indexOf(HScroll1, watched) >= 0 || indexOf(VScroll1, watched) >= 0;
    const bool clickChoosesTile = type == QEvent::MouseButtonPress && focusControl &&
                                  (watched == returnedFocus_ || !static_cast<QWidget*>(watched)->isActiveWindow());
    if (clickChoosesTile) returnedFocus_ = nullptr;
    // A press on a control is that control's: it never reaches the tile or the window background,
    // whose handlers would choose a slot of their own.
    if (int i = indexOf(Picture5, watched); i >= 0) {
        if (type == QEvent::MouseButtonPress) {
            if (clickChoosesTile) Picture5_GotFocus(i);
            auto* e = static_cast<QMouseEvent*>(event);
            Picture5_MouseDown(i, e->button(), e->modifiers());
            return true;
        } else if (type == QEvent::MouseMove) {
            Picture5_MouseMove(i, static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (focusChoosesTile(event)) {
            Picture5_GotFocus(i);
        } else if (type == QEvent::KeyPress && !movesFocus(event)) {
            // The key is the picture's: passed on, it would reach the tile, whose arrows move the
            // active slot.
            auto* e = static_cast<QKeyEvent*>(event);
            Picture5_KeyDown(i, e->key(), e->modifiers());
            return true;
        }
        return false;
    }
    if (int i = indexOf(Picture4, watched); i >= 0) {
        if (type == QEvent::MouseButtonPress) {
            Picture4_Click(i);
            return true;
        }
        if (type == QEvent::KeyPress && !movesFocus(event)) {
            auto* e = static_cast<QKeyEvent*>(event);
            Picture4_KeyDown(i, e->key(), e->modifiers());
            return true;
        }
        return false;
    }
    if (clickChoosesTile || focusChoosesTile(event)) {
        if (int i = indexOf(HScroll1, watched); i >= 0) HScroll1_GotFocus(i);
        if (int i = indexOf(VScroll1, watched); i >= 0) VScroll1_GotFocus(i);
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        if (int i = indexOf(Label1, watched); i >= 0) Label1_Click(i);
        else if (int j = indexOf(Label14, watched); j >= 0) Label14_Click(j);
        else if (int k = indexOf(Label2, watched); k >= 0) Label2_Click(k);
        else if (watched != Label3) return false;
        return true;
    }
    return false;
}

void FormChild::mousePressEvent(QMouseEvent* e)
{
    presses_.pressed(this, *e);
    Form_MouseDown(e->position().toPoint());
}

void FormChild::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!presses_.continuesClick(this, *e)) mousePressEvent(e);
}

void FormChild::keyPressEvent(QKeyEvent* e) { Form_KeyDown(e->key(), e->modifiers()); }

void FormChild::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    Form_GotFocus();
}
