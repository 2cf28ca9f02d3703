#include "ui/frames/Form_Open.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "engine/app/frame_offer.h"
#include "engine/app/slot_verdict.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/frames/folder_listing.h"
#include "engine/frames/frame_text.h"
#include "engine/frames/sibling_search.h"
#include "ui/core/double_click.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/images.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/core/shown_text_typing.h"
#include "ui/core/modal.h"
#include "ui/core/window_keys.h"
#include "ui/core/state_box.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

QString joinLines(const std::vector<std::string>& lines)
{
    QStringList l;
    for (const auto& s : lines) l << qs(s);
    return l.join(QLatin1Char('\n'));
}

QString crlfToLf(const std::string& s) { return qs(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QPixmap stripPixmap(const sv::PaletteStrip& s, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter g(&pm);
    for (int i = 0; i < 256; ++i) {
        const int row = i / 32, col = i % 32;
        const QColor c = QColor::fromRgb(s.colour[i]);
        const int x = 10 * col, y = 10 * row;
        if (s.style[i] == sv::PaletteStrip::Filled) {
            g.fillRect(x, y, 9, 9, c);
        } else if (s.style[i] == sv::PaletteStrip::Outlined) {
            g.setPen(c);
            g.setBrush(Qt::NoBrush);
            g.drawRect(x, y, 8, 8);
            g.drawRect(x + 1, y + 1, 6, 6);
        }
    }
    return pm;
}

// The files of `folder` matching `pattern` as the dialog lists them, by name in any letter case;
// the file list and the offer both read a folder this way.
std::vector<sv::ListedFile> listedFiles(const QString& folder, const QString& pattern)
{
    std::vector<sv::ListedFile> listed = sv::listFolderFiles(std::filesystem::u8path(ss(folder)), ss(pattern));
    std::stable_sort(listed.begin(), listed.end(), [](const sv::ListedFile& a, const sv::ListedFile& b) {
        return QString::compare(qs(a.shown), qs(b.shown), Qt::CaseInsensitive) < 0;
    });
    return listed;
}

constexpr int kDialogWidth = 698;   // 10465 twips
constexpr int kDialogHeight = 424;  // 6360 twips
// The note's band: below the palette (304 + 83) and a gap, across the dialog.
constexpr int kNoteTop = 304 + 83 + 4;
constexpr int kNoteLeft = 6;
constexpr int kNoteGap = 6;

}  // namespace

AnalyzerDial::AnalyzerDial(QWidget* parent) : QWidget(parent) {}

void AnalyzerDial::setAngle(double degrees, bool compensator)
{
    angle_ = degrees;
    compensator_ = compensator;
    update();
}

void AnalyzerDial::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::black);
    g.setBrush(compensator_ ? QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern) : QBrush(QColor(0xE0, 0xE0, 0xE0)));
    g.drawEllipse(rect().adjusted(0, 0, -1, -1));
    const QPoint o = pos();
    g.setPen(QPen(Qt::black, 1));
    g.drawLine(line1_.translated(-o));
    g.setPen(QPen(Qt::blue, 1));
    g.drawLine(line2_.translated(-o));
}

Form_Open::Form_Open(sv::Session& session, QWidget* parent, OpenDialogMemory* memory)
    : QDialog(parent), session_(session), object_(session.CurrentObject), memory_(memory ? memory : &ownMemory_)
{
    setObjectName(QStringLiteral("Form_Open"));
    setWindowTitle(QStringLiteral("Выбор изображения для загрузки"));
    // Another object may come to the front while the dialog is open: it says whose frame it loads.
    modal::nameObject(this, object_);
    setModal(true);
    resize(kDialogWidth, kDialogHeight);

    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    Text5 = make(new QLineEdit(QStringLiteral("Path"), this), "Text5");
    Text5->setGeometry(32, 2, 521, 20);
    Command4 = make(new QToolButton(this), "Command4");
    Command4->setGeometry(3, 2, 25, 19);
    Command4->setArrowType(Qt::LeftArrow);
    Label3 = make(new QLabel(QStringLiteral("Имя файла:"), this), "Label3");
    Label3->setGeometry(6, 26, 72, 18);
    Text4 = make(new QLineEdit(this), "Text4");
    Text4->setGeometry(80, 24, 475, 20);
    // The box shows the name of the file the list has chosen and the preview examined; Open hands
    // over that file. A typed name would be a second choice that no preview examined against the
    // object, so the box is not edited (its text can still be selected and copied).
    Text4->setReadOnly(true);
    keepStartInView(Text4);
    File1 = make(new QListWidget(this), "File1");
    File1->setGeometry(6, 48, 288, 227);
    Dir1 = make(new QListWidget(this), "Dir1");
    Dir1->setGeometry(296, 48, 193, 231);
    Drive1 = make(new QComboBox(this), "Drive1");
    Drive1->setGeometry(296, 280, 193, 22);
    ComboPattern = make(new QComboBox(this), "ComboPattern");
    ComboPattern->setGeometry(6, 280, 288, 22);
    ComboPattern->addItems({QStringLiteral("*.BMP (изображение Bitmap)"), QStringLiteral("*.TGA (изображение TarGA)"),
                            QStringLiteral("*.F* (изображение ST-6 Image)"), QStringLiteral("*.*")});
    Command1 = make(new QPushButton(QStringLiteral("Предпросмотр"), this), "Command1");
    Command1->setGeometry(560, 8, 126, 25);
    Command1->setEnabled(false);
    Command2 = make(new QPushButton(QStringLiteral("Открыть"), this), "Command2");
    Command2->setGeometry(560, 40, 126, 25);
    QFont bold = Command2->font();
    bold.setBold(true);
    Command2->setFont(bold);
    Command2->setEnabled(false);
    Command2->setAutoDefault(false);
    Command3 = make(new QPushButton(QStringLiteral("Отмена"), this), "Command3");
    Command3->setGeometry(560, 72, 126, 25);
    Command3->setAutoDefault(false);
    Command1->setAutoDefault(false);
    Shape1 = make(new AnalyzerDial(this), "Shape1");
    Shape1->setGeometry(492, 48, 48, 48);
    Label5 = make(new QLabel(QStringLiteral("135°"), this), "Label5");
    Label5->adjustSize();
    Label5->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image11 = make(new QLabel(this), "Image11");
    Image11->setGeometry(496, 104, 193, 169);
    Image11->hide();
    Label2 = make(new QLabel(QStringLiteral("Изображение не отображается, но будет загружаться."), this), "Label2");
    Label2->setGeometry(504, 160, 180, 48);
    Label2->setWordWrap(true);
    Picture2 = make(new QLabel(this), "Picture2");
    Picture2->hide();
    Label1 = make(new QLabel(QStringLiteral("Label1  XxY"), this), "Label1");
    Label1->setGeometry(490, 274, 198, 14);
    Check1 = make(new QCheckBox(QStringLiteral("Отобразить графический файл"), this), "Check1");
    Check1->setGeometry(497, 288, 190, 16);
    Check1->setChecked(true);
    Text7 = make(new QPlainTextEdit(this), "Text7");
    Text7->setGeometry(336, 304, 353, 83);
    Text7->setPlainText(QStringLiteral("Описание файла\n"));
    Text7->setToolTip(QStringLiteral("Данные файла"));
    Text7->setReadOnly(true);
    Text7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Picture1 = make(new QLabel(this), "Picture1");
    Picture1->setGeometry(6, 304, 322, 83);
    Picture1->setToolTip(QStringLiteral("Палитра"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = make(new QLabel(this), "Label4");
    QFont b4 = Label4->font();
    b4.setBold(true);
    Label4->setFont(b4);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note has a band of its own below the palette and the description (see placeNote): it
    // covers no swatch and no line of it is cut.
    Label4->hide();
    LabelReload = make(new QLabel(this), "LabelReload");
    LabelReload->setWordWrap(true);
    LabelReload->setFont(b4);
    LabelReload->hide();

    const QFileInfoList roots = QDir::drives();
    for (const QFileInfo& r : roots) Drive1->addItem(QDir::toNativeSeparators(r.absoluteFilePath()));
    Drive1->addItem(QDir::homePath());

    askYesNo = [this](const QString& title, const QString& text) {
        // The offer comes up of itself as the dialog opens, where the user may already be typing a
        // path: typing declines it and goes on into the path box.
        return askOverTyping(*Text5, title, text);
    };
    showMessage = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
        // Said over the path box, where the user goes on typing: typing closes it and goes on there.
        tellWithOwnKeys(this, icon, title.isEmpty() ? QApplication::applicationName() : title, text, Text5);
    };

    connect(ComboPattern, &QComboBox::currentIndexChanged, this, [this](int) { ComboPattern_Click(); });
    connect(Drive1, &QComboBox::activated, this, [this](int) { Drive1_Change(); });
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString target = item->data(Qt::UserRole).toString();
        Dir1_Change(target);
    });
    // A file is chosen when its row is selected (a click, the arrow keys). The list taking the
    // focus only marks its first row as current, unselected: that chooses nothing and previews
    // nothing, and Open stays as it was. A row unselected (Ctrl and a click on it) is chosen no
    // more: its name, its preview and Open go with it, as Open would hand over nothing.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!selectedName().isEmpty()) Command1_Click();
        else dropChoice();
    });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (Command2->isEnabled()) Command2_Click();
    });
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            Command1_Click();
        } else {
            Image11->clear();
            Picture2->hide();
            Label2->setText(QStringLiteral("Изображение не отображается, но будет загружаться."));
            Label2->show();
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QToolButton::clicked, this, [this] { Command4_Click(); });
    connect(Text5, &QLineEdit::returnPressed, this, [this] { Text5_Enter(); });
    File1->installEventFilter(this);
    openOnLeftDoubleClickOnly(File1);
    Dir1->installEventFilter(this);
    // No button is the dialog's default: Return presses the focused one (in the lists it opens).
    window_keys::pressFocusedButtonOnReturn(this);

    Form_Load();
}

QString Form_Open::patternOf(int index) const
{
    switch (index) {
    case 0: return QStringLiteral("*.bmp");
    case 1: return QStringLiteral("*.tga");
    case 2: return QStringLiteral("*.f*");
    default: return QStringLiteral("*.*");
    }
}

void Form_Open::Form_Load()
{
    Label1->clear();
    goingBack_ = false;
    opened_ = false;
    const int pattern = std::clamp(session_.FilePatternIndex, 0, 3);
    {
        const QSignalBlocker block(ComboPattern);
        ComboPattern->setCurrentIndex(pattern);
    }
    bool hasFrame = false;
    for (bool b : object().CurrentFrameLoaded) hasFrame |= b;
    QString start;
    if (hasFrame && QFileInfo(qs(memory_->LastOpenDirectory)).isDir()) start = qs(memory_->LastOpenDirectory);
    // The folder of the settings, or the program's own when that no longer exists.
    else start = file_dialog::existingFolder(session_, qs(session_.ImageFolder));
    setFolder(start, false);
    if (hasFrame) {
        auto found = File1->findItems(qs(memory_->LastOpenFileName), Qt::MatchExactly);
        // Open is ready for the file of the last Open, shown as chosen, only where the slot would
        // take it: not a file another slot holds (the last Open's is one, as a rule), nor one
        // the object would refuse. Otherwise, or when that file is gone, nothing is chosen and
        // Open waits for a choice.
        if (!found.isEmpty() && !sv::slotVerdictForFile(object(), object_, object().ObjectActiveFrame,
                                                         sv::diskPath(ss(QDir(folder_).filePath(found.front()->text()))))
                                     .takes())
            found.clear();
        if (!found.isEmpty()) {
            const QSignalBlocker block(File1);
            File1->setCurrentItem(found.front());
            Text4->setText(found.front()->text());
        }
        Command2->setEnabled(!found.isEmpty());
    } else {
        Command2->setEnabled(false);
    }
    session_.IsOpenCancelled = true;
    Form_Resize();
}

void Form_Open::setReloadNotice(const QString& text)
{
    const int before = noticeHeight_;
    LabelReload->setText(text);
    LabelReload->setVisible(!text.isEmpty());
    const int width = kDialogWidth - 12;
    noticeHeight_ = text.isEmpty() ? 0 : LabelReload->heightForWidth(width) + 6;
    LabelReload->setGeometry(6, 3, width, std::max(0, noticeHeight_ - 6));
    // The controls move down under the notice, the dialog grows by its height.
    const int by = noticeHeight_ - before;
    if (by == 0) return;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != LabelReload && !w->isWindow()) w->move(w->x(), w->y() + by);
    resize(width + 12 > this->width() ? width + 12 : this->width(), height() + by);
    Form_Resize();
}

void Form_Open::showEvent(QShowEvent* e)
{
    // A path typed as the dialog opens replaces the one shown: the keyboard starts in the path
    // box with its text selected, and its first key is placed so (a text already typed there is
    // kept).
    if (!Text5->isModified()) {
        Text5->setFocus(Qt::ActiveWindowFocusReason);
        Text5->selectAll();
        shown_text::typeOver(*Text5);
    }
    QDialog::showEvent(e);
    if (!activated_) {
        activated_ = true;
        // After the window is up, so that a question appears over it; once per showing only
        // (activation also returns whenever a message box closes).
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void Form_Open::Form_Activate()
{
    if (!Text5->isModified() && !focusWidget()) {
        Text5->setFocus(Qt::ActiveWindowFocusReason);
        Text5->selectAll();
    }
    placeDial();
    if (!siblingSearchDone_) {
        siblingSearchDone_ = true;
        runSiblingSearch();
    }
    const QSignalBlocker block(ComboPattern);
    ComboPattern->setCurrentIndex(std::clamp(session_.FilePatternIndex, 0, 3));
}

void Form_Open::placeDial()
{
    const int slot = object().ObjectActiveFrame;
    static const int angles[] = {0, 45, 90, 135, 45, 135};
    const double a = slot >= 1 && slot <= 6 ? angles[slot - 1] : 0.0;
    const bool comp = slot == 5 || slot == 6;
    Label5->setText(QString::number(static_cast<int>(sv::roundNearestEven(a))) + QStringLiteral("°"));
    Label5->adjustSize();
    const QRect c = Shape1->geometry();
    const double r = c.width() / 2.0;
    const double cs = std::cos(a * 3.14159265 / 180.0), sn = std::sin(a * 3.14159265 / 180.0);
    const double x0 = c.left() + r, y0 = c.top() + c.height() / 2.0;
    auto rnd = [](double v) { return static_cast<int>(sv::roundNearestEven(v)); };
    Shape1->line1_ = QLine(rnd(x0 - r * cs), rnd(y0 + r * sn), rnd(x0 + r * cs), rnd(y0 - r * sn));
    const double r2 = r - 2;
    Shape1->line2_ = QLine(rnd(x0 - r2 * cs), rnd(y0 + r2 * sn), rnd(x0 + r2 * cs), rnd(y0 - r2 * sn));
    Shape1->setAngle(a, comp);
    const double q = c.height() / 4.0;
    const double a90 = (a + 90.0) * 3.14159265 / 180.0;
    Label5->move(rnd(x0 - Label5->width() / 2 - q * std::cos(a90)), rnd(y0 - Label5->height() / 2 + q * std::sin(a90)));
    Label5->raise();
}

void Form_Open::runSiblingSearch()
{
    // The offer comes from beside the current object's own first frame.
    const sv::ImageObject& o = object();
    if (o.FirstFrameFileName.empty() || o.FirstLoadedFrame < 1) return;
    const QString folder = qs(o.FirstFrameFolder);
    // The names as the folder holds them: a name in the Windows code page is read as the sibling
    // search reads it.
    std::vector<std::string> names;
    for (const sv::ListedFile& e : listedFiles(folder, patternOf(ComboPattern->currentIndex()))) names.push_back(sv::pathText(e.path.filename()));
    const std::string offered = sv::offeredSibling(o, names, object_);
    if (offered.empty()) return;
    const std::string name = sv::wholeTextToUtf8(offered);
    const int slot = o.ObjectActiveFrame;
    if (!askYesNo(QStringLiteral("Загрузить файл объекта № %1?").arg(object_), qs(sv::siblingQuestion(slot, name)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))))
        return;
    frameFileName_ = qs(name);
    framePath_ = QDir(folder).filePath(frameFileName_);
    session_.IsAutoLoadAccepted = true;
    session_.IsOpenCancelled = framePath_.isEmpty();
    opened_ = true;
    accept();
}

void Form_Open::ComboPattern_Click()
{
    session_.FilePatternIndex = ComboPattern->currentIndex();
    refreshFiles();
}

void Form_Open::Drive1_Change()
{
    const QString drive = Drive1->currentText();
    if (!QFileInfo(drive).isDir()) {
        showMessage(QMessageBox::NoIcon, QStringLiteral("Ошибка"),
                    QStringLiteral("Ошибка 68 Устройство недоступно: ") + drive);
        return;  // the lists stay where they are
    }
    Dir1_Change(drive);
}

void Form_Open::Dir1_Change(const QString& path)
{
    if (!QFileInfo(path).isDir() || !QDir(path).isReadable()) {
        showMessage(QMessageBox::NoIcon, QStringLiteral("Ошибка"), QStringLiteral("Ошибка 76 Путь не найден: ") + path);
        // Fall back once to the home folder; if that fails too, stay.
        if (path != QDir::homePath() && QFileInfo(QDir::homePath()).isDir()) setFolder(QDir::homePath(), true);
        return;
    }
    setFolder(path, true);
}

void Form_Open::setFolder(const QString& path, bool remember)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (remember && !goingBack_) previousFolder_ = Text5->text() == QStringLiteral("Path") ? folder_ : Text5->text();
    // A file chosen in one folder is not chosen in another, even under the same name: the choice,
    // its preview and Open go, and the user picks again in the new folder.
    if (clean != folder_) dropChoice();
    folder_ = clean;
    refreshDirs();
    {
        const QSignalBlocker block(ComboPattern);
        ComboPattern->setCurrentIndex(std::clamp(session_.FilePatternIndex, 0, 3));
    }
    refreshFiles();
    Text5->setText(QDir::toNativeSeparators(folder_));
    // The drive list follows the folder: the home folder when inside it, else the root.
    const QString home = QDir::homePath();
    const int homeIndex = Drive1->findText(home);
    if (homeIndex >= 0 && (folder_ == home || folder_.startsWith(home + QLatin1Char('/')))) Drive1->setCurrentIndex(homeIndex);
    else if (Drive1->count() > 0 && homeIndex != 0) Drive1->setCurrentIndex(0);
}

void Form_Open::refreshDirs()
{
    Dir1->clear();
    QDir dir(folder_);
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem(QStringLiteral(".."), Dir1);
        up->setData(Qt::UserRole, QFileInfo(folder_).absolutePath());
    }
    for (const QString& d : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(d, Dir1);
        item->setData(Qt::UserRole, dir.filePath(d));
    }
}

QStringList Form_Open::fileEntries() const
{
    // Read by the engine, not by Qt's directory listing: that drops every name that is not UTF-8,
    // and a frame named in the Windows code page would never be listed.
    QStringList names;
    for (const sv::ListedFile& f : listedFiles(folder_, patternOf(ComboPattern->currentIndex()))) names << qs(f.shown);
    return names;
}

void Form_Open::refreshFiles()
{
    const QString keep = selectedName();
    const QSignalBlocker block(File1);
    File1->clear();
    File1->addItems(fileEntries());
    if (!keep.isEmpty()) {
        const auto found = File1->findItems(keep, Qt::MatchExactly);
        if (!found.isEmpty()) {
            File1->setCurrentItem(found.front());
        } else {
            // The chosen file is not in this listing (another pattern, or it vanished): its name,
            // preview and the Open button must not stay behind as if it were still chosen.
            dropChoice();
        }
    }
}

void Form_Open::dropChoice()
{
    {
        const QSignalBlocker block(File1);
        File1->clearSelection();
    }
    Text4->clear();
    framePath_.clear();
    session_.IsOpenCancelled = true;
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    clearPreview();
}

QString Form_Open::selectedName() const
{
    // The selected row, not merely the current one: see the list's selection handler.
    const QList<QListWidgetItem*> items = File1->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

void Form_Open::Command4_Click()
{
    if (previousFolder_.isEmpty()) return;
    goingBack_ = true;
    const QString target = QDir::fromNativeSeparators(previousFolder_);
    if (QFileInfo(target).isDir()) setFolder(target, false);
    goingBack_ = false;
}

void Form_Open::FolderUp()
{
    QDir dir(folder_);
    if (dir.isRoot()) return;
    setFolder(QFileInfo(folder_).absolutePath(), true);
}

void Form_Open::Text5_Enter()
{
    QString text = Text5->text();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    if (text.isEmpty() || QDir::cleanPath(QDir::fromNativeSeparators(text)) == folder_) return;
    QString target = QDir::fromNativeSeparators(text);
    if (target.startsWith(QLatin1String("~"))) target = QDir::homePath() + target.mid(1);
    else if (!QDir::isAbsolutePath(target)) target = QDir(Drive1->currentText()).filePath(target);
    if (!QFileInfo(target).isDir()) {
        showMessage(QMessageBox::Warning, QStringLiteral("Невозможно открыть путь"),
                    QStringLiteral("Файловый путь не доступен или не существует"));
        return;
    }
    setFolder(target, true);
}

void Form_Open::clearPreview()
{
    Text7->clear();
    Label1->clear();
    Label4->clear();
    Label4->hide();
    Picture1->clear();
    Picture1->hide();
    Picture2->clear();
    Picture2->hide();
    Image11->hide();
    Label2->setText(QStringLiteral("Изображение не отображается, но будет загружаться."));
    Label2->show();
}

void Form_Open::placePreview(int w, int h, QWidget* box)
{
    const int top = Command3->geometry().bottom() + 1 + 7;
    const int left = previewAreaLeft_ + (dialogWidthPixels_ - previewAreaLeft_ - 10 - w) / 2;
    box->setGeometry(left, top + (169 - h) / 2, w, h);
}

void Form_Open::Command1_Click()
{
    framePath_.clear();
    session_.ImageFolder.clear();
    const QString name = selectedName();
    if (name.isEmpty()) {
        Command1->setEnabled(false);
        return;
    }
    QString folder = folder_;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    session_.ImageFolder = ss(folder);
    framePath_ = folder + name;
    Text4->setText(name);
    clearPreview();
    showExamination();
    Command1->setEnabled(true);
    if (!framePath_.isEmpty()) session_.IsOpenCancelled = false;
}

void Form_Open::showExamination()
{
    exam_ = sv::FrameExamination{};
    const std::filesystem::path file = sv::diskPath(ss(framePath_));
    auto bytes = sv::readFileBytes(file);
    if (!bytes) {
        Command2->setEnabled(false);
        Text7->setPlainText(qs(bytes.error()));
        showMessage(QMessageBox::Warning, QStringLiteral("Ошибка"), qs(bytes.error()));
        return;
    }
    // The file is for the slot the load command fills, judged as the load will judge it.
    exam_ = sv::examineForSlot(sv::ByteReader(*bytes), file, object(), object_,
                               object().ObjectActiveFrame, Check1->isChecked(), session_.DecimalSeparator);
    const sv::FrameExamination& e = exam_;
    if (e.clearSilently) {
        Text4->clear();
        Command2->setEnabled(false);
        return;
    }
    if (!e.messageBox.empty())
        showMessage(e.messageBoxTitle == "Неизвестный формат файла" ? QMessageBox::Warning : QMessageBox::NoIcon,
                    qs(e.messageBoxTitle), crlfToLf(e.messageBox));
    Text7->setPlainText(e.readerRan ? joinLines(e.description) : crlfToLf(e.error));
    Label1->setText(qs(e.sizeCaption + e.scaleText));
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, e.sizeMismatch ? QColor(255, 0, 0) : palette().color(QPalette::ButtonText));
    Label1->setPalette(pal);
    if (!e.note.empty()) {
        Label4->setText(crlfToLf(e.note).trimmed());
        placeNote();
        Label4->show();
    }
    if (e.strip) {
        Picture1->setPixmap(stripPixmap(*e.strip, QSize(320, 80)));
        Picture1->show();
    }
    if (Check1->isChecked() && !e.preview.empty()) {
        Picture2->setPixmap(QPixmap::fromImage(toQImage(e.preview)));
        placePreview(e.preview.width, e.preview.height, Picture2);
        Picture2->show();
        Label2->hide();
    } else if (Check1->isChecked() && !e.previewNote.empty()) {
        Label2->setText(crlfToLf(e.previewNote));
        Label2->show();
    }
    Command2->setEnabled(e.openAllowed());
}

void Form_Open::Command2_Click()
{
    if (!Command2->isEnabled()) return;
    const QString name = selectedName();
    if (name.isEmpty()) return;
    refreshDirs();
    refreshFiles();
    if (File1->findItems(name, Qt::MatchExactly).isEmpty()) {
        // The file vanished: stay open with the preview reset.
        session_.IsOpenCancelled = true;
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        clearPreview();
        return;
    }
    // Open always hands over the selected file; the load examines it again.
    frameFileName_ = name;
    framePath_ = QDir(folder_).filePath(name);
    memory_->LastOpenDirectory = ss(folder_);
    memory_->LastOpenFileName = ss(name);
    session_.IsOpenCancelled = false;
    opened_ = true;
    accept();
}

void Form_Open::Command3_Click()
{
    opened_ = false;
    reject();
}

void Form_Open::reject()
{
    // Cancel, Esc and the close box hand over no file: neither the one previewed nor an offer
    // accepted in some earlier showing (an offer is only ever taken up by the showing that made it).
    if (!opened_) {
        session_.IsOpenCancelled = true;
        session_.IsAutoLoadAccepted = false;
        framePath_.clear();
        frameFileName_.clear();
    }
    QDialog::reject();
}

void Form_Open::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Backspace) {
        FolderUp();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Form_Open::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Backspace && (watched == File1 || watched == Dir1)) {
            FolderUp();
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && watched == File1) {
            Command2_Click();
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && watched == Dir1 && Dir1->currentItem()) {
            Dir1_Change(Dir1->currentItem()->data(Qt::UserRole).toString());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form_Open::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Form_Resize();
}

void Form_Open::placeNote()
{
    // The band below the palette and the description is as tall as the note's lines across the
    // dialog's width; the dialog grows to hold it (and keeps the room for the next note).
    const int lines = std::max(Label4->heightForWidth(std::max(1, width() - 2 * kNoteLeft)), Label4->sizeHint().height());
    const int needed = lines + kNoteGap;
    if (needed > noteBand_) {
        const int grow = needed - noteBand_;
        noteBand_ = needed;
        resize(width(), height() + grow);
    }
    Form_Resize();
}

void Form_Open::Form_Resize()
{
    const int top = noticeHeight_;
    if (!LabelReload->text().isEmpty()) LabelReload->resize(width() - 12, LabelReload->height());
    const int hExtra = std::max(0, height() - kDialogHeight - top - noteBand_);
    Picture1->move(Picture1->x(), top + hExtra + 304);
    Label4->setGeometry(kNoteLeft, top + hExtra + kNoteTop, std::max(1, width() - 2 * kNoteLeft), std::max(1, noteBand_ - kNoteGap));
    Text7->move(Text7->x(), top + hExtra + 304);
    Drive1->move(Drive1->x(), top + hExtra + 280);
    ComboPattern->move(ComboPattern->x(), top + hExtra + 280);
    File1->resize(File1->width(), hExtra + 227);
    Dir1->resize(Dir1->width(), hExtra + 231);
    dialogWidthPixels_ = width();
    if (dialogWidthPixels_ > 705) {
        const int w = dialogWidthPixels_ - 705;
        const int W = dialogWidthPixels_;
        Text5->resize(w + 521, Text5->height());
        Text4->resize(w + 475, Text4->height());
        for (QPushButton* b : {Command1, Command2, Command3}) b->move(w + 558, b->y());
        Text7->resize(w + 353, Text7->height());
        Shape1->move(w + 492, Shape1->y());
        File1->resize(static_cast<int>(W * 0.409), File1->height());
        ComboPattern->resize(static_cast<int>(W * 0.409), ComboPattern->height());
        Dir1->setGeometry(File1->x() + File1->width() + 2, Dir1->y(), static_cast<int>(sv::roundNearestEven(W * 0.274)), Dir1->height());
        Drive1->setGeometry(Dir1->x(), Drive1->y(), Dir1->width(), Drive1->height());
        previewAreaLeft_ = Dir1->x() + Dir1->width();
        Image11->move(previewAreaLeft_ + (W - previewAreaLeft_ - 10 - Image11->width()) / 2, Image11->y());
        if (Picture2->isVisible()) Picture2->move(previewAreaLeft_ + (W - previewAreaLeft_ - 10 - Picture2->width()) / 2, Picture2->y());
        Label2->move(previewAreaLeft_ + 15, Label2->y());
        Label1->setGeometry(previewAreaLeft_ + 1, Label1->y(), W - previewAreaLeft_ - 12, Label1->height());
        Check1->setGeometry(previewAreaLeft_ + 8, Check1->y(), W - previewAreaLeft_ - 20, Check1->height());
    } else {
        previewAreaLeft_ = Dir1->x() + Dir1->width();
    }
    placeDial();
}
