// The authorization fields of a table on each server: which of the six are added and under
// which names, what the user is told and asked, the administrator's right, a failed save, and
// the columns hidden in a table form.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/store_environment.h"
#include "support/quiet_prompts.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tableforms/tf_auth_fields.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/xtable_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Keeps a description of DOCS in the table manager's store and runs AddAuthorizationFields on it
// under each driver. A test builds DOCS with MakeDocs, calls the function with a mode, then reads
// the description back through the manager and compares field names, prompts or stored bytes. The
// user kind and the restructuring steps are state shared with the code under test, so the fixture
// sets both up before a test body runs.
class AuthFields : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TblRestructSteps() = {};
    }
    void TearDown() override
    {
        // A test may store a lambda here that captures its own locals by reference. Those locals
        // are gone by now, so a step left in place would be callable by a later test with dangling
        // references.
        TblRestructSteps() = {};
        XTableTest::TearDown();
    }

    // The table DOCS with the fields the case names: "BY" the creation user field, "ON" a
    // plain date field named CREATED_ON, "ALIAS" a field whose alias is CHANGED_BY.
    void MakeDocs(const QStringList& extras)
    {
        // Tests call this in a loop, so the DOCS of the previous case goes first, along with any
        // fields that were added to it.
        if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("DOCS"))) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        Describe(info, QStringLiteral("DOCS"));
        info.Caption = QStringLiteral("Документы");
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NAIM", 1, 20);
        if (extras.contains(u"BY")) {
            // This field counts as the creation user through its default value, not its name: with
            // AUTHOR present no CREATED_BY is added. A plain field with the right name does not
            // count, so CREATED_ON below only makes the new field take the name CREATED_ON0.
            TTblField* f = AddField(info, "AUTHOR", 1, 20);
            f->HasDefault = true;
            f->DefaultValue = TblString(TblMsg::DefaultUser);
        }
        if (extras.contains(u"ON")) AddField(info, "CREATED_ON", 2);
        // The lower-case alias on a field named WHO shows that a name is taken if an alias holds
        // it, whatever the letter case: the new field becomes CHANGED_BY0.
        if (extras.contains(u"ALIAS")) AddField(info, "WHO", 1, 20)->Alias = QStringLiteral("changed_by");
        GetTblMan()->SaveTblInfo(info, false);
    }
    // Raw bytes of the store file, for showing that a failed save left no trace even where reading
    // the description would not reveal one. A file that cannot be opened gives an empty array.
    QByteArray StoreBytes()
    {
        QFile f(dir.File(QStringLiteral("TBLMAN.DAT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the description through the manager on each call, so it reflects what was saved. The
    // names come in description order, which lets a test check that new fields are appended at the
    // end.
    QStringList FieldNames()
    {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("DOCS"), info);
        QStringList names;
        for (int i = 0; i < info.Fields.Count(); ++i) names << info.Fields.GetItem(i)->FieldName;
        return names;
    }

    // Tests assign to kind to change the current user's right in mid-test; without that they run
    // as an administrator.
    UserKindScope admin{ukAdministrator};
};

}  // namespace

TEST_P(AuthFields, TheMissingFieldsAreAddedUnderFreeNamesAndTheUserIsToldHowMany)
{
    // The size of the mode picks the group: 1 creation, 2 change, 3 both. A negative mode does the
    // same work silently, and 0 lets the user choose, where answer 1 means the change group and -1
    // is a cancel. With the creation user present, mode 3 adds 6 - 1 = 5 fields.
    struct Case {
        const char* name;
        QStringList extras;
        int mode;
        int choice;  // the answer to the choice of mode 0
        QStringList added;
        QString message;  // empty: nothing shown
    };
    // Common tail of the messages. The words before it agree with the number in Russian: 5 takes
    // "новых полей", 2 and 3 take "новых поля".
    const QString ask = QStringLiteral(".\nБудем проводить реструктуризацию таблицы?");
    const Case cases[] = {
        {"mode 3 with the creation user present",
         {"BY"}, 3, -1,
         {"CREATED_ON", "CREATED_AT", "CHANGED_BY", "CHANGED_ON", "CHANGED_AT"},
         "В описание таблицы DOCS добавлено 5 новых полей" + ask},
        {"CREATED_ON taken by a plain field", {"ON"}, 1, -1, {"CREATED_BY", "CREATED_ON0", "CREATED_AT"},
         "В описание таблицы DOCS добавлено 3 новых поля" + ask},
        {"a name taken as an alias", {"ALIAS"}, 2, -1, {"CHANGED_BY0", "CHANGED_ON", "CHANGED_AT"},
         "В описание таблицы DOCS добавлено 3 новых поля" + ask},
        {"mode -1 says nothing", {}, -1, -1, {"CREATED_BY", "CREATED_ON", "CREATED_AT"}, {}},
        {"mode 0 asks", {}, 0, 1, {"CHANGED_BY", "CHANGED_ON", "CHANGED_AT"},
         "В описание таблицы DOCS добавлено 3 новых поля" + ask},
        {"mode 0 cancelled", {}, 0, -1, {}, {}},
        {"mode 1 with only the user present", {"BY"}, 1, -1, {"CREATED_ON", "CREATED_AT"},
         "В описание таблицы DOCS добавлено 2 новых поля" + ask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDocs(c.extras);
        const QStringList before = FieldNames();
        ScriptedPrompts prompts;
        if (c.mode == 0) prompts.AnswerChoice(c.choice);
        // Answering No keeps the case to the description alone, with no restructuring started. The
        // answer is queued just for cases that expect the message, since AllAnswered is checked
        // afterwards.
        if (!c.message.isEmpty()) prompts.Answer(mrNo, QStringLiteral("добавлено"));
        AddAuthorizationFields(QStringLiteral("DOCS"), c.mode);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(FieldNames(), before + c.added);
        if (c.mode == 0) {
            ASSERT_EQ(prompts.choices.size(), 1u);
            EXPECT_EQ(prompts.choices[0].caption, "Авторизация таблицы DOCS");
            EXPECT_EQ(prompts.choices[0].prompt, "Документы");
            EXPECT_EQ(prompts.choices[0].groupCaption, " Какая авторизация нужна? ");
            EXPECT_EQ(prompts.choices[0].items.size(), 3);
        }
        // Only message calls are compared, so the choice dialog of mode 0 does not count; a
        // cancelled choice must therefore give an empty list.
        QStringList messages;
        for (const auto& s : prompts.shown())
            if (s.call == ScriptedPrompts::Call::Message) messages << s.text;
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompts.shown().back().caption, "Документы");
        }
    }
}

TEST_P(AuthFields, TheAddedFieldsCarryTheirCaptionsDefaultsAndProtections)
{
    MakeDocs({});
    AddAuthorizationFields(QStringLiteral("DOCS"), -3);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("DOCS"), info);
    struct Expected {
        const char* name;
        const char* caption;
        int kind, subType, length;
        bool user, onChange, lengthLocked;
    };
    // The date and the time fields share one default, though the first is of kind 2 and the second
    // is 8-character text. Of the text fields only the times have a locked length; the user names
    // keep 20 characters that may be altered. The CHANGED fields differ from the CREATED ones in
    // taking their default again on change.
    const Expected expected[] = {
        {"CREATED_BY", "Идентификатор автора записи", 1, 34, 20, true, false, false},
        {"CREATED_ON", "Дата создания записи", 2, 65, 0, false, false, false},
        {"CREATED_AT", "Время создания записи", 1, 34, 8, false, false, true},
        {"CHANGED_BY", "Идентификатор автора изменения", 1, 34, 20, true, true, false},
        {"CHANGED_ON", "Дата последнего изменения записи", 2, 65, 0, false, true, false},
        {"CHANGED_AT", "Время последнего изменения записи", 1, 34, 8, false, true, true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const TTblField* f = info.FindFieldByName(QString::fromUtf8(e.name));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Alias, f->FieldName);
        EXPECT_EQ(f->Caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(f->Kind, e.kind);
        EXPECT_EQ(f->SubType, e.subType);
        EXPECT_EQ(f->Length, e.length);
        EXPECT_TRUE(f->HasDefault);
        EXPECT_EQ(f->DefaultValue, e.user ? "\t<пользователь>\t" : "\t<дата>\t");
        EXPECT_EQ(f->DefaultOnChange, e.onChange);
        EXPECT_TRUE(f->ProtectName);
        EXPECT_TRUE(f->ProtectType);
        EXPECT_EQ(f->ProtectLength, e.lengthLocked);
    }
    EXPECT_EQ(info.History, "Добавлены поля для авторизации");
    EXPECT_FALSE(info.ChangedBy.isEmpty());
    EXPECT_FALSE(info.ChangedAt.isEmpty());
}

TEST_P(AuthFields, ASecondRunFindsEveryFieldThereAndYesAsksForTheRestructuring)
{
    MakeDocs({});
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, QStringLiteral("добавлено 6 новых полей"));
        // SetUp left the restructuring steps empty, so a Yes ends in the notice that the command
        // is unavailable. The six fields are already saved by then, as the next run shows.
        prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна"));
        AddAuthorizationFields(QStringLiteral("DOCS"), 3);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().text, "Команда пока недоступна: реструктуризация таблицы");
    }
    const QStringList six = FieldNames();
    QString restructured;
    // With a step now in place, a restructuring would leave the alias in this string. It must stay
    // empty, because a run that adds nothing does not offer one.
    TblRestructSteps().RestructTable = [&](TTblInfo& info, bool, bool, int) {
        restructured = info.Alias;
        return true;
    };
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("уже есть"));
    // The lower-case alias finds DOCS all the same, while the message repeats it as the caller
    // wrote it.
    AddAuthorizationFields(QStringLiteral("docs"), 3);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().text, "В описании таблицы docs уже есть\nвсе поля, которые требовалось добавить");
    EXPECT_EQ(FieldNames(), six);
    EXPECT_TRUE(restructured.isEmpty());
    // The history keeps one line per change.
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("DOCS"), info);
    EXPECT_EQ(info.History, "Добавлены поля для авторизации");
}

TEST_P(AuthFields, OnlyAnAdministratorChangesTheDescription)
{
    MakeDocs({});
    const QStringList before = FieldNames();
    admin.kind = ukOrdinary;
    // The refusal is shown for modes 0 and up and is silent for negative ones. Mode 0 also proves
    // the order of steps: the right is checked before the choice is offered, so no choice is
    // recorded.
    for (int mode : {3, 0, -3}) {
        SCOPED_TRACE(mode);
        ScriptedPrompts prompts;
        if (mode >= 0) prompts.Answer(mrOk, QStringLiteral("только администратор"));
        AddAuthorizationFields(QStringLiteral("DOCS"), mode);
        EXPECT_TRUE(prompts.AllAnswered());
        if (mode >= 0) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].text, "Добавлять поля в описание таблицы может только администратор");
        } else {
            EXPECT_TRUE(prompts.shown().empty());
        }
        EXPECT_TRUE(prompts.choices.empty());
        EXPECT_EQ(FieldNames(), before);
    }
}

TEST_P(AuthFields, AnUnknownTableOrFormAndAFailedSaveLeaveTheDescriptionAsItWas)
{
    MakeDocs({});
    // An unknown table alias raises an exception, unlike an unknown form alias further down, which
    // gives a warning and returns.
    try {
        AddAuthorizationFields(QStringLiteral("NO_SUCH"), 3);
        ADD_FAILURE() << "no error";
    } catch (const EXTableError& e) {
        EXPECT_TRUE(e.Message().contains(FormatTblString(TblMsg::NoTableInfo, {QStringLiteral("NO_SUCH")})))
            << e.Message().toStdString();
    }

    // A table form of DOCS in the manager's store, and an alias it lacks.
    const QString tfStore = dir.File(QStringLiteral("TFMAN.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(tfStore));
        store.SetSign(2, QStringLiteral("TF"));
        TTfInfo tf;
        tf.TfAlias = QStringLiteral("DOCS_TF");
        tf.Title = QStringLiteral("Документы");
        tf.TblAlias = QStringLiteral("DOCS");
        tf.Save(store, -1, false);
        store.Close();
    }
    const QString oldStore = GetTfMan()->StoreName;
    GetTfMan()->StoreName = tfStore;
    // The manager is shared and may already hold a list from the old store; clearing the flag
    // makes it load the forms from the new one.
    GetTfMan()->ListLoaded = false;
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Нет описания табличной формы"));
        AddAuthorizationFieldsByTf(QStringLiteral("NO_TF"), 3);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        EXPECT_EQ(prompts.shown().back().text, "Нет описания табличной формы\nс псевдонимом 'NO_TF'");
        // The form alias, again in another letter case, leads to DOCS through the form's TblAlias.
        // The first two names, ID and NAIM, are skipped in the comparison.
        AddAuthorizationFieldsByTf(QStringLiteral("docs_tf"), -2);
        EXPECT_EQ(FieldNames().mid(2), (QStringList{"CHANGED_BY", "CHANGED_ON", "CHANGED_AT"}));
    }
    GetTfMan()->StoreName = oldStore;
    // Forms read from the temporary store must not stay in the shared manager, so the list is
    // emptied and marked as not loaded once the old name is back.
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;

    // A save that fails in the store: the table manager's error, the description unchanged.
    const QStringList before = FieldNames();
    const QByteArray bytes = StoreBytes();
    for (int n : {1, 5}) {
        SCOPED_TRACE(n);
        QuietPrompts quiet;
        TConfigBaseFile::SetFailChangeAt(n);
        // Mode -1 is needed here: the change fields were added above, so -2 would find nothing to
        // add and would not reach a save.
        EXPECT_THROW(AddAuthorizationFields(QStringLiteral("DOCS"), -1), EAbort);
        // The setting is static, so it is switched off before anything else uses a store.
        TConfigBaseFile::SetFailChangeAt(0);
        EXPECT_EQ(StoreBytes(), bytes);
        EXPECT_EQ(FieldNames(), before);
    }
}

TEST_P(AuthFields, TheColumnsOfTheAuthorizationFieldsAreHidden)
{
    MakeDocs({"BY"});
    AddAuthorizationFields(QStringLiteral("DOCS"), -2);
    TTblInfo table;
    GetTblMan()->ReadTblInfo(QStringLiteral("DOCS"), table);
    struct Case {
        const char* name;
        int flags;
        int kind;
        QStringList hidden;
    };
    // A positive flag hides the columns from everyone, an administrator included; a negative one
    // spares the administrator. AUTHOR is hidden as the creation user although its name is not
    // CREATED_BY, and the creation date and time are absent because DOCS was given only the change
    // group.
    const Case cases[] = {
        {"creation", 1, ukAdministrator, {"AUTHOR"}},
        {"change", 2, ukAdministrator, {"CHANGED_BY", "CHANGED_ON", "CHANGED_AT"}},
        {"both", 3, ukOrdinary, {"AUTHOR", "CHANGED_BY", "CHANGED_ON", "CHANGED_AT"}},
        {"negative for an administrator", -3, ukAdministrator, {}},
        {"negative for another user", -2, ukOrdinary, {"CHANGED_BY", "CHANGED_ON", "CHANGED_AT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        admin.kind = c.kind;
        TTfInfo tf;
        for (int i = 0; i < table.Fields.Count(); ++i) {
            TTfColumn* col = tf.Columns.Add();
            const TTblField* f = table.Fields.GetItem(i);
            col->FieldAlias = f->Alias.isEmpty() ? f->FieldName : f->Alias;
            // Starts as true so that hiding has something to switch off: a hidden column must also
            // leave the lookup, and one that stays must keep it.
            col->LookupVisible = true;
        }
        HideAuthorizationColumns(tf, table, c.flags);
        QStringList hidden;
        for (int i = 0; i < tf.Columns.Count(); ++i) {
            const TTfColumn* col = tf.Columns.GetItem(i);
            EXPECT_EQ(col->Hidden, !col->LookupVisible) << col->FieldAlias.toStdString();
            if (col->Hidden) hidden << col->FieldAlias;
        }
        EXPECT_EQ(hidden, c.hidden);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, AuthFields, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);
