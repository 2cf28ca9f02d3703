#pragma once
// The displayed quantity over the selection's bounding rectangle as a ";"-separated text table:
// one line per image row (top to bottom), one cell per pixel (left to right), no ";" after the
// last cell, CR LF after every line, UTF-8.
#include <optional>
#include <string>

#include "engine/model/image_object.h"

namespace sv {

// The rectangle of the table, 1-based and inclusive.
struct TableRect {
    int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
};

// Clamps the object's selection corners into the image and orders them (the object keeps the
// result), and returns the rectangle they span.
TableRect clampSelection(ImageObject& object);

// The rectangle of the value table of the object's selection: the region of `selectionInForce`,
// once `clampSelection` has put the corners inside the image (a fitted ellipse of the sphere tool
// by the pixels its bounding box spans, clipped to the image).
TableRect valueTableRect(ImageObject& object);

// The save dialog's texts of a mode's table; nullopt for modes without a table.
struct ValueTableTexts {
    std::string title;     // by the selection kind: the plain form for a point or an ellipse
    std::string fileName;  // proposed name, without folder or extension
};
std::optional<ValueTableTexts> valueTableTexts(int mode, int frameCount, int selectionKind);
bool hasValueTable(int mode);

// Stokes tables (19 to 22) first ask whether the parameter is normalised to 1.
bool asksNormalisation(int mode);
struct Question {
    std::string text;
    std::string title;
};
// The title names object `objectNumber` when it is 1 or more.
Question normalisationQuestion(int mode, const ImageObject& object, char separator, int objectNumber = 0);

struct ValueTableOptions {
    char separator = ',';    // the system's decimal separator
    bool normalise = true;   // the answer to the normalisation question (Stokes tables)
    bool without90 = false;  // ComputeWithout90Frame (the ellipsometric tables)
};

// The table of `mode` over `rect` (inside the object), nullopt for a mode without a table, an
// object without a parameter table of its size, or an ellipsometric table (modes 56, 57, 59, 60)
// of an object whose polarizer angle is not set.
std::optional<std::string> valueTable(const ImageObject& object, int mode, const TableRect& rect,
                                      const ValueTableOptions& options);

// One cell's text (empty for an empty cell, and for every cell valueTable has none of), for the
// readers of single values and the tests.
std::string valueTableCell(const ImageObject& object, int mode, int x, int y,
                           const ValueTableOptions& options);

}  // namespace sv
