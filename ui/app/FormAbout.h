#pragma once
// The About window: what the program is, which version runs, and two links.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

class FormAbout : public QDialog {
    Q_OBJECT
public:
    explicit FormAbout(QWidget* parent = nullptr);

    static QString releaseDateText(int day, int month, int year);  // "от 12.XII.2026 г."
    static const char* programPageUrl();
    static const char* makerPageUrl();

    QLabel* picIcon = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;
    QTextEdit* Text1 = nullptr;
    QTextEdit* Text2 = nullptr;
    QLabel* Text4 = nullptr;
    QLabel* Text3 = nullptr;  // the program's web page, a link opened on double-click
    QLabel* Text5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Image1 = nullptr;  // the makers' logo, a link opened on double-click
    QPushButton* cmdOK = nullptr;

    // Opens an address; replaced by tests.
    std::function<void(const QString&)> openUrl;

    void Text3_DblClick();
    void Image1_DblClick();
    void setLinkHighlighted(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void Form_Load();
};
