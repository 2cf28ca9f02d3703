#pragma once
// The window flags of a tool window that a main window owns (its parent): it has a title bar with
// the usual buttons and stays above its owner while shown. Under X11 a window manager keeps a
// window above another only when it is marked transient for it, which Qt does for tool windows
// and dialogs, not for plain windows with a parent.
#include <Qt>

inline constexpr Qt::WindowFlags kOwnedWindowFlags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
