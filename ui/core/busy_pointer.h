#pragma once
// The screen's mouse pointer while long work runs. Each piece of work holds a BusyPointer for as
// long as it runs; the screen shows the pointer of the latest one still held, and the default
// pointer once none is. The progress pointer shows one of the ten progress pictures of the main
// window's strip (`Image4`, items 1 to 10): picture k when the work has come k tenths of the way.
#include <QCursor>
#include <QPixmap>

enum class BusyKind {
    Progress,        // the custom pointer with the progress pictures (code 99)
    Hourglass,       // code 11
    ArrowHourglass,  // the arrow with the hourglass (code 13)
};

// Picture k (1..10, clamped) of the strip: 32 × 32, a dial whose first k tenths are filled.
QPixmap progressPicture(int k);
// The pointer of picture k, its hot spot at the dial's centre (15, 15).
QCursor progressPointer(int k);
constexpr int kProgressHotSpot = 15;

class BusyPointer {
public:
    explicit BusyPointer(BusyKind kind);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // Shows picture k of the strip while this is the pointer on the screen (progress pointers only).
    void showPicture(int k);
    int picture() const { return picture_; }
    BusyKind kind() const { return kind_; }

    // The progress picture the screen shows, 0 when its pointer is another one.
    static int screenPicture();
    // The hourglass a command sets by hand around a redraw, and the default pointer after it:
    // every pointer set by hand goes, and with no work running any other pointer left set too;
    // pointers held by running work stay.
    static void setHourglass();
    static void clearHourglass();

private:
    BusyKind kind_;
    int picture_ = 1;
};

// The hourglass a command sets around a redraw or a dialog, and its end: the default pointer
// once no work runs any more.
void setBusyPointer();
void setDefaultPointer();
