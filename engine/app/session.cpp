#include "engine/app/session.h"

#include "engine/app/training_start.h"

namespace sv {

void Session::resetToStartup()
{
    for (auto& o : objectSlots) o = ImageObject{};
    ObjectCount = 1;
    CurrentObject = 1;
    DisplayMode = 0;
    options = DisplayOptions{};
    shiftTool.FrameContrastMode = {};
    ShowTipsAtStartup = true;
    MaxFrameCount = 0;
    IsOpenCancelled = true;
    IsAutoLoadAccepted = false;
    FilePatternIndex = 0;
    FrameFileName.clear();
    FramePath.clear();
    SelectionExists = false;
    networkWindowSelection = {};
    // Every use of the network settings (its window, a project opened or saved) loads the
    // network window first, whose load sets the result type, range, activation and regularization:
    // a program starts as that window leaves them, with or without a settings file.
    net = freshNetworkWindowSettings();
    MaxBrightnessDeficit = 0.0f;
    ImageObject& first = object(1);
    first.ObjectZoom = 2;
    first.ObjectActiveFrame = 1;
    first.ObjectMarkerShapeCount = 0;
}

void Session::setDecimalSeparator(char sep)
{
    DecimalSeparator = sep;
    OtherDecimalSeparator = sep == ',' ? '.' : ',';
}

int objectNumberFromCaption(const std::string& caption)
{
    if (caption.empty()) return 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char last = caption.back();
    if (!isDigit(last)) return 0;
    int n = last - '0';
    std::string t = caption.size() >= 2 ? caption.substr(caption.size() - 2) : caption;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    if (t.size() == 2 && isDigit(t[0])) n = (t[0] - '0') * 10 + (t[1] - '0');
    return n;
}

}  // namespace sv
