#pragma once
// Window 6 of the pixel chain: the ellipsometric angles ψ and Δ of the chosen pixel, with and
// without the 90° frame, for the polarizer angle of the pixel's object, and the button that sets it.
#include <QLine>
#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/pixelinfo/PixelWindow.h"

namespace sv { struct Session; struct ImageObject; }
class FormPolarAngle;

class FormPolarizInfo6 : public PixelWindow {
    Q_OBJECT
public:
    // Without a session the angle counts as not set and Command3 does nothing.
    explicit FormPolarizInfo6(sv::Session* session = nullptr, QWidget* parent = nullptr);

    QPushButton* Command3 = nullptr;

    // Shows the report's pixel of object `objectIndex` (1..10) for that object's angle; the
    // window keeps the object for its button. Another index counts as an object without an angle.
    void render(const sv::PixelReport& report, int objectIndex);
    // Opens the polarizer-angle dialog for the pixel's object, then shows the stored angle and
    // recomputes.
    void Command3_Click();
    // How Command3 runs the dialog: modal unless replaced (tests drive the dialog here).
    std::function<void(FormPolarAngle&)> runAngleDialog;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* label(const char* name) const;

    // The session's object the window shows, or nullptr.
    sv::ImageObject* shownObject() const;

    sv::Session* session_;
    std::optional<sv::PixelReport> report_;
    int objectIndex_ = 0;
    std::vector<std::vector<QPoint>> glyphs_;
};
