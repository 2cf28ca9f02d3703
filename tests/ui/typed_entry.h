#pragma once
// A user's entry into a text box, as the boxes that read their text at every change see it: a text
// typed key by key (every text on the way is read), pasted at once (read once), and the end of the
// entry, when the focus moves on to another control of the window.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace typed_entry {

// Whatever the box held is replaced by `text`, one key at a time.
inline void typeKeys(QLineEdit* box, const QString& text)
{
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);
        return;
    }
    QTest::keyClicks(box, text);
}

// Whatever the box held is replaced by `text` at once.
inline void paste(QLineEdit* box, const QString& text)
{
    box->selectAll();
    box->insert(text);
}

// The user leaves the box for another control of the window: the entry ends.
inline void leave(QLineEdit* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

}  // namespace typed_entry
