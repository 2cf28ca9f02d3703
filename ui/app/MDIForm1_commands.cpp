// The main window's menu commands: each is made on first use, a child of the window, and found
// again through the window's own pointer to it.
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"

namespace {

template <class Command>
Command& made(QPointer<Command>& slot, MDIForm1& window)
{
    if (!slot) slot = new Command(window);
    return *slot;
}

}  // namespace

ComputationStart& MDIForm1::computationStarter() { return made(computationStarter_, *this); }
FrameLoadCommand& MDIForm1::frameLoader() { return made(frameLoader_, *this); }
ProjectCommands& MDIForm1::projectCommands() { return made(projectCommands_, *this); }
MainMapDrawing& MDIForm1::mapDrawing() { return made(mapDrawing_, *this); }
ExportCommands& MDIForm1::exportCommands() { return made(exportCommands_, *this); }
