#pragma once
// The accountant's month: one fresh default installation with the sample enterprise, started
// as the program starts and shared by the steps in their order; the pictures of the steps;
// the month's verbs a step drives the windows with (support/month_verbs.h).

#include "admin/adm_user.h"
#include "common/forms/qt_value_clipboard.h"
#include "configdb/config_db.h"
#include "month_figures.h"
#include "support/month_verbs.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <memory>

class QAction;
class QImage;
class QWidget;
class TMainForm;
class TUserReg;
class TestFirebirdServer;
class TTfWndForm;

// QString values in the test library's messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// How long a window is given to show or a command to finish on a loaded machine.
constexpr int kScenarioWait = kWindowWait;

class TScenario {
public:
    // Builds the installation in a fresh folder (its main database on the tests' Firebird
    // server when `server`), installs the program's services and makes the main window, as
    // the program's entry does; the logon is the first step's.
    // With `start` false nothing is built or installed.
    explicit TScenario(bool server, bool start = true);
    ~TScenario();
    TScenario(const TScenario&) = delete;
    TScenario& operator=(const TScenario&) = delete;

    const bool server;
    // Why the scenario cannot run here (no Firebird server); empty when it can.
    QString unavailable;
    // What the build of the installation answered: "Built" when it built one.
    QString buildResult;
    // The boxes the build showed (a healthy build shows none); the steps go on, and the suite
    // fails at its end on them.
    QStringList buildMessages;

    // The answers to the program's questions and every text it showed; declared first, so
    // that it is the program's prompts from the very start.
    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUserReg> reg;
    TestFirebirdServer* fbServer = nullptr;
    QString database;
    // The password the administrator chooses at his first logon.
    const QString adminPassword = QStringLiteral("Admin-2026!");

    // The step under way: its number from 1 and its name.
    int stepNumber = 0;
    QString stepName;
    // The last picture written, empty when none.
    QString lastPicture;
    // Where the pictures go: the folder named by TRAMIN_SCENARIO_PICTURES, one sub-folder a
    // server; empty when no picture is wanted.
    QString pictureFolder;
    // The name of the step that failed, which stops the scenario.
    QString stoppedAt;

    // Saves a picture of the widget (the main window when null) under the step's number; a
    // blank one fails the step, whether pictures are kept or not.
    void Picture(const QString& label, QWidget* widget = nullptr);

    // What the steps hand on to later ones.
    int newCard = 0;              // the card made from the register, 0 until it is stored
    bool newCardInService = false;  // its putting into service is stored
    bool movedCard = false;       // sample card 8 moved to department 021
    bool writtenOffCard = false;  // sample card 10 written off
    bool revalued = false;        // the revaluation of the chosen group approved
    // The cards as December's run found them, the month's figures worked out from them.
    std::vector<TCardFigures> decemberCards;

private:
    QtValueClipboard clipboard_;
    TAdmUser adm_;
    TAdmUser* previousAdm_ = nullptr;
    TConfigDB params_;
    TConfigDB* previousParams_ = nullptr;
    QString previousStart_, previousVersion_, previousDir_, previousCwd_;
    int pictureCount_ = 0;
};

// A picture that shows nothing: a blank page, an empty window of one colour. TScenario::Picture
// refuses one.
bool IsBlankPicture(const QImage& picture);
