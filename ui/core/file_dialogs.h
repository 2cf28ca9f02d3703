#pragma once
// The program's file dialogs. They are Qt's own (not the window system's), and they type a file
// by its name's suffix only: reading a file to type it would block the window on a file that
// never ends (a character device, /proc/kmsg), and no folder the user points at may do that.
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QString>

class QWidget;

// Icons and the «Тип» column from the name alone: a folder is a folder, a file the type its
// suffix names (or a plain file).
// The dialog's model asks it from its gatherer thread: the style's icons are taken once, on the
// UI thread, when it is made.
class SuffixIconProvider : public QAbstractFileIconProvider {
public:
    SuffixIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon folder_, file_, drive_, network_, trash_, desktop_;
};

namespace file_dialog {

// Sets a dialog up as the program's: Qt's own dialog, typing files by their names.
void prepare(QFileDialog& dialog);
// Runs a prepared dialog as the program's modal dialog (completions wait while it is open).
// Making the dialog lets the event loop run already: a caller that makes its own holds a
// modal::Scope from before it makes it.
int exec(QFileDialog& dialog);

// QFileDialog::getOpenFileName / getSaveFileName for the program's dialogs.
QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                     QFileDialog::Options options = {});

}  // namespace file_dialog
