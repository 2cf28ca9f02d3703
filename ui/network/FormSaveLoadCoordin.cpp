/*
 * Runs a modal prompt that leaves the user's choice in answer while a timer looks for the weights
 * file. Showing the dialog runs Form_Activate, which picks the focused button and the text of
 * Label1. Events caught on Command1 start Timer1, whose ticks repeat the file check. The opening
 * words of Label1 double as the state of that search, so rewording its texts can change what the
 * timer does.
 */
#include "ui/network/FormSaveLoadCoordin.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kFile = QStringLiteral("Весовые коэффициенты.txt");
const QChar Q = QLatin1Char('"');
}  // namespace

FormSaveLoadCoordin::FormSaveLoadCoordin(const QString& projectFolder, const QString& projectFileName, QWidget* parent)
    : QDialog(parent), folder_(projectFolder), project_(projectFileName)
{
    setObjectName(QStringLiteral("FormSaveLoadCoordin"));
    setWindowTitle(QStringLiteral("Загрузить весовые коэффициенты?"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlainText(QStringLiteral("\tЗагрузить рассчитываемые весовые коэффициенты с \nпредыдущего обучения или задать их "
                                       "нулевыми, чтобы начать новое \nобучение нейросети?\n"));
    Text1->setReadOnly(true);
    Text1->setFixedHeight(80);
    Label1 = new QLabel(QStringLiteral("Программа предполагает, что файл \"Весовые коэффициенты.txt\" находится в одной "
                                       "папке с файлом проекта."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Command1 = new QPushButton(QStringLiteral("Загрузить весовые коэффициенты"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Задать весовые коэффициенты нулевыми"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Label2 = new QLabel(QStringLiteral("Весовые коэффициенты яркости изображения; эллиптичности, смешанной со степенью "
                                       "поляризации; компонент азимута по X и по Y; обратной связи; смещения суммы и "
                                       "начального значения нейроячейки будут заданы нулевыми."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    layout->addWidget(Text1);
    layout->addWidget(Label1);
    layout->addWidget(Command1);
    layout->addWidget(Command2);
    layout->addWidget(Label2);
    resize(520, 300);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Without tracking, the button gets mouse moves only while a mouse button is held, so plain
    // hovering would not reach eventFilter as MouseMove.
    Command1->setMouseTracking(true);
    Command1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// Searches a directory listing, since a path lookup would accept another letter case on a
// case-insensitive file system. An empty folder_ means the current directory; a folder that does
// not exist lists nothing and gives false.
bool FormSaveLoadCoordin::filePresent() const
{
    // The name must match exactly, letter case included.
    const QDir dir(folder_.isEmpty() ? QDir::currentPath() : folder_);
    return dir.entryList(QDir::Files).contains(kFile, Qt::CaseSensitive);
}

void FormSaveLoadCoordin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void FormSaveLoadCoordin::Form_Activate()
{
    if (filePresent()) {
        Command1->setFocus();
        // Called directly because setFocus during the show event may not deliver FocusIn until the
        // window is active. If FocusIn follows, the running timer is left alone.
        Command1_GotFocus();
        Label1->setText(QStringLiteral("Программа предполагает, что файл ") + Q + kFile + Q +
                        QStringLiteral(" находится в одной папке с файлом проекта ") + Q + project_ + Q +
                        QStringLiteral(", и этот файл там найден."));
    } else {
        Command2->setFocus();
        Label1->setText(QStringLiteral("Программа ищет файл ") + Q + kFile + Q + QStringLiteral(" в одной папке с файлом проекта ") +
                        Q + project_ + Q + QStringLiteral(", но файл пока не был обнаружен."));
    }
}

// Runs on every mouse move over the button, so it must not restart a running timer: moves less
// than 5000 ms apart would keep putting off the tick.
void FormSaveLoadCoordin::Command1_GotFocus()
{
    // The watch starts only once the user shows interest in loading.
    if (!Timer1->isActive()) Timer1->start(5000);
}

bool FormSaveLoadCoordin::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Command1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::Enter || e->type() == QEvent::MouseMove))
        Command1_GotFocus();
    return QDialog::eventFilter(watched, e);
}

void FormSaveLoadCoordin::Timer1_Timer()
{
    // Only the not-found text of Form_Activate starts with these words, so a tick does nothing if
    // the file was there at the start or has since been found.
    if (!Label1->text().startsWith(QStringLiteral("Программа ищет файл")) || Timer1->interval() != 5000) return;
    if (!filePresent()) return;
    Label1->setText(QStringLiteral("Программа нашла файл ") + Q + kFile + Q + QStringLiteral(" в папке с файлом проекта ") + Q +
                    project_ + Q);
    // The timer is slowed, not stopped: isActive stays true, so later focus or mouse events do not
    // start the five-second interval again.
    Timer1->setInterval(60000);
    Command1->setFocus();
}

void FormSaveLoadCoordin::Command1_Click()
{
    // Both buttons call accept, so the dialog's result code cannot tell them apart and the caller
    // has to read answer.
    answer = true;
    accept();
}

void FormSaveLoadCoordin::Command2_Click()
{
    answer = false;
    accept();
}
