/*
 * Replaces the services and hooks a menu command can reach with recorders, so a test runs a
 * command and then reads what was called from one list of strings. RecordingServices installs
 * itself when constructed, appends a "what:argument" entry to calls for each action, and puts the
 * earlier services back when destroyed. DispatchTest owns one such recorder, adds a table form to
 * the shared form list, and offers helpers to build menu items and read the message boxes shown.
 * Answers a test wants back from a command, such as procedure results, are set on the recorder
 * before the command runs.
 */
#pragma once
// Dispatch tests: the menu fixture with every service a command reaches recorded, and an
// audit log that keeps its events.

#include "admin/activator.h"
#include "admin/audit_log.h"
#include "admin/menu_fixture.h"
#include "admin/vsp_actions.h"
#include "common/command_services.h"
#include "tableforms/tf_man.h"

#include <map>

// Every call of the later subsystems, as "what:argument".
class RecordingServices final : public TQueryService, public TProcedureService, public TReportService {
public:
    // The lambdas installed here capture this, so they must not outlive the object; the destructor
    // empties each of them.
    RecordingServices()
    {
        previousQueries = SetQueryService(this);
        previousProcedures = SetProcedureService(this);
        previousReports = SetReportService(this);
        SetTableFormOpener([this](const TTableFormRequest& r) {
            calls << QStringLiteral("form:%1 ro=%2 own=%3 modal=%4 applied=%5")
                         .arg(r.TfAlias)
                         .arg(r.ReadOnly)
                         .arg(r.OwnRecords)
                         .arg(r.Modal)
                         .arg(r.RightsApplied);
            return true;
        });
        SetModuleCommandRunner([this](const QString& p, const QString& a) { calls << QStringLiteral("module:") + p + u'|' + a; });
        // Runs from 0 to the last enumerator, so it reaches every window only while the values
        // stay contiguous and ChooseDatabase stays last. The main command loop below depends on
        // its enumeration in the same way.
        for (int w = 0; w <= int(TCommandWindow::ChooseDatabase); ++w)
            SetCommandWindow(TCommandWindow(w), [this, w](const QString& arg) {
                calls << QStringLiteral("window:%1:%2").arg(w).arg(arg);
                // All windows share this answer, which is false until a test sets it.
                return chooseDatabase;
            });
        for (int c = 0; c <= int(TMainCommand::TerminateApplication); ++c)
            SetMainCommand(TMainCommand(c), [this, c] { calls << QStringLiteral("main:%1").arg(c); });
    }
    ~RecordingServices() override
    {
        SetQueryService(previousQueries);
        SetProcedureService(previousProcedures);
        SetReportService(previousReports);
        SetTableFormOpener({});
        SetModuleCommandRunner({});
        for (int w = 0; w <= int(TCommandWindow::ChooseDatabase); ++w) SetCommandWindow(TCommandWindow(w), {});
        for (int c = 0; c <= int(TMainCommand::TerminateApplication); ++c) SetMainCommand(TMainCommand(c), {});
    }

    // Queries: Q1 returns rows, Q2 and "Регистры ОС.Q3" (a group with blanks) change data.
    bool Find(const QString& alias, bool& returnsRows) override
    {
        // Written for an unknown alias too, which then leaves returnsRows false.
        returnsRows = alias == QStringLiteral("Q1");
        return alias == QStringLiteral("Q1") || alias == QStringLiteral("Q2") || alias == QStringLiteral("Регистры ОС.Q3");
    }
    void ShowQueryWindow(const QString& alias) override { calls << QStringLiteral("queryWindow:") + alias; }
    void TestQuery(const QString& alias) override { calls << QStringLiteral("testQuery:") + alias; }
    void RunQuery(const QString& alias) override { calls << QStringLiteral("runQuery:") + alias; }
    // Procedures: an alias known answers the text of its result.
    bool Find(const QString& alias, QString& text) override
    {
        // The keys of results double as the list of known procedures. The text handed back is the
        // alias itself, so RunTextWithResult can later look up the answer by that text.
        if (!results.contains(alias)) return false;
        text = alias;
        return true;
    }
    void RunText(const QString& text, const QString&) override { calls << QStringLiteral("runText:") + text; }
    QString RunTextWithResult(const QString& text, const QString&) override
    {
        calls << QStringLiteral("runResult:") + text;
        return results.value(text);
    }
    // Reports: REP1 only.
    bool Find(const QString& alias) override { return alias.compare(QStringLiteral("REP1"), Qt::CaseInsensitive) == 0; }
    void Execute(const QString& alias) override { calls << QStringLiteral("report:") + alias; }

    QStringList calls;
    QMap<QString, QString> results;
    bool chooseDatabase = false;

private:
    TQueryService* previousQueries = nullptr;
    TProcedureService* previousProcedures = nullptr;
    TReportService* previousReports = nullptr;
};

class DispatchTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        OpenUnlisted();
        TTfMan& tf = *GetTfMan();
        // The list is filled by hand and marked as loaded. The manager is reached through a global
        // function, so TearDown has to undo both before the next test.
        tf.ListLoaded = true;
        TTfItem* item = tf.GetList().Add();
        item->TfAlias = QStringLiteral("TF_OC");
        item->Title = QStringLiteral("Карточки ОС");
    }
    void TearDown() override
    {
        TTfMan& tf = *GetTfMan();
        tf.GetList().Clear();
        tf.ListLoaded = false;
        MenuTest::TearDown();
    }

    // Adds an item to the menu's own list and returns a pointer into it, so the caller must not
    // delete it. The caption is the letter П followed by the code, "ПIT" by default.
    TCustMenuItem* Item(int kind, const QString& code = QStringLiteral("IT"))
    {
        TCustMenuItem* item = menu.Items().Add();
        item->Code = code;
        item->Caption = u'П' + code;
        item->Kind = quint8(kind);
        return item;
    }
    // The texts of the boxes shown, "caption: text".
    QStringList Boxes() const
    {
        QStringList out;
        for (const auto& s : prompts.shown()) out << s.caption + QStringLiteral(": ") + s.text;
        return out;
    }

    // A member, so it is installed before SetUp runs and removed after TearDown, and calls made in
    // either are recorded too.
    RecordingServices services;
};
