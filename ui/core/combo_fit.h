#pragma once
// A drop-down list laid out in pixels for a narrow dialog font may show an entry with its end under
// the arrow ("2100%" read as "2100" and a sliver). Fitting widens the list into the free room to its
// right, up to a limit the caller knows (the next control), and where that is not enough sets the
// list's type one point smaller at a time; its left edge never moves. It is fitted again whenever
// its entries change.
class QComboBox;

// Keeps every entry of `combo` whole from now on; `rightLimit` (in the parent's coordinates) is
// where the list must end at the latest.
void keepComboEntriesWhole(QComboBox* combo, int rightLimit);
// Fits the list once now.
void fitComboEntries(QComboBox* combo, int rightLimit);
// Whether entry `index`, shown as the current entry, is wider than the room the style gives it.
bool comboEntryCut(const QComboBox* combo, int index);
