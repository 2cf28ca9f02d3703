#pragma once
#include <QMainWindow>

#include "engine/app/state/session.h"

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    void startUp();
    sv::Session& session() { return session_; }

private:
    sv::Session session_;
};
