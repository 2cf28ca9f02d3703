/*
 * Watches a line edit for the first click or meaningful key. typeOver() installs an event filter
 * that the box owns; on a key it has placeFor() set the selection or cursor, then takes itself
 * off. The filter passes each event on, so the box itself does the typing or deleting.
 */
#include "ui/core/shown_text_typing.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace shown_text {

namespace {

const QLatin1String kWatchName("shownTextTypedOver");

bool commanded(const QKeyEvent& k) { return (k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0; }

// A key that changes neither the text nor the cursor: a modifier, a layout switch.
bool changesNothing(const QKeyEvent& k)
{
    // Ctrl pressed on the way to Ctrl+V must not use up the watch.
    switch (k.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch: return true;
    // A key without a code still counts when it brings a printable character.
    case 0:
    case Qt::Key_unknown: return !writes(k);
    default: return false;
    }
}

class FirstKeyPlaced : public QObject {
public:
    explicit FirstKeyPlaced(QLineEdit& box) : QObject(&box), box_(box) { setObjectName(kWatchName); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != &box_) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            box_.removeEventFilter(this);
            // The filter is still running here, so its deletion waits for the event loop.
            deleteLater();
            break;
        case QEvent::KeyPress: {
            const auto& k = *static_cast<const QKeyEvent*>(e);
            if (changesNothing(k)) break;
            placeFor(box_, k, false);
            box_.removeEventFilter(this);
            deleteLater();
            break;
        }
        default: break;
        }
        return false;
    }

private:
    QLineEdit& box_;
};

}  // namespace

bool writes(const QKeyEvent& k)
{
    return k.key() != Qt::Key_Space && !commanded(k) && !k.text().isEmpty() && k.text().front().isPrint();
}

bool editing(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

void placeFor(QLineEdit& box, const QKeyEvent& k, bool usersText)
{
    // The box is modified once the user has edited it: his text and cursor stay as they are.
    if (box.isModified()) return;
    if (editing(k.key()) || usersText) {
        // Without a selection Backspace takes the last character, not the whole text.
        box.deselect();
        box.end(false);
    } else {
        box.selectAll();
    }
}

void typeOver(QLineEdit& box)
{
    // A second call replaces the earlier watch, so a box has one at most.
    for (QObject* earlier : box.findChildren<QObject*>(kWatchName, Qt::FindDirectChildrenOnly)) {
        box.removeEventFilter(earlier);
        delete earlier;
    }
    box.installEventFilter(new FirstKeyPlaced(box));
}

}  // namespace shown_text
