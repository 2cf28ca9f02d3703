#pragma once
// The region of an object's selection in force named in words for a window that shows something
// of a region and has to say which one: «выделение 23 ; 5  —  98 ; 86», «граница сферы …» for a
// fitted sphere boundary (by its box within the image), «точка 30 ; 30» for the point tool's.
#include <string>

namespace sv {

struct ImageObject;

std::string selectionName(const ImageObject& o);

}  // namespace sv
