#pragma once
// The display-mode menus of the main window ("О&тображать", "Отображать &2", "&Перепады"): their
// items, the commands that choose a map, the two switches, the redraw commands and the command
// that opens the display-parameters dialog. One instance, owned by the main window.
#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

class QAction;
class MDIForm1;
class Form1Options;

class DisplayModeMenus : public QObject {
    Q_OBJECT
public:
    // Builds the items into the main window's three menus, before their trailing items.
    explicit DisplayModeMenus(MDIForm1& main);

    // The item that selects a display mode; nullptr for a code without one.
    QAction* item(int code) const;
    // Moves the check mark to the item of the mode shown: it becomes the only checked one.
    void syncCheckMarks();
    // Adapts the menus to the current object's frame count (items hidden or shown, captions), and
    // leaves a map the object cannot show for the composite map.
    void adaptToCurrentObject();
    // Leaves a display mode that object n cannot show for the composite map (the mode stays the
    // session's, whichever object is in front).
    void leaveModeObjectCannotShow(int n);
    // Captions the composite item for the current object once its computation has started.
    void captionCompositeItemForComputedObject();
    // The display-parameters dialog while it is open, else nullptr.
    Form1Options* optionsDialog() const;

    // Display-mode items, in menu order.
    QAction* menuitem_view_polarization = nullptr;
    QAction* menuitem_view_intensity = nullptr;
    QAction* menuitem_view_ellipticity = nullptr;
    QAction* menuitem_view_S1 = nullptr;
    QAction* menuitem_view_S2 = nullptr;
    QAction* menuitem_view_S3 = nullptr;
    QAction* menuitem_view_S1S2S3 = nullptr;
    QAction* menuitem_view_amplit_i_faz = nullptr;
    QAction* menuitem_view_otnamplit = nullptr;
    QAction* menuitem_view_deltafaz = nullptr;
    QAction* menuitem_view_deltafaz_bw = nullptr;
    QAction* menuitem_view_azimuth_bw_90 = nullptr;
    QAction* menuitem_view_azimuth_bw_180 = nullptr;
    QAction* menuitem_view_intensity2_0_90 = nullptr;
    QAction* menuitem_view_intensity2_45_135 = nullptr;
    QAction* menuitem_view_abs_shift = nullptr;
    QAction* menuitem_view_shift = nullptr;
    QAction* menuitem_view_deficit = nullptr;
    QAction* menuitem_view_propuskkomp = nullptr;
    QAction* menuitem_view_plotnost_potoka = nullptr;
    QAction* menuitem_view_stepen_elliptichn = nullptr;
    QAction* menuitem_view_DOP = nullptr;
    QAction* menuitem_view_DOLP = nullptr;
    QAction* menuitem_view_DOCP = nullptr;
    QAction* menuitem_view_garm_defect = nullptr;
    QAction* menuitem_view_garmError = nullptr;
    QAction* menuitem_view_intensity_polar = nullptr;
    QAction* menuitem_view_intensity_nonpolarized = nullptr;
    QAction* menuitem_view_intensity_lin_polar = nullptr;
    QAction* menuitem_view_intensity_nonlin_polarized = nullptr;
    QAction* menuitem_view_intensity_circ_polar = nullptr;
    QAction* menuitem_view_intensity_noncirc_polar = nullptr;
    QAction* menuitem_view_delta_intensity_lin_nonlin_polarized = nullptr;
    QAction* menuitem_view_delta_intensity_polarized_nonpolarized = nullptr;
    QAction* menuitem_view_delta_intensity_cir_noncir_polarized = nullptr;
    QAction* menuitem_view_Psi_i_Delta = nullptr;
    QAction* menuitem_view_Psi = nullptr;
    QAction* menuitem_view_deltafazPS = nullptr;
    QAction* menuitem_view_deltafazPS_bw = nullptr;
    QAction* menu_grad_Y_Roberts = nullptr;
    QAction* menu_grad_DOLP_Roberts = nullptr;
    QAction* menu_grad_e_Roberts = nullptr;
    QAction* menu_grad_azim_Roberts = nullptr;
    QAction* menu_grad_DOP_Roberts = nullptr;
    QAction* menu_grad_DOCP_Roberts = nullptr;
    QAction* menu_grad_S1_Roberts = nullptr;
    QAction* menu_grad_S2_Roberts = nullptr;
    QAction* menu_grad_S3_Roberts = nullptr;
    QAction* menu_grad_raznfaz_Roberts = nullptr;
    QAction* menu_grad_uglaotnosh_Roberts = nullptr;
    QAction* menu_grad_propuskanie_Roberts = nullptr;
    QAction* menu_grad_plotnost_Roberts = nullptr;
    QAction* menu_grad_Y_Sobel = nullptr;
    QAction* menu_grad_DOLP_Sobel = nullptr;
    QAction* menu_grad_e_Sobel = nullptr;
    QAction* menu_grad_azim_Sobel = nullptr;
    QAction* menu_grad_DOP_Sobel = nullptr;
    QAction* menu_grad_DOCP_Sobel = nullptr;
    QAction* menu_grad_S1_Sobel = nullptr;
    QAction* menu_grad_S2_Sobel = nullptr;
    QAction* menu_grad_S3_Sobel = nullptr;
    QAction* menu_grad_raznfaz_Sobel = nullptr;
    QAction* menu_grad_propuskanie_Sobel = nullptr;
    QAction* menu_grad_Y_2 = nullptr;

    // The other items of these menus.
    QAction* menuitem_view_ugol_v_S2S3 = nullptr;  // never shown
    QAction* menuitem_blockline6 = nullptr;        // heading of the second View menu
    QAction* menuitem_blockline7 = nullptr;        // heading of the ellipsometric items
    QAction* menuitem_blockline4 = nullptr;        // line after the Roberts section
    QAction* menuitem_blockline3 = nullptr;        // line after the Sobel section
    QAction* menu_grad_colorization = nullptr;     // checked: gradient maps grey
    QAction* menuitem_blockline5 = nullptr;        // line before the defocus-spot item

    // Display-mode commands.
    void menuitem_view_polarization_Click();
    void menuitem_view_intensity_Click();
    void menuitem_view_ellipticity_Click();
    void menuitem_view_S1_Click();
    void menuitem_view_S2_Click();
    void menuitem_view_S3_Click();
    void menuitem_view_S1S2S3_Click();
    void menuitem_view_amplit_i_faz_Click();
    void menuitem_view_otnamplit_Click();
    void menuitem_view_deltafaz_Click();
    void menuitem_view_deltafaz_bw_Click();
    void menuitem_view_azimuth_bw_90_Click();
    void menuitem_view_azimuth_bw_180_Click();
    void menuitem_view_intensity2_0_90_Click();
    void menuitem_view_intensity2_45_135_Click();
    void menuitem_view_abs_shift_Click();
    void menuitem_view_shift_Click();
    void menuitem_view_deficit_Click();
    void menuitem_view_propuskkomp_Click();
    void menuitem_view_plotnost_potoka_Click();
    void menuitem_view_stepen_elliptichn_Click();
    void menuitem_view_DOP_Click();
    void menuitem_view_DOLP_Click();
    void menuitem_view_DOCP_Click();
    void menuitem_view_garm_defect_Click();
    void menuitem_view_garmError_Click();
    void menuitem_view_intensity_polar_Click();
    void menuitem_view_intensity_nonpolarized_Click();
    void menuitem_view_intensity_lin_polar_Click();
    void menuitem_view_intensity_nonlin_polarized_Click();
    void menuitem_view_intensity_circ_polar_Click();
    void menuitem_view_intensity_noncirc_polar_Click();
    void menuitem_view_delta_intensity_lin_nonlin_polarized_Click();
    void menuitem_view_delta_intensity_polarized_nonpolarized_Click();
    void menuitem_view_delta_intensity_cir_noncir_polarized_Click();
    void menuitem_view_Psi_i_Delta_Click();
    void menuitem_view_Psi_Click();
    void menuitem_view_deltafazPS_Click();
    void menuitem_view_deltafazPS_bw_Click();
    void menu_grad_Y_Roberts_Click();
    void menu_grad_DOLP_Roberts_Click();
    void menu_grad_e_Roberts_Click();
    void menu_grad_azim_Roberts_Click();
    void menu_grad_DOP_Roberts_Click();
    void menu_grad_DOCP_Roberts_Click();
    void menu_grad_S1_Roberts_Click();
    void menu_grad_S2_Roberts_Click();
    void menu_grad_S3_Roberts_Click();
    void menu_grad_raznfaz_Roberts_Click();
    void menu_grad_uglaotnosh_Roberts_Click();
    void menu_grad_propuskanie_Roberts_Click();
    void menu_grad_plotnost_Roberts_Click();
    void menu_grad_Y_Sobel_Click();
    void menu_grad_DOLP_Sobel_Click();
    void menu_grad_e_Sobel_Click();
    void menu_grad_azim_Sobel_Click();
    void menu_grad_DOP_Sobel_Click();
    void menu_grad_DOCP_Sobel_Click();
    void menu_grad_S1_Sobel_Click();
    void menu_grad_S2_Sobel_Click();
    void menu_grad_S3_Sobel_Click();
    void menu_grad_raznfaz_Sobel_Click();
    void menu_grad_propuskanie_Sobel_Click();
    void menu_grad_Y_2_Click();

    // Switches and commands.
    void menu_grad_colorization_Click();
    void menuitem_view_overintens_Click();
    void menuitem_options_Click();

    // The one way a command gets the polarizer angle of object n (0: the object in front): the
    // angle in force, or while it is not set the polarizer-angle window for that object (or the
    // replacement hook). The window is no cancellable question: as it opens for an unset angle it
    // stores the angle it proposes, π/4, and closing it by Esc or its close box keeps that, so every
    // command (the drawing, the map save, the tables) goes on with the angle it leaves. True when
    // the object has an angle in force afterwards.
    bool polarizerAngleInForce(int n = 0);

private:
    // The polarizer-angle window of object n, shown modally.
    void askPolarizerAngle(int n);
    void runDisplayModeCommand(QAction* own);
    // Redraws when the frame condition (4 or 6) holds; returns whether it drew.
    // The map of object n (0: the object in front) drawn again when its frames allow it.
    bool guardedRedraw(int frames, int n = 0);

    MDIForm1& main_;
    std::array<QAction*, 65> byCode_{};
    QPointer<Form1Options> options_;
};
