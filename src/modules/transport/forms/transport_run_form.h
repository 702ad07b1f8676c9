#pragma once
// TFStartTransp: the window "Транспорт данных". The user chooses a group of stages, all
// groups or one stage; the window lists them with check marks (a stage already run in the
// transport month drawn in blue), shows a stage's previous run, and runs the copy or the
// deletion of the previous results of the checked stages, one after the other, with a
// protocol and a progress bar.

#include "modules/transport/transport_stage.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// The choice of the stage look-up: a group (its code, empty for all groups) or one stage.
struct TTransportChoice {
    bool IsGroup = true;
    QString Code;
};
// "Выбор группы или этапа транспорта", the tree look-up of the stages: a group (its code), all
// groups (an empty code) or one stage; false when cancelled or when the stages cannot be read.
bool SelectTransportStage(TTransportChoice& choice);
// The stage look-up; false when the user cancelled. Tests put their own choice in its place.
using TTransportChooser = std::function<bool(TTransportChoice& choice)>;
TTransportChooser& TransportStageChooser();
// The month of monthly tables in a quarterly period: the chosen month (1 to 12) of the
// quarter's three, 0 when cancelled. Tests answer it themselves.
using TTransportMonthAsk = std::function<int(int firstMonth, int preselected)>;
TTransportMonthAsk& TransportMonthAsk();

class TFStartTransp final : public QWidget {
    Q_OBJECT
public:
    explicit TFStartTransp(QWidget* parent = nullptr);
    ~TFStartTransp() override;

    // Takes the choice and lists its stages.
    void ListStages(const TTransportChoice& choice);
    // The month code of monthly tables put into the text, asking for the month once.
    QString ReplaceMonthCode(const QString& text);
    void AddProtocol(const QString& line);
    void StartProgress(int total);
    void StepProgress(int done);
    QString CurPer() const { return curPer_; }

    QLabel* Label1 = nullptr;
    QListWidget* rclbEtaps = nullptr;
    QPushButton* gbSelEtap = nullptr;
    QPushButton* gbSelectAll = nullptr;
    QPushButton* gbClearAll = nullptr;
    QPushButton* gbClose = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* geBeg = nullptr;
    QLineEdit* geEnd = nullptr;
    QPushButton* gbStartTransp = nullptr;
    QPushButton* gbDelTransp = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lProgress = nullptr;
    QListWidget* tlbPropt = nullptr;
    QPushButton* gbHelp = nullptr;
    QPushButton* gbStages = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // While stages run the window stays: closing it asks the current stage to stop.
    void closeEvent(QCloseEvent* event) override;

private:
    struct TItem {
        QString Code;
        QString Mtran;
    };
    void SelectStages();
    void ShowRunInfo();
    void Start(bool deleteMode);
    void EnableControls(bool on);
    bool AddMarks(const QString& alias, const QStringList& missing);
    int MainMapRows(const QString& code) const;
    void RefreshItem(int row);
    void SetDefaultButton(QPushButton* button);

    TTransportNames names_;
    bool isGroup_ = true;
    QString selCode_;
    QDate periodBeg_, periodEnd_, today_;
    QString curPer_;
    QString monthCode_;
    std::vector<TItem> items_;
    QStringList runInfo_;
    int total_ = 0;
    bool stop_ = false;
    bool running_ = false;
};

// Opens a new window "Транспорт данных" in the main window.
void ShowTransportRun();
