#pragma once
// The source window of an object made again after the user closed it, as the object's own window:
// its caption, the six-frame row where the object has one, every loaded frame in its tile with its
// file names, the synthesis button still offered and the highlight on the active slot.
class MDIForm1;

// Fills the just created source window of object n (1..10) from the object.
void bringBackSourceWindow(MDIForm1& main, int n);
