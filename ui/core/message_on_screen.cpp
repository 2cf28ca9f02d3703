#include "ui/core/message_on_screen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextOption>
#include <algorithm>

namespace {

// Height of the box around its text: the title bar, the margins, the button row and a question
// of a few lines under the list.
constexpr int kAroundText = 280;

QRect roomOf(const QMessageBox& box)
{
    const QWidget* parent = box.parentWidget();
    QScreen* screen = parent ? parent->screen() : box.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

void keepMessageOnScreen(QMessageBox& box)
{
    // The box's own label, which it lays out in its grid; without it nothing is changed.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !qobject_cast<QGridLayout*>(box.layout()) || box.textFormat() == Qt::RichText) return;
    const QRect room = roomOf(box);
    // A message box is no wider than the screen (a small one) or than the screen less 480 points
    // and at most 1000; the text has that less the icon's column and the margins.
    const int widest = room.width() <= 1024 ? room.width() : std::min(room.width() - 480, 1000);
    const int width = std::max(200, std::min(widest - 180, 900));
    const QFontMetrics fm(label->font());
    const auto heightOf = [&](const QString& text) {
        return fm.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextWrapAnywhere, text).height();
    };
    const int limit = std::max(120, room.height() - kAroundText);
    const QString text = box.text();
    if (heightOf(text) <= limit) return;

    // The paragraphs after the longest (the question the list leads to) stay outside the
    // scrolling area, under it.
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    int longest = 0;
    for (int i = 1; i < paragraphs.size(); ++i)
        if (heightOf(paragraphs[i]) > heightOf(paragraphs[longest])) longest = i;
    const QString tail = paragraphs.mid(longest + 1).join(QStringLiteral("\n\n"));
    if (!tail.isEmpty() && heightOf(tail) < limit / 2) {
        box.setText(paragraphs.mid(0, longest + 1).join(QStringLiteral("\n\n")));
        box.setInformativeText(box.informativeText().isEmpty() ? tail : tail + QStringLiteral("\n\n") + box.informativeText());
    }

    // The box lays itself out anew for an informative text: its grid is taken only now. The label
    // keeps the text (the box's text()) out of sight; a read-only text box in its place scrolls it.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int at = grid ? grid->indexOf(label) : -1;
    if (at < 0) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    label->hide();
    auto* list = new QPlainTextEdit(box.text(), &box);
    list->setObjectName(QStringLiteral("MessageTextList"));
    list->setReadOnly(true);
    list->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    list->setFont(label->font());
    list->setPalette(label->palette());
    // The box sizes itself to its layout's minimum: the list asks for the text's width and as much
    // of its height as the screen has room for.
    const int frame = 2 * list->frameWidth() + 2 * static_cast<int>(list->document()->documentMargin());
    const int bar = list->verticalScrollBar()->sizeHint().width();
    list->setMinimumSize(width + bar + frame, std::min(limit, heightOf(box.text()) + frame));
    grid->addWidget(list, row, column, rows, columns);
}
