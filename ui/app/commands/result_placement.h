#pragma once
// Where a shown result window stands in the main window's area once its map is asked for.
class MDIForm1;

enum class ResultWidth {
    FromScales,   // a computation: as wide as the scales below the map
    AtLeastScales // a project's object: its width as it stands, widened where the scales are cut
};

// Lays out the result window of `object` for the map its drawing gives (the object's image at its
// zoom), before that map lands: its width, a height raised to the main window's room when the map
// is taller than the window, a width raised likewise with its Left moved by the object number, and
// the window at the bottom of the area, all kept inside the area. A maximised window stays so.
void placeResultWindow(MDIForm1& window, int object, ResultWidth width);
