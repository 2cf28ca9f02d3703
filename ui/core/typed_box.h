#pragma once
// The value in force of a text box that is read at every change of its text. Typed key by key, a
// text passes through every text on the way to it, and each of those was read; pasted, it is read
// once. So that both end alike, a text the box refuses (no number, a number too large, one outside
// its range) puts back the value that was in force when the user began that text, not the value of
// the last text on the way. A text begins at the first change after the box lost the focus (for
// whatever reason: a move within the window, another window or application made active, a popup or
// a menu opened) or Return was pressed in it, or after the program wrote the box; what the box showed
// then is the value a refused text restores.
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <optional>

class TypedText : public QObject {
public:
    explicit TypedText(QLineEdit* box) : QObject(box)
    {
        box->installEventFilter(this);
        // The line edit of an editable combo box has the combo as its focus proxy: the combo takes
        // the focus and the keys and hands them on past the edit's filters, so it is watched too.
        if (QWidget* proxy = box->focusProxy()) proxy->installEventFilter(this);
    }

    // Whether the box's text is refused now.
    bool refused() const { return refused_; }
    // The program wrote the box: its text is in force as written, and the next change begins a new text.
    void written()
    {
        editing_ = false;
        refused_ = false;
    }
    // Called when an entry ends (the box loses the focus, or Return): a window that tidies what was
    // typed (carries 90 minutes into a degree) does so then, not under the user's keys.
    std::function<void()> ended;

protected:
    // Marks the start of a text; true when this change begins one.
    bool begin()
    {
        const bool first = !editing_;
        editing_ = true;
        return first;
    }
    bool editing_ = false;
    bool refused_ = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool end = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            end = end || key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (end && editing_) {
            editing_ = false;
            if (ended) ended();
        }
        return QObject::eventFilter(watched, event);
    }
};

template <typename T>
class TypedBox final : public TypedText {
public:
    using TypedText::TypedText;

    // The value to be in force after the box's text changed: the text's value when it is accepted
    // (`typed`), otherwise the value in force when this text began. `current` is the value in force
    // before this change.
    T changed(const T& current, const std::optional<T>& typed)
    {
        if (begin()) before_ = current;
        refused_ = !typed.has_value();
        return typed ? *typed : before_;
    }

    // While the text is refused: the value it keeps in force, the one of when the text began.
    const T& held() const { return before_; }

private:
    T before_{};
};
