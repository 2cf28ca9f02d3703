/*
 * Records an object's number, generation, closed state and walked selection, then compares that
 * record with the window's present state. A caller takes it before its dialog and runs one of the
 * two checks afterwards; the text functions word the refusal. The record holds no reference to the
 * object, which is looked up again by number.
 */
#include "ui/app/commands/command_object.h"

#include <algorithm>

#include "engine/model/image_object.h"
#include "ui/app/MDIForm1.h"

namespace {

bool closedNow(const MDIForm1& window, int n)
{
    const std::vector<int> closed = window.closedObjects();
    return std::find(closed.begin(), closed.end(), n) != closed.end();
}

}  // namespace

CommandObject takeCommandObject(const MDIForm1& window, int n)
{
    CommandObject c;
    // An n out of range, such as the default 0, falls back to CurrentObject; if that is out of
    // range too, the other fields keep their defaults.
    c.number = n >= 1 && n <= sv::kMaxObjects ? n : window.session().CurrentObject;
    if (c.number < 1 || c.number > sv::kMaxObjects) return c;
    c.generation = window.objectGeneration(c.number);
    c.closedAtStart = closedNow(window, c.number);
    c.selection = sv::walkedSelectionOf(window.session().object(c.number));
    return c;
}

bool commandObjectStays(const MDIForm1& window, const CommandObject& c)
{
    // A record taken with no object, number 0, fails here, before the number is used for any
    // lookup.
    if (c.number < 1 || c.number > sv::kMaxObjects || c.number > window.session().ObjectCount) return false;
    if (window.objectGeneration(c.number) != c.generation) return false;
    // Only a change from open to closed counts, so the closed list is not consulted when
    // closedAtStart is set.
    return c.closedAtStart || !closedNow(window, c.number);
}

QString commandObjectGoneText(const CommandObject& c, const QString& what)
{
    return QStringLiteral("Объект № %1 закрыт, пока был открыт диалог: %2").arg(c.number).arg(what);
}

bool commandSelectionStays(const MDIForm1& window, const CommandObject& c)
{
    // The object check goes first because it bounds the number passed to object().
    return commandObjectStays(window, c) && sv::walkedSelectionOf(window.session().object(c.number)) == c.selection;
}

QString commandSelectionGoneText(const MDIForm1& window, const CommandObject& c, const QString& what)
{
    // A failed selection check does not tell which part failed, so the object is tested again
    // here.
    if (!commandObjectStays(window, c)) return commandObjectGoneText(c, what);
    return QStringLiteral("Выделение объекта № %1 изменилось, пока был открыт диалог: %2").arg(c.number).arg(what);
}
