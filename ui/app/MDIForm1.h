#pragma once
// The main window: a multiple-document window with the command bar along the top, the indicator
// panel along the bottom and the two windows of every image object between them. It is the
// windows' Shell: they ask it for the session and for what its own controls show, and it connects
// what they report to the menu commands (ui/app/commands).
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <optional>
#include <array>
#include <functional>

#include "engine/app/blink.h"
#include "engine/app/panel_layout.h"
#include "engine/app/session.h"
#include "engine/core/result.h"
#include "ui/core/Shell.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class PictureBox;
class FormChild;
class FormChildResult;
class FormAnaliz2;
class PixelChain;
class FormAbout;
class frmTip;
class DisplayModeMenus;
class ComputationStart;
class ExportCommands;
class FrameLoadCommand;
class MainMapDrawing;
class ProjectCommands;
class IndicatorPanel;

class MDIForm1 : public QMainWindow, public Shell {
    Q_OBJECT
public:
    // `programFolder` is where the settings and read-only data live (the executable's folder by
    // default); `configFolder` is used for the settings when the program's folder is not writable.
    explicit MDIForm1(QWidget* parent = nullptr, QString programFolder = {}, QString configFolder = {});
    ~MDIForm1() override;

    // Start-up: every shared value to its start value, object 1 with its windows, the settings.
    void MDIForm_Load();
    void startUp() { MDIForm_Load(); }

    sv::Session& session() override { return session_; }
    const sv::Session& session() const { return session_; }
    QString programFolder() const { return programFolder_; }
    QString settingsPath() const;

    // The windows of object n (1..10); created on first use.
    FormChild* sourceWindow(int n, bool create = true);
    FormChildResult* resultWindow(int n, bool create = true);
    QMdiSubWindow* subWindowFor(QWidget* w) const;
    QMdiArea* mdi() const { return mdiArea; }

    // Makes object n current (activation of one of its windows); when another object was current,
    // the main window then follows it (followCurrentObject).
    void setCurrentObject(int n) override;
    // The menus, the command bar and the map in front follow the current object: its save, load and
    // new-object commands, the buttons and captions of its selection, the display menus for its
    // frame count, its map drawn again when it was drawn in another display mode or options, and the
    // panel's readout of its chosen point.
    void followCurrentObject();
    // The object of the window in front becomes current, and the main window follows it, also when
    // that object was current already (its controls may show another's). The window in front is
    // `front` when it is shown (it is activated), else the active window (the one active last
    // while another top-level window is), else the topmost one shown (activated too): whatever
    // the user sees in front is what the commands act on.
    void followWindowInFront(QMdiSubWindow* front = nullptr);
    // Brings object n to the front as the user would: unless the active window is already one of
    // its own, its source window (else its map) becomes the active one, and the main window
    // follows. An object with no window shown is only made current.
    void bringObjectToFront(int n);
    // Draws the current object's map again when its window shows it in another display mode, or
    // with other display options, than the current ones.
    void redrawFrontMapIfStale();
    // Closes both windows of every object above `count` (at least 1 stays), forgets those objects
    // and lowers ObjectCount to match; the current object moves to the last one kept if it was closed.
    void closeObjectsAbove(int count);

    // Handlers.
    // Sets up the windows of object n for a new object's frames: its source window cleared (or
    // made) and shown, its map window hidden.
    void ЗагрузкаНовыхФорм(int n);
    void menuitem_New_Click();
    void menuitem_Open_Click();
    void menuitem_Close_Click();
    void menuitem_Exit_Click();
    void menuitem_Cascade_Click();
    void menuitem_Tile_Click();
    void Command1_Click();
    void Command4_Click();
    sv::Result<void> ЗаписьОбщихНастроек();
    void menuitem_Tipofday_Click();
    void MDIForm_Resize();
    void Timer2_Timer();
    void Combo1_Click();
    void Check1_Click();
    void menuitem_redraw_Click();
    void menuitem_redraw2_Click();
    void menuitem_Program_Click();
    void menuitem_polarizator_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void menuitem_approximation_Click();
    QString lastDolpScanReport;  // the text of the last selection scan

    // Rebuilds the zoom list for the current object and selects its zoom (the list's index keeps
    // its meaning: item i is zoom i + 1).
    void rebuildZoomList();
    // Redraws the current map when frames 1 to 4 of the current object are loaded.
    void redrawIfComplete();
    // The chain of pixel windows (created with its windows on first use).
    PixelChain& pixelChain();
    // Opens window 1 for the chosen point of object n at `at`; false, and nothing opened, when the
    // object has no parameter table holding that point.
    bool openPixelWindows(int n, std::optional<QPoint> at, bool modal) override;
    FormAnaliz2* analiz2Window();
    sv::BlinkState blinkState() const { return blink_; }

    // The indicator panel shows the chosen point of the current object, as when the pointer leaves
    // its map, or is cleared when the object has no values there (after a computation, a refill,
    // a project open).
    void showChosenPointReadout();
    // Object n's data is replaced or forgotten (a project open, a close of objects, a new object
    // taking the number): the windows that held it (the gradation window, the shape dialog, the
    // graph window, the profile figures of its map) let it go, and the indicator panel no longer
    // reads out a pixel of it.
    void objectReplaced(int n);
    // How often object number n was given to another object in this window: a command that holds
    // an object stops once its number has been given anew (ui/app/commands/command_object.h).
    unsigned objectGeneration(int n) const { return objectGenerations_[static_cast<std::size_t>(n - 1)]; }
    // Object n's table was made again (a computation ended, a refill, an approximation, a
    // project's computation): the windows that show something of it follow.
    void announceRecomputation(int n) { emit objectRecomputed(n); }

    // Sets the enabled state and picture of the new-object button and menu item together.
    void setNewObjectEnabled(bool enabled);
    // The commands and indicator labels that a computed object makes available; the commands of
    // the object in front are then set as it coming to the front sets them.
    void showComputedObjectCommands();
    // The save, load and new-object commands and the command bar's selection buttons of the object
    // in front, by one rule (sv::frontObjectCommands) whatever set the object up: its coming to the
    // front, or its computation ending.
    void showFrontObjectCommands() override;
    // After an object's source window has closed: the window in front (followWindowInFront) is
    // the next current object's, and the commands follow it (a computed object offers what its
    // computation did).
    void followCurrentObjectAfterClose();
    // Picture and caption of the open button and menu item for the active slot of the object.
    void updateOpenCommand();

    // The menu commands (ui/app/commands), each made on first use and owned by this window; the
    // commands reach one another through these.
    ComputationStart& computationStarter();
    FrameLoadCommand& frameLoader();
    ProjectCommands& projectCommands();
    MainMapDrawing& mapDrawing();
    ExportCommands& exportCommands();

    // The entry points this window calls, set by its constructor to the commands above and to the
    // current result window (the exit quits while it is unset); tests replace them to watch the calls.
    std::function<void()> exitHook;                // replaced by tests to observe Exit (default quits)
    std::function<void()> redrawMainMap;           // draws the current map of the current object
    std::function<void(int tile)> drawFrameTile;   // draws frame slot tile + 1 into its tile
    std::function<void(const sv::BlinkTick&)> onBlink;  // recolours the result window's markers
    std::function<void()> shrinkingSquare;         // starts the marker square around the chosen point
    // Computes the current object once its last frame is loaded (fill, offer, result window).
    std::function<void()> computationStart;
    bool showTipsAtStartupEnabled = true;          // tests switch the start-up tip window off
    int redrawCount = 0;                           // maps drawn through the redraw commands

    // Controls, named as the user documentation names them.
    QMdiArea* mdiArea = nullptr;
    QWidget* PictureFon1 = nullptr;  // command bar
    IndicatorPanel* indicatorPanel = nullptr;
    QWidget* PictureFon2 = nullptr;  // the indicator panel
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    // The indicator panel's controls (built and arranged by the panel).
    QLabel* Label9 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    PictureBox* Picture3 = nullptr;
    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture12 = nullptr;
    PictureBox* Picture13 = nullptr;
    PictureBox* Picture14 = nullptr;
    PictureBox* Picture4 = nullptr;
    PictureBox* Picture5 = nullptr;
    PictureBox* Picture6 = nullptr;
    QTimer* Timer2 = nullptr;

    QMenu* menu_file = nullptr;
    QMenu* menu_represent1 = nullptr;
    QMenu* menu_represent2 = nullptr;
    QMenu* menu_gradient = nullptr;
    QMenu* menu_edit = nullptr;
    QMenu* menu_Analiz0 = nullptr;
    QMenu* menu_settings = nullptr;
    QMenu* menu_window = nullptr;
    QMenu* menu_help = nullptr;

    QAction* menuitem_New = nullptr;
    QAction* menuitem_Open = nullptr;
    QAction* menuitem_SaveAs = nullptr;
    QAction* menuitem_SaveAsPPMI = nullptr;
    QAction* menuitem_SaveTablesAs = nullptr;
    QAction* menuitem_Close = nullptr;
    QAction* menuitem_file_line = nullptr;
    QAction* menuitem_OpenProj = nullptr;
    QAction* menuitem_SaveProj = nullptr;
    QAction* menuitem_Exit = nullptr;
    QAction* menuitem_blockline1 = nullptr;  // display-mode items go before this line
    QAction* menuitem_view_overintens = nullptr;
    QAction* menuitem_redraw2 = nullptr;
    QAction* menuitem_blockline2 = nullptr;  // second-view items go before this line
    QAction* menuitem_redraw = nullptr;
    QAction* menuitem_approximation = nullptr;
    QAction* menuitem_options = nullptr;
    QAction* menuitem_polarizator = nullptr;
    QAction* menuitem_Tile = nullptr;
    QAction* menuitem_Cascade = nullptr;
    QAction* menuitem_Program = nullptr;
    QAction* menuitem_Tipofday = nullptr;

    // Pictures held by the main window: slot pictures of the open button, new-object button.
    std::array<QPixmap, 7> Image1;
    QPixmap Image2;  // new-object button, available
    QPixmap Image3;  // new-object button, unavailable

    sv::PanelState panelState() const;

    // Shell.
    QWidget* shellWindow() override { return this; }
    bool frameLoadEnabled() const override;
    void showLoadSlotPicture(int tile) override;
    void setLoadCaption(const QString& caption) override;
    void restartBlink() override;
    bool gridShown() const override;
    int zoomChoices() const override;
    void showZoom(int zoom) override;
    void paintFrameTile(int tile) override;
    void redrawMap() override;
    void showSelectionKindOf(int n) override;
    void announceSelectionChange(int n) override { emit selectionInForceChanged(n); }
    void showPointerPosition(const QString& x, const QString& y) override;
    sv::PanelReadout showPixelReadout(const sv::ImageObject& object, const sv::ReadoutPixel& pixel, int x, int y,
                                      sv::ReadoutKind kind) override;
    void clearPolarizationBars() override;
    void clearPixelValues() override;
    void mapWindowActivated(int n) override;
    void mapWindowDeactivated() override;
    void setTransmissionCaption(bool onSelection) override;
    void enableSelectionAnalysis() override;
    void enableSphereAnalysis() override;
    sv::Result<void> writeSettings() override { return ЗаписьОбщихНастроек(); }
    void setCompositeMapCaption(const QString& caption) override;
    void showOverRangeMarking(bool on) override;
    bool pixelWindowsShown() override;
    std::vector<int> closedObjects() const override;
    sv::GreyRule askGreyRuleOfReference(int object) override;
    void hidePixelWindows() override;

signals:
    // What the windows that show something of an object's selection or table follow (the graph
    // window's chart of the selection and its profiles, the gradation window): object n's selection
    // in force changed (announceSelectionChange: a tool chosen, a press, a rectangle released, a
    // sphere boundary fitted, a shape answered, the network window's region switch), or object
    // n's table was made again (announceRecomputation). The initial selection of a first
    // computation comes with the computation's end.
    void selectionInForceChanged(int n);
    void objectRecomputed(int n);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The source window of object n, new, captioned and placed; its object's frames not drawn.
    FormChild* createSourceWindow(int n);
    void buildMenus();
    void buildCommandBar();
    void buildPictures();
    void setAnalysisItem(const char* name, bool enabled);
    void rebuildWindowList();
    void onSubWindowActivated(QMdiSubWindow* w);
    int outerWidthPx() const;

    sv::Session session_;
    QString programFolder_;
    QString configFolder_;
    std::array<QPointer<FormChild>, sv::kMaxObjects> sourceWindows_{};
    std::array<QPointer<FormChildResult>, sv::kMaxObjects> resultWindows_{};
    std::array<unsigned, sv::kMaxObjects> objectGenerations_{};
    QPointer<FormAnaliz2> formAnaliz2_;
    QPointer<ComputationStart> computationStarter_;
    QPointer<FrameLoadCommand> frameLoader_;
    QPointer<ProjectCommands> projectCommands_;
    QPointer<MainMapDrawing> mapDrawing_;
    QPointer<ExportCommands> exportCommands_;
    QPointer<PixelChain> pixelChain_;
    QColor pixelFrameColour_;  // the blink colour of the pixel windows' frames, invalid before the first tick
    int panelObject_ = 0;      // the object whose pixel the indicator panel reads out, 0 for none
    QPointer<frmTip> tipWindow_;
    sv::BlinkState blink_;
    QList<QAction*> windowListActions_;
    bool loaded_ = false;
    // Set while the zoom list is shown a zoom that a source window chose: its click does nothing then.
    bool suppressZoomComboClick_ = false;
    bool exiting_ = false;

public:
    // Display-mode menus and the redraw entry points (ui/app/commands).
    DisplayModeMenus* displayModeMenus() const { return displayModeMenus_; }
    // Adapts the display-mode menus to the current object's frame count; called whenever the
    // current object or its frame count changes.
    void updateDisplayModeMenus() override;
    // Replaces the polarizer-angle window of object n that a command shows.
    std::function<void(int n)> showPolarAngleDialog;

private:
    DisplayModeMenus* displayModeMenus_ = nullptr;
};
