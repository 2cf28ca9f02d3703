// The main window as its windows' Shell: what they may ask of its command bar, zoom list, menus,
// indicator panel, map drawing and pixel windows.
#include <QAction>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "ui/app/IndicatorPanel.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/result/FormChildResult.h"
#include "ui/compute/FormIntensity.h"
#include "ui/core/modal.h"
#include "ui/app/commands/redraw.h"
#include "ui/frames/FormChild.h"
#include "ui/pixelinfo/PixelChain.h"

bool MDIForm1::frameLoadEnabled() const { return Command1->isEnabled(); }

void MDIForm1::showLoadSlotPicture(int tile) { Command1->setIcon(QIcon(Image1[static_cast<std::size_t>(tile)])); }

void MDIForm1::setLoadCaption(const QString& caption) { menuitem_Open->setText(caption); }

void MDIForm1::restartBlink() { Timer2->start(200); }

bool MDIForm1::gridShown() const { return Check1->isChecked(); }

int MDIForm1::zoomChoices() const { return Combo1->count(); }

void MDIForm1::showZoom(int zoom)
{
    suppressZoomComboClick_ = true;
    Combo1->setCurrentIndex(zoom - 1);
    Check1->setEnabled(zoom >= 3);
    suppressZoomComboClick_ = false;
}

void MDIForm1::paintFrameTile(int tile) { ПрорисовкаЗагруженногоКадра(*this, tile); }

void MDIForm1::redrawMap() { ПерерисовкаГлавногоИзображения(*this); }

void MDIForm1::showSelectionKindOf(int n)
{
    FormChildResult* r = resultWindow(n, false);
    if (r && session_.object(n).computed()) {
        r->selectToolForSelection();
        r->frameSelection();
    }
    announceSelectionChange(n);
}

void MDIForm1::showPointerPosition(const QString& x, const QString& y) { indicatorPanel->showPointerPosition(x, y); }

sv::PanelReadout MDIForm1::showPixelReadout(const sv::ImageObject& object, const sv::ReadoutPixel& pixel, int x, int y,
                                            sv::ReadoutKind kind)
{
    panelObject_ = 0;
    for (int n = 1; n <= sv::kMaxObjects; ++n)
        if (&session_.object(n) == &object) panelObject_ = n;
    return indicatorPanel->showPixel(session_, object, pixel, x, y, kind);
}

void MDIForm1::clearPolarizationBars() { indicatorPanel->clearPolarizationBars(); }

void MDIForm1::clearPixelValues() { indicatorPanel->clearReadout(false); }

void MDIForm1::setAnalysisItem(const char* name, bool enabled)
{
    if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(enabled);
}

void MDIForm1::mapWindowActivated(int n)
{
    sv::Session& s = session_;
    setCurrentObject(n);
    // The display-mode menus follow the object's frame count; a mode the object cannot show
    // falls back to the composite map, in which its map is drawn again. (A map that failed to
    // draw is not tried again at every activation: the refusal's box would activate it anew.)
    const int modeBefore = s.DisplayMode;
    updateDisplayModeMenus();
    if (s.DisplayMode != modeBefore) redrawFrontMapIfStale();
    const sv::ImageObject& o = s.object(n);
    setAnalysisItem("menu_Analiz_radius", o.ObjectSphereFitted);
    setAnalysisItem("menu_Analiz_orkuzhn", o.ObjectSphereFitted);
    setAnalysisItem("menu_Analiz_gorizon", true);
    setAnalysisItem("menu_Analiz_vertik", true);
    const int frames = o.ObjectFrameCount;
    if (frames == 4 || frames == 6) indicatorPanel->setFrameCount(frames);
}

void MDIForm1::mapWindowDeactivated()
{
    for (const char* name : {"menu_Analiz_radius", "menu_Analiz_orkuzhn", "menu_Analiz_gorizon", "menu_Analiz_vertik"})
        setAnalysisItem(name, false);
}

void MDIForm1::setTransmissionCaption(bool onSelection)
{
    if (auto* a = findChild<QAction*>(QStringLiteral("menu_Analiz_Koeff_Propuskaniya")))
        a->setText(onSelection ? QStringLiteral("Средний коэффициент пропускания компенсатора на выделении")
                               : QStringLiteral("Средний коэффициент пропускания компенсатора на изображении"));
}

void MDIForm1::enableSelectionAnalysis() { setAnalysisItem("menu_Analiz_select", true); }

void MDIForm1::enableSphereAnalysis()
{
    setAnalysisItem("menu_Analiz_radius", true);
    setAnalysisItem("menu_Analiz_orkuzhn", true);
}

void MDIForm1::setCompositeMapCaption(const QString& caption)
{
    if (displayModeMenus_ && displayModeMenus_->menuitem_view_polarization)
        displayModeMenus_->menuitem_view_polarization->setText(caption);
}

void MDIForm1::showOverRangeMarking(bool on) { menuitem_view_overintens->setChecked(on); }

bool MDIForm1::pixelWindowsShown() { return pixelChain().anyVisible(); }

void MDIForm1::hidePixelWindows() { pixelChain().hideAll(); }

std::vector<int> MDIForm1::closedObjects() const
{
    std::vector<int> closed;
    for (int n = 1; n <= session_.ObjectCount && n <= sv::kMaxObjects; ++n) {
        FormChild* src = sourceWindows_[static_cast<std::size_t>(n - 1)];
        // A closed source window is deleted only later: until then its sub-window is already hidden.
        QMdiSubWindow* sub = subWindowFor(src);
        if (!src || (sub && sub->isHidden())) closed.push_back(n);
    }
    return closed;
}

sv::GreyRule MDIForm1::askGreyRuleOfReference(int object)
{
    // A new colour object: no rule and no factors yet, so the dialog proposes its usual ones.
    sv::ImageObject asked;
    FormIntensity dialog(asked, session_.DecimalSeparator, nullptr);
    modal::nameObject(&dialog, object);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
    return sv::GreyRule{asked.ObjectBrightnessRule, asked.BrightnessWeightRed, asked.BrightnessWeightGreen,
                        asked.BrightnessWeightBlue};
}
