#pragma once
// The polarizer-angle dialog of the current object.
#include <QDialog>

class MDIForm1;
namespace sv {
struct ImageObject;
}

class FormPolarAngle : public QDialog {
    Q_OBJECT
public:
    // Opened for an object whose angle is not set, the window stores π/4 in it at once, so that a
    // drawing that asked always has an angle when the window closes.
    explicit FormPolarAngle(QWidget* parent = nullptr, sv::ImageObject* object = nullptr);

    // Shows the window modally, without an owner, for the current object (or the main window's
    // replacement of it when one is set).
    static void askFor(MDIForm1& main);
};
