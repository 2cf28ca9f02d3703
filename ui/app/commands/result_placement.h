#pragma once
// Where a shown result window stands in the main window's area once its map is asked for.
class MDIForm1;

enum class ResultWidth {
    FromScales,   // a computation: as wide as the scales below the map
    AtLeastScales // a project's object: its width as it stands, widened where the scales are cut
};

// Lays out the result window of `object` for the map its drawing gives (the object's image at its
// zoom), before that map lands: the window as the map's layout leaves it (shrunk to its content
// when taller), its width, a height raised to the main window's room when the map is taller than
// the window, the window at the bottom of the area, then a width raised likewise with its Left
// moved by the object number, all kept inside the area. The area is measured as it stands once the
// window is inside it, shown from its start: without the scroll bars that the window alone, reaching
// out of it, made it show, with those the other windows need. Each step lays the window out for the
// size it gives, as a resize does. A maximised or minimised window stays so: the geometry it returns
// to is laid out when it returns to it (by whatever restores it), once, for the map it shows then.
// Behind another window maximised over the area (whose buttons take a row of the area's height from
// the menu bar) the window stays as it stands until that one gives the area back.
void placeResultWindow(MDIForm1& window, int object, ResultWidth width);
