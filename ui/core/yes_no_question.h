#pragma once
// A question with the buttons Yes and No whose No is an answer of its own, not the way out: Esc,
// Alt+F4 and the close box close it without an answer, so that the command asking it can treat
// that as declining the whole command rather than as No.
#include <QString>
#include <optional>

class QWidget;

// true for Yes, false for No; nothing when the question was closed without a button.
std::optional<bool> askYesNoOrClose(QWidget* parent, const QString& title, const QString& text, bool noIsDefault);
