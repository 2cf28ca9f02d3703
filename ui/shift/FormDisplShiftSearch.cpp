// The frame-shift window's exhaustive searches and their result grid.
#include <chrono>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QThread>

#include "engine/shift/shift_search.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/shift/FormDisplShift.h"
#include "ui/core/state_box.h"

namespace {

constexpr int kCaptionWidth = 250;  // row captions
constexpr int kColumnWidth = 76;    // one frame: x and y boxes
constexpr int kBoxWidth = 34;
constexpr int kBoxHeight = 20;
constexpr int kRowHeight = 26;
constexpr int kHeadHeight = 46;     // heading and column captions

// First box of each frame's pair in the four rows (0: no box).
constexpr int kRows[4][7] = {{0, 4, 6, 8, 10, 0, 0},
                             {0, 12, 14, 16, 18, 20, 22},
                             {0, 24, 26, 28, 30, 0, 0},
                             {0, 0, 32, 0, 34, 36, 38}};
constexpr int kRowCaption[4] = {26, 33, 34, 35};
constexpr int kColumnCaption[7] = {0, 32, 31, 30, 29, 28, 27};

void showMessage(QWidget* parent, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    modal::run(box);
}

}  // namespace

void FormDisplShift::buildGrid()
{
    const char* captions[37] = {};
    captions[26] = "Минимум суммы разностей полных интенсивностей при";
    captions[27] = "135° с компен- сатором";
    captions[28] = "45° с компен- сатором";
    captions[29] = "135°";
    captions[30] = "90°";
    captions[31] = "45°";
    captions[32] = "0°";
    captions[33] = "Мин. суммы превышений 1 степенью лин-й поляризации при";
    captions[34] = "Минимум числа гребёнок при";
    captions[35] = "Минимум аномального непоглощения компенсатором при";
    captions[36] = "Смещениях кадров с глобальными минимумами ошибок:";
    for (int n = 26; n <= 36; ++n) {
        auto* l = new QLabel(QString::fromUtf8(captions[n]), this);
        l->setObjectName(QStringLiteral("Label%1").arg(n));
        l->setWordWrap(true);
        l->setAlignment(n >= 27 && n <= 32 ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignLeft | Qt::AlignVCenter);
        GridLabel[static_cast<std::size_t>(n)] = l;
    }
    for (int n = 4; n <= 39; ++n) {
        auto* t = new QLineEdit(QStringLiteral("0"), this);
        t->setObjectName(QStringLiteral("Text%1").arg(n));
        t->setAlignment(Qt::AlignCenter);
        // The search's results: shown, not typed (nothing reads them back), as the shift boxes.
        t->setReadOnly(true);
        keepStartInView(t);
        Text[static_cast<std::size_t>(n)] = t;
    }
    for (int n = 17; n <= 25; ++n) {
        auto* line = new QWidget(this);
        line->setObjectName(QStringLiteral("Line%1").arg(n));
        line->setAutoFillBackground(true);
        line->setPalette(QPalette(QColor(128, 128, 128)));
        GridLine[static_cast<std::size_t>(n)] = line;
    }
    // As the design leaves them before the first search: heading, column captions and column
    // lines hidden, the compensator boxes and the fourth row too.
    for (int n : {36, 29, 30, 31, 32, 27, 28, 35}) GridLabel[static_cast<std::size_t>(n)]->hide();
    for (int n = 21; n <= 25; ++n) GridLine[static_cast<std::size_t>(n)]->hide();
    for (int n = 20; n <= 23; ++n) Text[static_cast<std::size_t>(n)]->hide();
    for (int n = 32; n <= 39; ++n) Text[static_cast<std::size_t>(n)]->hide();
}

void FormDisplShift::placeGrid(int top)
{
    gridTop_ = top;
    const int x0 = 8;
    const int colX = x0 + kCaptionWidth;
    GridLabel[36]->setGeometry(x0, top + 2, kCaptionWidth + 2 * kColumnWidth, 16);
    for (int k = 1; k <= 6; ++k)
        GridLabel[static_cast<std::size_t>(kColumnCaption[k])]->setGeometry(colX + (k - 1) * kColumnWidth, top + 18,
                                                                           kColumnWidth, kHeadHeight - 20);
    for (int row = 0; row < 4; ++row) {
        const int y = top + kHeadHeight + row * kRowHeight;
        GridLabel[static_cast<std::size_t>(kRowCaption[row])]->setGeometry(x0, y, kCaptionWidth - 6, kRowHeight);
        GridLine[static_cast<std::size_t>(17 + row)]->setGeometry(x0, y, kCaptionWidth + 6 * kColumnWidth, 1);
        for (int k = 1; k <= 6; ++k) {
            const int box = kRows[row][k];
            if (box == 0) continue;
            const int x = colX + (k - 1) * kColumnWidth + 3;
            Text[static_cast<std::size_t>(box)]->setGeometry(x, y + 3, kBoxWidth, kBoxHeight);
            Text[static_cast<std::size_t>(box + 1)]->setGeometry(x + kBoxWidth + 2, y + 3, kBoxWidth, kBoxHeight);
        }
    }
    const int bottom = top + kHeadHeight + 4 * kRowHeight;
    for (int k = 1; k <= 4; ++k)
        GridLine[static_cast<std::size_t>(20 + k)]->setGeometry(colX + (k - 1) * kColumnWidth, top + 18, 1,
                                                               bottom - top - 18);
    GridLine[25]->setGeometry(colX + 4 * kColumnWidth, top + 18, 1, bottom - top - 18);
}

void FormDisplShift::showGrid(bool six)
{
    for (int n : {36, 29, 30, 31, 32}) GridLabel[static_cast<std::size_t>(n)]->show();
    for (int n = 21; n <= 24; ++n) GridLine[static_cast<std::size_t>(n)]->show();
    for (int n = 20; n <= 23; ++n) Text[static_cast<std::size_t>(n)]->setVisible(six);
    for (int n = 32; n <= 39; ++n) Text[static_cast<std::size_t>(n)]->setVisible(six);
    GridLine[25]->setVisible(six);
    for (int n : {27, 28, 35}) GridLabel[static_cast<std::size_t>(n)]->setVisible(six);
    GridLabel[33]->setText(six ? QStringLiteral("Мин. суммы превышений 1 степенью поляризации при")
                               : QStringLiteral("Мин. суммы превышений 1 степенью лин-й поляризации при"));
}

void FormDisplShift::fillGrid(const sv::ShiftGridTexts& texts)
{
    for (int n = 4; n <= 39; ++n)
        if (const auto& t = texts[static_cast<std::size_t>(n)]) Text[static_cast<std::size_t>(n)]->setText(QString::fromStdString(*t));
}

void FormDisplShift::runInBackground(std::function<void(const sv::SearchProgress&)> work, std::function<void()> then)
{
    // The window stays painted but takes no input while the search changes the tool state.
    disabled_.clear();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isEnabled()) {
            w->setEnabled(false);
            disabled_.push_back(w);
        }
    WorkSpec terms;
    terms.object = &o_;
    terms.need = o_.memoryNeed();
    terms.what = QStringLiteral("поиск смещений кадров");
    // The searches keep their own shown position and report the picture it shows.
    worker_ = BackgroundWork::start(
        this, terms,
        [work = std::move(work)](sv::Progress& progress) {
            sv::SearchProgress p;
            // The search stops on the work's own cancel: Esc, the window's close, and a drop of
            // the work with its object all raise it.
            p.cancel = progress.cancelFlag();
            p.picture = [&progress](int picture) { progress.showAt(static_cast<float>(picture)); };
            work(p);
        },
        [this, then = std::move(then)](const WorkOutcome& outcome) {
            worker_ = nullptr;
            for (const QPointer<QWidget>& w : disabled_)
                if (w) w->setEnabled(true);
            disabled_.clear();
            if (!outcome) {
                BackgroundWork::refuse(this, outcome.message);
                return;
            }
            then();
        });
}

void FormDisplShift::waitForSearch()
{
    if (worker_) worker_->wait();
}

void FormDisplShift::cancelSearch()
{
    if (worker_) worker_->progress().cancel();
}

void FormDisplShift::Command8_Click()
{
    if (worker_) return;
    if (BackgroundWork::refusedBusy(this, &o_)) return;
    const auto started = std::chrono::steady_clock::now();
    const bool six = o_.ObjectFrameCount == 6;
    for (int n : {36, 29, 30, 31, 32}) GridLabel[static_cast<std::size_t>(n)]->show();
    for (int n = 21; n <= 24; ++n) GridLine[static_cast<std::size_t>(n)]->show();
    const QRect last = Text[32]->geometry();
    resize(std::max(width(), GridLine[17]->geometry().right() + 8), last.bottom() + 14);

    const int r = o_.ReferenceFrame;
    if (six && r >= 1 && r <= 4) {
        // The reference frame stays at its applied shift throughout; both values are shown first.
        showMessage(this, QString(), QString::number(static_cast<std::int16_t>(o_.shiftX(r))));
        showMessage(this, QString(), QString::number(static_cast<std::int16_t>(o_.shiftY(r))));
    }
    auto outcome = std::make_shared<sv::ShiftSearchOutcome>();
    runInBackground(
        [this, outcome](const sv::SearchProgress& p) { *outcome = sv::runShiftSearch(s_, o_, p); },
        [this, outcome, started, six] {
            // A search whose window was closed meanwhile ends unseen: its window is gone for the
            // user, whether the close stopped it or it was just done.
            if (!isVisible()) return;
            // Stopped by Esc: its minima are those of the trials made so far, not the search's.
            // The grid keeps the last finished search and the user is told.
            if (outcome->cancelled) {
                showMessage(this, QStringLiteral("Поиск прерван"),
                            QStringLiteral("Поиск минимумов перебором прерван: смещения в таблице остались прежними."));
                return;
            }
            if (o_.ObjectFrameCount == 4 || six) showGrid(six);
            fillGrid(sv::fragmentSearchGrid(s_, o_.ReferenceFrame, *outcome));
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
            showMessage(this, QStringLiteral("Время на вычисления"),
                        QStringLiteral("Поиск минимумов перебором занял %1 секунд.").arg(seconds));
            tellUnseen(outcome->balanceUnseen, outcome->nothingSeen);
        });
}

void FormDisplShift::Command7_Click()
{
    if (worker_) return;
    if (BackgroundWork::refusedBusy(this, &o_)) return;
    for (int n : {36, 29, 30, 31, 32}) GridLabel[static_cast<std::size_t>(n)]->show();
    for (int n = 21; n <= 24; ++n) GridLine[static_cast<std::size_t>(n)]->show();
    resize(std::max(width(), GridLine[17]->geometry().right() + 8), Text[32]->geometry().bottom() + 14);
    auto outcome = std::make_shared<sv::AppliedSearchOutcome>();
    runInBackground(
        [this, outcome](const sv::SearchProgress& p) { *outcome = sv::fullShiftSearch(s_, o_, p); },
        [this, outcome] {
            const int n = o_.ObjectFrameCount;
            if (n != 4 && n != 6) return;
            if (outcome->ran && !outcome->cancelled) fillGrid(sv::appliedSearchGrid(s_, o_.ReferenceFrame, n));
            showGrid(n == 6);
            if (outcome->ran && !outcome->cancelled) tellUnseen(outcome->balanceUnseen, outcome->nothingSeen);
        });
}

void FormDisplShift::tellUnseen(bool balanceUnseen, bool nothingSeen)
{
    // The zeros of a row that no trial told apart are the tie rule's, not a finding: said, so that
    // they are not taken for frames in line.
    const std::string text =
        sv::unseenShiftText(balanceUnseen, nothingSeen, sv::shiftMeasureUnit(o_), QLocale().decimalPoint().at(0).toLatin1());
    if (!text.empty()) showMessage(this, QStringLiteral("Смещение не найдено"), QString::fromStdString(text));
}

void FormDisplShift::keyPressEvent(QKeyEvent* e)
{
    // Esc stops a search instead of closing the window; the search looks for the stop between
    // its trials.
    if (worker_ && e->key() == Qt::Key_Escape) {
        cancelSearch();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FormDisplShift::reject()
{
    if (worker_) {
        // Closing during a search stops it first, so the shifts are back before the window goes.
        cancelSearch();
        waitForSearch();
    }
    QDialog::reject();
}
