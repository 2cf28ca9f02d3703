#pragma once
// A question that comes up of itself over a window the user is working in (an offer made as a
// dialog opens) takes the keyboard from that window: what the user goes on typing for the window
// beneath, and the Return that ends it, would answer the question unread. A key the question has no
// use for (text that names none of its buttons) shows typing meant elsewhere, and no key of that
// typing answers: keys that follow each other with no pause of a second are one typing. After such
// a pause the question takes its keys again: Return, Space and its buttons' letters answer; Esc
// closes it at any time, and a click on a button always answers.
class QMessageBox;

void answerOnlyKeysMeantFor(QMessageBox& question);
