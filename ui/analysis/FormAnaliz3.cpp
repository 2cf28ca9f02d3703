/*
 * Passes the input to the engine's S3 search while the window is being built, paints the returned
 * lines and points into the left picture, then shows one or two messages in turn. The result stays
 * in the window. If the search gives none, the controls stand but nothing is plotted and no
 * message comes. A click on the right picture draws two curves that depend on neither the input
 * nor the result.
 */
#include "ui/analysis/FormAnaliz3.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/core/owned_window.h"
#include "ui/core/window_keys.h"

FormAnaliz3::FormAnaliz3(const sv::S3Input& in, char sep, QWidget* parent) : QWidget(parent, kOwnedWindowFlags)
{
    setObjectName(QStringLiteral("FormAnaliz3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Form1"));
    resize(770, 265);
    const QColor back = palette().color(QPalette::Window);
    Picture1 = new PictureBox(this, back);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(8, 8, 529, 217);
    auto* l = new QLabel(QStringLiteral("Ошибка в целевой функции от S3"), Picture1);
    l->setObjectName(QStringLiteral("Label1"));
    l->setGeometry(16, 184, 225, 25);
    Picture2 = new PictureBox(this, back);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(544, 8, 217, 217);
    Command1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(168, 232, 121, 25);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    window_keys::pressFocusedButtonOnReturn(this);
    connect(Picture2, &PictureBox::clicked, this, [this] { Picture2_Click(); });

    // Half the picture's width goes to the search: 529 / 2 gives 264 in whole numbers.
    result = sv::s3Check(in, Picture1->width() / 2, sep);
    if (!result) return;
    QPainter p(&Picture1->surface());
    p.setPen(QColor(235, 240, 240));
    p.drawLine(0, 65, 500, 65);
    for (const auto& ln : result->lines) {
        p.setPen(QColor(ln.r, ln.g, ln.b));
        p.drawLine(ln.x, ln.y1, ln.x, ln.y2);
    }
    for (const auto& pt : result->points) {
        p.setPen(QColor(pt.r, pt.g, pt.b));
        p.drawPoint(pt.x, pt.y);
    }
    // Painting on the surface ends here because the messages below run an event loop, in which the
    // picture may be repainted or deleted.
    p.end();
    // The second message waits for the first, in whose wait the window may be deleted (closed just before).
    const QPointer<FormAnaliz3> self = this;
    // The list holds copies of both texts, so going on to the second one reads nothing from a
    // window deleted during the first wait.
    for (const std::optional<std::string>& text : {std::optional<std::string>(result->message1), result->message2}) {
        if (!self) return;
        if (!text) continue;
        auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QString::fromStdString(*text), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
    }
}

// Plots n in black against its arctangent rescaled to the same 0 to 255 range in pink. The ends
// meet and the middle bulges: n = 128 gives 255 * atan(0.502) / 0.7854, about 151.
void FormAnaliz3::Picture2_Click()
{
    Picture2->clear();
    QImage& img = Picture2->surface();
    for (int n = 0; n <= 255; ++n) {
        auto set = [&](int x, int y, const QColor& c) {
            // setPixelColor needs a position inside the image, and n + 6 runs up to 261 while the
            // box is 217 pixels wide, so points outside are dropped.
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixelColor(x, y, c);
        };
        set(n + 6, n, Qt::black);
        set(n + 6, static_cast<int>(std::lround(255.0 * std::atan(n / 255.0) / 0.7853981625)), QColor(255, 128, 128));
    }
    Picture2->update();
}
