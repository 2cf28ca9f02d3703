#pragma once
// What the main window's own commands offer for the object in front: they belong to that object,
// whichever way it came to the front, so they are set from it alone.
#include "engine/model/image_object.h"

namespace sv {

struct FrontObjectCommands {
    bool saveMap = false;       // "Сохранить bmp изображение как..." and Ctrl+S
    bool saveTable = false;     // "Сохранить значения в таблицу как..."
    bool loadItem = false;      // the menu's frame load (the command bar's button always loads)
    bool newObject = false;     // "Создать Новый объект" and its button
    bool pointCommand = false;  // "Показать все параметры в выделенной точке"
    bool regionCommands = false;  // the gradation analysis and the shift correction over the selection
    // The compensator transmission is averaged over the selection (else over the whole image).
    bool transmissionOnSelection = false;
    // The approximation of the over-bright runs, which rewrites the object's parameter table.
    bool approximation = false;
};

// The commands for object `o` in front, with `displayMode` shown and `objectCount` objects open.
// A computed object can be saved (its map only in a mode that has a writer), can have its
// over-bright runs approximated and lets a new object be made while there is room; an object
// without its map can only be loaded. The selection's buttons need a computed object and, for the
// region ones, a region or the whole image selected.
FrontObjectCommands frontObjectCommands(const ImageObject& o, int displayMode, int objectCount);

// Whether the object's selection in force is a region (a drawn rectangle of any shape, the whole
// image, a fitted sphere boundary; not the point, nor the rectangle tool before it draws, nor the
// sphere tool before its boundary is fitted): what the region commands are offered for, as the
// tables name it.
bool selectsRegion(const ImageObject& o);

}  // namespace sv
