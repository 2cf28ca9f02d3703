#pragma once
// The step that turns a complete set of frames into a shown result: the fill of the parameter
// table (with the grey-rule question and, on the object's first computation, the frame-shift
// tool), the brightness-offset offer, the result window and the main window's commands. The
// passes over the image run on a worker thread while the window keeps painting; user input to
// the program's windows waits until a pass is over. The dialogs between the passes are modal.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "ui/core/busy_pointer.h"
#include "ui/core/modal_gate.h"
#include "ui/shift/FormDisplShift.h"

class MDIForm1;
class QDialog;
class BackgroundWork;
class BusyPointer;
class InputHold;
namespace sv {
class Progress;
}

class ComputationStart : public QObject {
    Q_OBJECT
public:
    explicit ComputationStart(MDIForm1& window);
    ~ComputationStart() override;

    // Starts the computation of object n (0: the current object) and returns; the steps go on
    // from the event loop. An object that is not in front is brought there first by activating
    // one of its windows, as a click would: its dialogs, its result window and the commands the
    // computation enables are the front object's. A start of the current object while a
    // computation runs is ignored; object n's waits for it (a synthesis can complete an object
    // while another one's computation waits for its dialogs), as it waits while the user is in a
    // dialog or a command waits for its work, and runs once its turn comes if the object is then
    // still complete: its frames may have changed since an earlier table. Only the object's going
    // (see objectGoes) drops it.
    void НачальныйРасчётПоляризацииИОформление(int n = 0);
    // Object n is replaced, renewed or closed: its computation ends wherever it stands (a pass,
    // a step waiting for the user's dialog, its own dialog, which closes unanswered) and a start
    // asked for it is dropped; nothing of it reaches the object that takes the number.
    void objectGoes(int n);
    // The refill of object n (0: the current object) after a gradation correction or a changed
    // brightness addition, then the redraw of its map.
    void ОбновлениеЯркости(int n = 0);

    // The main window closes: the pass in flight is dropped, and no run starts or ends any more.
    void shutDown();

    bool running() const { return running_; }
    // No run, and none asked for.
    bool idle() const { return !running_ && waiting_.empty(); }
    // The dialog the computation is waiting for, if any.
    QDialog* waitingDialog() const { return dialog_; }
    // Called when a computation or a refill has finished.
    std::function<void()> finished;
    // Number of completed passes over the image (the fill, the second fill of an accepted offer,
    // the refill).
    int passCount = 0;

    // The computation start of the main window: window.computationStarter().
    static ComputationStart& of(MDIForm1& window);
    // The frame-shift tool of an object's first computation, ready to be shown (the caller owns it);
    // its animations carry on from one opening to the next, whoever opens it.
    FormDisplShift* newShiftTool(sv::ImageObject& object, const sv::AlignmentCheck& check);

private:
    void askGreyRule(std::function<void()> then);
    void alignmentCheck();
    void firstPass();
    void offer();
    void finish();
    // A pass over the image, given the progress sink whose cancel it looks at.
    using Pass = std::function<void(const sv::Progress&)>;
    // What a pass does with the object's parameter table: a pass that writes it keeps the window
    // thread from reading it meanwhile (WorkSpec::writesTable).
    enum class TableUse { Untouched, Written };
    // `pointer`: the pointer while the work runs (the alignment check shows the first progress
    // picture and does not advance it). On an object whose other work runs, the pass starts when
    // that work has ended; the window thread does not wait for it.
    void inBackground(Pass work, std::function<void()> then, TableUse table, BusyKind pointer = BusyKind::Hourglass);
    void showDialog(QDialog* d, std::function<void(QDialog*)> then);
    void setBusy(bool on);
    // The user's input to the program is held back while a pass runs, and so are other works'
    // completions, which would open what the user cannot answer.
    void holdInput(bool on);
    // A pass that did not end (memory ran out): the computation stops with the reason.
    void stop(const QString& why);
    // A run is over: the computations asked for meanwhile are started from the event loop.
    void endRun();
    // The waiting computations, in the order asked, while none runs.
    void startWaiting();

    MDIForm1& w_;
    ShiftWindowPhases shiftPhases_;  // the frame-shift window's animations, kept between its openings
    int object_ = 1;
    bool running_ = false;
    std::unique_ptr<BusyPointer> busy_;
    QPointer<BackgroundWork> worker_;
    QPointer<QDialog> dialog_;
    std::unique_ptr<InputHold> inputHold_;
    std::unique_ptr<modal::CommandWait> inputHeld_;
    unsigned run_ = 0;  // counts the runs: a step of a run ended meanwhile does not go on
    std::vector<int> waiting_;  // objects whose computation was asked for while one ran
    bool shutDown_ = false;
};

// The entry point the frame-load command and the frame synthesis call when the last frame of
// object n (0: the current object) is in place.
void НачальныйРасчётПоляризацииИОформление(MDIForm1& window, int n = 0);
