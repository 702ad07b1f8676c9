/*
 * Points the one shared manager at the test's TFMAN.DAT and puts replaceable answers behind it:
 * who the user is, where log lines go and what the windows reply. Calls to the manager reach
 * RecordingWindows, which copies the arguments into fields and returns what the test prepared. The
 * manager outlives a test, so SetUp and TearDown both reset ListLoaded, and TearDown also empties
 * the list and removes callbacks that capture the fixture. The store stays closed between helper
 * calls, each of which opens and closes it itself.
 */
#pragma once
// What the manager tests share: the manager on a fresh TFMAN.DAT, an administrator logged
// on (a test may make him an ordinary user), the audit log caught, and windows that record
// what the manager asks of them.

#include "config/store_environment.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_services.h"
#include "tf_fixture.h"

// A table-form window as the component and the manager see it.
class FakeWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override { caption = c; }
    void Close() override { ++closed; }
    void PrintStandard() override { ++printed; }
    void RefreshStatus() override { ++refreshed; }
    bool IsLookup() const override { return lookup; }
    void SetScrFormEnabled(bool on) override { scrForm = on; }
    QString caption = "Окно";
    int closed = 0, printed = 0, refreshed = 0;
    bool lookup = false, scrForm = false;
};

class RecordingWindows final : public TTfManWindows {
public:
    // The constructor keeps the previous windows and the destructor puts them back, so nested
    // recorders must end in reverse order of creation.
    RecordingWindows() { previous_ = SetTfManWindows(this); }
    ~RecordingWindows() override { SetTfManWindows(previous_); }

    bool EditDescription(QObject*, TTfInfo& info, bool readOnly) override
    {
        editedAlias = info.TfAlias;
        editedTitle = info.Title;
        editedIsNew = info.IsNew;
        editedReadOnly = readOnly;
        editedItem = info.Item;
        return editOk;
    }
    bool ShowList(QObject*, const TTfListArgs& a, QStringList& chosen) override
    {
        args = a;
        // The lines are filled in even when listOk is false, so a test can prove that the manager
        // ignores them after a refusal.
        chosen = listChoice;
        return listOk;
    }
    int ChooseForm(QObject*, const QString& c, const QStringList& lines, int current) override
    {
        chooseCaption = c;
        chooseLines = lines;
        chooseCurrent = current;
        return chooseAnswer;
    }
    void PutOnClipboard(const QString& text) override { clipboard = text; }
    void ShowForm(const QString& alias, TTfCom&, bool modal) override { shown << alias + (modal ? QStringLiteral("/modal") : QStringLiteral("/modeless")); }

    QString editedAlias, editedTitle;
    bool editedIsNew = false, editedReadOnly = false, editOk = true;
    TTfItem* editedItem = nullptr;
    TTfListArgs args;
    QStringList listChoice;
    bool listOk = true;
    QString chooseCaption;
    QStringList chooseLines;
    // The starting -2 is neither a row nor -1, which shows that the chooser was not asked.
    int chooseCurrent = -2, chooseAnswer = -1;
    QString clipboard;
    QStringList shown;

private:
    TTfManWindows* previous_ = nullptr;
};

class TfManTest : public TfStoreTest {
protected:
    void SetUp() override
    {
        TfStoreTest::SetUp();
        store.Close();
        // The lambda reads userKind at each call, so a test can change the user after SetUp.
        SetCurrentUserKindProvider([this] { return userKind; });
        TblAdminAnswers answers;
        answers.LogonUserName = [this] { return userName; };
        answers.LogMetaDataChange = [this](const QString& text) { log << text; };
        SetTblAdminAnswers(std::move(answers));
        man().StoreName = QStringLiteral("TFMAN.DAT");
        man().ListLoaded = false;
    }
    void TearDown() override
    {
        man().StoreName = QStringLiteral("TFMAN.DAT");
        man().GetList().Clear();
        man().ListLoaded = false;
        SetTblAdminAnswers({});
        SetCurrentUserKindProvider({});
        TfStoreTest::TearDown();
    }
    static TTfMan& man() { return *GetTfMan(); }

    // A description written straight into the store, as another program would have.
    void Store(const QString& alias, const QString& title, const QString& table, bool canLookup)
    {
        // A failed assertion leaves only this helper, not the calling test. Writing here bypasses
        // the manager, so a list already loaded does not learn of the new description until it is
        // loaded again.
        ASSERT_TRUE(Open());
        TTfInfo info;
        info.TfAlias = alias;
        info.Title = title;
        info.TblAlias = table;
        info.CanLookup = canLookup;
        info.Save(store, -1, false);
        store.Close();
    }
    QStringList StoredParts()
    {
        EXPECT_TRUE(Open());
        const QStringList names = Entries(-1);
        store.Close();
        return names;
    }
    QByteArray Bytes() { return FileBytes(); }

    int userKind = ukAdministrator;
    QString userName = QStringLiteral("Иванов");
    QStringList log;
    RecordingWindows windows;
};
