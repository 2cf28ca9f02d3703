#pragma once
// The frame-shift tool: the user compares the object's frames with the reference frame and sets
// each frame's shift in whole pixels. This window holds the shifts it is given until the user
// confirms them.
#include <QDialog>

#include "engine/app/state/image_object.h"
#include "engine/compute/object_fill.h"

class QLabel;
class QPushButton;

class FormDisplShift : public QDialog {
    Q_OBJECT
public:
    FormDisplShift(sv::ImageObject& object, const sv::AlignmentCheck& check, QWidget* parent = nullptr);

    sv::ImageObject& object() { return o_; }
    const sv::AlignmentCheck& check() const { return check_; }
    int ShiftSearchRange = 4;

    QLabel* Label1 = nullptr;
    QPushButton* Command6 = nullptr;

    void Command6_Click();

private:
    sv::ImageObject& o_;
    sv::AlignmentCheck check_;
};
