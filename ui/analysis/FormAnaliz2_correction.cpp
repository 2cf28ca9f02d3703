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

#include "engine/app/files_read.h"
#include "engine/core/number_parsers.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "engine/result/selection_name.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/core/program_fonts.h"

using namespace analiz2;

namespace {

// The samples are those of the region the last uncorrected analysis walked: where the map selects
// another now (a point, or a region drawn since), the correction's message says which region it
// judged, in a line of its own ("\r\n" and the line), `how` saying what is done with them. Empty
// where the two agree.
QString sampledRegionLine(const sv::ImageObject& o, int n, const QString& how)
{
    const std::string sampled = o.gradation.GradationSamplesRegion;
    const std::string inForce = sv::selectionName(o);
    if (sampled.empty() || sampled == inForce) return {};
    return QStringLiteral("\r\nГрадации %1 по данным: %2 (на карте объекта № %3 сейчас %4).")
        .arg(how, QString::fromStdString(sampled))
        .arg(n)
        .arg(QString::fromStdString(inForce));
}

}  // namespace

void FormAnaliz2::Command1_Click()
{
    if (running_ || !session || objectIndex_ < 1) return;
    sv::Session& s = session();
    // The correction of the object the window shows, from its samples and its own search state.
    const int n = objectIndex_;
    sv::ImageObject& o = s.object(n);
    // One task on an object at a time: a correction waits for no other work on its object.
    if (BackgroundWork::refusedBusy(this, &o)) return;
    // The search runs on a copy of the state, which the object takes back when the search ends:
    // the object may be replaced by a project meanwhile.
    auto state = std::make_shared<sv::GradationCorrectionState>(o.gradationSearch);
    auto packed = std::make_shared<sv::PackedSamples>(sv::packGradationSamples(o.gradation.GradationSamples));
    const bool corrected = o.gradation.GradationCorrected;
    // The window's own messages wait in nested loops: it may be deleted there (closed just before).
    QPointer<FormAnaliz2> self = this;
    if (!corrected) {
        const bool possible = sv::prepareGradationCorrection(*state, *packed);
        o.gradationSearch = *state;
        if (!possible) {
            auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                        QStringLiteral("Расчёт невозможен, т.к. выделены данные с избыточной яркостью.\r\n"
                                                       "аименьшая встреченная градация = 255") +
                                            sampledRegionLine(o, n, QStringLiteral("не исправляются")) +
                                            QStringLiteral("\r\nЕсли это возможно, выделите область, чтобы она охватывала "
                                                           "и менее яркую часть."),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            modal::run(box);
            if (self) hide();
            return;
        }
    } else {
        state->correction = o.gradation.GradationCorrection;
    }
    {
        const QString text = QStringLiteral("Наименьшая встреченная градация = %1").arg(state->lowest) +
                             sampledRegionLine(o, n, QStringLiteral("исправляются"));
        auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
        if (!self) return;
    }
    running_ = true;
    busy_ = std::make_unique<BusyPointer>(BusyKind::ArrowHourglass);
    const char sep = s.DecimalSeparator;
    auto progress = [self, state, sep](const sv::GradationProgress& p) {
        std::array<float, 21> head{};
        std::copy_n(state->correction.begin(), 21, head.begin());
        const double err = p.trialError;
        QMetaObject::invokeMethod(qApp, [self, p, head, err, sep] {
            if (!self) return;
            if (p.applied)
                self->Command1->findChild<QLabel*>(QStringLiteral("caption"))
                    ->setText(QStringLiteral("Идёт исправление градаций.\r\nСуммарная ошибка =%1").arg(static_cast<long long>(err)));
            std::string text = "Итерация " + std::to_string(p.iteration) + "\r\n";
            for (int g = 0; g <= 20; ++g) text += sv::gradationListingLine(g, head[static_cast<std::size_t>(g)], sep);
            self->Text1->setPlainText(QString::fromStdString(text));
        }, Qt::QueuedConnection);
    };
    // The search is the object's work: a save or another command on the object meanwhile is
    // refused, and a replacement or a close of the object drops it.
    WorkSpec terms;
    terms.pointer = BusyKind::ArrowHourglass;
    terms.object = &o;
    terms.what = QStringLiteral("исправление градаций");
    // (The window going itself drops the search without calling back into it.)
    terms.dropped = [this] { correctionDropped(); };
    worker_ = BackgroundWork::start(
        this, terms,
        [state, packed, corrected, progress](sv::Progress& work) {
            // Dropped (its object or this window goes), the search stops between its trials; what
            // it leaves is its own copy, thrown away.
            sv::runGradationSearch(*state, *packed, corrected, progress, sv::kGradationSearchIterations, &work);
            if (!work.cancelled()) sv::completeGradationCorrection(*state);
        },
        [this, state, n](const WorkOutcome& outcome) {
            worker_ = nullptr;
            if (!outcome) {
                correctionDropped();
                const QString why = outcome.message;
                modal::whenNoDialog(this, [this, why] { BackgroundWork::refuse(this, why); });
                return;
            }
            // What the end shows (a file error, the refilled analysis and its notes) waits for a
            // dialog the user has open meanwhile, as every completion does.
            modal::whenNoDialog(this, [this, state, n] { finishCorrection(*state, n); });
        });
}

void FormAnaliz2::correctionDropped()
{
    worker_ = nullptr;
    correctionLetGo();
}

void FormAnaliz2::finishCorrection(const sv::GradationCorrectionState& result, int n)
{
    // The window let go of the object while the search ran (it was replaced or closed): nothing
    // is left to finish.
    if (objectIndex_ != n) {
        correctionLetGo();
        close();
        return;
    }
    sv::Session& s = session();
    sv::ImageObject& o = s.object(n);
    const char sep = s.DecimalSeparator;
    // The file holds the levels before the end-level rule.
    const std::filesystem::path folder = std::filesystem::u8path(gradationFolder ? gradationFolder() : std::string("."));
    // The window's message and the refill that follows wait: it may be deleted meanwhile.
    const QPointer<FormAnaliz2> self = this;
    errno = 0;
    const std::filesystem::path file = folder / std::filesystem::u8path("градации.txt");
    // Nor does this save write over a file an object or the project was read from (a project of
    // that name): the message says so instead of a system error.
    const std::optional<sv::FileRead> read = sv::fileReadAt(sv::sessionFilesRead(s), file);
    const sv::Result<void> written =
        read ? sv::Result<void>(sv::fail(sv::overReadRefusal(file, *read, "файл градации.txt не записан.")))
             : sv::writeFileAtomically(file, sv::gradationFileText(result.correction, sep));
    if (!written) {
        const int code = errno != 0 ? errno : 1;
        const QString text = read ? QString::fromStdString(written.error())
                                  : QStringLiteral("Ошибка № %1.\r\nНе удаётся сохранить файл градации.txt в папку\r\n%2")
                                        .arg(code)
                                        .arg(QString::fromStdString(sv::pathText(folder)));
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Ошибка при сохранении файла"), text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
        if (!self) return;  // closed while the message was up: the correction went with it
    }
    o.gradationSearch = result;
    o.gradation.GradationCorrectionListed = result.correction;
    sv::applyGradationEndLevels(o.gradationSearch);
    o.gradation.GradationCorrection = o.gradationSearch.correction;
    o.gradation.GradationCorrected = true;
    showCorrection(o);
    Picture1->hide();
    auto done = [self] {
        if (!self) return;
        self->Picture1->show();
        self->widenForCorrection();
        self->correctionLetGo();
    };
    // The correction is refilled into the object the samples came from, the one the window shows.
    if (refillAndAnalyse) refillAndAnalyse(n, true, done);
    else done();
}

// The object's completed correction: its listing, its two charts and the button's caption.
void FormAnaliz2::showCorrection(const sv::ImageObject& o)
{
    const char sep = session ? session().DecimalSeparator : '.';
    std::string listing;
    for (int g = 0; g < 256; ++g) listing += sv::gradationListingLine(g, o.gradation.GradationCorrectionListed[static_cast<std::size_t>(g)], sep);
    Text1->setPlainText(QString::fromStdString(listing));
    drawCorrectionCharts(o.gradationSearch);
    Command1->findChild<QLabel*>(QStringLiteral("caption"))
        ->setText(QStringLiteral("Градации исправлены.\r\nCуммарная ошибка = %1").arg(static_cast<long long>(o.gradationSearch.trialError)));
}

// The window as a correction leaves it: wide, the two correction charts taking turns, the button
// done with.
void FormAnaliz2::widenForCorrection()
{
    setFixedSize(kWideWidth, height());
    Picture6->show();
    Picture7->show();
    Timer1->start(2000);
    Command1->setEnabled(false);
    Image4->show();
    Label37->show();
    Label38->show();
}

void FormAnaliz2::drawCorrectionCharts(const sv::GradationCorrectionState& correction)
{
    Picture7->setGeometry(Picture6->geometry());
    Picture6->clear();
    Picture7->clear();
    const QColor grey(204, 204, 204);
    drawLine(Picture6, 0, 266, 256, 266, grey);
    drawLine(Picture7, 0, 266, 256, 266, grey);
    for (int g = 0; g <= 254; ++g) {
        if (correction.absent[static_cast<std::size_t>(g)]) continue;
        const float c = correction.correction[static_cast<std::size_t>(g)];
        const int r = static_cast<int>(std::floor(c + 0.5));
        const QPoint A(g, 266 - g), K(g, 266 - g - r), B(g, 267);
        const QColor Q(g / 2 + 18, g / 2 + 4, g / 2 + 55);
        drawPoint(Picture7, A.x(), A.y(), QColor(192, 192, 192));
        drawPoint(Picture7, K.x(), K.y(), Qt::black);
        if (c >= 0.5f) {
            drawLine(Picture6, K.x(), K.y(), A.x(), A.y(), QColor(110, 60, 125));
            drawLine(Picture6, A.x(), A.y(), B.x(), B.y(), Q);
        } else if (c >= 0.0f) {
            drawLine(Picture6, A.x(), A.y(), B.x(), B.y(), Q);
        } else {
            drawLine(Picture6, A.x(), A.y(), K.x(), K.y(), QColor(235, 210, 235));
            drawLine(Picture6, K.x(), K.y(), B.x(), B.y(), Q);
        }
    }
    Picture6->update();
    Picture7->update();
}
