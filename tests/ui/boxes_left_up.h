#pragma once
// A message box a test's driver did not mean to bring up (a path the dialog cannot open, say) comes
// up inside the driver's own turn, where the driver can never answer it: the test would wait on it
// for ever. While one of these watches, such a box is closed and its title kept, so that the test
// fails and says what came up instead of hanging. The question that stands over a dialog (its own
// name) is the driver's to answer and is left alone, and so is a box whose title is one of
// `answeredByDriver`.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <string>
#include <utility>

namespace svtest {

class BoxesLeftUp {
public:
    explicit BoxesLeftUp(QStringList answeredByDriver = {}) : answered_(std::move(answeredByDriver))
    {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (box && box->isVisible() && box->objectName() != QLatin1String("questionOverTyping") &&
                    !answered_.contains(box->windowTitle())) {
                    closed_ << box->windowTitle();
                    box->reject();
                }
            }
        });
        timer_.start();
    }
    // The titles of the boxes closed, in order.
    const QStringList& closed() const { return closed_; }
    std::string said() const { return "closed unanswered: " + closed_.join(QStringLiteral(", ")).toStdString(); }

private:
    QStringList answered_;
    QTimer timer_;
    QStringList closed_;
};

}  // namespace svtest
