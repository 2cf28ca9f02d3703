/*
 * Builds a fixed-size modal dialog of labels and read-only texts, two of whose controls open a web
 * page on a double-click. The constructor places the controls, puts itself as event filter on them
 * and finishes with the title, version and link colour. From then on the filter and the dialog's
 * own mouse handler share one piece of state, the colour of the link text: the filter handles
 * moves over the controls, the handler those over the bare background. Both links go through one
 * replaceable function.
 */
#include "ui/app/FormAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include "ui/app/program_icon.h"

namespace {

// Mouse tracking makes the label report moves with no button held. The filter depends on that to
// change the link's colour as the pointer passes.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& g)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(g);
    l->setWordWrap(true);
    l->setMouseTracking(true);
    return l;
}

// The text is set as plain text, so characters that look like markup are shown as they are.
QTextEdit* textBox(QWidget* parent, const char* name, const QString& text, const QRect& g)
{
    auto* t = new QTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setPlainText(text);
    t->setReadOnly(true);
    t->setGeometry(g);
    t->setMouseTracking(true);
    return t;
}

// Draws four hues, each in two opposite 45° sectors, so that eight sectors close the circle, then
// covers the centre with a white disc. For i = 1 the hue is 45 and the sectors start at 45° and
// 225°.
QPixmap logo()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor::fromHsv(i * 45, 160, 230));
        // drawPie counts angles in sixteenths of a degree, hence the factor 16: one sector spans
        // 45 * 16 = 720 units.
        p.drawPie(QRectF(4, 4, 56, 56), i * 45 * 16, 45 * 16);
        p.drawPie(QRectF(4, 4, 56, 56), (i * 45 + 180) * 16, 45 * 16);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(20, 20, 24, 24));
    return pm;
}

}  // namespace

// Supplies both the text shown in Text3 and the address its double-click opens, so the two stay
// the same.
const char* FormAbout::programPageUrl() { return "https://stokesview.example.org/"; }
const char* FormAbout::makerPageUrl() { return "https://stokesview.example.org/team"; }

// Writes the month as a Roman numeral: 4 picks roman[3], "IV". A month outside 1 to 12 becomes "?"
// instead of reading past the table; day and year are written as given, unchecked.
QString FormAbout::releaseDateText(int day, int month, int year)
{
    static const char* const roman[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    const char* m = month >= 1 && month <= 12 ? roman[month - 1] : "?";
    // Each arg() fills the lowest marker still left, so the calls must stay in the order day,
    // month, year.
    return QStringLiteral("от %1.%2.%3 г.").arg(day).arg(QLatin1String(m)).arg(year);
}

FormAbout::FormAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setModal(true);
    // Without tracking, the dialog would hear of moves over its background only while a button is
    // held, and the link would stay bright after the pointer left it.
    setMouseTracking(true);
    // Both double-click handlers call this without testing it, and calling an empty std::function
    // throws, so a replacement must be callable.
    openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programIcon(48));
    picIcon->setGeometry(16, 16, 48, 48);
    // Left empty here; Form_Load() writes the version into it.
    lblVersion = label(this, "lblVersion", QString(), QRect(80, 16, 200, 18));
    Label1 = label(this, "Label1", releaseDateText(12, 12, 2026), QRect(80, 36, 200, 18));
    Label3 = label(this, "Label3", QStringLiteral("Разработчики программы stokesview"), QRect(300, 16, 300, 18));
    lblDescription = label(this, "lblDescription", QStringLiteral("Автор: коллектив разработчиков stokesview"),
                           QRect(300, 36, 300, 18));
    Label5 = label(this, "Label5", QStringLiteral("Научный руководитель: консультант проекта"),
                   QRect(300, 56, 300, 18));
    Text1 = textBox(this, "Text1",
        QStringLiteral("Программа просмотра поляризационных изображений, полученных фотометрическим методом. "
                       "Служит для просмотра и анализа параметров поляризации и яркости на изображении и для "
                       "исследования отражательной способности. Встроенный модуль обучает нейросеть распознаванию "
                       "ориентации поверхности по данным отражательной способности и поляризации."),
        QRect(16, 84, 584, 64));
    Text2 = textBox(this, "Text2",
        QStringLiteral("Для каждого пикселя вычисляются параметры Стокса, степени поляризации (общая, линейная, "
                       "круговая), азимут и эллиптичность эллипса поляризации, разность фаз, эллипсометрические "
                       "углы, интенсивности поляризованной и неполяризованной частей излучения.\n"
                       "Нужны четыре кадра одной сцены (или три, четвёртый вычисляется) при положениях анализатора "
                       "0° (или 180°), 45° (или 225°), 90° (или 270°) и 135° (или 315°). Для круговой поляризации "
                       "добавляются два кадра при 45° и 135° за четвертьволновым компенсатором, быстрая ось которого "
                       "горизонтальна.\n"
                       "Принимаются файлы bmp, tga и кадры камеры ST-6. Карты параметров выбираются в меню "
                       "«Отображать», «Отображать 2» и «Перепады»."),
        QRect(16, 156, 584, 150));
    Text4 = label(this, "Text4", QStringLiteral("stokesview: polarization image viewer with a neural-network module"),
                  QRect(16, 314, 584, 18));
    Text3 = label(this, "Text3", QString::fromLatin1(programPageUrl()), QRect(16, 336, 300, 18));
    Text3->setCursor(Qt::PointingHandCursor);
    Text5 = label(this, "Text5", QStringLiteral("stokesview@example.org"), QRect(16, 356, 300, 18));
    Label6 = label(this, "Label6", QStringLiteral("Благодарим всех, кто помогал в работе над программой."),
                   QRect(16, 380, 584, 18));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(logo());
    Image1->setGeometry(536, 320, 64, 64);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setMouseTracking(true);
    auto* Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setGeometry(16, 404, 584, 4);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(520, 416, 80, 26);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });

    // These are the controls over which a move sets the link's colour. Text1 is listed with its
    // viewport because a scroll area's mouse events arrive at the viewport, not at the outer
    // widget.
    for (QWidget* w : std::initializer_list<QWidget*>{Text3, Image1, Label1, Label3, lblDescription, Text1,
                                                      Text1->viewport()})
        w->installEventFilter(this);
    // Moving over the other controls leaves the link's colour as it is.
    for (QWidget* w : std::initializer_list<QWidget*>{lblVersion, Label5, Label6, Text4, Text5, Text2,
                                                      Text2->viewport(), picIcon, cmdOK}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The controls have absolute positions and no layout, so the size must enclose them by hand:
    // the OK button ends at 600 across and 442 down. A control added lower needs a larger height.
    setFixedSize(616, 454);
    // Comes last because it writes to lblVersion and Text3, which must exist by then.
    Form_Load();
}

void FormAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("О программе ") + QApplication::applicationName());
    lblVersion->setText(QStringLiteral("Версия %1.%2.%3")
                            .arg(STOKESVIEW_VERSION_MAJOR)
                            .arg(STOKESVIEW_VERSION_MINOR)
                            .arg(STOKESVIEW_VERSION_PATCH));
    setLinkHighlighted(false);
}

// Changes only the text colour in a copy of the label's palette: bright blue when on, dark blue
// when off. Repeating a call with the same value does no harm, as happens on successive moves.
void FormAbout::setLinkHighlighted(bool on)
{
    QPalette p = Text3->palette();
    p.setColor(QPalette::WindowText, on ? QColor(0, 0, 255) : QColor(0, 0, 128));
    Text3->setPalette(p);
}

void FormAbout::Text3_DblClick() { openUrl(QString::fromLatin1(programPageUrl())); }
void FormAbout::Image1_DblClick() { openUrl(QString::fromLatin1(makerPageUrl())); }

// Double-clicks are acted on and then passed on to normal handling, while moves over the watched
// controls stop here.
bool FormAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Text3) Text3_DblClick();
        if (watched == Image1) Image1_DblClick();
    } else if (event->type() == QEvent::MouseMove) {
        // The link lights up under the pointer; the logo, the date, the makers, the author and the
        // description restore its colour. The move is not passed on to the window's background.
        if (watched == Text3 || watched == Image1 || watched == Label1 || watched == Label3 ||
            watched == lblDescription || watched == Text1 || watched == Text1->viewport())
            setLinkHighlighted(watched == Text3);
        // Swallowing the move matters for Text3: a label lets it through to its parent, where
        // mouseMoveEvent() would at once undo the highlight just set. The controls of the second
        // list end here too, with the colour untouched.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Reached by moves over the bare background, since the filter keeps those over the watched
// controls.
void FormAbout::mouseMoveEvent(QMouseEvent* e)
{
    setLinkHighlighted(false);
    QDialog::mouseMoveEvent(e);
}
