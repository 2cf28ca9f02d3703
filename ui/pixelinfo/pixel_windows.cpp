#include "ui/pixelinfo/pixel_windows.h"

#include "engine/app/state/session.h"
#include "ui/pixelinfo/FormPolarizInfo.h"
#include "ui/pixelinfo/FormPolarizInfo3.h"
#include "ui/pixelinfo/FormPolarizInfo4.h"
#include "ui/pixelinfo/FormPolarizInfo5.h"
#include "ui/pixelinfo/PixelChain.h"

namespace {

template <typename W>
void add(PixelChain& chain, PixelChain::Step step)
{
    auto* w = new W;
    chain.registerWindow(step, w, [w](const sv::PixelReport& r) { w->render(r); }, {});
}

}  // namespace

void registerPixelWindows(PixelChain& chain)
{
    add<FormPolarizInfo>(chain, PixelChain::Window1);
    add<FormPolarizInfo3>(chain, PixelChain::Window3);
    add<FormPolarizInfo4>(chain, PixelChain::Window5);
    add<FormPolarizInfo5>(chain, PixelChain::Window4);
}

sv::PixelReportOptions pixelReportOptions(const sv::Session& session)
{
    return FormPolarizInfo4::layoutOptions(session.DecimalSeparator);
}
