#include "ui/core/state_box.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

class StartInView : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::FocusIn || static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box) return false;
        // The box takes the focus as it always does, then shows the text's start.
        static_cast<QObject*>(box)->event(e);
        const int length = static_cast<int>(box->text().size());
        if (!box->hasSelectedText()) box->setCursorPosition(0);
        else if (box->selectedText().size() == length) box->setSelection(length, -length);
        return true;
    }
};

}  // namespace

void keepStartInView(QLineEdit* box)
{
    if (!box) return;
    box->installEventFilter(new StartInView(box));
    // A text set afresh leaves the cursor at its end: the box shows it from its start.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (box->isReadOnly()) box->setCursorPosition(0);
    });
    box->setCursorPosition(0);
}
