// The standard field actions in a live form of place-bound edits, driven by keys: F7 chooses
// from the field's reference book and fills the further place, leaving the field keeps the
// choice; a refused choice is undone everywhere; F7 steps through the allowed values; a typed
// value out of the field's range is refused with its message.

#include "documents/doc_find.h"
#include "documents/mas_edit_actions.h"

#include "platform/db/field.h"
#include "tableforms/doc_services.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds an ITEMS table with one row, loads it into an array of places and puts one edit per place
// on a form, so a key press travels from edit to place to table field and the tests compare all
// three. The reference book is a second table, REFS, and its lookup is replaced by a function that
// picks the row named in the fixture's "chosen" instead of opening a window. Tests set that
// string, show the form, move the focus and only then press keys. Questions and messages are met
// by scripted answers, queued before the key that raises them.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }
QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

class MasEditForms : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        // Keeps the services in force before the numbering is installed; TearDown puts them back
        // only when this pointer was set, since a failed base set-up returns before this line.
        kept_ = &GetDocServices();
        InstallDocNumbering();
        TRefBookServices s;
        s.FindForm = [](const QString& form, QString& table, QString& key) {
            if (form != u"F_REFS") return false;
            table = QStringLiteral("REFS");
            key = QStringLiteral("CODE");
            return true;
        };
        s.MenuAccess = [](const QString&) { return 0; };
        // Stands in for the selection window. It positions the reference table on the row whose
        // CODE equals "chosen", read at the moment of the call, and its result says whether such a
        // row was found. The counter lets a test prove that a refused choice still went through
        // the lookup.
        s.Lookup = [this](TXTable&, TXTable& ref, const TRestrictParam*, const QString&, const QString&, const Variant*) {
            ++lookups;
            ref.Open();
            return ref.Locate(QStringLiteral("CODE"), Variant(chosen));
        };
        SetRefBookServices(s);

        TTblInfo refs;
        Describe(refs, QStringLiteral("REFS"));
        AddField(refs, "CODE", 1, 10);
        AddField(refs, "NAME", 1, 30);
        MakeTable(refs, {{QStringLiteral("A1"), Q(u"Склад готовой продукции")}, {QStringLiteral("B2"), Q(u"Цех № 2")}});
        TTblInfo info;
        Describe(info, QStringLiteral("ITEMS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        TTblField* ref = AddField(info, "REF", 1, 10);
        ref->LookupType = 2;
        ref->LookupForm = QStringLiteral("F_REFS");
        ref->LinkField = QStringLiteral("CODE");
        // REF and REFNAME share the group number and the lookup form, and each names its own
        // source column. One chosen row therefore fills both: B2 goes to REF from CODE, and its
        // name goes to REFNAME from NAME.
        ref->GroupNumber = 3;
        ref->ElementName = QStringLiteral("DOC@REF");
        TTblField* name = AddField(info, "REFNAME", 1, 30);
        name->LookupType = 1;
        name->LookupForm = QStringLiteral("F_REFS");
        name->LinkField = QStringLiteral("NAME");
        name->GroupNumber = 3;
        name->ElementName = QStringLiteral("DOC@REFNAME");
        TTblField* kind = AddField(info, "KIND", 1, 5);
        kind->HasValueList = true;
        // Entries are split by line breaks, and a tab parts the stored value from its caption, so
        // the field holds "P" and not the word shown beside it.
        kind->ValueList = Q(u"A\tАктив\nP\tПассив\nX\tПрочее");
        kind->ElementName = QStringLiteral("DOC@KIND");
        TTblField* qty = AddField(info, "QTY", 0, 10, 2);
        qty->RangeCheck = true;
        // Only the upper bound is set here: the starting value 1 passes, the 11 typed later does
        // not.
        qty->RangeTo = QStringLiteral("10");
        qty->ElementName = QStringLiteral("DOC@QTY");
        MakeTable(info, {{1, QStringLiteral("A1"), Q(u"Склад готовой продукции"), QStringLiteral("P"), 1.0}});
        table.LoadTblAlias(QStringLiteral("ITEMS"));
        table.Open();
        array.SetDataSet(&table);
        array.AddMesto(MakePlace("DOC", "REF", TMValue(QString()), "REF"));
        array.AddMesto(MakePlace("DOC", "REFNAME", TMValue(QString()), "REFNAME"));
        array.AddMesto(MakePlace("DOC", "KIND", TMValue(QString()), "KIND"));
        array.AddMesto(MakePlace("DOC", "QTY", TMValue(0.0), "QTY"));
        array.LoadFromDataSet(&table);
        // The places keep bare pointers to these objects, which is why they are fixture members
        // and not locals of this method.
        for (const char* p : {"DOC@REF", "DOC@REFNAME", "DOC@KIND", "DOC@QTY"}) Place(p).Valid = &valid;
        // Only REF and KIND get a reference object; REFNAME has none and is filled through its
        // group.
        Place("DOC@REF").Spr = &spr;
        Place("DOC@KIND").Spr = &valList;
        array.Form = &form;
        form.setWindowTitle(Q(u"Накладная на перемещение"));
        form.resize(460, 170);
        // Rows are 36 pixels apart, so the four edits start at 12, 48, 84 and 120, and the last
        // one ends at 144 within the form's height of 170.
        int y = 12;
        for (const auto& [name, place, caption] :
             {std::tuple{"edRef", "DOC@REF", u"Подразделение"}, std::tuple{"edRefName", "DOC@REFNAME", u"Наименование"},
              std::tuple{"edKind", "DOC@KIND", u"Вид"}, std::tuple{"edQty", "DOC@QTY", u"Количество"}}) {
            auto* label = new QLabel(Q(caption), &form);
            label->setGeometry(12, y, 120, 24);
            auto* edit = new TMasEdit(&form, &Place(place), &array);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setGeometry(140, y, 300, 24);
            // The array was loaded before the edits existed, so each edit is handed its place's
            // value explicitly.
            edit->ShowValue(Place(place).Value);
            y += 36;
        }
    }
    void TearDown() override
    {
        // The form is declared after the array and so is destroyed before it; the pointer is
        // cleared while both still exist.
        array.Form = nullptr;
        // The lookup function captures the fixture, so it must not stay installed after the
        // fixture is gone.
        SetRefBookServices({});
        if (kept_) SetDocServices(kept_);
        XTableTest::TearDown();
    }

    TMesto& Place(const char* name) { return array.GetMesto(QString::fromLatin1(name)); }
    TMasEdit* Edit(const char* name) { return form.findChild<TMasEdit*>(QString::fromLatin1(name)); }
    void Show()
    {
        form.show();
        // Key and focus handling depend on an active window, hence the activation and the wait
        // before a test moves the focus.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
    }

    TMValid valid{QStringLiteral("MasEditValid"), QString()};
    TMSpr spr{QStringLiteral("MasEditSpr"), QString()};
    TMSpr valList{QStringLiteral("MasEditValList"), QString()};
    TXTable table;
    TMasOb array;
    TPlaceForm form;
    ScriptedPrompts prompts;
    QString chosen;
    int lookups = 0;

private:
    TDocServices* kept_ = nullptr;
};

TEST_P(MasEditForms, F7ChoosesFromTheReferenceBookAndLeavingTheFieldKeepsIt)
{
    Show();
    TMasEdit* ref = Edit("edRef");
    Focus(ref);
    // Must be set before the key press, because the lookup runs inside it.
    chosen = QStringLiteral("B2");
    QTest::keyClick(ref, Qt::Key_F7);
    EXPECT_EQ(ref->GetText().trimmed(), QStringLiteral("B2"));
    EXPECT_EQ(Edit("edRefName")->GetText().trimmed(), Q(u"Цех № 2"));
    QTest::keyClick(ref, Qt::Key_Tab);
    EXPECT_EQ(Place("DOC@REF").Value.AsString(), QStringLiteral("B2"));
    EXPECT_EQ(table.FieldByName("REFNAME").AsString(), Q(u"Цех № 2"));
    form.grab().save(Png(QStringLiteral("mas_edit_f7.png")));

    // A choice the place's own check refuses goes out of both fields and places again.
    TMValid refuse(QStringLiteral("TestRefuseA1"), QStringLiteral("<BP.DAT>"));
    StepProcedures procs;
    // The check clears Apply for A1 alone, so B2 from the first half would pass it. Returning an
    // empty text leaves the refusal to the flag.
    procs.Add(QStringLiteral("TestRefuseA1"), QStringLiteral("refuse @Arg"), [](TValidInfo* v, TF7Info*) {
        if (v && v->Value.AsString().trimmed() == u"A1") v->Apply = false;
        return QString();
    });
    Place("DOC@REF").Valid = &refuse;
    Focus(ref);
    chosen = QStringLiteral("A1");
    QTest::keyClick(ref, Qt::Key_F7);
    // The second lookup and the single run of the check show that A1 was really chosen and then
    // refused. Without these two counts the unchanged B2 below could also mean that F7 did
    // nothing.
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(procs.runs.size(), 1);
    EXPECT_EQ(table.FieldByName("REF").AsString(), QStringLiteral("B2"));
    EXPECT_EQ(table.FieldByName("REFNAME").AsString(), Q(u"Цех № 2"));
    EXPECT_EQ(Place("DOC@REFNAME").Value.AsString(), Q(u"Цех № 2"));
    EXPECT_EQ(Edit("edRefName")->GetText().trimmed(), Q(u"Цех № 2"));
    // The refusing object is local to this test, so the place is pointed back to the fixture's one
    // before it goes out of scope.
    Place("DOC@REF").Valid = &valid;
}

TEST_P(MasEditForms, F7StepsThroughTheAllowedValuesAndARangeRefusesTheTypedValue)
{
    Show();
    TMasEdit* kind = Edit("edKind");
    Focus(kind);
    QStringList steps;
    // The row starts at P, the second of three values: the first press gives X, the next wraps
    // round to A, and the third returns to P.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(kind, Qt::Key_F7);
        steps << table.FieldByName("KIND").AsString();
    }
    EXPECT_EQ(steps, (QStringList{"X", "A", "P"}));

    TMasEdit* qty = Edit("edQty");
    Focus(qty);
    // Queued ahead of the Tab below, since leaving the field is what raises the range message; the
    // text is a fragment expected in it.
    prompts.Answer(mrOk, QStringLiteral("диапазон"));
    QTest::keyClick(qty, Qt::Key_Return);
    // Selecting everything makes the typed 11 replace the shown value instead of being added to
    // it.
    QTest::keyClick(qty, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(qty, QStringLiteral("11"));
    QTest::keyClick(qty, Qt::Key_Tab);
    EXPECT_TRUE(prompts.AllAnswered());
    // The refused 11 has reached neither the table nor the place; both still hold the 1 loaded at
    // set-up.
    EXPECT_DOUBLE_EQ(table.FieldByName("QTY").AsFloat(), 1.0);
    EXPECT_DOUBLE_EQ(Place("DOC@QTY").Value.AsDouble(), 1.0);
    form.grab().save(Png(QStringLiteral("mas_edit_values.png")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, MasEditForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
