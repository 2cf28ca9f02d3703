#include "ui/core/keys_meant_elsewhere.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWindow>

namespace {

// A pause shorter than this is still the same typing: reading a question takes longer.
constexpr qint64 kTypingPauseMs = 1000;

class TypingElsewhere : public QObject {
public:
    explicit TypingElsewhere(QMessageBox& question) : QObject(&question), question_(question) {}

protected:
    // Watched at the question's window, where each key the window system gives comes once, before
    // it is routed to the focused button or to the question's own letters.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || watched != question_.windowHandle()) return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (isModifier(k->key())) return false;
        const bool sameTyping = typing_ && k->timestamp() >= last_ && qint64(k->timestamp() - last_) < kTypingPauseMs;
        last_ = k->timestamp();
        if (sameTyping) {
            // Esc is never typing for a box beneath: it closes the question, which answers nothing.
            return k->key() != Qt::Key_Escape;
        }
        typing_ = !forTheQuestion(*k);
        return typing_;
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

    // The keys a question acts on: its answers, its way out, the moves between its buttons, and
    // the letters of its buttons.
    bool forTheQuestion(const QKeyEvent& k) const
    {
        switch (k.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: return true;
        default: break;
        }
        if (k.modifiers() & Qt::AltModifier) return true;
        if (k.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        for (const QAbstractButton* b : question_.buttons()) {
            const QKeySequence letter = b->shortcut();
            if (!letter.isEmpty() && letter[0].key() == k.key()) return true;
        }
        return false;
    }

    QMessageBox& question_;
    bool typing_ = false;  // the keys come from typing meant for another window
    ulong last_ = 0;       // the time the window system gave the last key
};

}  // namespace

void answerOnlyKeysMeantFor(QMessageBox& question)
{
    // At the application: the question's window may be made afresh as it is shown.
    qApp->installEventFilter(new TypingElsewhere(question));
}
