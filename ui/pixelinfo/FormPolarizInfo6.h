#pragma once
// Window 6 of the pixel chain: the ellipsometric angles ψ and Δ of the chosen pixel, with and
// without the 90° frame, for the current object's polarizer angle, and the button that sets it.
#include <QLine>
#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/pixelinfo/PixelWindow.h"

namespace sv { struct Session; }
class FormPolarAngle;

class FormPolarizInfo6 : public PixelWindow {
    Q_OBJECT
public:
    // Without a session the angle counts as not set and Command3 does nothing.
    explicit FormPolarizInfo6(sv::Session* session = nullptr, QWidget* parent = nullptr);

    QPushButton* Command3 = nullptr;

    // Shows the report's pixel for the current object's angle.
    void render(const sv::PixelReport& report);
    // Opens the polarizer-angle dialog, then shows the stored angle and recomputes.
    void Command3_Click();
    // How Command3 runs the dialog: modal unless replaced (tests drive the dialog here).
    std::function<void(FormPolarAngle&)> runAngleDialog;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* label(const char* name) const;

    sv::Session* session_;
    std::optional<sv::PixelReport> report_;
    std::vector<std::vector<QPoint>> glyphs_;
};
