#pragma once
// The user's hand on the boxes the gradation command shows one after another: each is answered
// «OK» once it is on the screen, but the note «Решение этой задачи…», which is given once to
// `onNote` to act on as the test's user does (its «OK» clicked through the window, or something
// done first). The texts of the other boxes are kept.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

namespace svtest {

class GradationNoteHand {
public:
    explicit GradationNoteHand(std::function<void(QMessageBox* note, QAbstractButton* ok)> onNote) : onNote_(std::move(onNote))
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    GradationNoteHand(const GradationNoteHand&) = delete;
    GradationNoteHand& operator=(const GradationNoteHand&) = delete;

    void stop() { timer_.stop(); }
    bool acted = false;  // the note came and was given to `onNote`
    QStringList said;    // the other boxes

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (acted || !box->text().startsWith(QStringLiteral("Решение этой задачи"))) {
            said << box->text();
            ok->click();
            return;
        }
        acted = true;
        onNote_(box, ok);
    }

    std::function<void(QMessageBox*, QAbstractButton*)> onNote_;
    QTimer timer_;
};

}  // namespace svtest
