#pragma once
// The object a command acts on, taken before its first dialog: a completion can bring another
// object to the front while the dialog is open, and the command still acts on the object it was
// given for. An object closed or replaced meanwhile (a project open, a new object taking its
// number) gets nothing: the command says so and stops. So does a command that works on the
// object's selection when that selection was replaced while its dialog was open (a completion
// ended a fit, a press reached the map): it works on the selection it was given, or on none.
#include <QString>

#include "engine/analysis/selection_walk.h"

class MDIForm1;

struct CommandObject {
    int number = 0;
    unsigned generation = 0;
    bool closedAtStart = false;  // its source window was already closed: that does not stop it
    sv::WalkedSelection selection;  // the object's selection in force when the command was given
};

// The object in front, or object n.
CommandObject takeCommandObject(const MDIForm1& window, int n = 0);
// Still the object taken, and not closed since.
bool commandObjectStays(const MDIForm1& window, const CommandObject& object);
// What the user is told when it went: "Объект № N закрыт, пока был открыт диалог: <what>".
QString commandObjectGoneText(const CommandObject& object, const QString& what);
// Still the object taken, with the selection it had then.
bool commandSelectionStays(const MDIForm1& window, const CommandObject& object);
// What the user is told when that selection was replaced: "Выделение объекта № N изменилось,
// пока был открыт диалог: <what>"; or, when the object itself went, what commandObjectGoneText says.
QString commandSelectionGoneText(const MDIForm1& window, const CommandObject& object, const QString& what);
