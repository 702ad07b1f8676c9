#pragma once
// TFInpOper: the small window "Массовый ввод операций" from which operations are entered one
// after another: a new one, the last one entered here again, or a copy of it, each in the
// posting's screen form; it remembers the last operation written and shows its number and date.
// One instance at a time, an MDI child of the main window.

#include "common/mdate.h"
#include "tables/tbl_info.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

class TFInpOper : public QWidget {
    Q_OBJECT
public:
    explicit TFInpOper(QWidget* parent = nullptr);
    ~TFInpOper() override;

    // The one instance, or null.
    static TFInpOper* Instance();
    // Brings the instance to the front or makes one (an MDI child when there is an area).
    static TFInpOper* Show(const QString& formName, bool currency);

    // 0 new, 1 the last operation, 2 a copy of it.
    void OpenOperation(int kind);
    void ButReestrClick();
    // Closes the window (its MDI frame when it has one).
    void CloseWindow();
    void UpdateInfo();

    QString FormName;
    bool Currency = false;
    qint32 LastNom = 0;
    qint32 LastProvNum = 0;
    TMDate LastDate;

    QPushButton* ButNew = nullptr;
    QPushButton* ButOld = nullptr;
    QPushButton* ButCopy = nullptr;
    QPushButton* ButReestr = nullptr;
    QPushButton* ButHelp = nullptr;
    QPushButton* OkBtn = nullptr;
    QGroupBox* gbInfo = nullptr;
    QLabel* lbInfo = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TTblInfo GxInfo;
    bool GxInfoStale = true;
};

// The journal's services of the mass entry: the window opens from the view choice.
void InstallInpOper();
