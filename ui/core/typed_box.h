#pragma once
// The value in force of a text box that is read at every change of its text. Typed key by key, a
// text passes through every text on the way to it, and each of those was read; pasted, it is read
// once. So that both end alike, a text the box refuses (no number, one read as another number than
// it shows, a number too large or too small to hold, one outside its range) puts back what the box
// showed when the user began that text, not the value of the last text on the way, and not a value
// that something else (a button) put in force meanwhile: a box's verdict and value follow its own
// text. A text begins at the first change after the box lost the focus (for whatever reason: a
// move within the window, another window or application made active, a popup or a menu opened) or
// Return was pressed in it, or after the program wrote the box.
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
    // Called when an entry ends (the box loses the focus, or Return): a window that tidies what was
    // typed (carries 90 minutes into a degree) does so then, not under the user's keys.
    std::function<void()> ended;

protected:
    // The program wrote the box: its text is in force as written, and the next change begins a new text.
    void writtenText()
    {
        editing_ = false;
        refused_ = false;
    }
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
    // `shown`: the value the box's text stands for when the box is made (its first text).
    TypedBox(QLineEdit* box, const T& shown) : TypedText(box), shown_(shown) {}

    // The value the box stands for after its text changed: the text's value when it is accepted
    // (`typed`), otherwise what the box showed when this text began.
    T changed(const std::optional<T>& typed)
    {
        if (begin()) before_ = shown_;
        refused_ = !typed.has_value();
        shown_ = typed ? *typed : before_;
        return shown_;
    }

    // The program wrote the box with the text of `value`: that text is in force, and the next
    // change begins a new text.
    void written(const T& value)
    {
        writtenText();
        shown_ = value;
    }

    // A box read together with others (a degree, minute and second box), one of which the user
    // typed into: their joined text keeps `value` in force, which this box now stands for too, so
    // that a refused text of its own puts back the angle all of them showed. When the joined text
    // was `accepted`, this box's text is no longer refused either.
    void readWith(const T& value, bool accepted)
    {
        if (accepted) refused_ = false;
        shown_ = value;
    }

    // The value the box stands for: its text's when accepted; while its text is refused, the value
    // it showed when that text began, which stays in force.
    const T& shown() const { return shown_; }

private:
    T shown_;
    T before_{};
};
