/*
 * Fills the main window's two view menus and its gradient menu with one checkable item per display
 * mode, and carries out the choice of a mode. The constructor joins the engine's mode table to the
 * local bindings, so the window's menus and anchor items must exist before it runs. A click passes
 * through a short handler to runDisplayModeCommand, which asks the engine for a plan, stores the
 * mode in the session, moves the check mark, asks for the polarizer angle if needed and redraws
 * through guardedRedraw. The session's DisplayMode is the state the marks follow; syncCheckMarks
 * and adaptToCurrentObject bring marks, captions and visibility back in line with the session and
 * the object in front.
 */
#include "ui/app/commands/DisplayModeMenus.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "engine/maps/display_modes.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/modal.h"
#include "ui/maps/Form1Options.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/redraw.h"
#include "ui/result/FormChildResult.h"
#include "ui/pixelinfo/FormPolarAngle.h"

namespace {

// Ties a row of the engine's mode table to this class. The pointers to members say which member to
// fill and which handler to call without needing an object, so the table can be constant and the
// constructor applies it to its own instance.
struct Binding {
    // Serves twice: it is the key matched against the engine entry, and it becomes the action's
    // object name, by which runDisplayModeCommand finds the entry again. A renamed item must
    // therefore change here and in the engine's table together.
    const char* item;
    // Names the member, not an action: the action does not exist until the constructor creates it
    // and stores it through this pointer.
    QAction* DisplayModeMenus::*action;
    // Runs after the click's automatic flip of the check mark has been undone, so a handler sees
    // the mark as it was before the click.
    void (DisplayModeMenus::*handler)();
};

// Every display-mode item with its member and its command.
const Binding kBindings[] = {
    {"menuitem_view_polarization", &DisplayModeMenus::menuitem_view_polarization, &DisplayModeMenus::menuitem_view_polarization_Click},
    {"menuitem_view_intensity", &DisplayModeMenus::menuitem_view_intensity, &DisplayModeMenus::menuitem_view_intensity_Click},
    {"menuitem_view_ellipticity", &DisplayModeMenus::menuitem_view_ellipticity, &DisplayModeMenus::menuitem_view_ellipticity_Click},
    {"menuitem_view_S1", &DisplayModeMenus::menuitem_view_S1, &DisplayModeMenus::menuitem_view_S1_Click},
    {"menuitem_view_S2", &DisplayModeMenus::menuitem_view_S2, &DisplayModeMenus::menuitem_view_S2_Click},
    {"menuitem_view_S3", &DisplayModeMenus::menuitem_view_S3, &DisplayModeMenus::menuitem_view_S3_Click},
    {"menuitem_view_S1S2S3", &DisplayModeMenus::menuitem_view_S1S2S3, &DisplayModeMenus::menuitem_view_S1S2S3_Click},
    {"menuitem_view_amplit_i_faz", &DisplayModeMenus::menuitem_view_amplit_i_faz, &DisplayModeMenus::menuitem_view_amplit_i_faz_Click},
    {"menuitem_view_otnamplit", &DisplayModeMenus::menuitem_view_otnamplit, &DisplayModeMenus::menuitem_view_otnamplit_Click},
    {"menuitem_view_deltafaz", &DisplayModeMenus::menuitem_view_deltafaz, &DisplayModeMenus::menuitem_view_deltafaz_Click},
    {"menuitem_view_deltafaz_bw", &DisplayModeMenus::menuitem_view_deltafaz_bw, &DisplayModeMenus::menuitem_view_deltafaz_bw_Click},
    {"menuitem_view_azimuth_bw_90", &DisplayModeMenus::menuitem_view_azimuth_bw_90, &DisplayModeMenus::menuitem_view_azimuth_bw_90_Click},
    {"menuitem_view_azimuth_bw_180", &DisplayModeMenus::menuitem_view_azimuth_bw_180, &DisplayModeMenus::menuitem_view_azimuth_bw_180_Click},
    {"menuitem_view_intensity2_0_90", &DisplayModeMenus::menuitem_view_intensity2_0_90, &DisplayModeMenus::menuitem_view_intensity2_0_90_Click},
    {"menuitem_view_intensity2_45_135", &DisplayModeMenus::menuitem_view_intensity2_45_135, &DisplayModeMenus::menuitem_view_intensity2_45_135_Click},
    {"menuitem_view_abs_shift", &DisplayModeMenus::menuitem_view_abs_shift, &DisplayModeMenus::menuitem_view_abs_shift_Click},
    {"menuitem_view_shift", &DisplayModeMenus::menuitem_view_shift, &DisplayModeMenus::menuitem_view_shift_Click},
    {"menuitem_view_deficit", &DisplayModeMenus::menuitem_view_deficit, &DisplayModeMenus::menuitem_view_deficit_Click},
    {"menuitem_view_propuskkomp", &DisplayModeMenus::menuitem_view_propuskkomp, &DisplayModeMenus::menuitem_view_propuskkomp_Click},
    {"menuitem_view_plotnost_potoka", &DisplayModeMenus::menuitem_view_plotnost_potoka, &DisplayModeMenus::menuitem_view_plotnost_potoka_Click},
    {"menuitem_view_stepen_elliptichn", &DisplayModeMenus::menuitem_view_stepen_elliptichn, &DisplayModeMenus::menuitem_view_stepen_elliptichn_Click},
    {"menuitem_view_DOP", &DisplayModeMenus::menuitem_view_DOP, &DisplayModeMenus::menuitem_view_DOP_Click},
    {"menuitem_view_DOLP", &DisplayModeMenus::menuitem_view_DOLP, &DisplayModeMenus::menuitem_view_DOLP_Click},
    {"menuitem_view_DOCP", &DisplayModeMenus::menuitem_view_DOCP, &DisplayModeMenus::menuitem_view_DOCP_Click},
    {"menuitem_view_garm_defect", &DisplayModeMenus::menuitem_view_garm_defect, &DisplayModeMenus::menuitem_view_garm_defect_Click},
    {"menuitem_view_garmError", &DisplayModeMenus::menuitem_view_garmError, &DisplayModeMenus::menuitem_view_garmError_Click},
    {"menuitem_view_intensity_polar", &DisplayModeMenus::menuitem_view_intensity_polar, &DisplayModeMenus::menuitem_view_intensity_polar_Click},
    {"menuitem_view_intensity_nonpolarized", &DisplayModeMenus::menuitem_view_intensity_nonpolarized, &DisplayModeMenus::menuitem_view_intensity_nonpolarized_Click},
    {"menuitem_view_intensity_lin_polar", &DisplayModeMenus::menuitem_view_intensity_lin_polar, &DisplayModeMenus::menuitem_view_intensity_lin_polar_Click},
    {"menuitem_view_intensity_nonlin_polarized", &DisplayModeMenus::menuitem_view_intensity_nonlin_polarized, &DisplayModeMenus::menuitem_view_intensity_nonlin_polarized_Click},
    {"menuitem_view_intensity_circ_polar", &DisplayModeMenus::menuitem_view_intensity_circ_polar, &DisplayModeMenus::menuitem_view_intensity_circ_polar_Click},
    {"menuitem_view_intensity_noncirc_polar", &DisplayModeMenus::menuitem_view_intensity_noncirc_polar, &DisplayModeMenus::menuitem_view_intensity_noncirc_polar_Click},
    {"menuitem_view_delta_intensity_lin_nonlin_polarized", &DisplayModeMenus::menuitem_view_delta_intensity_lin_nonlin_polarized, &DisplayModeMenus::menuitem_view_delta_intensity_lin_nonlin_polarized_Click},
    {"menuitem_view_delta_intensity_polarized_nonpolarized", &DisplayModeMenus::menuitem_view_delta_intensity_polarized_nonpolarized, &DisplayModeMenus::menuitem_view_delta_intensity_polarized_nonpolarized_Click},
    {"menuitem_view_delta_intensity_cir_noncir_polarized", &DisplayModeMenus::menuitem_view_delta_intensity_cir_noncir_polarized, &DisplayModeMenus::menuitem_view_delta_intensity_cir_noncir_polarized_Click},
    {"menuitem_view_Psi_i_Delta", &DisplayModeMenus::menuitem_view_Psi_i_Delta, &DisplayModeMenus::menuitem_view_Psi_i_Delta_Click},
    {"menuitem_view_Psi", &DisplayModeMenus::menuitem_view_Psi, &DisplayModeMenus::menuitem_view_Psi_Click},
    {"menuitem_view_deltafazPS", &DisplayModeMenus::menuitem_view_deltafazPS, &DisplayModeMenus::menuitem_view_deltafazPS_Click},
    {"menuitem_view_deltafazPS_bw", &DisplayModeMenus::menuitem_view_deltafazPS_bw, &DisplayModeMenus::menuitem_view_deltafazPS_bw_Click},
    {"menu_grad_Y_Roberts", &DisplayModeMenus::menu_grad_Y_Roberts, &DisplayModeMenus::menu_grad_Y_Roberts_Click},
    {"menu_grad_DOLP_Roberts", &DisplayModeMenus::menu_grad_DOLP_Roberts, &DisplayModeMenus::menu_grad_DOLP_Roberts_Click},
    {"menu_grad_e_Roberts", &DisplayModeMenus::menu_grad_e_Roberts, &DisplayModeMenus::menu_grad_e_Roberts_Click},
    {"menu_grad_azim_Roberts", &DisplayModeMenus::menu_grad_azim_Roberts, &DisplayModeMenus::menu_grad_azim_Roberts_Click},
    {"menu_grad_DOP_Roberts", &DisplayModeMenus::menu_grad_DOP_Roberts, &DisplayModeMenus::menu_grad_DOP_Roberts_Click},
    {"menu_grad_DOCP_Roberts", &DisplayModeMenus::menu_grad_DOCP_Roberts, &DisplayModeMenus::menu_grad_DOCP_Roberts_Click},
    {"menu_grad_S1_Roberts", &DisplayModeMenus::menu_grad_S1_Roberts, &DisplayModeMenus::menu_grad_S1_Roberts_Click},
    {"menu_grad_S2_Roberts", &DisplayModeMenus::menu_grad_S2_Roberts, &DisplayModeMenus::menu_grad_S2_Roberts_Click},
    {"menu_grad_S3_Roberts", &DisplayModeMenus::menu_grad_S3_Roberts, &DisplayModeMenus::menu_grad_S3_Roberts_Click},
    {"menu_grad_raznfaz_Roberts", &DisplayModeMenus::menu_grad_raznfaz_Roberts, &DisplayModeMenus::menu_grad_raznfaz_Roberts_Click},
    {"menu_grad_uglaotnosh_Roberts", &DisplayModeMenus::menu_grad_uglaotnosh_Roberts, &DisplayModeMenus::menu_grad_uglaotnosh_Roberts_Click},
    {"menu_grad_propuskanie_Roberts", &DisplayModeMenus::menu_grad_propuskanie_Roberts, &DisplayModeMenus::menu_grad_propuskanie_Roberts_Click},
    {"menu_grad_plotnost_Roberts", &DisplayModeMenus::menu_grad_plotnost_Roberts, &DisplayModeMenus::menu_grad_plotnost_Roberts_Click},
    {"menu_grad_Y_Sobel", &DisplayModeMenus::menu_grad_Y_Sobel, &DisplayModeMenus::menu_grad_Y_Sobel_Click},
    {"menu_grad_DOLP_Sobel", &DisplayModeMenus::menu_grad_DOLP_Sobel, &DisplayModeMenus::menu_grad_DOLP_Sobel_Click},
    {"menu_grad_e_Sobel", &DisplayModeMenus::menu_grad_e_Sobel, &DisplayModeMenus::menu_grad_e_Sobel_Click},
    {"menu_grad_azim_Sobel", &DisplayModeMenus::menu_grad_azim_Sobel, &DisplayModeMenus::menu_grad_azim_Sobel_Click},
    {"menu_grad_DOP_Sobel", &DisplayModeMenus::menu_grad_DOP_Sobel, &DisplayModeMenus::menu_grad_DOP_Sobel_Click},
    {"menu_grad_DOCP_Sobel", &DisplayModeMenus::menu_grad_DOCP_Sobel, &DisplayModeMenus::menu_grad_DOCP_Sobel_Click},
    {"menu_grad_S1_Sobel", &DisplayModeMenus::menu_grad_S1_Sobel, &DisplayModeMenus::menu_grad_S1_Sobel_Click},
    {"menu_grad_S2_Sobel", &DisplayModeMenus::menu_grad_S2_Sobel, &DisplayModeMenus::menu_grad_S2_Sobel_Click},
    {"menu_grad_S3_Sobel", &DisplayModeMenus::menu_grad_S3_Sobel, &DisplayModeMenus::menu_grad_S3_Sobel_Click},
    {"menu_grad_raznfaz_Sobel", &DisplayModeMenus::menu_grad_raznfaz_Sobel, &DisplayModeMenus::menu_grad_raznfaz_Sobel_Click},
    {"menu_grad_propuskanie_Sobel", &DisplayModeMenus::menu_grad_propuskanie_Sobel, &DisplayModeMenus::menu_grad_propuskanie_Sobel_Click},
    {"menu_grad_Y_2", &DisplayModeMenus::menu_grad_Y_2, &DisplayModeMenus::menu_grad_Y_2_Click},
};

// The length is passed on because a string_view need not end in a null character; the bytes are
// read as UTF-8, which the Cyrillic captions need.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Creates an action owned by the menu, so it is deleted with the menu and nobody else may delete
// it. A null `before` appends the item at the end of the menu, which is how the gradient items are
// placed.
QAction* makeItem(QMenu* menu, QAction* before, const char* name, const QString& caption)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(QLatin1String(name));
    menu->insertAction(before, a);
    return a;
}

// Makes a dividing line out of an ordinary item whose caption is `length` underscores, 18 in the
// calls below. It is disabled so that it cannot be chosen, and it keeps an object name like the
// other items.
QAction* makeLine(QMenu* menu, QAction* before, const char* name, int length)
{
    QAction* a = makeItem(menu, before, name, QString(length, QLatin1Char('_')));
    a->setEnabled(false);
    return a;
}

}  // namespace

// Walks the engine's table in order, so that order is also the order of the items in each menu.
// Extra items, such as headings, lines and the colouring switch, are created just before the mode
// whose code they are tied to. The main window is both the Qt parent and the owner of the menus
// filled here.
DisplayModeMenus::DisplayModeMenus(MDIForm1& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("DisplayModeMenus"));
    const auto entries = sv::displayModeEntries();
    // Compares only the number of rows, at compile time. It catches a mode added on one side
    // alone, but not a name spelt differently on the two sides; the names have to be kept equal by
    // hand.
    static_assert(std::size(kBindings) == sv::kDisplayModeItemCount);
    for (const sv::DisplayModeEntry& e : entries) {
        const Binding* found = std::find_if(std::begin(kBindings), std::end(kBindings),
                                            [&e](const Binding& x) { return e.item == x.item; });
        // An entry without a binding gets no item and no place in byCode_. The loops elsewhere use
        // item(e.code) without a null check, so each entry is expected to find its binding here.
        if (found == std::end(kBindings)) continue;
        const Binding& b = *found;
        QMenu* menu = nullptr;
        QAction* before = nullptr;
        switch (e.menu) {
        case sv::ModeMenu::View:
            menu = main_.menu_represent1;
            // Each item goes directly before the same fixed anchor, so later ones land after
            // earlier ones: inserting A and then B gives A, B, anchor. The second view menu works
            // the same way with its own anchor.
            before = main_.menuitem_blockline1;
            // This extra item is inserted ahead of the entry's own, which is made after the
            // switch. It has no handler and no place in byCode_, so the mode loops never touch it,
            // and it is hidden once the loop is over.
            if (e.code == 50)
                menuitem_view_ugol_v_S2S3 = makeItem(menu, before, "menuitem_view_ugol_v_S2S3",
                    QStringLiteral("Угловое положение состояния поляр-ии в проекции на плоскость с осями S2 и S3"));
            break;
        case sv::ModeMenu::View2:
            menu = main_.menu_represent2;
            before = main_.menuitem_blockline2;
            // A heading above the mode with code 12, as the next one is above code 59. Both are
            // plain items that are disabled after the loop, so they show their text but cannot be
            // chosen.
            if (e.code == 12)
                menuitem_blockline6 = makeItem(menu, before, "menuitem_blockline6",
                                               QStringLiteral("____Параметры поляризации-деполяризации:____"));
            if (e.code == 59)
                menuitem_blockline7 = makeItem(menu, before, "menuitem_blockline7",
                                               QStringLiteral("____Эллипсометрические углы при отражении:____"));
            break;
        case sv::ModeMenu::Gradients:
            menu = main_.menu_gradient;
            // No anchor is set for this menu, so `before` stays null and items are appended. The
            // line therefore has to be created before the entry's own item to stand above it.
            if (e.code == 6) menuitem_blockline4 = makeLine(menu, nullptr, "menuitem_blockline4", 18);
            if (e.code == 7) {
                // Three items come ahead of the mode with code 7, in the order they should appear:
                // a line, the colouring switch, and a second line that closes the group. Changing
                // the order of these calls changes the menu.
                menuitem_blockline3 = makeLine(menu, nullptr, "menuitem_blockline3", 18);
                menu_grad_colorization = makeItem(menu, nullptr, "menu_grad_colorization",
                                                  QStringLiteral("Отключить цветовое отображение направления перепада"));
                menuitem_blockline5 = makeLine(menu, nullptr, "menuitem_blockline5", 18);
            }
            break;
        }
        // Made after the switch, so that a heading or line tied to this code is already in the
        // menu above it.
        QAction* a = makeItem(menu, before, b.item, text(e.caption));
        a->setCheckable(true);
        // Fills the named member, which the click handlers pass on. The next line files the same
        // action under its code for the loops that work from the table; both refer to one action.
        this->*b.action = a;
        // The code is used directly as the index, so a new mode's code must lie between 0 and
        // kMaxDisplayModeCode, the range item() accepts.
        byCode_[static_cast<std::size_t>(e.code)] = a;
        // Qt flips a checkable item before it reports the choice; the check marks are the
        // commands' to set, so the flip is undone first.
        connect(a, &QAction::triggered, this, [this, a, h = b.handler](bool checked) {
            // If the item was unmarked, Qt has marked it and passes true, so false is set again
            // before the handler runs. Without this, choosing the mode already in force would
            // clear its mark. setChecked does not emit triggered, so the slot is not entered
            // again.
            a->setChecked(!checked);
            (this->*h)();
        });
    }
    // This item and the headings below are used without a null check: the engine's table must hold
    // code 50 in the first view menu, codes 12 and 59 in the second, and code 7 among the
    // gradients.
    menuitem_view_ugol_v_S2S3->setVisible(false);
    menuitem_blockline6->setEnabled(false);
    menuitem_blockline7->setEnabled(false);
    // The starting mark is set without consulting the session; a mode set in the session by other
    // means reaches the marks through syncCheckMarks.
    menuitem_view_polarization->setChecked(true);

    menu_grad_colorization->setCheckable(true);
    // Marked means the colouring is off. The mark is set here without writing the session's
    // option, which changes only when the item is used.
    menu_grad_colorization->setChecked(true);
    // The switch is not a display mode, so it is absent from the bindings and needs its own
    // connection, with the same undoing of Qt's flip. Here the undoing is essential: the handler
    // derives the new option from the mark it finds.
    connect(menu_grad_colorization, &QAction::triggered, this, [this](bool checked) {
        menu_grad_colorization->setChecked(!checked);
        menu_grad_colorization_Click();
    });
    // This item belongs to the main window and is only connected here. Its handler takes the new
    // state from the session's option, not from the mark.
    connect(main_.menuitem_view_overintens, &QAction::triggered, this, [this](bool checked) {
        main_.menuitem_view_overintens->setChecked(!checked);
        menuitem_view_overintens_Click();
    });
    connect(main_.menuitem_options, &QAction::triggered, this, [this] { menuitem_options_Click(); });
}

// Returns null for a code outside 0 to kMaxDisplayModeCode, so a code that did not come from the
// engine's table may be asked for, provided the caller checks the result.
QAction* DisplayModeMenus::item(int code) const
{
    if (code < 0 || code > sv::kMaxDisplayModeCode) return nullptr;
    return byCode_[static_cast<std::size_t>(code)];
}

Form1Options* DisplayModeMenus::optionsDialog() const { return options_; }

// Visits every mode and marks the one whose code equals the session's, clearing the rest. It
// neither redraws nor emits triggered, so it can be called after DisplayMode was changed elsewhere
// without starting a command.
void DisplayModeMenus::syncCheckMarks()
{
    const int mode = main_.session().DisplayMode;
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries()) item(e.code)->setChecked(e.code == mode);
}

// Fits the items to the number of frames of the object in front. It belongs after a change of that
// object or of its ObjectFrameCount, since it reads both from the session.
void DisplayModeMenus::adaptToCurrentObject()
{
    sv::Session& s = main_.session();
    const int frames = s.current().ObjectFrameCount;
    // With any other count, such as 0 or 5, captions and visibility stay as the previous object
    // left them. The check of the mode at the end runs all the same.
    if (frames == 4 || frames == 6) {
        for (const sv::DisplayModeEntry& e : sv::displayModeEntries()) {
            QAction* a = item(e.code);
            // Modes not reserved for six frames are never hidden or shown here. A reserved one
            // disappears at 4 frames and returns at 6.
            if (e.sixFrameOnly) a->setVisible(frames == 6);
            const std::string_view caption = frames == 4 ? e.fourFrameCaption : e.sixFrameCaption;
            // An empty caption in the table means that the item keeps its present text for this
            // number of frames.
            if (!caption.empty()) a->setText(text(caption));
        }
        // The Analysis menu's compensator transmission needs the compensator frames too.
        if (auto* a = main_.findChild<QAction*>(QStringLiteral("menu_Analiz_Koeff_Propuskaniya"))) a->setVisible(frames == 6);
    }
    // Done last and outside the frame test: hiding an item does not change the mode in force, so a
    // mode the object cannot show has to be replaced separately.
    leaveModeObjectCannotShow(s.CurrentObject);
}

// Lets the engine pick a mode suited to object n's frame count and takes it over if it differs
// from the current one. DisplayMode is shared by all objects, so the change reaches beyond n.
// Nothing is redrawn here; that is left to the caller. A number outside 1 to kMaxObjects is
// ignored.
void DisplayModeMenus::leaveModeObjectCannotShow(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    sv::Session& s = main_.session();
    const int mode = sv::displayModeForObject(s.DisplayMode, s.object(n).ObjectFrameCount);
    if (mode != s.DisplayMode) {
        s.DisplayMode = mode;
        syncCheckMarks();
    }
}

// Rewrites only the caption of the composite item, from the frame count and the two brightness
// options. ObjectFrameCount must be up to date beforehand; ComputationStart sets it just before
// calling this. An empty answer leaves the caption alone.
void DisplayModeMenus::captionCompositeItemForComputedObject()
{
    const sv::Session& s = main_.session();
    const std::string_view caption = sv::compositeCaptionForComputedObject(
        s.current().ObjectFrameCount, s.options.ShowIntensityAsBrightness, s.options.ShowEllipticityAsBrightness);
    if (!caption.empty()) menuitem_view_polarization->setText(text(caption));
}

// The common path of all mode items. The engine's plan decides separately whether to set the mode,
// ask the angle, redraw and change the Save As item, so a click may do only some of these. An item
// whose object name is not in the engine's table does nothing.
void DisplayModeMenus::runDisplayModeCommand(QAction* own)
{
    const sv::DisplayModeEntry* e = sv::displayModeEntryByItem(own->objectName().toStdString());
    if (!e) return;
    sv::Session& s = main_.session();
    // The object in front is the one asked about and redrawn, even if another one comes to the
    // front while the angle question is open.
    const int n = s.CurrentObject;
    const sv::ImageObject& object = s.current();
    // The plan must be made before DisplayMode is overwritten, because it is given the old mode
    // along with the chosen entry, the loaded frames and whether the angle is still missing.
    const sv::DisplayModePlan plan = sv::planDisplayModeCommand(
        *e, s.DisplayMode, object.CurrentFrameLoaded, !object.ObjectPolarizerAngle.isSet());
    if (plan.setMode) {
        // The mode is stored before the angle question, so it stays chosen even if the question
        // brings no angle; the result of polarizerAngleInForce is not used here.
        s.DisplayMode = e->code;
        own->setChecked(true);
        // The angle is asked for while the item checked before still carries its mark.
        if (plan.askPolarizerAngle) polarizerAngleInForce(n);
        // Clears the marks of the other modes only now, so while the question is open both the old
        // and the new item are marked. The chosen item is skipped because it was marked above.
        for (const sv::DisplayModeEntry& other : sv::displayModeEntries())
            if (other.code != e->code) item(other.code)->setChecked(false);
    }
    // The order of the conditions matters. The redraw runs first, and a refused one leaves Save As
    // untouched. An empty saveEnabled also leaves it as it is, and the object is compared after
    // the redraw because the Save As item should follow only the object in front.
    if (plan.redraw && guardedRedraw(e->frames, n) && plan.saveEnabled && n == s.CurrentObject)
        main_.menuitem_SaveAs->setEnabled(*plan.saveEnabled);
}

// Tells whether object n has a polarizer angle, asking the user once if it has none. A number
// outside 1 to kMaxObjects, such as 0, means the current object. False means the question ended
// without an angle, and the caller decides what follows.
bool DisplayModeMenus::polarizerAngleInForce(int n)
{
    const int object = n >= 1 && n <= sv::kMaxObjects ? n : main_.session().CurrentObject;
    // A reference rather than a copy: the second isSet() must see what the question has stored in
    // the object meanwhile.
    const sv::PolarizerAngle& angle = main_.session().object(object).ObjectPolarizerAngle;
    if (angle.isSet()) return true;
    askPolarizerAngle(object);
    return angle.isSet();
}

// Asks through the main window's showPolarAngleDialog when one is set, and otherwise through a
// dialog of its own. It reports nothing back; polarizerAngleInForce reads the outcome from the
// object.
void DisplayModeMenus::askPolarizerAngle(int n)
{
    if (main_.showPolarAngleDialog) {
        main_.showPolarAngleDialog(n);
        return;
    }
    // The dialog lives on the stack and has no parent, so it is gone when this method returns. In
    // non-blocking mode it is therefore closed explicitly first and cannot stay open for an
    // answer.
    FormPolarAngle dialog(main_.session(), n, nullptr);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
}

// Redraws the map of object n, or of the current object when n is out of range, if the loaded
// frames meet the condition `frames`. It returns false without touching anything when they do not,
// which lets runDisplayModeCommand leave Save As alone.
bool DisplayModeMenus::guardedRedraw(int frames, int n)
{
    const sv::Session& s = main_.session();
    const int object = n >= 1 && n <= sv::kMaxObjects ? n : s.CurrentObject;
    if (!sv::frameConditionHolds(s.object(object).CurrentFrameLoaded, frames)) return false;
    // The shared redraw entry points serve the object in front. Another object is drawn by its
    // number instead, and its result window is repainted only if there is one, hence the null
    // check.
    if (object == s.CurrentObject) {
        ПерерисовкаГлавногоИзображения(main_);
        refreshCurrentResultWindow(main_);
    } else {
        // Another object came to the front while the command's question was open: the map drawn
        // is still the one the command was given for.
        ++main_.redrawCount;
        MainMapDrawing::of(main_).drawObject(object);
        if (FormChildResult* r = main_.resultWindow(object, false)) r->repaint();
    }
    // Reached after either way of drawing, but not after a refusal, which returns before any
    // drawing starts.
    setDefaultPointer();
    return true;
}

void DisplayModeMenus::menu_grad_colorization_Click()
{
    // The mark says "colouring switched off": it is always the opposite of the flag.
    const bool colour = menu_grad_colorization->isChecked();
    menu_grad_colorization->setChecked(!colour);
    // A click on a marked item: Qt clears the mark, the connection restores it, `colour` becomes
    // true, the mark is cleared and the option turns on. The next click finds no mark and reverses
    // both.
    main_.session().options.GradientDirectionColouring = colour;
    guardedRedraw(4);
}

// Inverts the session's option and sets the mark from it, so the two agree whatever the mark
// showed before. The option changes even when the redraw is refused for missing frames, and then
// applies to the next drawing.
void DisplayModeMenus::menuitem_view_overintens_Click()
{
    sv::DisplayOptions& o = main_.session().options;
    o.MarkOverRangePoints = !o.MarkOverRangePoints;
    main_.menuitem_view_overintens->setChecked(o.MarkOverRangePoints);
    guardedRedraw(4);
}


// Opens the options dialog, of which only one may exist at a time. No line here clears options_
// after the dialog is deleted, so the guard depends on the member becoming null by itself at that
// point.
void DisplayModeMenus::menuitem_options_Click()
{
    if (options_) return;  // modal: it cannot be asked for twice
    auto* dialog = new Form1Options(main_);
    // Set before Form_Load, so that optionsDialog() already returns the dialog and a second
    // request is refused while it is still loading.
    options_ = dialog;
    dialog->Form_Load();
    // Ownership differs between the two modes. In non-blocking mode the dialog outlives this call,
    // so it has to delete itself on closing; otherwise modal::run has finished with it and it is
    // deleted here. Doing both would delete it twice.
    if (modal::nonBlocking()) {
        // Left open for a test to drive; it goes when it closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(dialog);
        return;
    }
    modal::run(dialog);
    delete dialog;
}

// The mode handlers differ only in the action they pass on. The action's object name leads to the
// engine's entry, so code, frame condition and captions live in that table and not here.
void DisplayModeMenus::menuitem_view_polarization_Click() { runDisplayModeCommand(menuitem_view_polarization); }
void DisplayModeMenus::menuitem_view_intensity_Click() { runDisplayModeCommand(menuitem_view_intensity); }
void DisplayModeMenus::menuitem_view_ellipticity_Click() { runDisplayModeCommand(menuitem_view_ellipticity); }
void DisplayModeMenus::menuitem_view_S1_Click() { runDisplayModeCommand(menuitem_view_S1); }
void DisplayModeMenus::menuitem_view_S2_Click() { runDisplayModeCommand(menuitem_view_S2); }
void DisplayModeMenus::menuitem_view_S3_Click() { runDisplayModeCommand(menuitem_view_S3); }
void DisplayModeMenus::menuitem_view_S1S2S3_Click() { runDisplayModeCommand(menuitem_view_S1S2S3); }
void DisplayModeMenus::menuitem_view_amplit_i_faz_Click() { runDisplayModeCommand(menuitem_view_amplit_i_faz); }
void DisplayModeMenus::menuitem_view_otnamplit_Click() { runDisplayModeCommand(menuitem_view_otnamplit); }
void DisplayModeMenus::menuitem_view_deltafaz_Click() { runDisplayModeCommand(menuitem_view_deltafaz); }
void DisplayModeMenus::menuitem_view_deltafaz_bw_Click() { runDisplayModeCommand(menuitem_view_deltafaz_bw); }
void DisplayModeMenus::menuitem_view_azimuth_bw_90_Click() { runDisplayModeCommand(menuitem_view_azimuth_bw_90); }
void DisplayModeMenus::menuitem_view_azimuth_bw_180_Click() { runDisplayModeCommand(menuitem_view_azimuth_bw_180); }
void DisplayModeMenus::menuitem_view_intensity2_0_90_Click() { runDisplayModeCommand(menuitem_view_intensity2_0_90); }
void DisplayModeMenus::menuitem_view_intensity2_45_135_Click() { runDisplayModeCommand(menuitem_view_intensity2_45_135); }
void DisplayModeMenus::menuitem_view_abs_shift_Click() { runDisplayModeCommand(menuitem_view_abs_shift); }
void DisplayModeMenus::menuitem_view_shift_Click() { runDisplayModeCommand(menuitem_view_shift); }
void DisplayModeMenus::menuitem_view_deficit_Click() { runDisplayModeCommand(menuitem_view_deficit); }
void DisplayModeMenus::menuitem_view_propuskkomp_Click() { runDisplayModeCommand(menuitem_view_propuskkomp); }
void DisplayModeMenus::menuitem_view_plotnost_potoka_Click() { runDisplayModeCommand(menuitem_view_plotnost_potoka); }
void DisplayModeMenus::menuitem_view_stepen_elliptichn_Click() { runDisplayModeCommand(menuitem_view_stepen_elliptichn); }
void DisplayModeMenus::menuitem_view_DOP_Click() { runDisplayModeCommand(menuitem_view_DOP); }
void DisplayModeMenus::menuitem_view_DOLP_Click() { runDisplayModeCommand(menuitem_view_DOLP); }
void DisplayModeMenus::menuitem_view_DOCP_Click() { runDisplayModeCommand(menuitem_view_DOCP); }
void DisplayModeMenus::menuitem_view_garm_defect_Click() { runDisplayModeCommand(menuitem_view_garm_defect); }
void DisplayModeMenus::menuitem_view_garmError_Click() { runDisplayModeCommand(menuitem_view_garmError); }
void DisplayModeMenus::menuitem_view_intensity_polar_Click() { runDisplayModeCommand(menuitem_view_intensity_polar); }
void DisplayModeMenus::menuitem_view_intensity_nonpolarized_Click() { runDisplayModeCommand(menuitem_view_intensity_nonpolarized); }
void DisplayModeMenus::menuitem_view_intensity_lin_polar_Click() { runDisplayModeCommand(menuitem_view_intensity_lin_polar); }
void DisplayModeMenus::menuitem_view_intensity_nonlin_polarized_Click() { runDisplayModeCommand(menuitem_view_intensity_nonlin_polarized); }
void DisplayModeMenus::menuitem_view_intensity_circ_polar_Click() { runDisplayModeCommand(menuitem_view_intensity_circ_polar); }
void DisplayModeMenus::menuitem_view_intensity_noncirc_polar_Click() { runDisplayModeCommand(menuitem_view_intensity_noncirc_polar); }
void DisplayModeMenus::menuitem_view_delta_intensity_lin_nonlin_polarized_Click() { runDisplayModeCommand(menuitem_view_delta_intensity_lin_nonlin_polarized); }
void DisplayModeMenus::menuitem_view_delta_intensity_polarized_nonpolarized_Click() { runDisplayModeCommand(menuitem_view_delta_intensity_polarized_nonpolarized); }
void DisplayModeMenus::menuitem_view_delta_intensity_cir_noncir_polarized_Click() { runDisplayModeCommand(menuitem_view_delta_intensity_cir_noncir_polarized); }
void DisplayModeMenus::menuitem_view_Psi_i_Delta_Click() { runDisplayModeCommand(menuitem_view_Psi_i_Delta); }
void DisplayModeMenus::menuitem_view_Psi_Click() { runDisplayModeCommand(menuitem_view_Psi); }
void DisplayModeMenus::menuitem_view_deltafazPS_Click() { runDisplayModeCommand(menuitem_view_deltafazPS); }
void DisplayModeMenus::menuitem_view_deltafazPS_bw_Click() { runDisplayModeCommand(menuitem_view_deltafazPS_bw); }
// Gradient modes take the same path as the view modes, so choosing one clears the mark of a view
// mode and the other way round: there is one mode for all three menus.
void DisplayModeMenus::menu_grad_Y_Roberts_Click() { runDisplayModeCommand(menu_grad_Y_Roberts); }
void DisplayModeMenus::menu_grad_DOLP_Roberts_Click() { runDisplayModeCommand(menu_grad_DOLP_Roberts); }
void DisplayModeMenus::menu_grad_e_Roberts_Click() { runDisplayModeCommand(menu_grad_e_Roberts); }
void DisplayModeMenus::menu_grad_azim_Roberts_Click() { runDisplayModeCommand(menu_grad_azim_Roberts); }
void DisplayModeMenus::menu_grad_DOP_Roberts_Click() { runDisplayModeCommand(menu_grad_DOP_Roberts); }
void DisplayModeMenus::menu_grad_DOCP_Roberts_Click() { runDisplayModeCommand(menu_grad_DOCP_Roberts); }
void DisplayModeMenus::menu_grad_S1_Roberts_Click() { runDisplayModeCommand(menu_grad_S1_Roberts); }
void DisplayModeMenus::menu_grad_S2_Roberts_Click() { runDisplayModeCommand(menu_grad_S2_Roberts); }
void DisplayModeMenus::menu_grad_S3_Roberts_Click() { runDisplayModeCommand(menu_grad_S3_Roberts); }
void DisplayModeMenus::menu_grad_raznfaz_Roberts_Click() { runDisplayModeCommand(menu_grad_raznfaz_Roberts); }
void DisplayModeMenus::menu_grad_uglaotnosh_Roberts_Click() { runDisplayModeCommand(menu_grad_uglaotnosh_Roberts); }
void DisplayModeMenus::menu_grad_propuskanie_Roberts_Click() { runDisplayModeCommand(menu_grad_propuskanie_Roberts); }
void DisplayModeMenus::menu_grad_plotnost_Roberts_Click() { runDisplayModeCommand(menu_grad_plotnost_Roberts); }
// This group is not a full counterpart of the Roberts one: it has no item for uglaotnosh or
// plotnost. Code that derives one name from the other must allow for that.
void DisplayModeMenus::menu_grad_Y_Sobel_Click() { runDisplayModeCommand(menu_grad_Y_Sobel); }
void DisplayModeMenus::menu_grad_DOLP_Sobel_Click() { runDisplayModeCommand(menu_grad_DOLP_Sobel); }
void DisplayModeMenus::menu_grad_e_Sobel_Click() { runDisplayModeCommand(menu_grad_e_Sobel); }
void DisplayModeMenus::menu_grad_azim_Sobel_Click() { runDisplayModeCommand(menu_grad_azim_Sobel); }
void DisplayModeMenus::menu_grad_DOP_Sobel_Click() { runDisplayModeCommand(menu_grad_DOP_Sobel); }
void DisplayModeMenus::menu_grad_DOCP_Sobel_Click() { runDisplayModeCommand(menu_grad_DOCP_Sobel); }
void DisplayModeMenus::menu_grad_S1_Sobel_Click() { runDisplayModeCommand(menu_grad_S1_Sobel); }
void DisplayModeMenus::menu_grad_S2_Sobel_Click() { runDisplayModeCommand(menu_grad_S2_Sobel); }
void DisplayModeMenus::menu_grad_S3_Sobel_Click() { runDisplayModeCommand(menu_grad_S3_Sobel); }
void DisplayModeMenus::menu_grad_raznfaz_Sobel_Click() { runDisplayModeCommand(menu_grad_raznfaz_Sobel); }
void DisplayModeMenus::menu_grad_propuskanie_Sobel_Click() { runDisplayModeCommand(menu_grad_propuskanie_Sobel); }
// A further mode needs a member and a handler like these, a row in kBindings, and an entry of the
// same name in the engine's table with the item count raised to match.
void DisplayModeMenus::menu_grad_Y_2_Click() { runDisplayModeCommand(menu_grad_Y_2); }
