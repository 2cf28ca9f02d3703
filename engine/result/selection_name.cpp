/*
 * Puts a word for the selection's sort before its coordinate text.
 */
#include "engine/result/selection_name.h"

#include "engine/model/image_object.h"
#include "engine/result/selection_in_force.h"

namespace sv {

std::string selectionName(const ImageObject& o)
{
    const SelectionInForce s = selectionInForce(o);
    // Tested first, since a fitted boundary also has region set.
    if (s.ellipse) return "граница сферы " + s.text;
    if (!s.region) return "точка " + s.text;
    return "выделение " + s.text;
}

}  // namespace sv
