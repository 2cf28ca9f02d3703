#pragma once
// A question that comes up of itself over a window the user is working in (an offer made as a
// dialog opens) takes the keyboard from that window: what the user goes on typing for the window
// beneath, and the Return that ends it, would answer the question unread. A plain letter never
// answers it (its buttons show no letter to press), and a key the question has no use for marks
// the typing as meant elsewhere: from then on Return, Space and letters answer nothing, however
// long the pause, until the user turns to the question (Tab or an arrow between its buttons, a
// click on it, Alt with a letter). Return or Space before any typing answers; Esc closes it at any
// time, and a click on a button always answers.
class QMessageBox;

void answerOnlyKeysMeantFor(QMessageBox& question);
