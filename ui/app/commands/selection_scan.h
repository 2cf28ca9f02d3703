#pragma once
// The command bar's «Коррекция смещ. кадров на выделении с лин. поляр-ей»: the mean degree of
// linear polarization of an object's selected region for its frames shifted by tenths of a pixel,
// run as the object's work and reported, naming the object, over the object's map.
class MDIForm1;

// `Command6` for object n: the region its map frames, when its selection is one the command is
// offered for (a rectangle, the whole image, a sphere boundary; not a point).
void scanSelectionOf(MDIForm1& main, int n);
