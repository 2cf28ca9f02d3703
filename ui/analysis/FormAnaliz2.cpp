#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz2_chart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/accepted_ranges.h"
#include "ui/core/typed_box.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/modal.h"
#include "ui/core/program_fonts.h"

using namespace analiz2;

FormAnaliz2::~FormAnaliz2()
{
    // A search still running works on its own copy of the state, not on this window; it ends
    // first, and is dropped with the window.
}

void FormAnaliz2::closeEvent(QCloseEvent* e)
{
    if (!running_) {
        QWidget::closeEvent(e);
        return;
    }
    // The correction runs on without holding the user's input (its listing and caption follow it),
    // so no hold keeps a close asked for meanwhile: the window keeps it itself. The close box or
    // Alt+F4 is not lost; the window closes once the correction lets go (its refill and analysis
    // done, or the correction dropped), as a window closed during held work closes after it.
    e->ignore();
    closeAsked_ = true;
}

void FormAnaliz2::correctionLetGo()
{
    running_ = false;
    busy_.reset();
    // From the event loop: the end that lets go may still be inside the window's own calls.
    if (std::exchange(closeAsked_, false)) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void FormAnaliz2::setReferenceLinesDrawn(bool drawn)
{
    if (referenceLinesDrawn_ == drawn) return;
    referenceLinesDrawn_ = drawn;
    overlay->update();
}

void FormAnaliz2::Label13_MouseMove(double x, double y)
{
    overlay->line19.line.setP2(QPointF(x >= 2 ? x : 2, y <= 512 ? y : 512));
    overlay->update();
}

void FormAnaliz2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, surface_);
    // The brightness-addition marker beside the brightness axis, at the addition in force.
    const float v = typedAddition;
    if (v != 0.0f) {
        const float y = 529.0f - 2.0f * v;
        p.setPen(QColor(0, 128, 0));
        p.drawLine(QPointF(8, 529), QPointF(8, y));
        p.setPen(QColor(0, 64, 0));
        if (v > 6.0f) p.drawLine(QPointF(12, y + 10), QPointF(8, y)), p.drawLine(QPointF(4, y + 10), QPointF(8, y));
        p.drawLine(QPointF(0, y), QPointF(24, y));
    }
}

void FormAnaliz2::Combo1_Change()
{
    const char sep = session ? session().DecimalSeparator : '.';
    // A text without a number reads 0 (nothing to add); one read as another number than it shows,
    // a number too large or too small to store, or one outside the additions' range, is refused.
    const std::optional<float> typed =
        sv::acceptedTypedNumber(Combo1->currentText().toStdString(), sep, sv::additionAccepted, true);
    typedAddition = typedAddition_->changed(typed);
    // The number as typed where the text is accepted; otherwise the one the box stands for.
    const std::optional<sv::ExactDecimal> exact =
        sv::acceptedTypedDecimal(Combo1->currentText().toStdString(), sep, sv::additionAccepted, true);
    typedAdditionExact_ = exact ? *exact : sv::ExactDecimal::shortestOf(typedAddition);
    QPalette pal = Combo1->palette();
    pal.setColor(QPalette::Text, typedAddition_->refused() ? QColor(160, 0, 0) : QColor(0, 64, 0));
    Combo1->setPalette(pal);
    update();
}

bool FormAnaliz2::additionRefused() const { return typedAddition_->refused(); }

void FormAnaliz2::resetTypedAddition()
{
    Combo1->setEditText(QStringLiteral("0"));
    typedAddition = 0.0f;
    Combo1_Change();
    typedAddition_->written(typedAddition);
}

void FormAnaliz2::mouseMoveEvent(QMouseEvent*) { Form_MouseMove(); }

void FormAnaliz2::Form_MouseMove()
{
    overlay->line19.visible = overlay->line20.visible = false;
    Label21->clear();
    overlay->update();
}

void FormAnaliz2::chartMove(bool onFirst, double x, double y)
{
    Segment& s = onFirst ? overlay->line19 : overlay->line20;
    s.line.setP2(QPointF(x >= 2 ? x : 2, y <= 512 ? y : s.line.y2()));
    if (y > 512) s.visible = false;
    if (x < 2) {
        s.visible = false;
        overlay->update();
        return;
    }
    s.visible = true;
    // Where the mean plus the amplitude is not above 0 there is no angle to read.
    const auto r = sv::chartReadout(x, y, !onFirst, session ? session().DecimalSeparator : '.');
    if (r) {
        Label21->setText(QString::fromStdString(r->text));
        s.colour = r->imaginary ? QColor(64, 0, 112) : Qt::black;
    } else {
        Label21->clear();
    }
    overlay->update();
}

void FormAnaliz2::chartPress(bool onFirst)
{
    auto set = [&](bool firstSet, bool lowerStrip2) {
        // The azimuth pictures go with their chart, drawn or not (before a correction Picture8 is a
        // white box).
        Picture1->setVisible(firstSet), Picture5->setVisible(firstSet);
        Picture3->setVisible(!firstSet), Picture8->setVisible(!firstSet);
        Picture2->setVisible(lowerStrip2), Picture4->setVisible(!lowerStrip2);
    };
    if (onFirst) {
        if (IsFirstGradationLayout == -1) {
            set(false, true);
            overlay->line20.line.setP2(overlay->line19.line.p2()), overlay->line20.colour = overlay->line19.colour;
            IsFirstGradationLayout = 0;
        } else {
            set(true, false);
            overlay->line19.line.setP2(overlay->line20.line.p2()), overlay->line19.colour = overlay->line20.colour;
            IsFirstGradationLayout = -1;
        }
    } else if (IsFirstGradationLayout == 0) {
        set(false, false);
        overlay->line20.line.setP2(overlay->line19.line.p2()), overlay->line20.colour = overlay->line19.colour;
        IsFirstGradationLayout = -1;
    } else {
        set(true, true);
        overlay->line19.line.setP2(overlay->line20.line.p2()), overlay->line19.colour = overlay->line20.colour;
        IsFirstGradationLayout = 0;
    }
    overlay->update();
}

void FormAnaliz2::Timer1_Timer()
{
    const bool seven = Picture7->isVisible();
    Picture7->setVisible(!seven);
    Picture6->setVisible(seven);
}

void FormAnaliz2::letGoOfObject()
{
    objectIndex_ = 0;
    setWindowTitle(titleFor(0));
    // A correction still running was built for the object that goes: it ends here, and is dropped.
    if (running_) {
        if (worker_) worker_->drop();
        correctionDropped();
    }
    close();
}

namespace {

// A typed text of hundreds of digits is quoted by its ends, so that the message stays readable.
QString quotedAddition(const QString& typed)
{
    constexpr int kLongest = 40;
    if (typed.size() <= kLongest) return typed;
    return typed.left(kLongest / 2) + QStringLiteral("…") + typed.right(kLongest / 4);
}

}  // namespace

void FormAnaliz2::refuseAddition(sv::AdditionRefusal why)
{
    const char sep = session ? session().DecimalSeparator : '.';
    const QString range = QString::fromStdString(sv::additionRangeText(sep));
    QString text;
    if (why == sv::AdditionRefusal::NoChange)
        // Kept as a single, the sum would be the addition in force: the typed number would be lost.
        text = QStringLiteral("Добавка «%1» слишком мала, чтобы изменить прежнюю добавку объекта № %2: сумма "
                              "хранилась бы равной прежней добавке. Добавка к яркости не изменена.");
    else if (why == sv::AdditionRefusal::SumOutOfRange)
        text = QStringLiteral("Добавка «%1» вместе с прежней добавкой объекта № %2 вышла бы за принимаемый диапазон "
                              "добавок к яркости: %3. Добавка к яркости не изменена.");
    else if (!sv::typedTextIsANumber(Combo1->currentText().toStdString(), sep))
        // A text read as another number than it shows is no addition at all, not one out of range.
        text = QStringLiteral("Добавка «%1» не читается как число в том виде, в каком записана. Добавка к яркости "
                              "объекта № %2 принимается равной %3. Добавка к яркости не изменена.");
    else
        text = QStringLiteral("Добавка «%1» вне принимаемого диапазона добавок к яркости объекта № %2: %3. Добавка к "
                              "яркости не изменена.");
    text = why == sv::AdditionRefusal::NoChange
               ? text.arg(quotedAddition(Combo1->currentText()), QString::number(objectIndex_))
               : text.arg(quotedAddition(Combo1->currentText()), QString::number(objectIndex_), range);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Добавка к яркости"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    modal::run(box);
}

void FormAnaliz2::Command2_Click()
{
    const bool refused = typedAddition_->refused();
    const float v = typedAddition;
    if (v == 0.0f && !refused) return;
    // The addition goes to the object whose chart the window shows, whichever object is current.
    if (objectIndex_ < 1 || !session) return;
    sv::ImageObject& o = session().object(objectIndex_);
    // Work on the object (its analysis, a correction) reads the addition: while it runs the addition
    // stays, and the user is told why. A map drawing or a walk that follows the selection gives way.
    if (BackgroundWork::refusedBusy(this, &o)) return;
    // The typed text refused, the sum outside the range, or a sum the object would keep as the
    // addition in force: nothing is added. The sum is formed from the number as typed.
    const sv::AdditionSum sum = refused ? sv::AdditionSum{0.0f, sv::AdditionRefusal::TypedOutOfRange, {}, false}
                                        : sv::addedAddition(o.ObjectBrightnessAddition,
                                                            o.ObjectBrightnessAdditionAsTyped, typedAdditionExact_);
    if (sum.refusal != sv::AdditionRefusal::None) {
        refuseAddition(sum.refusal == sv::AdditionRefusal::SumOutOfRange && o.ObjectBrightnessAddition == 0.0f
                           ? sv::AdditionRefusal::TypedOutOfRange
                           : sum.refusal);
        return;
    }
    o.ObjectBrightnessAddition = sum.value;
    o.ObjectBrightnessAdditionAsTyped = sum.asTyped;
    // The hourglass while the object is refilled and analysed again. It is held by the step that
    // ends the run, so that it goes with that step however the run ends: run, or dropped on the
    // way with the object (a project opened meanwhile).
    auto hourglass = std::make_shared<std::optional<BusyPointer>>();
    hourglass->emplace(BusyKind::Hourglass);
    // The refilled table is analysed over the region the window names, as after a correction: a
    // point chosen on the map since leaves the window on its region, and the samples the
    // correction then works from stay that region's.
    if (refillAndAnalyse) refillAndAnalyse(objectIndex_, true, [hourglass] { hourglass->reset(); });
    if (sum.keptAsAnother) tellKeptAddition(sum);
}

void FormAnaliz2::tellKeptAddition(const sv::AdditionSum& sum)
{
    const char sep = session ? session().DecimalSeparator : '.';
    const QString asked = quotedAddition(QString::fromStdString(sum.asTyped.text(sep)));
    const QString text =
        QString::fromStdString(sv::keptAdditionText(objectIndex_, asked.toStdString(), sum.value, sep));
    // Said without holding the window: the addition is already in force and the refill runs.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Добавка к яркости"), text, QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
