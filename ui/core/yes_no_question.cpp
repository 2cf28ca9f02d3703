#include "ui/core/yes_no_question.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box would take Esc and the close box for its No button.
class Question : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

}  // namespace

std::optional<bool> askYesNoOrClose(QWidget* parent, const QString& title, const QString& text, bool noIsDefault)
{
    Question box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(noIsDefault ? QMessageBox::No : QMessageBox::Yes);
    // Only a pressed button answers: a close sets the box's clicked button without a click.
    std::optional<bool> answer;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&](QAbstractButton* b) { answer = b == box.button(QMessageBox::Yes); });
    box.exec();
    return answer;
}
