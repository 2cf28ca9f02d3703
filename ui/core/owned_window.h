#pragma once
// The window flags of a tool window that the main window owns (its parent): a title bar with a
// close box, kept above its owner while shown. Under X11 a window manager keeps a window above
// another only when it is marked transient for it, which Qt does for tool windows and dialogs,
// not for plain windows with a parent. Without a minimize box such a window cannot be put away
// where no command would find it again: it is shown or closed.
#include <Qt>

inline constexpr Qt::WindowFlags kOwnedWindowFlags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
