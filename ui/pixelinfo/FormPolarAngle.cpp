#include "ui/pixelinfo/FormPolarAngle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/state/image_object.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/modal.h"

FormPolarAngle::FormPolarAngle(QWidget* parent, sv::ImageObject* object) : QDialog(parent)
{
    if (object && object->ObjectPolarizerAngle == sv::kPolarizerAngleNotSet) object->ObjectPolarizerAngle = 0.7853981625;
    setObjectName(QStringLiteral("FormPolarAngle"));
    setWindowTitle(QStringLiteral("Угол поляризатора"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Угол оси пропускания поляризатора для эллипсометрических карт."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void FormPolarAngle::askFor(MDIForm1& main)
{
    if (main.showPolarAngleDialog) {
        main.showPolarAngleDialog();
        return;
    }
    FormPolarAngle dialog(nullptr, &main.session().current());
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
}
