#include "ui/core/keys_meant_elsewhere.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWindow>

namespace {

class TypingElsewhere : public QObject {
public:
    explicit TypingElsewhere(QMessageBox& question) : QObject(&question), question_(question) {}

protected:
    // Watched at the question's window, where each key and press the window system gives comes
    // once, before it is routed to the focused button or to the question's own letters.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != question_.windowHandle()) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            elsewhere_ = false;
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (isModifier(k->key())) return false;
        // Esc is never typing for a box beneath: it closes the question, which answers nothing.
        if (k->key() == Qt::Key_Escape) return false;
        if (turnsToTheQuestion(*k)) {
            elsewhere_ = false;
            return false;
        }
        if (!elsewhere_ && answers(*k)) return false;
        elsewhere_ = true;
        return true;
    }

private:
    static bool isModifier(int key)
    {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock: return true;
        default: return false;
        }
    }

    // Keys no typing for another window holds: the moves between the question's buttons, and
    // Alt with a letter.
    static bool turnsToTheQuestion(const QKeyEvent& k)
    {
        switch (k.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: return true;
        default: break;
        }
        return (k.modifiers() & Qt::AltModifier) != 0;
    }

    // Keys that answer, but end or fill typing as well.
    static bool answers(const QKeyEvent& k)
    {
        switch (k.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: return true;
        default: return false;
        }
    }

    QMessageBox& question_;
    bool elsewhere_ = false;  // keys typed for another window came, and the user has not turned to the question since
};

}  // namespace

void answerOnlyKeysMeantFor(QMessageBox& question)
{
    // At the application: the question's window may be made afresh as it is shown.
    qApp->installEventFilter(new TypingElsewhere(question));
}
