#include "ui/app/MDIForm1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "engine/core/number_parsers.h"
#include "engine/app/settings.h"
#include "engine/app/zoom_list.h"
#include "engine/app/frame_load.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/pixel_values.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/frmTip.h"
#include "ui/app/source_window_return.h"
#include "ui/app/window_arrangement.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/app/FormAbout.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/result_window_return.h"
#include "ui/compute/FormApproximation.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/core/screen_placement.h"
#include "ui/core/window_keys.h"
#include "ui/network/FormNeuro.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/pixelinfo/pixel_windows.h"
#include "ui/core/background_work.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/redraw.h"
#include "ui/app/commands/selection_scan.h"
#include "ui/app/commands/settings_messages.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

namespace {

constexpr int kCommandBarHeight = 41;
constexpr int kStartupHeight = 700;  // 10500 twips at 15 twips per pixel
constexpr int kDesignWidth = 900;

}  // namespace

MDIForm1::MDIForm1(QWidget* parent, QString programFolder, QString configFolder)
    : QMainWindow(parent), programFolder_(std::move(programFolder)), configFolder_(std::move(configFolder))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("stokesview"));
    if (programFolder_.isEmpty()) programFolder_ = QCoreApplication::applicationDirPath();
    if (configFolder_.isEmpty())
        configFolder_ = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PictureFon1 = new QWidget(central);
    PictureFon1->setObjectName(QStringLiteral("PictureFon1"));
    PictureFon1->setFixedHeight(kCommandBarHeight);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(128, 128, 128));
    // A child moved or sized beyond the workspace can be scrolled to.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    indicatorPanel = new IndicatorPanel(central);
    PictureFon2 = indicatorPanel;
    Label9 = indicatorPanel->Label9;
    Combo1 = indicatorPanel->Combo1;
    Check1 = indicatorPanel->Check1;
    Label5 = indicatorPanel->Label5;
    Label10 = indicatorPanel->Label10;
    Label11 = indicatorPanel->Label11;
    Label16 = indicatorPanel->Label16;
    Label1 = indicatorPanel->Label1;
    Label2 = indicatorPanel->Label2;
    Label3 = indicatorPanel->Label3;
    Picture3 = indicatorPanel->Picture3;
    Picture1 = indicatorPanel->Picture1;
    Picture2 = indicatorPanel->Picture2;
    Picture12 = indicatorPanel->Picture12;
    Picture13 = indicatorPanel->Picture13;
    Picture14 = indicatorPanel->Picture14;
    Picture4 = indicatorPanel->Picture4;
    Picture5 = indicatorPanel->Picture5;
    Picture6 = indicatorPanel->Picture6;
    layout->addWidget(PictureFon1);
    layout->addWidget(mdiArea, 1);
    layout->addWidget(PictureFon2);
    setCentralWidget(central);

    buildPictures();
    buildMenus();
    buildCommandBar();
    // The command bar's buttons and those of the object windows take Return as Space.
    window_keys::pressFocusedButtonOnReturn(this);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(200);

    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(menuitem_redraw, &QAction::triggered, this, [this] { menuitem_redraw_Click(); });
    connect(menuitem_redraw2, &QAction::triggered, this, [this] { menuitem_redraw2_Click(); });
    connect(menuitem_Program, &QAction::triggered, this, [this] { menuitem_Program_Click(); });
    connect(menuitem_Tipofday, &QAction::triggered, this, [this] { menuitem_Tipofday_Click(); });
    connect(menuitem_polarizator, &QAction::triggered, this, [this] { menuitem_polarizator_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(menuitem_approximation, &QAction::triggered, this, [this] { menuitem_approximation_Click(); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { onSubWindowActivated(w); });
    displayModeMenus_ = new DisplayModeMenus(*this);
    MainMapDrawing::of(*this);
    ExportCommands::of(*this);
    // The hooks' own work; tests replace them to watch it.
    computationStart = [this] { НачальныйРасчётПоляризацииИОформление(*this); };
    redrawMainMap = [this] { MainMapDrawing::of(*this).ПрорисовкаОсновногоИзображения(); };
    drawFrameTile = [this](int tile) { ПрорисовкаЗагруженногоКадра(*this, tile); };
    // The blink and the "show the chosen point" command reach the current object's result window.
    onBlink = [this](const sv::BlinkTick& t) {
        if (FormChildResult* r = resultWindow(session_.CurrentObject, false))
            r->setMarkerColours(QColor::fromRgb(t.blinkColour), QColor::fromRgb(t.lineColour),
                                QColor::fromRgb(t.ellipseColour), t.borderStyle);
    };
    shrinkingSquare = [this] {
        if (FormChildResult* r = resultWindow(session_.CurrentObject, false)) r->КоординатыУменьшающегосяКвадрата();
    };
    resize(kDesignWidth, kStartupHeight);
}

MDIForm1::~MDIForm1()
{
    // A computation still running reads the session: it ends before the session goes, and so does
    // any other work on an object.
    delete computationStarter_;
    for (int n = 1; n <= sv::kMaxObjects; ++n) BackgroundWork::abandon(&session_.object(n));
    // So does a frame synthesis still under way (stopped before it writes its file).
    for (FormChild* w : sourceWindows_)
        if (w) w->stopSynthesis();
    // The MDI area reports activations while its windows go with it; nothing may react to them
    // once this window is going away (the result windows listen to the area too).
    if (mdiArea) mdiArea->disconnect();
    // Floating windows that are not children of the MDI area.
    delete formAnaliz2_;
    delete pixelChain_;
    delete tipWindow_;
}

int MDIForm1::outerWidthPx() const { return frameGeometry().width(); }

void MDIForm1::MDIForm_Resize()
{
    if (indicatorPanel) indicatorPanel->layoutFor(outerWidthPx());
}

sv::PanelState MDIForm1::panelState() const { return indicatorPanel->state(); }

void MDIForm1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

void MDIForm1::MDIForm_Load()
{
    sv::Session& s = session_;
    s.resetToStartup();

    // The system's decimal separator, from how it formats 0.1.
    const auto seps = sv::decimalSeparatorsFromFormatted(QLocale::system().toString(0.1, 'f', 1).toStdString());
    s.setDecimalSeparator(seps.DecimalSeparator);

    indicatorPanel->Form_Load();
    menuitem_view_overintens->setEnabled(false);
    if (DisplayModeMenus* menus = displayModeMenus(); menus && menus->menuitem_view_deficit)
        menus->menuitem_view_deficit->setEnabled(false);

    setNewObjectEnabled(false);
    Command1->setIcon(QIcon(Image1[0]));
    rebuildZoomList();

    ЗагрузкаНовыхФорм(s.CurrentObject);

    // First arrangement of the indicator panel.
    MDIForm_Resize();

    // The gradation window exists hidden; its chart width places the chart's middle marker. It is
    // a window of its own owned by this one, so that it stays above it while shown.
    if (!formAnaliz2_) {
        formAnaliz2_ = new FormAnaliz2(this);
        formAnaliz2_->hide();
    }

    // Saved settings over the start values.
    s.ImageFolder = QDir::toNativeSeparators(programFolder_).toStdString();
    s.ProgramFolder = s.ImageFolder;
    sv::Settings defaults;
    defaults.ImageFolder = s.ImageFolder;
    defaults.SaturationRange = s.options.SaturationRange;
    defaults.ShowIntensityAsBrightness = s.options.ShowIntensityAsBrightness;
    defaults.MarkOverRangePoints = s.options.MarkOverRangePoints;
    defaults.ShowTipsAtStartup = s.ShowTipsAtStartup;
    const std::filesystem::path settingsRead =
        sv::settingsFileToRead(programFolder_.toStdString(), configFolder_.toStdString(), sv::isFolderWritable);
    const auto loaded = sv::readSettings(settingsRead, defaults, s.DecimalSeparator);
    // A file not read whole stays the user's: the settings written later do not replace it.
    if (!loaded.ok()) {
        SettingsMessages::of(*this).readRefused(settingsRead, loaded.error());
    } else if (!loaded->unreadLines.empty()) {
        SettingsMessages::of(*this).notReadWhole(settingsRead, sv::unreadLinesText(loaded->unreadLines));
    }
    if (loaded.ok()) {
        const sv::Settings& st = loaded->settings;
        s.ImageFolder = st.ImageFolder;
        s.options.SaturationRange = st.SaturationRange;
        s.options.ShowIntensityAsBrightness = st.ShowIntensityAsBrightness;
        s.options.MarkOverRangePoints = st.MarkOverRangePoints;
        s.ShowTipsAtStartup = st.ShowTipsAtStartup;
    }
    menuitem_view_overintens->setChecked(s.options.MarkOverRangePoints);
    if (s.ShowTipsAtStartup && showTipsAtStartupEnabled) menuitem_Tipofday_Click();
    // The localization file is read and has no effect.
    sv::readLocalizationFile(QDir(programFolder_).filePath(QString::fromLatin1(sv::kLocalizationFileName.data())).toStdString());

    resize(width(), kStartupHeight);
    // Width fit: widen the window to show as many indicator pictures as the screen allows.
    const QScreen* screen = this->screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1920;
    const int widen = indicatorPanel->startupWidening(outerWidthPx(), screenWidth);
    if (widen > 0) resize(width() + widen, height());
    MDIForm_Resize();
    Timer2->start();
    loaded_ = true;
}

QString MDIForm1::settingsPath() const
{
    const std::filesystem::path folder =
        sv::settingsFolder(programFolder_.toStdString(), configFolder_.toStdString(), sv::isFolderWritable);
    return QString::fromStdString((folder / std::string(sv::kSettingsFileName)).string());
}

sv::Result<void> MDIForm1::ЗаписьОбщихНастроек()
{
    const sv::Session& s = session_;
    sv::Settings st;
    st.ImageFolder = s.ImageFolder;
    st.SaturationRange = s.options.SaturationRange;
    st.ShowIntensityAsBrightness = s.options.ShowIntensityAsBrightness;
    st.MarkOverRangePoints = s.options.MarkOverRangePoints;
    st.ShowTipsAtStartup = s.ShowTipsAtStartup;
    // A failed write keeps the old file and is told here; the callers go on, as the settings are not essential.
    const std::filesystem::path path = settingsPath().toStdString();
    if (!SettingsMessages::of(*this).mayWrite(path)) return sv::fail("Файл настроек не заменён.");
    sv::Result<void> written = sv::writeSettings(path, st, s.DecimalSeparator);
    SettingsMessages::of(*this).written(written, exiting_);
    return written;
}

void MDIForm1::menuitem_Tipofday_Click()
{
    if (!tipWindow_) {
        // A window of its own, without an owner: the main window keeps it only to close it.
        tipWindow_ = new frmTip(*this, nullptr);
        tipWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    tipWindow_->show();
    tipWindow_->raise();
    // A window that waits for an answer takes the keyboard, also when it comes back from behind
    // the main window: its buttons answer Return and Esc, not the main window's commands.
    tipWindow_->activateWindow();
    // At start-up the main window is shown after this: a window without an owner would then lie
    // under it, so it comes up again once the main window is on the screen.
    if (!isVisible())
        QTimer::singleShot(0, tipWindow_, [tip = tipWindow_] {
            tip->raise();
            tip->activateWindow();
        });
}

FormChild* MDIForm1::sourceWindow(int n, bool create)
{
    if (n < 1 || n > sv::kMaxObjects) return nullptr;
    FormChild* w = sourceWindows_[static_cast<std::size_t>(n - 1)];
    if (w || !create) return w;
    // A window closed by the user comes back as the object's whole window.
    w = createSourceWindow(n);
    bringBackSourceWindow(*this, n);
    return w;
}

FormChild* MDIForm1::createSourceWindow(int n)
{
    auto* w = new FormChild(n);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdiArea->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(QIcon(Image1[0]));
    sub->resize(w->size() + QSize(8, 30));
    placeNewChildWindow(*mdiArea, *sub, n);
    connect(sub, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] { followCurrentObjectAfterClose(); });
    });
    sourceWindows_[static_cast<std::size_t>(n - 1)] = w;
    w->setWindowTitle(QStringLiteral("Исходные изображения объекта № %1").arg(n));
    sub->setWindowTitle(w->windowTitle());
    w->show();
    return w;
}

FormChildResult* MDIForm1::resultWindow(int n, bool create)
{
    if (n < 1 || n > sv::kMaxObjects) return nullptr;
    auto& ref = resultWindows_[static_cast<std::size_t>(n - 1)];
    if (!ref && create) {
        auto* w = new FormChildResult(n, static_cast<Shell*>(this));
        w->requestMap = [this](FormChildResult& r) { MainMapDrawing::of(*this).drawObject(r.objectIndex()); };
        w->paintMapOverlay = [this, n](QPainter& p, const QRect& pixels, int zoom) {
            MainMapDrawing::of(*this).paintGlyphs(n, p, pixels, zoom);
        };
        // The profiles follow the map's pointer; what shows the selection follows its changes,
        // which the map announces (announceSelectionChange).
        connect(w, &FormChildResult::pointerMovedOnMap, this, [this, w](int x, int y) { analysisMouseMove(*this, *w, x, y); });
        // The chart of a fitted sphere boundary is what the fit's end shows: it waits for a dialog
        // the user has open, or a command waiting for its work, and goes with the object. The fit
        // is announced then, the chart of its states being on its way.
        connect(w, &FormChildResult::ellipseFitFinished, this, [this, w, n](bool ok) {
            if (!ok) return;
            QPointer<FormChildResult> fitted = w;
            modal::whenNoDialog(w, [this, fitted, n] {
                if (fitted) analysisEllipseCompleted(*this, *fitted);
                announceSelectionChange(n);
            }, &session_.object(n));
        });
        w->setAttribute(Qt::WA_DeleteOnClose);
        // A map made again after its close box draws what the object's analysis draws on it.
        showAnalysisFigures(*this, *w);
        // Also when it comes back after its close box: it is always the object's map window.
        w->setWindowTitle(QStringLiteral("Объект № %1").arg(n));
        QMdiSubWindow* sub = mdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        sub->resize(w->size() + QSize(8, 30));
        ref = w;
        sub->hide();
    }
    return ref;
}

QMdiSubWindow* MDIForm1::subWindowFor(QWidget* w) const
{
    if (!w) return nullptr;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->widget() == w) return sub;
    return nullptr;
}

void MDIForm1::ЗагрузкаНовыхФорм(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    // A window kept from the object this one replaces shows nothing of it any more.
    FormChild* src = sourceWindow(n, false);
    if (src) src->clearForNewObject();
    else src = createSourceWindow(n);
    if (QMdiSubWindow* sub = subWindowFor(src)) {
        sub->resize(sub->width(), src->designHeight() + (sub->height() - src->height()));
        sub->show();
    }
    session_.object(n).ObjectActiveFrame = 1;
    src->drawPlaceholders();
    if (QMdiSubWindow* sub = subWindowFor(resultWindow(n))) sub->hide();
}

void MDIForm1::setNewObjectEnabled(bool enabled)
{
    menuitem_New->setEnabled(enabled);
    Command4->setEnabled(enabled);
    Command4->setIcon(QIcon(enabled ? Image2 : Image3));
}

void MDIForm1::showComputedObjectCommands()
{
    for (QAction* a : {menuitem_SaveAs, menuitem_SaveTablesAs, menuitem_view_overintens, menuitem_redraw,
                       menuitem_redraw2, menuitem_approximation, menuitem_New})
        if (a) a->setEnabled(true);
    if (displayModeMenus_ && displayModeMenus_->menuitem_view_deficit)
        displayModeMenus_->menuitem_view_deficit->setEnabled(true);
    for (QLabel* l : {Label5, Label1, Label2, Label3}) l->show();
    // The saves, the load, the new object and the selection's buttons are the object in front's,
    // as they are whenever it comes to the front: the bar after a computation is the bar the
    // object shows later.
    showFrontObjectCommands();
}

void MDIForm1::showChosenPointReadout()
{
    const sv::ImageObject& o = session_.current();
    FormChildResult* r = resultWindow(session_.CurrentObject, false);
    // A table being written on a worker (a refill) is not read: its end shows the point again.
    if (r && !BackgroundWork::tableBeingWritten(&o) && sv::readoutPixelAt(o.table, o.ObjectPointX, o.ObjectPointY))
        r->ОтрисовкаИндикаторов();
    else indicatorPanel->clearReadout(true);
}

void MDIForm1::objectReplaced(int n)
{
    // Work still running on the object (a fit, a correction, a computation) was started for what
    // goes: it ends here, and its end lands nowhere.
    BackgroundWork::abandon(&session_.object(n));
    // So does its computation, wherever it stands, and what other work's end would still do to it.
    if (computationStarter_) computationStarter_->objectGoes(n);
    modal::dropOwnedBy(&session_.object(n));
    ++objectGenerations_[static_cast<std::size_t>(n - 1)];  // commands holding it stop
    if (formAnaliz2_ && formAnaliz2_->objectIndex() == n) formAnaliz2_->letGoOfObject();
    if (FormChildResult* r = resultWindow(n, false)) r->forgetReplacedObject();
    // Also the question about its rectangle while its map was closed.
    if (FormSelection* q = FormSelection::askedAbout(this, n)) q->withdraw();
    mapDrawing().forgetObject(n);
    // The pixel windows' values were of a pixel of what went.
    if (pixelChain_ && pixelChain_->objectIndex() == n) pixelChain_->hideAll();
    letGoOfAnalysisOf(*this, n);
    // The panel's values and coordinates were of a pixel of what went: they stand under whatever
    // the object that comes shows (its frame-shift window, its computation) until it is read out.
    if (n == session_.CurrentObject || n == panelObject_) {
        indicatorPanel->clearReadout(true);
        panelObject_ = 0;
    }
}

void MDIForm1::followCurrentObjectAfterClose()
{
    if (exiting_) return;
    // Only the source window went: the object keeps its map, its selection and a shape question.
    followWindowInFront();
}

void MDIForm1::updateOpenCommand()
{
    const int slot = session_.current().ObjectActiveFrame;
    if (slot < 1 || slot > 6) return;
    if (Command1->isEnabled()) Command1->setIcon(QIcon(Image1[static_cast<std::size_t>(slot - 1)]));
    menuitem_Open->setText(QString::fromUtf8(sv::loadMenuCaption(slot)));
}

void MDIForm1::menuitem_New_Click()
{
    sv::Session& s = session_;
    if (s.ObjectCount >= sv::kMaxObjects) {
        setNewObjectEnabled(false);
        return;
    }
    const int c = s.CurrentObject;
    s.ObjectCount += 1;
    const int n = s.ObjectCount;
    // The number may have been an object's that was closed: nothing of that one is shown for this.
    objectReplaced(n);
    sv::ImageObject& o = s.object(n);
    o.ObjectZoom = s.object(c).ObjectZoom;
    o.ObjectMarkerShapeCount = 1;
    o.CurrentFrameLoaded = {};
    o.FrameLoaded = {};
    s.shiftTool.FrameContrastMode = {};
    s.IsOpenCancelled = true;
    s.IsAutoLoadAccepted = false;
    s.CurrentObject = static_cast<std::int16_t>(n);
    ЗагрузкаНовыхФорм(n);
    o.ObjectShiftChecked = false;
    o.ObjectActiveFrame = 1;
    o.FirstLoadedFrame = 0;
    o.FirstFrameFolder.clear();
    o.FirstFrameFileName.clear();
    // Its source window is the one in front, and the commands are those of an object without
    // frames: its load (of slot 1) and nothing to save.
    followWindowInFront(subWindowFor(sourceWindow(n, false)));
}

void MDIForm1::menuitem_Open_Click()
{
    FrameLoadCommand::of(*this).run();
}

void MDIForm1::Command1_Click() { menuitem_Open_Click(); }
void MDIForm1::Command4_Click() { menuitem_New_Click(); }

void MDIForm1::menuitem_Close_Click()
{
    if (FormChild* w = sourceWindow(session_.CurrentObject, false))
        if (QMdiSubWindow* sub = subWindowFor(w)) {
            sub->close();
            // The window's destruction, which hands on the current object after a close box, waits
            // for the event loop's deferred deletes; the menu's close hands it on at once.
            QTimer::singleShot(0, this, [this] { followCurrentObjectAfterClose(); });
        }
}

void MDIForm1::closeObjectsAbove(int count)
{
    count = std::clamp(count, 1, static_cast<int>(sv::kMaxObjects));
    // The slots are freed at once: a window closing is deleted only later, and a new object with
    // the same number must get fresh windows.
    for (int n = sv::kMaxObjects; n > count; --n) {
        const auto i = static_cast<std::size_t>(n - 1);
        objectReplaced(n);
        QPointer<FormChild> src = sourceWindows_[i];
        QPointer<FormChildResult> res = resultWindows_[i];
        sourceWindows_[i] = nullptr;
        resultWindows_[i] = nullptr;
        for (QWidget* w : {static_cast<QWidget*>(res.data()), static_cast<QWidget*>(src.data())}) {
            if (!w) continue;
            if (QMdiSubWindow* sub = subWindowFor(w)) sub->close();
            else w->close();
        }
        // Work still running on the object reads it: it ends, undelivered, before the object goes.
        BackgroundWork::abandon(&session_.object(n));
        session_.object(n) = sv::ImageObject{};
    }
    if (session_.ObjectCount > count) session_.ObjectCount = static_cast<std::int16_t>(count);
    if (session_.CurrentObject > count) {
        session_.CurrentObject = 0;  // forces the menus to follow the new current object
        setCurrentObject(count);
    }
}

void MDIForm1::menuitem_Exit_Click()
{
    exiting_ = true;
    ЗаписьОбщихНастроек();
    if (exitHook) {
        exitHook();
        return;
    }
    mdiArea->closeAllSubWindows();
    const auto windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it != this) (*it)->close();
    close();
    QCoreApplication::quit();
}

void MDIForm1::closeEvent(QCloseEvent* e)
{
    // Closing the main window other than through Exit writes nothing. It ends the program: the
    // work still running is waited for and dropped, and nothing it would chain (a refill, an
    // analysis, a window) runs afterwards.
    if (computationStarter_) computationStarter_->shutDown();
    for (int n = 1; n <= sv::kMaxObjects; ++n) BackgroundWork::abandon(&session_.object(n));
    if (formAnaliz2_ && formAnaliz2_->correctionRunning()) formAnaliz2_->letGoOfObject();
    if (formAnaliz2_) formAnaliz2_->close();
    if (tipWindow_) tipWindow_->close();
    e->accept();
}

void MDIForm1::menuitem_Cascade_Click() { cascadeChildWindows(*mdiArea); }

void MDIForm1::menuitem_Tile_Click() { tileChildWindows(*mdiArea); }

void MDIForm1::rebuildWindowList()
{
    for (QAction* a : windowListActions_) {
        menu_window->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    int i = 1;
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        if (!sub->isVisible()) continue;
        QAction* a = menu_window->addAction(QStringLiteral("&%1 %2").arg(i++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { mdiArea->setActiveSubWindow(sub); });
        windowListActions_ << a;
    }
    appendClosedMapsToWindowList(*this, windowListActions_, i);
}

void MDIForm1::onSubWindowActivated(QMdiSubWindow* sub)
{
    QWidget* shown = sub ? sub->widget() : nullptr;
    // The windows left behind let go first, whatever their numbers: a deactivation must not undo
    // what the new window's activation sets.
    for (FormChildResult* r : resultWindows_)
        if (r && r != shown) r->setActiveWindow(false);
    if (!shown) return;
    for (FormChild* w : sourceWindows_)
        if (w && w != shown) w->Form_Deactivate();
    auto* src = qobject_cast<FormChild*>(shown);
    auto* res = qobject_cast<FormChildResult*>(shown);
    const int n = src ? src->objectIndex() : res ? res->objectIndex() : 0;
    if (n >= 1) setCurrentObject(n);
    if (src) src->Form_Activate();
    if (res) res->setActiveWindow(true);
}

void MDIForm1::setCurrentObject(int n)
{
    if (n < 1 || n > sv::kMaxObjects || n == session_.CurrentObject) return;
    session_.CurrentObject = static_cast<std::int16_t>(n);
    followCurrentObject();
}

void MDIForm1::updateDisplayModeMenus()
{
    if (displayModeMenus_) displayModeMenus_->adaptToCurrentObject();
}

void MDIForm1::rebuildZoomList()
{
    const sv::ImageObject& o = session_.current();
    const auto zooms = sv::zoomListFor(o.ObjectWidth, o.ObjectHeight, o.ObjectZoom);
    Combo1->blockSignals(true);
    Combo1->clear();
    for (int z : zooms) Combo1->addItem(QStringLiteral("%1%").arg(z * 100));
    const int index = std::clamp(o.ObjectZoom, 1, static_cast<int>(zooms.size())) - 1;
    Combo1->setCurrentIndex(index);
    Combo1->blockSignals(false);
}

void MDIForm1::redrawIfComplete()
{
    if (!session_.current().framesOneToFourLoaded()) return;
    ПерерисовкаГлавногоИзображения(*this);
    if (FormChildResult* r = resultWindow(session_.CurrentObject, false)) r->update();
    BusyPointer::clearHourglass();
}

void MDIForm1::Combo1_Click()
{
    sv::Session& s = session_;
    if (suppressZoomComboClick_) return;
    const int zoom = Combo1->currentIndex() + 1;
    sv::ImageObject& o = s.current();
    if (zoom == o.ObjectZoom) return;
    BusyPointer::setHourglass();  // the map's own drawing shows its progress pictures over it
    o.ObjectZoom = zoom;
    for (int tile = 0; tile < 6; ++tile)
        if (o.CurrentFrameLoaded[static_cast<std::size_t>(tile)] && drawFrameTile) drawFrameTile(tile);
    if (o.framesOneToFourLoaded()) ПерерисовкаГлавногоИзображения(*this);
    Check1->setEnabled(zoom >= 3);
    BusyPointer::clearHourglass();
}

void MDIForm1::Check1_Click() { redrawIfComplete(); }
void MDIForm1::menuitem_redraw_Click() { redrawIfComplete(); }
void MDIForm1::menuitem_redraw2_Click() { redrawIfComplete(); }

void MDIForm1::menuitem_Program_Click()
{
    FormAbout about(this);
    modal::run(&about);
    if (modal::nonBlocking()) about.close();
}

void MDIForm1::menuitem_polarizator_Click()
{
    FormPolarAngle dialog(session_, session_.CurrentObject, nullptr);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
    redrawIfComplete();
}

void MDIForm1::Command2_Click()
{
    FormNeuro dialog(session_, this);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
}

PixelChain& MDIForm1::pixelChain()
{
    if (!pixelChain_) {
        pixelChain_ = new PixelChain(this);
        registerPixelWindows(*pixelChain_, &session_);
        if (pixelFrameColour_.isValid()) pixelChain_->setBlinkColour(pixelFrameColour_);
    }
    return *pixelChain_;
}

bool MDIForm1::openPixelWindows(int n, std::optional<QPoint> at, bool modal)
{
    if (n < 1 || n > sv::kMaxObjects) return false;
    PixelChain& chain = pixelChain();
    if (!chain.setPixel(session_.object(n), pixelReportOptions(session_), n)) return false;
    chain.open(at, modal);
    return true;
}

FormAnaliz2* MDIForm1::analiz2Window()
{
    if (!formAnaliz2_) formAnaliz2_ = new FormAnaliz2(this);
    openOver(formAnaliz2_, mdiArea);
    return formAnaliz2_;
}

void MDIForm1::Command3_Click()
{
    if (shrinkingSquare) shrinkingSquare();
    // The button toggles the chain: it hides whichever window is up, else opens window 1.
    PixelChain& chain = pixelChain();
    if (chain.anyVisible()) {
        chain.hideAll();
        return;
    }
    openPixelWindows(session_.CurrentObject, std::nullopt, true);
}

void MDIForm1::Command5_Click() { gradationCommand5(*this); }

void MDIForm1::Timer2_Timer()
{
    const sv::ImageObject& o = session_.current();
    bool fitRunning = false;
    for (const auto& w : resultWindows_) fitRunning |= w && w->ellipseFitRunning();
    const sv::BlinkTick t = sv::blinkTick(blink_, o.ObjectSelectionKind == sv::SelectionEllipse, fitRunning);
    if (onBlink) onBlink(t);
    if (t.gradationLinesMode != 0 && formAnaliz2_) formAnaliz2_->setReferenceLinesDrawn(t.gradationLinesMode == 13);
    // The pixel windows are built when first opened, not by the blinking that runs from the start.
    pixelFrameColour_ = QColor::fromRgb(t.blinkColour);
    if (pixelChain_) pixelChain_->setBlinkColour(pixelFrameColour_);
}

void MDIForm1::Command6_Click() { scanSelectionOf(*this, session_.CurrentObject); }

void MDIForm1::menuitem_approximation_Click()
{
    sv::ImageObject& o = session_.current();
    const int n = session_.CurrentObject;
    if (!o.computed()) return;  // the runs are found in the object's parameter table
    // Refused before the dialog while other work runs on the object, and again after it if work
    // started meanwhile: the approximation rewrites the table that work reads.
    if (BackgroundWork::refusedBusy(this, &o)) return;
    FormApproximation dialog(nullptr);
    // The runs approximated are this object's, whichever comes to the front meanwhile.
    modal::nameObject(&dialog, n);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
    if (dialog.DialogAnswer() != FormApproximation::kAccept) return;
    if (BackgroundWork::refusedBusy(this, &o)) return;
    WorkSpec terms;
    terms.pointer = BusyKind::Hourglass;
    terms.object = &o;
    terms.need = o.memoryNeed();
    terms.what = QStringLiteral("аппроксимация пересвеченных участков");
    terms.writesTable = true;
    // The object records the approximation with its table (a project keeps it, and every table
    // made for the object again is approximated too).
    const WorkOutcome ran = BackgroundWork::run(terms, [&o](sv::Progress&) { sv::approximateObjectTable(o); });
    if (!ran) {
        BackgroundWork::refuse(this, ran.message);
        return;
    }
    menuitem_redraw_Click();
    // The panel's values of the chosen point were those before the approximation.
    if (n == session_.CurrentObject) showChosenPointReadout();
    announceRecomputation(n);
}
