/*
 * Keeps one constant table of the display modes and answers questions about it: which entry
 * belongs to a code or menu item, whether enough frame slots are loaded, and which mode and
 * composite caption suit an object. A command finds its entry by a lookup and passes it to
 * planDisplayModeCommand, which weighs it against the current mode and the loaded slots and
 * returns a plan for the caller to carry out. Nothing here changes state, so the functions can be
 * called in any order.
 */
#include "engine/maps/display_modes.h"

namespace sv {

namespace {

// This pair fills redrawOnRepeat and the next pair sixFrameOnly. They are plain bools, so the
// compiler accepts a swap: kRedrawn in the sixOnly place would hide the item for four-frame
// objects.
constexpr bool kIgnored = false;
constexpr bool kRedrawn = true;
constexpr bool kShown = false;   // visible with any object
constexpr bool kSixOnly = true;  // hidden while a four-frame object is current

// The two View menus: every redraw enables the save item.
constexpr DisplayModeEntry view(int code, std::string_view item, std::string_view caption, bool repeat, int frames,
                                bool sixOnly, std::string_view four = {}, std::string_view six = {})
{
    // The literal true is enablesSave. Fields are filled by position, so a new member of
    // DisplayModeEntry has to go in at the same place in the three builders.
    return {code, ModeMenu::View, item, caption, repeat, frames, true, sixOnly, four, six, ModeExtra::None};
}

constexpr DisplayModeEntry view2(int code, std::string_view item, std::string_view caption, int frames, bool sixOnly,
                                 ModeExtra extra = ModeExtra::None)
{
    // Items of this menu ignore a repeated choice, so that flag is fixed here instead of being an
    // argument. The two empty braces are the captions by frame count, left unchanged for this
    // menu.
    return {code, ModeMenu::View2, item, caption, kIgnored, frames, true, sixOnly, {}, {}, extra};
}

// The Gradients menu: there is no BMP writer for a gradient map, so every redraw disables saving.
constexpr DisplayModeEntry grad(int code, std::string_view item, std::string_view caption, bool repeat, int frames,
                                bool sixOnly, std::string_view four = {}, std::string_view six = {},
                                ModeExtra extra = ModeExtra::None)
{
    // The literal false is enablesSave. The extra step is an argument because code 7 needs
    // ModeExtra::FramesFirst.
    return {code, ModeMenu::Gradients, item, caption, repeat, frames, false, sixOnly, four, six, extra};
}

// Moving a line here moves its menu item. Codes run from 0 to 64 without 9, which makes 64
// entries; a longer list does not compile, while a shorter one would end in blank entries with
// code 0. The frame number and the sixOnly flag are separate conditions: code 22 redraws with
// slots 1 to 4 yet is hidden for a four-frame object, and code 12 needs slots 1 to 6.
constexpr std::array<DisplayModeEntry, kDisplayModeItemCount> kEntries{{
    // "О&тображать"
    view(0, "menuitem_view_polarization", "&Азимут, Степень линейной поляризации и Интенсивность", kIgnored, 4, kShown),
    view(1, "menuitem_view_intensity", "&Интенсивность излучения S0 или I яркостью изображения (средняя)", kIgnored, 4,
         kShown),
    view(2, "menuitem_view_ellipticity", "&Эллиптичность эллипса", kIgnored, 4, kShown,
         "±&Эллиптичность, если Степень поляризации = 1", "&Эллиптичность эллипса"),
    view(21, "menuitem_view_S1", "Параметр Стокса S&1 (или Q или M)", kIgnored, 4, kShown),
    view(20, "menuitem_view_S2", "Параметр Стокса S&2 (или U или C)", kIgnored, 4, kShown),
    view(22, "menuitem_view_S3", "Параметр Стокса S&3 (или V или S)", kIgnored, 4, kSixOnly),
    view(19, "menuitem_view_S1S2S3", "S1 красным, S2 зелёным и S3 синим", kIgnored, 4, kShown),
    view(28, "menuitem_view_amplit_i_faz", "Угол отношения амплитуд и разность фаз Ey и Ex", kIgnored, 4, kShown),
    view(27, "menuitem_view_otnamplit", "&Угол отношения амплитуд Ay и Ax в Ч/Б", kIgnored, 4, kShown),
    view(26, "menuitem_view_deltafaz",
         "&Разность фаз между Ey и Ex в цветовом тоне; Полярный угол на плоскости S2-0-S3", kIgnored, 4, kShown,
         "±&Разность фаз между Ey и Ex в цветовом тоне; Полярный угол на плоскости S2-0-S3",
         "&Разность фаз между Ey и Ex в цветовом тоне; Полярный угол на плоскости S2-0-S3"),
    view(48, "menuitem_view_deltafaz_bw",
         "Разность фаз между Ey и Ex в Ч/Б в диапазоне [0°;360°); Полярный угол на S2-0-S3", kRedrawn, 4, kShown,
         "±Разность фаз между Ey и Ex в диапазоне (-180°;180°] Ч/Б; Полярный угол на S2-0-S3",
         "Разность фаз между Ey и Ex в диапазоне [0°;360°) Ч/Б; Полярный угол на S2-0-S3"),
    view(46, "menuitem_view_azimuth_bw_90",
         "Азимут или позиционный угол в Ч/Б в диапазоне (-90°;90°] - поле направлений", kRedrawn, 4, kShown),
    view(47, "menuitem_view_azimuth_bw_180",
         "Азимут или позиционный угол в Ч/Б в диапазоне [0°;180°) - поле направлений", kRedrawn, 4, kShown),
    view(50, "menuitem_view_intensity2_0_90", "Интенсивность излучения S'0 как сумма исходных I(0°) и I(90°)",
         kIgnored, 4, kShown),
    view(51, "menuitem_view_intensity2_45_135", "Интенсивность излучения S\"0 как сумма исходных I(45°) и I(135°)",
         kIgnored, 4, kShown),
    view(3, "menuitem_view_abs_shift", "Изменение &яркости при повороте анализатора S'0(0°;90°) - S\"0(45°;135°)",
         kIgnored, 4, kShown),
    view(4, "menuitem_view_shift", "О&тносительное изменение яркости при повороте анализатора (S'0 - S\"0)/S'0",
         kIgnored, 4, kShown),
    view(5, "menuitem_view_deficit", "Возможный &Недостаток яркости в местах с ошибкой гармонического анализа",
         kIgnored, 4, kShown),
    view(14, "menuitem_view_propuskkomp",
         "Коэффициент &пропускания компенсатора [Iк(45°)+Iк(135°)] / [I(45°)+I(135°)]", kIgnored, 4, kSixOnly),
    view(44, "menuitem_view_plotnost_potoka",
         "Плотность потока момента импульса ЭМ волны, умнож-ая на частоту излучения", kRedrawn, 6, kSixOnly),
    view(49, "menuitem_view_stepen_elliptichn", "Степень эллиптичности", kIgnored, 4, kSixOnly),

    // "Отображать &2"
    view2(12, "menuitem_view_DOP", "&Степень поляризации", 6, kSixOnly),
    view2(11, "menuitem_view_DOLP", "Степень &линейной поляризации", 4, kShown),
    view2(13, "menuitem_view_DOCP", "|Степень &круговой поляризации|", 6, kSixOnly),
    view2(42, "menuitem_view_garm_defect", "&Отличие интенсивности на кадрах от результатов гармонического анализа", 4,
          kShown),
    view2(43, "menuitem_view_garmError", "Сбои в расчёте гармонического анализа и степеней поляризации", 4, kShown),
    view2(52, "menuitem_view_intensity_polar", "Интенсивность полностью поляризованного излучения", 4, kSixOnly),
    view2(53, "menuitem_view_intensity_nonpolarized", "Интенсивность неполяризованного излучения", 4, kSixOnly),
    view2(54, "menuitem_view_intensity_lin_polar", "Интенсивность полностью линейно поляризованного излучения", 4,
          kShown),
    view2(58, "menuitem_view_intensity_nonlin_polarized", "Интенсивность неполяризованного линейно излучения", 4,
          kShown),
    view2(55, "menuitem_view_intensity_circ_polar", "Интенсивность излучения полностью поляризованного по кругу", 4,
          kSixOnly),
    view2(61, "menuitem_view_intensity_noncirc_polar", "Интенсивность неполяризованного по кругу излучения", 4,
          kSixOnly),
    view2(62, "menuitem_view_delta_intensity_lin_nonlin_polarized",
          "Наложение интенсивностей линейно поляризованного и неполяр-го линейно излучений", 4, kShown),
    view2(63, "menuitem_view_delta_intensity_polarized_nonpolarized",
          "Наложение интенсивностей полностью поляризованного и неполяризов-го излучений", 4, kSixOnly),
    view2(64, "menuitem_view_delta_intensity_cir_noncir_polarized",
          "Наложение интенсивностей поляризованного по кругу и неполяр-го по кругу излучений", 4, kSixOnly),
    view2(59, "menuitem_view_Psi_i_Delta", "Угол отношения коэффициентов отражения p и s и Разность фаз p и s", 4,
          kShown, ModeExtra::PolarizerAngle),
    view2(56, "menuitem_view_Psi", "Угол тангенса отношения коэффициентов отражения |Rpp/Rss|", 4, kShown,
          ModeExtra::PolarizerAngle),
    view2(57, "menuitem_view_deltafazPS", "Разность фаз между колебаниями p и s-состояний поляризации", 4, kShown,
          ModeExtra::PolarizerAngle),
    view2(60, "menuitem_view_deltafazPS_bw", "Разность фаз между колебаниями p и s-состояний поляризации в Ч/Б", 4,
          kShown, ModeExtra::PolarizerAngle),

    // "&Перепады", Roberts section: every choice of the shown map redraws it, always on four frames.
    grad(30, "menu_grad_Y_Roberts", "Яркости (&Интенсивности излучения) по методу Робертса", kRedrawn, 4, kShown),
    grad(31, "menu_grad_DOLP_Roberts", "Степени &линейной поляризации по методу Робертса", kRedrawn, 4, kShown),
    grad(32, "menu_grad_e_Roberts", "&Эллиптичности по методу Робертса", kRedrawn, 4, kShown,
         "Модуля &Эллиптичности по методу Робертса, если Степень поляризации = 1", "&Эллиптичности по методу Робертса"),
    grad(33, "menu_grad_azim_Roberts", "&Азимута эллипса по методу Робертса", kRedrawn, 4, kShown),
    grad(34, "menu_grad_DOP_Roberts", "&Степени поляризации по методу Робертса", kRedrawn, 4, kSixOnly),
    grad(35, "menu_grad_DOCP_Roberts", "Степени &круговой поляризации по методу Робертса", kRedrawn, 4, kSixOnly),
    grad(36, "menu_grad_S1_Roberts", "Параметра Стокса S&1 по методу Робертса", kRedrawn, 4, kShown),
    grad(37, "menu_grad_S2_Roberts", "Параметра Стокса S&2 по методу Робертса", kRedrawn, 4, kShown),
    grad(38, "menu_grad_S3_Roberts", "Параметра Стокса S&3 по методу Робертса", kRedrawn, 4, kSixOnly),
    grad(39, "menu_grad_raznfaz_Roberts", "&Разности фаз между Ey и Ex по методу Робертса", kRedrawn, 4, kSixOnly),
    grad(41, "menu_grad_uglaotnosh_Roberts", "&Угла отношения амплитуд Ey и Ex", kRedrawn, 4, kSixOnly),
    grad(40, "menu_grad_propuskanie_Roberts", "Коэффициента &пропускания компенсатора по методу Робертса", kRedrawn,
         4, kSixOnly),
    grad(45, "menu_grad_plotnost_Roberts", "Плотности потока момента импульса ЭМ волны, умноженной на частоту",
         kRedrawn, 4, kSixOnly),

    // "&Перепады", Sobel section.
    grad(6, "menu_grad_Y_Sobel", "&Яркости (Интенсивности излучения) по методу Собела", kRedrawn, 4, kShown),
    grad(15, "menu_grad_DOLP_Sobel", "Степени линейной поляризации по методу Собела", kRedrawn, 4, kShown),
    grad(8, "menu_grad_e_Sobel", "Эллиптичности по методу Собела", kRedrawn, 4, kShown,
         "Модуля Эллиптичности по методу Собела, если Степень поляризации = 1", "Эллиптичности по методу Собела"),
    grad(10, "menu_grad_azim_Sobel", "Азимута эллипса по методу Собела", kRedrawn, 4, kShown),
    grad(16, "menu_grad_DOP_Sobel", "Степени поляризации по методу Собела", kRedrawn, 6, kSixOnly),
    grad(17, "menu_grad_DOCP_Sobel", "Степени круговой поляризации по методу Собела", kRedrawn, 6, kSixOnly),
    grad(23, "menu_grad_S1_Sobel", "Параметра Стокса S1 по методу Собела", kIgnored, 4, kShown),
    grad(24, "menu_grad_S2_Sobel", "Параметра Стокса S2 по методу Собела", kIgnored, 4, kShown),
    grad(25, "menu_grad_S3_Sobel", "Параметра Стокса S3 по методу Собела", kIgnored, 4, kSixOnly),
    grad(29, "menu_grad_raznfaz_Sobel", "Разности &фаз между Ey и Ex по методу Собела", kRedrawn, 4, kSixOnly),
    grad(18, "menu_grad_propuskanie_Sobel", "Коэффициента пропускания компенсатора по методу Собела", kRedrawn, 6,
         kSixOnly),

    // "&Перепады", last item (after the colouring switch).
    grad(7, "menu_grad_Y_2", "Яркости за счёт вычитания пятен расфокусировки", kIgnored, 4, kShown, {}, {},
         ModeExtra::FramesFirst),
}};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const DisplayModeEntry> displayModeEntries() { return kEntries; }

// Returns the first match of a linear search, so a code must occur once in the table. The pointer
// leads into the constant table and is not to be freed.
const DisplayModeEntry* displayModeEntry(int code)
{
    for (const DisplayModeEntry& e : kEntries)
        if (e.code == code) return &e;
    return nullptr;
}

// Compares the whole name, case included: "menuitem_view_DOP" finds code 12 and
// "menuitem_view_DOLP" code 11.
const DisplayModeEntry* displayModeEntryByItem(std::string_view item)
{
    for (const DisplayModeEntry& e : kEntries)
        if (e.item == item) return &e;
    return nullptr;
}

bool frameConditionHolds(const std::array<bool, 6>& loaded, int frames)
{
    // Works as a threshold: 6 or more tests six slots, a smaller number the first four. With slots
    // 1 to 4 loaded and 5 and 6 empty, frames = 4 gives true and frames = 6 false.
    const int slots = frames >= 6 ? 6 : 4;
    for (int s = 0; s < slots; ++s)
        if (!loaded[static_cast<std::size_t>(s)]) return false;
    return true;
}

int displayModeForObject(int mode, int objectFrameCount)
{
    if (objectFrameCount != 4) return mode;
    // A code without an entry, such as 9, is kept like a map that can be shown. For a four-frame
    // object mode 22 becomes 0 and mode 11 stays 11.
    const DisplayModeEntry* e = displayModeEntry(mode);
    return e && e->sixFrameOnly ? 0 : mode;
}

std::string_view compositeCaptionForComputedObject(int objectFrameCount, bool intensityAsBrightness,
                                                   bool ellipticityAsBrightness)
{
    // Four frames give a caption in both cases, and ellipticityAsBrightness has no say in it.
    if (objectFrameCount == 4)
        return intensityAsBrightness ? "&Азимут, Степень линейной поляризации и Интенсивность"
                                     : "&Азимут и Степень линейной поляризации";
    if (objectFrameCount != 6) return {};
    // Ellipticity is asked first, so with both options on the caption names ellipticity and not
    // intensity.
    if (ellipticityAsBrightness) return "&Азимут, Степень поляризации и Эллиптичность";
    if (intensityAsBrightness) return "&Азимут, Степень поляризации и Интенсивность";
    return {};
}

// Starts from a plan that does nothing and adds steps as the tests pass. Changing the mode and
// redrawing are separate matters: choosing code 44 over code 0 with just slots 1 to 4 loaded gives
// setMode true, no redraw and an unset saveEnabled.
DisplayModePlan planDisplayModeCommand(const DisplayModeEntry& entry, int currentMode,
                                       const std::array<bool, 6>& loaded, bool polarizerAngleNotSet)
{
    DisplayModePlan plan;
    // Has to come before the mode is touched: without its frames code 7 leaves the check mark
    // where it is, whereas the other items store their mode even when no redraw can follow.
    if (entry.extra == ModeExtra::FramesFirst && !frameConditionHolds(loaded, 4)) return plan;
    if (currentMode == entry.code) {
        // A repeat of code 1 ends here with an empty plan. A repeat of code 30 goes on to the
        // redraw with setMode still false.
        if (!entry.redrawOnRepeat) return plan;
    } else {
        plan.setMode = true;
        // Asked on a change of mode and not on a repeat. It does not depend on the loaded slots,
        // so it can be planned without a redraw.
        plan.askPolarizerAngle = entry.extra == ModeExtra::PolarizerAngle && polarizerAngleNotSet;
    }
    if (frameConditionHolds(loaded, entry.frames)) {
        plan.redraw = true;
        // Set together with redraw. An unset value means the save item keeps its state, which is
        // not the same as false.
        plan.saveEnabled = entry.enablesSave;
    }
    return plan;
}

}  // namespace sv
