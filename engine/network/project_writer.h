#pragma once
// Writer of recognition projects (*.txp): settings, one block per reference object, the prose
// that explains the steps and the steps block. UTF-8 with CRLF line ends, numbers with the
// system's decimal separator and never with an exponent.
#include <filesystem>
#include <span>
#include <string>

#include "engine/core/result.h"
#include "engine/model/image_object.h"
#include "engine/network/network_settings.h"

namespace sv {

// The text of the project. `polarizerAngle` is the current object's angle in radians; an angle not
// set writes no angle line.
std::string writeProjectText(const NetworkSettings& project, const PolarizerAngle& polarizerAngle, char decimalSeparator);

// The project written atomically to `path`; a failure keeps the old file and says why.
Result<void> saveProject(const std::filesystem::path& path, const NetworkSettings& project, const PolarizerAngle& polarizerAngle,
                         char decimalSeparator);

// The reference objects the open image objects describe: size, selection, brightness settings and
// frame paths of `objects` (objects 1..ObjectCount; at most kMaxReferenceObjects are taken), with the
// plane's slope and its direction taken from the shape dialog's degrees.
void referenceObjectsFromImageObjects(std::span<const ImageObject> objects, NetworkSettings& into);
// The same from chosen objects, numbered 1, 2, ... in the order given.
void referenceObjectsFromImageObjects(std::span<const ImageObject* const> objects, NetworkSettings& into);

// The name a project dialog proposes for a project whose frames were loaded from `frameFileName`:
// "Проект " and the name's first five characters (a name in the Windows code page read as its
// letters; a letter written with its marks apart, such as "и" and a breve, is one character); empty
// when the name has fewer.
std::string proposedProjectFileName(const std::string& frameFileName);

}  // namespace sv
