#pragma once
// The windows of the pixel chain: each built window registers itself here; a step without a
// window of its own shows the chain's stand-in page.
#include "engine/pixelinfo/pixel_report.h"

class PixelChain;
namespace sv { struct Session; }

// `session` gives the windows that need it the settings of the chain's object (window 6's angle).
void registerPixelWindows(PixelChain& chain, sv::Session* session = nullptr);

// The report settings of the windows as laid out, with the session's decimal separator.
sv::PixelReportOptions pixelReportOptions(const sv::Session& session);
