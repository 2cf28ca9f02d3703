#pragma once
// The frame the open dialog offers for an object's active slot: another frame of the set of the
// object's own first frame, found beside that frame by its name and size.
#include <string>
#include <vector>

#include "engine/model/image_object.h"

namespace sv {

// `listEntries` are the names the dialog lists in the folder of `o`'s first frame. Returns the
// name of the file offered for `o`'s active slot, a file of that folder, or an empty text when
// there is no offer: no first frame yet, slot 5 or 6, the first frame's own slot, or no name that
// points at the slot's angle. Only a file the slot takes is offered (slotVerdictForFile): never one
// a slot already holds, nor one of another size, depth or kind than the object's other frames.
// A frame synth wrote (".f0") is offered only where it is what synth makes from the object's own
// other plain frames (those loaded, and the files offered for the others of its first frame's take):
// another run's is no frame of this object. `number` is the object's number.
std::string offeredSibling(const ImageObject& o, const std::vector<std::string>& listEntries, int number = 0);

}  // namespace sv
