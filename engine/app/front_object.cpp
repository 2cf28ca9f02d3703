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
    // A point or the whole image: the transmission is averaged over the image, and its caption
    // says so. So it is for the rectangle tool before it draws and for the sphere tool before its
    // fit, whose selection is the point: the caption names what the transmission walks.
    const int kind = selectionInForce(o).kind;
    c.transmissionOnSelection = kind != SelectionPoint && kind != SelectionWholeImage;
    return c;
}

}  // namespace sv
