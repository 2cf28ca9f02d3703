#include "ui/core/yes_no_question.h"

#include "ui/core/keys_meant_elsewhere.h"

std::optional<bool> askYesNoOrClose(QWidget* parent, const QString& title, const QString& text, bool noIsDefault)
{
    OwnKeysQuestion q;
    q.title = title;
    q.text = text;
    q.defaultButton = noIsDefault ? QMessageBox::No : QMessageBox::Yes;
    // A message box would take Esc and the close box for its No button: here they close it
    // unanswered, and only a pressed button answers.
    q.cancelButton = QMessageBox::NoButton;
    const QMessageBox::StandardButton answer = askWithOwnKeys(parent, q);
    if (answer == QMessageBox::NoButton) return std::nullopt;
    return answer == QMessageBox::Yes;
}
