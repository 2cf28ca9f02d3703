/*
 * Creates the windows of the pixel chain and registers each under its step, with a callback that
 * renders a report and, where the path branches, a function that picks the next step.
 */
#include "ui/pixelinfo/pixel_windows.h"

#include "engine/app/session.h"
#include "ui/pixelinfo/FormPolarizInfo.h"
#include "ui/pixelinfo/FormPolarizInfo2.h"
#include "ui/pixelinfo/FormPolarizInfo3.h"
#include "ui/pixelinfo/FormPolarizInfo4.h"
#include "ui/pixelinfo/FormPolarizInfo5.h"
#include "ui/pixelinfo/FormPolarizInfo6.h"
#include "ui/pixelinfo/PixelChain.h"

namespace {

template <typename W>
void add(PixelChain& chain, PixelChain::Step step)
{
    auto* w = new W;
    chain.registerWindow(step, w, [w](const sv::PixelReport& r) { w->render(r); }, {});
}

}  // namespace

void registerPixelWindows(PixelChain& chain, sv::Session* session)
{
    add<FormPolarizInfo>(chain, PixelChain::Window1);
    auto* w2 = new FormPolarizInfo2;
    chain.registerWindow(PixelChain::Window2, w2, [w2](const sv::PixelReport& r) { w2->render(r); },
                         [](const sv::PixelReport& r) {
                             // An EllipseCase of 12 leads through Window2B; other values go
                             // straight to Window3.
                             return r.EllipseCase == 12 ? PixelChain::Window2B : PixelChain::Window3;
                         });
    add<FormPolarizInfo2b>(chain, PixelChain::Window2B);
    add<FormPolarizInfo3>(chain, PixelChain::Window3);
    // Class numbers and steps cross here: FormPolarizInfo4 serves Window5 and FormPolarizInfo5
    // serves Window4.
    add<FormPolarizInfo4>(chain, PixelChain::Window5);
    add<FormPolarizInfo5>(chain, PixelChain::Window4);
    auto* w6 = new FormPolarizInfo6(session);
    // The object index is read at each render, and the chain is held by reference, so it must
    // outlive this callback.
    chain.registerWindow(PixelChain::Window6, w6, [w6, &chain](const sv::PixelReport& r) { w6->render(r, chain.objectIndex()); },
                         {});
}

sv::PixelReportOptions pixelReportOptions(const sv::Session& session)
{
    return FormPolarizInfo4::layoutOptions(session.DecimalSeparator);
}
