// The selection tools of the result map and the shrinking square over the chosen point. A tool
// brings its selection into force and erases none: the point tool keeps the rectangle's corner,
// the rectangle tool brings the rectangle back with its shape, and a click on the tool already in
// force changes nothing. The pressed button is always the tool of the object's kind.
#include "ui/result/FormChildResult.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "engine/app/session.h"
#include "engine/result/selection_in_force.h"
#include "ui/core/PictureBox.h"
#include "ui/core/Shell.h"
#include "ui/core/modal.h"

void FormChildResult::answer(const sv::SelectionAnswer& a)
{
    // A tool, a press or a drag that replaced the rectangle the shape question asks about ends the
    // question: its answer would describe a selection that is gone. Another tool puts it aside, and
    // the rectangle tool brings it back.
    shapeQuestionFollowsSelection();
    // The frame and the box follow the selection the tool left in force.
    frameAndNameSelection();
    if (a.coordinates) {
        Text1->setText(QString::fromStdString(*a.coordinates));
        Text1->setCursorPosition(0);
    }
    if (a.rectangleToolChosen) Option3->setChecked(true);
    if (a.message) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QString::fromStdString(*a.message), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<FormChildResult> self = this;
        modal::run(box);
        if (!self) return;  // closed while the message was up
    }
    Shell* sh = shell();
    if (!sh) return;
    sv::Session& s = sh->session();
    if (a.rectangleSelected) {
        s.SelectionExists = true;
        s.networkWindowSelection.rectangleSelected();
    }
    // The windows that show the selection follow it: not each step of a drag (its release is
    // announced), and not a boundary just fitted (announced once the chart of its states is on its
    // way, by the fit's end).
    if (!view_.dragging && !a.sphereFitted) sh->announceSelectionChange(objectIndex_);
    // The main window's commands and captions belong to the object in front. A sphere fit ends in
    // the background, perhaps after another object came to the front: that object keeps its own,
    // and this one's are set from its selection when it comes back.
    if (s.CurrentObject != objectIndex_) return;
    // The buttons and the transmission's caption follow the selection as it now stands, by the
    // rule that sets them when the object comes to the front again: what a tool shows is what
    // the object shows later.
    sh->showFrontObjectCommands();
    if (a.restartBlink) sh->restartBlink();
    if (a.sphereAnalysis) sh->enableSphereAnalysis();
    if (a.selectionAnalysis) sh->enableSelectionAnalysis();
}

QToolButton* FormChildResult::toolButton(sv::SelectionTool tool) const
{
    switch (tool) {
    case sv::SelectionTool::Ellipse: return Option2;
    case sv::SelectionTool::Rectangle: return Option3;
    case sv::SelectionTool::WholeImage: return Option4;
    case sv::SelectionTool::Point: break;
    }
    return Option1;
}

void FormChildResult::toolClicked(sv::SelectionTool tool)
{
    sv::ImageObject* o = object();
    if (!o) return;
    // The tool already in force: its button stays pressed, and nothing else changes (a cylinder
    // stays a cylinder, the sphere tool's rim points keep their count).
    if (tool == sv::toolOfKind(o->ObjectSelectionKind)) {
        toolButton(tool)->setChecked(true);
        return;
    }
    switch (tool) {
    case sv::SelectionTool::Point: Option1_Click(); break;
    case sv::SelectionTool::Ellipse: Option2_Click(); break;
    case sv::SelectionTool::Rectangle: Option3_Click(); break;
    case sv::SelectionTool::WholeImage: Option4_Click(); break;
    }
}

void FormChildResult::Option1_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    answer(sv::choosePointTool(*o, view_, zoom()));
    Option1->setChecked(true);
    Picture11->update();
}

void FormChildResult::Option2_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    answer(sv::chooseEllipseTool(*o));
    // At zoom 1 the boundary in force is drawn whole as well, as after its fit.
    if (o->EllipseOutlineShown && sv::fittedEllipseInForce(*o) && zoom() == 1) view_.ellipseShapeVisible = true;
    Option2->setChecked(true);
    Picture11->update();
}

void FormChildResult::Option3_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    answer(sv::chooseRectangleTool(*o));
    Option3->setChecked(true);
    Picture11->update();
}

void FormChildResult::Option4_Click()
{
    sv::ImageObject* o = object();
    if (!o) return;
    answer(sv::selectWholeImage(*o, view_, zoom()));
    Option4->setChecked(true);
    Picture11->update();
}

void FormChildResult::selectToolForSelection()
{
    sv::ImageObject* o = object();
    if (!o) return;
    const sv::SelectionTool tool = sv::toolOfKind(o->ObjectSelectionKind);
    QToolButton* button = toolButton(tool);
    if (button->isChecked()) return;
    // A kind given elsewhere (a computation, a project, the shape dialog, the network window's
    // region switch): the sphere tool counts its rim points afresh and draws a fitted boundary, the
    // rectangle tool keeps the kind it finds (a cylinder stays a cylinder) and puts an outline
    // away. The point and the whole image need nothing more than their button: the selection
    // already is theirs, and no click of the user made it.
    if (tool == sv::SelectionTool::Ellipse) Option2_Click();
    else if (tool == sv::SelectionTool::Rectangle) Option3_Click();
    else button->setChecked(true);
}

void FormChildResult::КоординатыУменьшающегосяКвадрата()
{
    const sv::ImageObject* o = object();
    if (!o) return;
    marker_ = sv::startMarkerSquare(o->ObjectPointX, o->ObjectPointY, zoom(), o->ObjectWidth, o->ObjectHeight, true);
    Timer1->start(40);
    Picture11->update();
}

void FormChildResult::Timer1_Timer()
{
    const sv::ImageObject* o = object();
    if (!o || !sv::tickMarkerSquare(marker_, o->ObjectPointX, o->ObjectPointY, zoom())) Timer1->stop();
    Picture11->update();
}

void FormChildResult::rearmChosenPoint()
{
    if (chosenPointShown_) return;
    chosenPointShown_ = true;
    ОтрисовкаИндикаторов();
    КоординатыУменьшающегосяКвадрата();
}
