#include "engine/app/front_object.h"

#include "engine/export/map_image.h"
#include "engine/result/selection_in_force.h"

namespace sv {

bool selectsRegion(const ImageObject& o) { return selectionInForce(o).region; }

FrontObjectCommands frontObjectCommands(const ImageObject& o, int displayMode, int objectCount)
{
    FrontObjectCommands c;
    const bool computed = o.computed();
    c.saveMap = computed && hasMapWriter(displayMode);
    c.saveTable = computed;
    c.approximation = computed;
    c.loadItem = !computed;
    c.newObject = computed && objectCount < kMaxObjects;
    c.pointCommand = computed;
    c.regionCommands = computed && selectsRegion(o);
    // A point or the whole image: the transmission is averaged over the image (so it is for the
    // rectangle tool before it draws, whose selection is the point). The sphere tool's rim clicks
    // name the selection from the first, before the fit makes the boundary a region.
    const int kind = sphereUnfitted(o) ? static_cast<int>(SelectionEllipse) : selectionInForce(o).kind;
    c.transmissionOnSelection = kind != SelectionPoint && kind != SelectionWholeImage;
    return c;
}

}  // namespace sv
