#pragma once
// The object a command acts on, taken before its first dialog: a completion can bring another
// object to the front while the dialog is open, and the command still acts on the object it was
// given for. An object closed or replaced meanwhile (a project open, a new object taking its
// number) gets nothing: the command says so and stops.
#include <QString>

class MDIForm1;

struct CommandObject {
    int number = 0;
    unsigned generation = 0;
    bool closedAtStart = false;  // its source window was already closed: that does not stop it
};

// The object in front, or object n.
CommandObject takeCommandObject(const MDIForm1& window, int n = 0);
// Still the object taken, and not closed since.
bool commandObjectStays(const MDIForm1& window, const CommandObject& object);
// What the user is told when it went: "Объект № N закрыт, пока был открыт диалог: <what>".
QString commandObjectGoneText(const CommandObject& object, const QString& what);
// Object n is replaced by another (its number taken anew): commands holding it stop.
void commandObjectReplaced(int n);
