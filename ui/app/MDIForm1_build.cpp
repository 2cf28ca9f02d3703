// The main window's menus, command bar and the pictures of its buttons, as the design names and
// places them.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/text_wrap.h"

namespace {

// The button belongs to its parent, which deletes it. The geometry is in fixed pixels of that
// parent, with no layout behind it. The click is left to the caller to connect.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

// The menu owns the action, and the pointer returned is for the window to keep. The object name is
// the handle by which findChild can reach an item without such a pointer. An item made without a
// key gets no shortcut call at all.
QAction* makeAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& key = {})
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

}  // namespace

// The pictures are painted in memory, so no image files are needed. The index in Image1 is the
// tile number that showLoadSlotPicture is given, and it is not range-checked there: a tile must
// lie in 0 to 6.
void MDIForm1::buildPictures()
{
    // Slot pictures of the open button: the analyzer angle of the slot the next load fills.
    const char* names[7] = {"0°", "45°", "90°", "135°", "к45°", "к135°", ""};
    for (int i = 0; i < 7; ++i) {
        QPixmap pm(45, 21);
        // A new pixmap starts with undefined pixels, so it must be filled before anything is
        // painted. The transparent ground lets the button show through.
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
        // The caption takes what the sheet leaves free: the sheet's right edge is at 1 + 14 = 15,
        // the text starts at 16 and its 29 pixels end at the picture's width of 45. The names hold
        // degree signs and Cyrillic letters, several bytes each, so they have to be read as UTF-8.
        p.drawText(QRect(16, 0, 29, 21), Qt::AlignCenter, QString::fromUtf8(names[i]));
        Image1[static_cast<std::size_t>(i)] = pm;
    }
    // Both pictures come from the same strokes and differ in colour alone, so exchanging one for
    // the other does not shift the cross. The pen is 3 wide, and the arms run from 3 to 17 about
    // the centre 10 of a 21-pixel square.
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

// Menus appear on the bar in the order they are added here. This has to run before
// showFrontObjectCommands, which uses the item pointers without testing them for null.
void MDIForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    menu_file = bar->addMenu(QStringLiteral("&Файл"));
    menu_file->setObjectName(QStringLiteral("menu_file"));
    menuitem_New = makeAction(menu_file, "menuitem_New", QStringLiteral("Создать &Новый объект"), QKeySequence(Qt::CTRL | Qt::Key_N));
    // This caption is only the first one: setLoadCaption replaces the whole text, mnemonic
    // included.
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
    // Saving starts disabled. showFrontObjectCommands later sets this item and the table item from
    // the state of the object in front.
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
    // Without this the setChecked call in showOverRangeMarking would have no effect, since an
    // action that is not checkable ignores it.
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
    // setAnalysisItem and setTransmissionCaption look for items such as menu_Analiz_radius by
    // object name and do nothing when the name is not found. A renamed item would therefore stop
    // following the object without any error.
    buildAnalysisMenu(*this, menu_Analiz0);
    // The gradation window follows the selection in force and the table of the object it shows.
    connect(this, &MDIForm1::selectionInForceChanged, this, [this](int n) { gradationFollowsObject(*this, n); });
    connect(this, &MDIForm1::objectRecomputed, this, [this](int n) { gradationFollowsObject(*this, n); });

    menu_settings = bar->addMenu(QStringLiteral("&Настройки"));
    menu_settings->setObjectName(QStringLiteral("menu_settings"));
    menuitem_options = makeAction(menu_settings, "menuitem_options", QStringLiteral("&Параметры..."));
    menuitem_polarizator = makeAction(menu_settings, "menuitem_polarizator", QStringLiteral("&Задать угол поляризатора..."));

    menu_window = bar->addMenu(QStringLiteral("&Окна"));
    menu_window->setObjectName(QStringLiteral("menu_window"));
    menuitem_Tile = makeAction(menu_window, "menuitem_Tile", QStringLiteral("Мозаикой"));
    menuitem_Cascade = makeAction(menu_window, "menuitem_Cascade", QStringLiteral("Каскадом"));
    menu_window->addSeparator();
    // The list is rebuilt each time the menu is about to open, so it cannot go stale between two
    // openings.
    connect(menu_window, &QMenu::aboutToShow, this, [this] { rebuildWindowList(); });

    menu_help = bar->addMenu(QStringLiteral("&Справка"));
    menu_help->setObjectName(QStringLiteral("menu_help"));
    menuitem_Program = makeAction(menu_help, "menuitem_Program", QStringLiteral("&О программе..."));
    menuitem_Tipofday = makeAction(menu_help, "menuitem_Tipofday", QStringLiteral("&Совет дня"));

    // The lambdas drop the checked flag that triggered carries. Having the window as context ends
    // each connection when the window is destroyed.
    connect(menuitem_New, &QAction::triggered, this, [this] { menuitem_New_Click(); });
    connect(menuitem_Open, &QAction::triggered, this, [this] { menuitem_Open_Click(); });
    connect(menuitem_Close, &QAction::triggered, this, [this] { menuitem_Close_Click(); });
    // The commands object is looked up at the moment of the click, so building the menus does not
    // need it to exist yet.
    connect(menuitem_OpenProj, &QAction::triggered, this, [this] { ProjectCommands::of(*this).menuitem_OpenProj_Click(); });
    connect(menuitem_SaveProj, &QAction::triggered, this, [this] { ProjectCommands::of(*this).menuitem_SaveProj_Click(); });
    connect(menuitem_Exit, &QAction::triggered, this, [this] { menuitem_Exit_Click(); });
    connect(menuitem_Cascade, &QAction::triggered, this, [this] { menuitem_Cascade_Click(); });
    connect(menuitem_Tile, &QAction::triggered, this, [this] { menuitem_Tile_Click(); });
}

// Each button's place is written out, so widening one means moving those to its right: Command1
// ends at 33 + 51 = 84 and Command3 starts at 89, which ends at 244 before Command2 at 249.
// PictureFon1 must already exist, as it is the parent of them all.
void MDIForm1::buildCommandBar()
{
    Command4 = makeButton(PictureFon1, "Command4", QString(), QRect(3, 2, 27, 27));
    Command4->setToolTip(QStringLiteral("Добавить новый объект"));
    Command4->setIconSize(QSize(21, 21));
    Command1 = makeButton(PictureFon1, "Command1", QString(), QRect(33, 2, 51, 27));
    Command1->setToolTip(QStringLiteral("Загрузить исходный кадр"));
    // This is the exact size of the Image1 pictures, which are thus not scaled down, and it leaves
    // 3 pixels on each side of the 51 by 27 button. The icon itself is set by showLoadSlotPicture.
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
        // One point smaller, but not below 7: 9 becomes 8, and 7.5 becomes 7. A font sized in
        // pixels reports -1 here and so also ends at 7.
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: center; }"));
        // QPushButton does not wrap by itself.
        setWrappedCaption(b, b->text(), b->width() - 8);
    }
    // These three start hidden and are shown by showFrontObjectCommands: Command3 when the object
    // in front allows the point command, Command5 and Command6 together when it allows the region
    // commands.
    Command3->hide();
    Command5->hide();
    Command6->hide();
    // Command1 and Command4 are the two buttons whose clicks are connected here.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}
