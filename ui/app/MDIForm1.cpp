#include "ui/app/MDIForm1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/core/number_parsers.h"
#include "engine/app/settings.h"
#include "engine/app/zoom_list.h"
#include "engine/app/frame_load.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/pixel_values.h"
#include "engine/compute/selection_dolp_scan.h"
#include "ui/app/frmTip.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/app/FormAbout.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/compute/FormApproximation.h"
#include "ui/core/modal.h"
#include "ui/core/screen_placement.h"
#include "ui/core/text_wrap.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/network/FormNeuro.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/pixelinfo/pixel_windows.h"
#include "ui/core/PictureBox.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/redraw.h"
#include "ui/result/FormChildResult.h"

namespace {

constexpr int kCommandBarHeight = 41;
constexpr int kIndicatorPanelHeight = 96;
constexpr int kStartupHeight = 700;  // 10500 twips at 15 twips per pixel
constexpr int kDesignWidth = 900;


QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  const QColor& colour = QColor(0, 0, 0))
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

PictureBox* makePicture(QWidget* parent, const char* name, const QRect& geometry, const QString& tip)
{
    auto* p = new PictureBox(parent, QColor(255, 255, 255));
    p->setObjectName(QLatin1String(name));
    p->setGeometry(geometry);
    if (!tip.isEmpty()) p->setToolTip(tip);
    return p;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

QAction* makeAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& key = {})
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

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
    PictureFon2 = new QWidget(central);
    PictureFon2->setObjectName(QStringLiteral("PictureFon2"));
    PictureFon2->setFixedHeight(kIndicatorPanelHeight);
    layout->addWidget(PictureFon1);
    layout->addWidget(mdiArea, 1);
    layout->addWidget(PictureFon2);
    setCentralWidget(central);

    buildPictures();
    buildMenus();
    buildCommandBar();
    buildIndicatorPanel();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(200);

    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(Picture12, &PictureBox::clicked, this, [this] { Picture12_Click(); });
    connect(Picture13, &PictureBox::clicked, this, [this] { Picture13_Click(); });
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
    computationStart = [this] { НачальныйРасчётПоляризацииИОформление(*this); };
    resize(kDesignWidth, kStartupHeight);
}

MDIForm1::~MDIForm1()
{
    // A computation still running reads the session: it ends before the session goes.
    delete findChild<ComputationStart*>(QStringLiteral("ComputationStart"), Qt::FindDirectChildrenOnly);
    // So does a frame synthesis still writing its file.
    for (FormChild* w : sourceWindows_)
        if (w) w->waitForSynthesis();
    // The MDI area reports activations while its windows go with it; nothing may react to them
    // once this window is going away (the result windows listen to the area too).
    if (mdiArea) mdiArea->disconnect();
    // Floating windows that are not children of the MDI area.
    delete formAnaliz2_;
    delete pixelChain_;
    delete tipWindow_;
}

void MDIForm1::buildPictures()
{
    // Slot pictures of the open button: the analyzer angle of the slot the next load fills.
    const char* names[7] = {"0°", "45°", "90°", "135°", "к45°", "к135°", ""};
    for (int i = 0; i < 7; ++i) {
        QPixmap pm(45, 21);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 0, 128));
        p.drawRect(1, 2, 14, 16);
        p.drawLine(4, 6, 12, 6);
        p.drawLine(4, 10, 12, 10);
        p.drawLine(4, 14, 12, 14);
        QFont f = p.font();
        f.setPointSize(7);
        p.setFont(f);
        p.drawText(QRect(16, 0, 29, 21), Qt::AlignCenter, QString::fromUtf8(names[i]));
        Image1[static_cast<std::size_t>(i)] = pm;
    }
    auto plus = [](const QColor& c) {
        QPixmap pm(21, 21);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(c, 3));
        p.drawLine(10, 3, 10, 17);
        p.drawLine(3, 10, 17, 10);
        return pm;
    };
    Image2 = plus(QColor(0, 128, 0));
    Image3 = plus(QColor(160, 160, 160));
}

void MDIForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    menu_file = bar->addMenu(QStringLiteral("&Файл"));
    menu_file->setObjectName(QStringLiteral("menu_file"));
    menuitem_New = makeAction(menu_file, "menuitem_New", QStringLiteral("Создать &Новый объект"), QKeySequence(Qt::CTRL | Qt::Key_N));
    menuitem_Open = makeAction(menu_file, "menuitem_Open", QStringLiteral("&Загрузить изображение для 0°..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    menuitem_SaveAs = makeAction(menu_file, "menuitem_SaveAs", QStringLiteral("Сохранить bmp изображение &как..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    menuitem_SaveAsPPMI = makeAction(menu_file, "menuitem_SaveAsPPMI", QStringLiteral("Сохранить поляризационное &изображение как..."));
    menuitem_SaveTablesAs = makeAction(menu_file, "menuitem_SaveTablesAs", QStringLiteral("Сохранить значения в &таблицу как..."));
    menuitem_Close = makeAction(menu_file, "menuitem_Close", QStringLiteral("З&акрыть объект"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    menuitem_file_line = makeAction(menu_file, "menuitem_file_line", QString(39, QLatin1Char('_')));
    menuitem_OpenProj = makeAction(menu_file, "menuitem_OpenProj", QStringLiteral("Загрузить &проект распознавания..."));
    menuitem_SaveProj = makeAction(menu_file, "menuitem_SaveProj", QStringLiteral("Со&хранить проект распознавания как..."));
    menuitem_Exit = makeAction(menu_file, "menuitem_Exit", QStringLiteral("В&ыход"));
    menuitem_New->setEnabled(false);
    menuitem_SaveAs->setEnabled(false);
    menuitem_SaveAsPPMI->setEnabled(false);
    menuitem_SaveTablesAs->setEnabled(false);

    menu_represent1 = bar->addMenu(QStringLiteral("О&тображать"));
    menu_represent1->setObjectName(QStringLiteral("menu_represent1"));
    // The separators are items of their own, disabled so that they cannot be chosen.
    menuitem_blockline1 = makeAction(menu_represent1, "menuitem_blockline1", QString(39, QLatin1Char('_')));
    menuitem_blockline1->setEnabled(false);
    menuitem_view_overintens = makeAction(menu_represent1, "menuitem_view_overintens",
        QStringLiteral("Возможный выход за пределы яркостного диапазона исходных интенсивностей"));
    menuitem_view_overintens->setCheckable(true);
    menuitem_redraw2 = makeAction(menu_represent1, "menuitem_redraw2", QStringLiteral("Обновить изображение"), QKeySequence(Qt::Key_F5));
    menuitem_view_overintens->setEnabled(false);
    menuitem_redraw2->setEnabled(false);

    menu_represent2 = bar->addMenu(QStringLiteral("Отображать &2"));
    menu_represent2->setObjectName(QStringLiteral("menu_represent2"));
    menuitem_blockline2 = makeAction(menu_represent2, "menuitem_blockline2", QString(39, QLatin1Char('_')));
    menuitem_blockline2->setEnabled(false);
    menuitem_redraw = makeAction(menu_represent2, "menuitem_redraw", QStringLiteral("&Обновить изображение"));
    menuitem_redraw->setEnabled(false);

    menu_gradient = bar->addMenu(QStringLiteral("&Перепады"));
    menu_gradient->setObjectName(QStringLiteral("menu_gradient"));

    menu_edit = bar->addMenu(QStringLiteral("&Изменить"));
    menu_edit->setObjectName(QStringLiteral("menu_edit"));
    menuitem_approximation = makeAction(menu_edit, "menuitem_approximation", QStringLiteral("Аппроксимация в областях превышения яркости"));

    menu_Analiz0 = bar->addMenu(QStringLiteral("&Анализ"));
    menu_Analiz0->setObjectName(QStringLiteral("menu_Analiz0"));
    buildAnalysisMenu(*this, menu_Analiz0);

    menu_settings = bar->addMenu(QStringLiteral("&Настройки"));
    menu_settings->setObjectName(QStringLiteral("menu_settings"));
    menuitem_options = makeAction(menu_settings, "menuitem_options", QStringLiteral("&Параметры..."));
    menuitem_polarizator = makeAction(menu_settings, "menuitem_polarizator", QStringLiteral("&Задать угол поляризатора..."));

    menu_window = bar->addMenu(QStringLiteral("&Окна"));
    menu_window->setObjectName(QStringLiteral("menu_window"));
    menuitem_Tile = makeAction(menu_window, "menuitem_Tile", QStringLiteral("Мозаикой"));
    menuitem_Cascade = makeAction(menu_window, "menuitem_Cascade", QStringLiteral("Каскадом"));
    menu_window->addSeparator();
    connect(menu_window, &QMenu::aboutToShow, this, [this] { rebuildWindowList(); });

    menu_help = bar->addMenu(QStringLiteral("&Справка"));
    menu_help->setObjectName(QStringLiteral("menu_help"));
    menuitem_Program = makeAction(menu_help, "menuitem_Program", QStringLiteral("&О программе..."));
    menuitem_Tipofday = makeAction(menu_help, "menuitem_Tipofday", QStringLiteral("&Совет дня"));

    connect(menuitem_New, &QAction::triggered, this, [this] { menuitem_New_Click(); });
    connect(menuitem_Open, &QAction::triggered, this, [this] { menuitem_Open_Click(); });
    connect(menuitem_Close, &QAction::triggered, this, [this] { menuitem_Close_Click(); });
    connect(menuitem_OpenProj, &QAction::triggered, this, [this] { ProjectCommands::of(*this).menuitem_OpenProj_Click(); });
    connect(menuitem_SaveProj, &QAction::triggered, this, [this] { ProjectCommands::of(*this).menuitem_SaveProj_Click(); });
    connect(menuitem_Exit, &QAction::triggered, this, [this] { menuitem_Exit_Click(); });
    connect(menuitem_Cascade, &QAction::triggered, this, [this] { menuitem_Cascade_Click(); });
    connect(menuitem_Tile, &QAction::triggered, this, [this] { menuitem_Tile_Click(); });
}

void MDIForm1::buildCommandBar()
{
    Command4 = makeButton(PictureFon1, "Command4", QString(), QRect(3, 2, 27, 27));
    Command4->setToolTip(QStringLiteral("Добавить новый объект"));
    Command4->setIconSize(QSize(21, 21));
    Command1 = makeButton(PictureFon1, "Command1", QString(), QRect(33, 2, 51, 27));
    Command1->setToolTip(QStringLiteral("Загрузить исходный кадр"));
    Command1->setIconSize(QSize(45, 21));
    Command3 = makeButton(PictureFon1, "Command3", QStringLiteral("Показать все параметры в выделенной точке"), QRect(89, 2, 155, 33));
    Command2 = makeButton(PictureFon1, "Command2", QStringLiteral("Обучение нейросети"), QRect(249, 2, 81, 33));
    Command2->setToolTip(QStringLiteral("Обучение нейросети распознаванию ориентации поверхности по угловой изменчивости "
                                        "отражательной способности и параметрам поляризации"));
    Command5 = makeButton(PictureFon1, "Command5", QStringLiteral("Анализ градаций яркости в выделении с лин. поляризацией"), QRect(336, 2, 193, 33));
    Command6 = makeButton(PictureFon1, "Command6", QStringLiteral("Коррекция смещ. кадров на выделении с лин. поляр-ей"), QRect(536, 2, 153, 33));
    // Long captions wrap inside their buttons, in a slightly smaller font.
    for (QPushButton* b : {Command3, Command2, Command5, Command6}) {
        QFont f = b->font();
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: center; }"));
        // QPushButton does not wrap by itself.
        setWrappedCaption(b, b->text(), b->width() - 8);
    }
    Command3->hide();
    Command5->hide();
    Command6->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void MDIForm1::buildIndicatorPanel()
{
    QWidget* p = PictureFon2;
    QFont small = p->font();
    small.setPointSizeF(8);
    p->setFont(small);
    Label9 = makeLabel(p, "Label9", QStringLiteral("Масштаб"), QRect(0, 80, 65, 17));
    Combo1 = new QComboBox(p);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(64, 75, 57, 21);
    Combo1->addItems({QStringLiteral("100%"), QStringLiteral("200%"), QStringLiteral("300%")});
    Check1 = new QCheckBox(QStringLiteral("Сетка на изображениях"), p);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(136, 78, 161, 17);
    Label5 = makeLabel(p, "Label5", QStringLiteral("Ошибки"), QRect(200, 24, 113, 49));
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10 = makeLabel(p, "Label10", QStringLiteral("X:"), QRect(320, 8, 81, 17));
    Label11 = makeLabel(p, "Label11", QStringLiteral("Y:"), QRect(408, 8, 77, 17));
    Label16 = makeLabel(p, "Label16", QStringLiteral("Интенсивность:"), QRect(320, 24, 169, 17));
    Label1 = makeLabel(p, "Label1", QStringLiteral("Степень поляризации:"), QRect(320, 38, 169, 25), QColor(0, 0, 128));
    Label1->setWordWrap(true);
    Label2 = makeLabel(p, "Label2", QStringLiteral("Угол эллип-ти:"), QRect(320, 64, 169, 17), QColor(0, 64, 0));
    Label3 = makeLabel(p, "Label3", QStringLiteral("Азимут:"), QRect(320, 80, 169, 17), QColor(192, 0, 0));
    Picture3 = makePicture(p, "Picture3", QRect(498, 4, 17, 89), QStringLiteral("Яркость изображения ~ Интенсивность излучения"));
    Picture1 = makePicture(p, "Picture1", QRect(856, 4, 17, 89), QStringLiteral("Степень линейной поляризации"));
    Picture2 = makePicture(p, "Picture2", QRect(517, 4, 17, 89),
        QStringLiteral("Эллиптичность эллипса поляризации для полностью поляризованного излучения или смесь "
                       "эллиптичности со степенью поляризации"));
    Picture12 = makePicture(p, "Picture12", QRect(536, 4, 90, 90), QString());
    Picture13 = makePicture(p, "Picture13", QRect(552, 8, 97, 98),
        QStringLiteral("Интенсивность излучения I в зависимости от углового положения линейного анализатора"));
    Picture14 = makePicture(p, "Picture14", QRect(608, 0, 101, 96),
        QStringLiteral("Состояние поляризации, проецируемое на азимутальное сечение шара Пуанкаре"));
    Picture4 = makePicture(p, "Picture4", QRect(712, 0, 90, 96),
        QStringLiteral("Диапазон значений параметра Стокса S3, точнее S3:S0 на шаре Пуанкаре"));
    Picture5 = makePicture(p, "Picture5", QRect(808, 4, 17, 89),
        QStringLiteral("Отличие интенсивности [I(45°)+I(135°)] от [I(0°)+I(90°)]"));
    Picture6 = makePicture(p, "Picture6", QRect(832, 4, 17, 89),
        QStringLiteral("Относительное отличие интенсивности [I(45°)+I(135°)] от [I(0°)+I(90°)]"));
    readPanelState();
}

void MDIForm1::readPanelState()
{
    const PictureBox* chain[6] = {Picture12, Picture13, Picture14, Picture4, Picture5, Picture6};
    for (int k = 0; k < 6; ++k) {
        panel_.pictures[static_cast<std::size_t>(k)] = {chain[k]->x(), !chain[k]->isHidden()};
        panel_.widths[static_cast<std::size_t>(k)] = chain[k]->width();
    }
}

void MDIForm1::applyPanelState()
{
    PictureBox* chain[6] = {Picture12, Picture13, Picture14, Picture4, Picture5, Picture6};
    for (int k = 0; k < 6; ++k) {
        const auto& item = panel_.pictures[static_cast<std::size_t>(k)];
        chain[k]->move(item.left, chain[k]->y());
        chain[k]->setVisible(item.visible);
    }
    Picture2->move(panel_.picture2Left, Picture2->y());
    Picture1->move(panel_.picture1Left, Picture1->y());
    Picture3->move(panel_.picture3Left, Picture3->y());
    Label2->setGeometry(panel_.label2Left, Label2->y(), panel_.label2Width, Label2->height());
    Label1->setGeometry(panel_.label1Left, Label1->y(), panel_.label1Width, Label1->height());
    Label3->move(panel_.label3Left, Label3->y());
    Label10->move(panel_.label10Left, Label10->y());
    Label16->move(panel_.label16Left, Label16->y());
    Label11->move(panel_.label11Left, Label11->y());
    Label5->setGeometry(panel_.label5Left, Label5->y(), panel_.label5Width, Label5->height());
}

int MDIForm1::outerWidthPx() const { return frameGeometry().width(); }

void MDIForm1::MDIForm_Resize()
{
    if (!Picture12) return;
    // Widths are read every time: a picture may change its width at run time.
    PictureBox* chain[6] = {Picture12, Picture13, Picture14, Picture4, Picture5, Picture6};
    for (int k = 0; k < 6; ++k) {
        panel_.widths[static_cast<std::size_t>(k)] = chain[k]->width();
        panel_.pictures[static_cast<std::size_t>(k)].left = chain[k]->x();
        panel_.pictures[static_cast<std::size_t>(k)].visible = !chain[k]->isHidden();
    }
    panel_.label2Left = Label2->x();
    sv::layoutIndicatorPanel(panel_, outerWidthPx(), Check1->x() + Check1->width());
    applyPanelState();
}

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

    Picture12->setToolTip(QStringLiteral(
        "Отображает эллипс поляризации, который описывает напряжённость электрического поля E для случая полной "
        "поляризации излучения, и усреднённый азимут эллипсов для любой степени поляризации в пикселе."));
    Picture12->show();
    Picture13->hide();
    Picture13->move(Picture13->x(), 0);
    Picture14->hide();
    Picture14->move(Picture14->x(), 0);
    menuitem_view_overintens->setEnabled(false);
    if (auto* deficit = findChild<QAction*>(QStringLiteral("menuitem_view_deficit"))) deficit->setEnabled(false);

    setNewObjectEnabled(false);
    Command1->setIcon(QIcon(Image1[0]));
    rebuildZoomList();

    ЗагрузкаНовыхФорм();

    // First arrangement of the indicator panel.
    readPanelState();
    MDIForm_Resize();

    // The gradation window exists hidden; its chart width places the chart's middle marker.
    if (!formAnaliz2_) {
        formAnaliz2_ = new FormAnaliz2(nullptr);
        formAnaliz2_->hide();
    }

    // Saved settings over the start values.
    s.ImageFolder = QDir::toNativeSeparators(programFolder_).toStdString();
    sv::Settings defaults;
    defaults.ImageFolder = s.ImageFolder;
    defaults.SaturationRange = s.options.SaturationRange;
    defaults.ShowIntensityAsBrightness = s.options.ShowIntensityAsBrightness;
    defaults.MarkOverRangePoints = s.options.MarkOverRangePoints;
    defaults.ShowTipsAtStartup = s.ShowTipsAtStartup;
    const auto loaded = sv::readSettings(settingsPath().toStdString(), defaults, s.DecimalSeparator);
    if (loaded.ok()) {
        const sv::Settings& st = loaded->settings;
        s.ImageFolder = st.ImageFolder;
        s.options.SaturationRange = st.SaturationRange;
        s.options.ShowIntensityAsBrightness = st.ShowIntensityAsBrightness;
        s.options.MarkOverRangePoints = st.MarkOverRangePoints;
        s.ShowTipsAtStartup = st.ShowTipsAtStartup;
        s.net.NetRegularizationType = loaded->numericKeyMet ? 2 : 1;
    }
    menuitem_view_overintens->setChecked(s.options.MarkOverRangePoints);
    if (s.ShowTipsAtStartup && showTipsAtStartupEnabled) menuitem_Tipofday_Click();
    // The localization file is read and has no effect.
    sv::readLocalizationFile(QDir(programFolder_).filePath(QString::fromLatin1(sv::kLocalizationFileName.data())).toStdString());

    resize(width(), kStartupHeight);
    // Width fit: widen the window to show as many indicator pictures as the screen allows.
    const QScreen* screen = this->screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1920;
    readPanelState();
    const int widen = sv::startupWidening(panel_, outerWidthPx(), Check1->x() + Check1->width(), screenWidth);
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
    // A failed write keeps the old file; the callers go on, as the settings are not essential.
    return sv::writeSettings(settingsPath().toStdString(), st, s.DecimalSeparator);
}

void MDIForm1::menuitem_Tipofday_Click()
{
    if (!tipWindow_) {
        tipWindow_ = new frmTip(*this, this);  // owned: stays above the main window
        tipWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    tipWindow_->show();
    tipWindow_->raise();
}

FormChild* MDIForm1::sourceWindow(int n, bool create)
{
    if (n < 1 || n > sv::kMaxObjects) return nullptr;
    auto& ref = sourceWindows_[static_cast<std::size_t>(n - 1)];
    if (!ref && create) {
        auto* w = new FormChild(n);
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = mdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QIcon(Image1[0]));
        sub->resize(w->size() + QSize(8, 30));
        ref = w;
        w->show();
    }
    return ref;
}

FormChildResult* MDIForm1::resultWindow(int n, bool create)
{
    if (n < 1 || n > sv::kMaxObjects) return nullptr;
    auto& ref = resultWindows_[static_cast<std::size_t>(n - 1)];
    if (!ref && create) {
        auto* w = new FormChildResult(n, this);
        w->requestMap = [this](FormChildResult& r) { MainMapDrawing::of(*this).drawObject(r.objectIndex()); };
        w->paintMapOverlay = [this, n](QPainter& p, const QRect& pixels, int zoom) {
            MainMapDrawing::of(*this).paintGlyphs(n, p, pixels, zoom);
        };
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = mdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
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

void MDIForm1::ЗагрузкаНовыхФорм()
{
    const int n = session_.CurrentObject;
    FormChild* src = sourceWindow(n);
    src->setWindowTitle(QStringLiteral("Исходные изображения объекта № %1").arg(n));
    if (QMdiSubWindow* sub = subWindowFor(src)) {
        sub->setWindowTitle(src->windowTitle());
        sub->resize(sub->width(), src->designHeight() + (sub->height() - src->height()));
        sub->show();
    }
    session_.object(n).ObjectActiveFrame = 1;
    src->drawPlaceholders();
    FormChildResult* res = resultWindow(n);
    res->setWindowTitle(QStringLiteral("Объект № %1").arg(n));
    if (QMdiSubWindow* sub = subWindowFor(res)) {
        sub->setWindowTitle(res->windowTitle());
        sub->hide();
    }
}

void MDIForm1::setNewObjectEnabled(bool enabled)
{
    menuitem_New->setEnabled(enabled);
    Command4->setEnabled(enabled);
    Command4->setIcon(QIcon(enabled ? Image2 : Image3));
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
    sv::ImageObject& o = s.object(n);
    o.ObjectZoom = s.object(c).ObjectZoom;
    o.ObjectMarkerShapeCount = 1;
    o.CurrentFrameLoaded = {};
    o.FrameLoaded = {};
    s.shiftTool.FrameContrastMode = {};
    s.IsOpenCancelled = true;
    s.IsAutoLoadAccepted = false;
    s.CurrentObject = static_cast<std::int16_t>(n);
    ЗагрузкаНовыхФорм();
    o.ObjectShiftChecked = false;
    menuitem_Open->setEnabled(true);
    menuitem_SaveAs->setEnabled(false);
    menuitem_SaveTablesAs->setEnabled(false);
    menuitem_SaveAsPPMI->setEnabled(false);
    setNewObjectEnabled(false);
    o.ObjectActiveFrame = 1;
    s.FirstLoadedFrame = 0;
    s.FirstFrameFolder.clear();
    s.FirstFrameFileName.clear();
    if (Command1->isEnabled()) {
        Command1->setIcon(QIcon(Image1[0]));
        menuitem_Open->setText(QString::fromUtf8(sv::loadMenuCaption(1)));
    }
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
        if (QMdiSubWindow* sub = subWindowFor(w)) sub->close();
}

void MDIForm1::closeObjectsAbove(int count)
{
    count = std::clamp(count, 1, static_cast<int>(sv::kMaxObjects));
    // The slots are freed at once: a window closing is deleted only later, and a new object with
    // the same number must get fresh windows.
    for (int n = sv::kMaxObjects; n > count; --n) {
        const auto i = static_cast<std::size_t>(n - 1);
        QPointer<FormChild> src = sourceWindows_[i];
        QPointer<FormChildResult> res = resultWindows_[i];
        sourceWindows_[i] = nullptr;
        resultWindows_[i] = nullptr;
        for (QWidget* w : {static_cast<QWidget*>(res.data()), static_cast<QWidget*>(src.data())}) {
            if (!w) continue;
            if (QMdiSubWindow* sub = subWindowFor(w)) sub->close();
            else w->close();
        }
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
    ЗаписьОбщихНастроек();
    exiting_ = true;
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
    // Closing the main window other than through Exit writes nothing.
    if (formAnaliz2_) formAnaliz2_->close();
    if (tipWindow_) tipWindow_->close();
    e->accept();
}

void MDIForm1::menuitem_Cascade_Click() { mdiArea->cascadeSubWindows(); }

void MDIForm1::menuitem_Tile_Click()
{
    // One window above another, each across the full width of the client area.
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) visible << sub;
    if (visible.isEmpty()) return;
    const QRect area = mdiArea->viewport()->rect();
    const int h = area.height() / static_cast<int>(visible.size());
    int y = 0;
    for (QMdiSubWindow* sub : visible) {
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(0, y, area.width(), h);
        y += h;
    }
}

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
}

void MDIForm1::onSubWindowActivated(QMdiSubWindow* sub)
{
    if (!sub) return;
    int n = 0;
    for (FormChild* w : sourceWindows_)
        if (w && w != sub->widget()) w->Form_Deactivate();
    if (auto* src = qobject_cast<FormChild*>(sub->widget())) {
        n = src->objectIndex();
        src->Form_Activate();
    }
    if (auto* res = qobject_cast<FormChildResult*>(sub->widget())) n = res->objectIndex();
    if (n >= 1) setCurrentObject(n);
}

void MDIForm1::setCurrentObject(int n)
{
    if (n < 1 || n > sv::kMaxObjects || n == session_.CurrentObject) return;
    session_.CurrentObject = static_cast<std::int16_t>(n);
    updateOpenCommand();
    rebuildZoomList();
    updateDisplayModeMenus();
}

void MDIForm1::updateDisplayModeMenus()
{
    if (displayModeMenus_) displayModeMenus_->adaptToCurrentObject();
}

void MDIForm1::rebuildZoomList()
{
    const sv::ImageObject& o = session_.current();
    const auto zooms = sv::zoomListFor(o.ObjectWidth, o.ObjectHeight);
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
    QApplication::restoreOverrideCursor();
}

void MDIForm1::Combo1_Click()
{
    sv::Session& s = session_;
    if (suppressZoomComboClick) return;
    const int zoom = Combo1->currentIndex() + 1;
    sv::ImageObject& o = s.current();
    if (zoom == o.ObjectZoom) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    o.ObjectZoom = zoom;
    for (int tile = 0; tile < 6; ++tile)
        if (o.CurrentFrameLoaded[static_cast<std::size_t>(tile)] && drawFrameTile) drawFrameTile(tile);
    if (o.framesOneToFourLoaded()) ПерерисовкаГлавногоИзображения(*this);
    Check1->setEnabled(zoom >= 3);
    QApplication::restoreOverrideCursor();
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
    FormPolarAngle dialog(session_, nullptr);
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

bool MDIForm1::openPixelWindows(const sv::ImageObject& o, std::optional<QPoint> at, bool modal)
{
    PixelChain& chain = pixelChain();
    if (!chain.setPixel(o, pixelReportOptions(session_))) return false;
    chain.open(at, modal);
    return true;
}

FormAnaliz2* MDIForm1::analiz2Window()
{
    if (!formAnaliz2_) formAnaliz2_ = new FormAnaliz2(nullptr);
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
    openPixelWindows(session_.current(), std::nullopt, true);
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

void MDIForm1::Picture12_Click()
{
    if (std::abs(static_cast<float>(Picture12->x() - Picture13->x())) < 5.0f) {
        Picture13->show();
        Picture12->hide();
    }
}

void MDIForm1::Picture13_Click()
{
    if (std::abs(static_cast<float>(Picture12->x() - Picture13->x())) < 5.0f) {
        Picture12->show();
        Picture13->hide();
    }
}

void MDIForm1::Command6_Click()
{
    const sv::ImageObject& o = session_.current();
    if (!o.computed() || o.frames.width != o.ObjectWidth || o.frames.height != o.ObjectHeight) return;
    const sv::FrameGreySource grey(o.frames, o.ObjectFrameCount >= 4 ? o.ObjectFrameCount : 4, sv::greyRuleOf(o));
    const auto means = sv::selectionDolpScan(grey, {o.ObjectPointX, o.ObjectPointY, o.ObjectCornerX, o.ObjectCornerY},
                                             o.ReferenceFrame);
    lastDolpScanReport = QString::fromStdString(sv::dolpScanReport(means, session_.DecimalSeparator));
    QString shown = lastDolpScanReport;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown.trimmed(), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("DolpScanReport"));
    modal::run(&box);
    if (modal::nonBlocking()) box.close();
}

void MDIForm1::menuitem_approximation_Click()
{
    sv::ImageObject& o = session_.current();
    if (!o.computed()) return;  // the runs are found in the object's parameter table
    FormApproximation dialog(nullptr);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
    if (dialog.DialogAnswer() != FormApproximation::kAccept) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sv::approximateSaturatedRuns(o.table);
    QApplication::restoreOverrideCursor();
    menuitem_redraw_Click();
    o.ObjectOverexposureApproximated = true;
}
