#pragma once
// A list of widgets walked while acting on them. A click, a close or a reject may delete another
// widget of the list (a dialog that closes its companion, a completion that runs meanwhile) before
// the walk comes to it: each is held by a QPointer, looked at as the walk reaches it, and passed
// over when it is gone.
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace svtest {

template <typename T>
class LiveWidgets {
public:
    explicit LiveWidgets(const QList<T*>& widgets)
    {
        for (T* w : widgets) widgets_.append(QPointer<T>(w));
    }

    class iterator {
    public:
        iterator(const QList<QPointer<T>>* widgets, qsizetype at) : widgets_(widgets), at_(at) { skipGone(); }
        T* operator*() const { return (*widgets_)[at_].data(); }
        iterator& operator++()
        {
            ++at_;
            skipGone();
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        void skipGone()
        {
            while (at_ < widgets_->size() && !(*widgets_)[at_]) ++at_;
        }
        const QList<QPointer<T>>* widgets_;
        qsizetype at_;
    };

    iterator begin() const { return iterator(&widgets_, 0); }
    iterator end() const { return iterator(&widgets_, widgets_.size()); }

private:
    QList<QPointer<T>> widgets_;
};

// The top-level widgets of the moment, each still there when the walk reaches it.
inline LiveWidgets<QWidget> topLevelWidgets() { return LiveWidgets<QWidget>(QApplication::topLevelWidgets()); }

// A list (of findChildren, say) walked the same way.
template <typename T>
LiveWidgets<T> live(const QList<T*>& widgets)
{
    return LiveWidgets<T>(widgets);
}

}  // namespace svtest
