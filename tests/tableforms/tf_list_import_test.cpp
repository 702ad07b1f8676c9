// A description brought from another file under its own alias (the import of the list of
// descriptions and of the list comparison) goes through the manager's save: a taken alias or a
// user without the right is refused and the store stays byte for byte; and the choosers the
// designers open on a form's alias and a table type.

#include "tableforms/forms/tf_list_form.h"
#include "config/config_base_file.h"
#include "support/quiet_prompts.h"
#include "tf_man_fixture.h"

// Drives the manager's import and the two chooser functions against a small store, and compares
// the store's bytes, the manager's list and the log before and after. Refusals come first, then
// the choosers with scripted windows, and last an import that is made to fail at one change after
// another. The list is loaded before the first import, so that an entry the import adds or leaves
// out can be told by its count.
TEST_F(TfManTest, AnImportedDescriptionIsWrittenUnderItsFreeAliasAndRefusedOtherwise)
{
    Store("A", "Первое", "T1", false);
    man().GetList();
    TTfInfo incoming;
    incoming.TfAlias = "B";
    incoming.Title = "Второе";
    incoming.TblAlias = "T2";
    incoming.EventProcs[0] = "Return \"0\"\n";
    TTfItem* entry = man().ImportInfo(incoming);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->IsNew);
    EXPECT_EQ(entry->Title, "Второе");
    EXPECT_EQ(entry->TblAlias, "T2");
    // The returned entry alone would not prove a write, so the parts are read from the store too.
    EXPECT_EQ(StoredParts(), (QStringList{"A", "B"}));
    EXPECT_EQ(log, QStringList{"Созданно описание табличной формы B"});

    struct Case {
        const char* what;
        QString alias;
        int kind;
        const char* message;
    };
    // A part another session wrote, unknown to the list.
    Store("C", "Третье", "T3", false);
    // The first row differs from the stored "A" in case only. In the last row "D" is free, so the
    // refusal can come only from the user's kind.
    const Case cases[] = {
        {"an alias of the list in other case", "a", ukAdministrator, "уже занят другим описанием"},
        {"a part the list does not know", "C", ukAdministrator, "уже занят другим описанием"},
        {"an operator", "D", ukOrdinary, "Команда доступна только администратору"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        userKind = c.kind;
        const QByteArray before = Bytes();
        const int count = man().GetList().Count();
        TTfInfo other;
        other.TfAlias = c.alias;
        other.Title = "Чужое";
        try {
            man().ImportInfo(other);
            // Reached only when the import returns instead of throwing. It does not end the test,
            // so the checks below still run.
            ADD_FAILURE() << "imported";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(man().GetList().Count(), count);
        // A refused description stays unattached to any list entry.
        EXPECT_EQ(other.Item, nullptr);
        userKind = ukAdministrator;
    }
    // The one line is from the import of B; the refused imports logged nothing.
    EXPECT_EQ(log.size(), 1);
}

TEST_F(TfManTest, TheFormAliasChooserOpensTheDesignerOnANamedFormElseTheChoice)
{
    Store("OC_NOM", "Номенклатура", "T1", true);
    Store("OC_MOVE", "Движения", "T2", false);
    struct Case {
        const char* what;
        bool isControl;
        bool designerOk;
        bool changed;
    };
    // The result says whether the text's owner has to take a change. With the alias itself
    // unchanged, that holds just for a control whose designer was closed with OK.
    const Case cases[] = {
        {"a component, designer OK", false, true, false},
        {"a control, designer OK", true, true, true},
        {"a control, designer cancelled", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows.editOk = c.designerOk;
        windows.editedAlias.clear();
        QString text = "oc_nom";
        EXPECT_EQ(EditTfAliasValue(text, c.isControl), c.changed);
        EXPECT_EQ(windows.editedAlias, "OC_NOM");
        EXPECT_FALSE(windows.editedReadOnly);
        EXPECT_EQ(text, "oc_nom");
    }

    // No such form: the list in choice mode; only the first 29 characters are taken.
    windows.editedAlias.clear();
    windows.listChoice = {"OC_MOVE"};
    // This makes 36 characters. Neither the whole text nor its first 29, OC_NOM with 23 X, names a
    // stored form, so the list opens instead of the designer.
    QString text = "OC_NOM" + QString(30, u'X');
    EXPECT_TRUE(EditTfAliasValue(text, false));
    EXPECT_EQ(text, "OC_MOVE");
    EXPECT_TRUE(windows.editedAlias.isEmpty());
    EXPECT_TRUE(windows.args.Choice);
    EXPECT_TRUE(windows.args.ViewOnly);
    EXPECT_FALSE(windows.args.SeveralLines);
    EXPECT_EQ(windows.args.Man, &man());
    EXPECT_EQ(windows.args.Caption, "Выбор шаблона табл. формы  (Файл: TFMAN.DAT)");

    // The same alias chosen again, or the choice cancelled, changes nothing.
    text = "";
    // The choice equals the text that was there, so even a confirmed list reports no change.
    windows.listChoice = {""};
    EXPECT_FALSE(EditTfAliasValue(text, true));
    windows.listOk = false;
    windows.listChoice = {"OC_NOM"};
    text = "NONE";
    EXPECT_FALSE(EditTfAliasValue(text, true));
    EXPECT_EQ(text, "NONE");
}

TEST_F(TfManTest, TheTableTypeChooserWithoutAChoiceLeavesTheText)
{
    QString text = "SPR";
    EXPECT_FALSE(EditTblTypeValue(text));
    EXPECT_EQ(text, "SPR");
}

TEST_F(TfManTest, AnImportFailingAtAnyChangeLeavesTheFileAndTheListAsTheyWere)
{
    Store("A", "Первое", "T1", false);
    man().GetList();
    const QByteArray before = Bytes();
    QuietPrompts quiet;
    int failures = 0;
    // Round n breaks the import at its n-th change to the file. The first round in which nothing
    // fails lies past the last change, and it ends the loop.
    for (int n = 1;; ++n) {
        // Built anew each round, so nothing a failed import did to the description carries over.
        TTfInfo incoming;
        incoming.TfAlias = "B";
        incoming.Title = "Второе";
        // The procedure and the column below give the import more to write, and so more places to
        // fail.
        incoming.EventProcs[1] = "Return \"0\"\n";
        incoming.Columns.Add()->FieldAlias = "NAIM";
        TConfigBaseFile::SetFailChangeAt(n);
        bool failed = false;
        try {
            man().ImportInfo(incoming);
        } catch (const std::exception&) {
            failed = true;
        }
        // Reset before the checks, so the failure does not stay armed after its round.
        TConfigBaseFile::SetFailChangeAt(0);
        if (!failed) break;
        ++failures;
        ASSERT_EQ(Bytes(), before) << "failure at change " << n;
        ASSERT_EQ(man().GetList().Count(), 1) << "failure at change " << n;
        ASSERT_EQ(man().FindItem("B"), nullptr);
    }
    // Without this check a failure setting that had no effect would pass: the loop would end at n
    // = 1 with nothing tested.
    EXPECT_GT(failures, 3);
    // The last round was not broken, so its import is complete.
    EXPECT_EQ(StoredParts(), (QStringList{"A", "B"}));
}
