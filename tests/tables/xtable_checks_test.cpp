// The field value checks of an extended table on each server, with the dialogs of a failed
// check answered through the scripted prompts, and the value choice of a field.

#include "common/app_exception.h"
#include "common/selection_messages.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/cond_item.h"
#include "tables/tbl_errors.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"
#include "xtable_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class XTableChecks : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TRefBookServices s;
        s.FindForm = [](const QString& form, QString& table, QString& key) {
            if (form != u"F_REFS") return false;
            table = QStringLiteral("REFS");
            key = QStringLiteral("GRP");
            return true;
        };
        s.MenuAccess = [this](const QString&) { return access; };
        s.Lookup = [this](TXTable&, TXTable& ref, const TRestrictParam* p, const QString&, const QString& startField,
                          const Variant* startValue) {
            lookups++;
            lastParam = p ? p->Values[0] : QStringLiteral("<none>");
            lastStart = startValue ? startField + u'=' + startValue->AsString() : QStringLiteral("<none>");
            if (chosenCode.isEmpty()) return false;
            ref.Open();
            seenCodes.clear();
            for (ref.First(); !ref.Eof(); ref.Next()) seenCodes << ref.FieldByName(QStringLiteral("CODE")).AsString();
            return ref.Locate(QStringLiteral("CODE"), Variant(chosenCode));
        };
        SetRefBookServices(s);
    }
    void TearDown() override
    {
        SetRefBookServices({});
        XTableTest::TearDown();
    }

    // REFS: the reference book, CODE and NAME, in groups.
    void MakeRefs()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("REFS"));
        AddField(info, "CODE", 1, 10);
        AddField(info, "NAME", 1, 30);
        AddField(info, "GRP", 1, 5);
        MakeTable(info, {{QStringLiteral("A1"), QStringLiteral("Первый"), QStringLiteral("G1")},
                         {QStringLiteral("B2"), QStringLiteral("Второй"), QStringLiteral("G2")}});
    }
    // ITEMS with one field per check.
    void MakeItems(int refType = 2, int nameType = 1)
    {
        MakeRefs();
        TTblInfo info;
        Describe(info, QStringLiteral("ITEMS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NAIM", 1, 20)->NotNull = true;
        TTblField* kind = AddField(info, "KIND", 1, 5);
        kind->HasValueList = true;
        kind->ValueList = QStringLiteral("A\tАктив\nP\tПассив");
        TTblField* qty = AddField(info, "QTY", 0, 10, 2);
        qty->RangeCheck = true;
        qty->RangeTo = QStringLiteral("10");
        TTblField* uniq = AddField(info, "UNIQ", 1, 10);
        uniq->UniqueControl = 1;
        TTblField* warn = AddField(info, "WARN", 1, 10);
        warn->UniqueControl = 2;
        TTblField* chk = AddField(info, "CHK", 0, 10);
        chk->CheckOn = true;
        chk->CheckExpr = QStringLiteral("CHK > 1");
        TTblField* ref = AddField(info, "REF", 1, 10);
        ref->LookupType = quint8(refType);
        ref->LookupForm = QStringLiteral("F_REFS");
        ref->LinkField = QStringLiteral("CODE");
        ref->GroupNumber = 3;
        TTblField* refName = AddField(info, "REFNAME", 1, 30);
        refName->LookupType = quint8(nameType);
        refName->LookupForm = QStringLiteral("F_REFS");
        refName->LinkField = QStringLiteral("NAME");
        refName->GroupNumber = 3;
        TTblField* other = AddField(info, "OTHER", 1, 30);
        other->LookupType = 1;
        other->LookupForm = QStringLiteral("F_REFS");
        other->LinkField = QStringLiteral("NAME");
        other->GroupNumber = 4;
        MakeTable(info, {{1, QStringLiteral("Станок"), QStringLiteral("A"), 1.0, QStringLiteral("U1"),
                          QStringLiteral("W1"), 5, QStringLiteral("A1"), QVariant(), QVariant()}});
        t.LoadTblAlias(QStringLiteral("ITEMS"));
        t.Open();
        t.Edit();
    }
    TField& F(const char* name) { return t.FieldByName(QString::fromLatin1(name)); }

    ScriptedPrompts prompts;
    TXTable t;
    int access = 0;
    int lookups = 0;
    QString lastParam;
    QString lastStart;  // the row the window first stands on, "FIELD=value"
    QString chosenCode;
    QStringList seenCodes;
};

TEST_P(XTableChecks, EachCheckRefusesWithItsMessageAndPassesGoodValues)
{
    MakeItems();
    const struct {
        const char* field;
        QVariant bad;
        const char* message;  // the end of the refusal
        QVariant good;
    } cases[] = {
        {"NAIM", QStringLiteral("  "), "Поле должно быть заполнено!", QStringLiteral("Здание")},
        {"KIND", QStringLiteral("X"), "Недопустимое значение поля", QStringLiteral("P")},
        {"QTY", 11.0, "Значение должно входить в диапазон:\nот  ...  до  10", 10.0},
        {"CHK", 1, "Неверное значение", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QVariant before = F(c.field).Value();
        const QString text = OutcomeOf([&] { F(c.field).SetValue(c.bad); });
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.message))) << text.toStdString();
        EXPECT_EQ(F(c.field).Value(), before);  // nothing refused is stored
        EXPECT_EQ(OutcomeOf([&] { F(c.field).SetValue(c.good); }), QString());
        EXPECT_EQ(F(c.field).Value().toString(), c.good.toString());
    }
    // An empty value passes a field that is not required, whatever its other checks.
    EXPECT_EQ(OutcomeOf([&] { F("KIND").SetValue(QVariant()); }), QString());
    EXPECT_EQ(OutcomeOf([&] { F("QTY").SetValue(QVariant()); }), QString());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(XTableChecks, RangeMessagesAndBoundsThatDoNotConvert)
{
    MakeItems();
    TTblField& qty = t.GetTblField(F("QTY"));
    qty.RangeMessage = QStringLiteral("Не больше десяти");
    EXPECT_EQ(OutcomeOf([&] { F("QTY").SetValue(12.0); }), u"Не больше десяти");
    qty.RangeFrom = QStringLiteral("один");
    const QString text = OutcomeOf([&] { F("QTY").SetValue(5.0); });
    EXPECT_TRUE(text.contains(u"Неверный тип выражения")) << text.toStdString();
}

TEST_P(XTableChecks, CheckFormulasOfTheWrongKindOrFailingRefuseTheValue)
{
    MakeItems();
    TXTable second;
    TTblField& chk = t.GetTblField(F("CHK"));
    Q_UNUSED(chk);
    // A numeric result names the expression.
    t.Close();
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("ITEMS"), info);
    info.FindField(QStringLiteral("CHK"))->CheckExpr = QStringLiteral("CHK + 1");
    GetTblMan()->SaveTblInfo(info, false);
    t.LoadTblAlias(QStringLiteral("ITEMS"));
    t.Open();
    t.Edit();
    QString text = OutcomeOf([&] { F("CHK").SetValue(3); });
    EXPECT_TRUE(text.contains(u"Неправильное описание таблицы или табличной формы!\nНеверный тип выражения:\n'CHK + 1'"))
        << text.toStdString();
    // A formula that cannot be computed is told and the value is refused.
    t.Close();
    info.FindField(QStringLiteral("CHK"))->CheckExpr = QStringLiteral("CHK / 0 > 1");
    GetTblMan()->SaveTblInfo(info, false);
    t.LoadTblAlias(QStringLiteral("ITEMS"));
    t.Open();
    t.Edit();
    prompts.Answer(mrOk, QStringLiteral("Ошибка вычисления формулы"));
    EXPECT_FALSE(t.CallCheckingErrors(F("CHK"), 7, nullptr));
    EXPECT_EQ(F("CHK").AsInteger(), 5);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XTableChecks, UniquenessStrictAndWarningOnly)
{
    MakeItems();
    t.Post();
    t.Append();
    F("ID").SetValue(2);
    F("NAIM").SetValue(QStringLiteral("Второй"));
    // Strict: the error box, the value refused.
    prompts.Answer(mrOk, QStringLiteral("Такое значение поля уже есть в таблице"));
    EXPECT_FALSE(t.CallCheckingErrors(F("UNIQ"), QStringLiteral("U1"), nullptr));
    EXPECT_TRUE(F("UNIQ").IsNull());
    EXPECT_EQ(prompts.shown().back().text, u"'U1'\nТакое значение поля уже есть в таблице");
    // Warning only: OK keeps the duplicate, Cancel refuses it.
    prompts.Answer(mrCancel, QStringLiteral("W1"));
    EXPECT_FALSE(t.CallCheckingErrors(F("WARN"), QStringLiteral("W1"), nullptr));
    EXPECT_TRUE(F("WARN").IsNull());
    prompts.Answer(mrOk, QStringLiteral("W1"));
    EXPECT_TRUE(t.CallCheckingErrors(F("WARN"), QStringLiteral("W1"), nullptr));
    EXPECT_EQ(F("WARN").AsString(), u"W1");
    EXPECT_EQ(prompts.shown().back().caption, u"Предупреждение!");
    EXPECT_TRUE(t.CallCheckingErrors(F("UNIQ"), QStringLiteral("U2"), nullptr));
    t.Post();
    // Editing a unique field back to its stored value needs no search.
    t.First();
    t.Edit();
    EXPECT_EQ(OutcomeOf([&] { F("UNIQ").SetValue(QStringLiteral("U1")); }), QString());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XTableChecks, ReferenceBookFoundPassesNotFoundAsks)
{
    MakeItems(2);
    EXPECT_EQ(OutcomeOf([&] { F("REF").SetValue(QStringLiteral("B2")); }), QString());
    // The row found fills its group's fields, and no other group's.
    EXPECT_EQ(F("REFNAME").AsString(), u"Второй");
    EXPECT_TRUE(F("OTHER").IsNull());
    // Not found: "ignore" keeps the typed value, "cancel" refuses it.
    prompts.Answer(nfIgnore, QStringLiteral("Значение 'ZZ' в справочнике не найдено"));
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("ZZ"), nullptr));
    EXPECT_EQ(F("REF").AsString(), u"ZZ");
    EXPECT_EQ(prompts.shown().back().buttons, 2);  // ignore on, adding off
    prompts.Answer(nfCancel, QStringLiteral("QQ"));
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("QQ"), nullptr));
    EXPECT_EQ(F("REF").AsString(), u"ZZ");
    EXPECT_TRUE(prompts.AllAnswered());
}

// A value that may only be chosen from the book is not checked: typed and found there, it
// brings the group's field that takes its value from the book, as the choice would; one the
// book lacks is taken as typed, unasked. A group of values that are all chosen freely (a
// partner's bank details) is left as typed.
TEST_P(XTableChecks, AFreelyChosenValueTypedFillsItsGroupWhenTheBookHoldsIt)
{
    MakeItems(1, 4);
    EXPECT_EQ(OutcomeOf([&] { F("REF").SetValue(QStringLiteral("B2")); }), QString());
    EXPECT_EQ(F("REFNAME").AsString(), u"Второй");
    EXPECT_TRUE(F("OTHER").IsNull());
    EXPECT_EQ(OutcomeOf([&] { F("REF").SetValue(QStringLiteral("NEW")); }), QString());
    EXPECT_EQ(F("REF").AsString(), u"NEW");
    EXPECT_EQ(F("REFNAME").AsString(), u"Второй");
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(FillsItsGroupWhenTyped(t.TblInfo(), t.GetTblField(F("REFNAME"))));
}

TEST_P(XTableChecks, AGroupOfFreelyChosenValuesIsLeftAsTyped)
{
    MakeItems(1, 1);
    EXPECT_FALSE(FillsItsGroupWhenTyped(t.TblInfo(), t.GetTblField(F("REF"))));
    EXPECT_EQ(OutcomeOf([&] { F("REF").SetValue(QStringLiteral("B2")); }), QString());
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_TRUE(F("REFNAME").IsNull());
}

// The table's own fills from a reference book run with the look-up flag lowered, so the
// module's handlers check what the fill writes; a flag raised before is back afterwards.
TEST_P(XTableChecks, TheTablesOwnFillsRunWithTheLookUpFlagLowered)
{
    MakeItems(3);
    chosenCode = QStringLiteral("B2");
    std::vector<int> seen;
    F("REFNAME").OnChange = [&](TField&) { seen.push_back(t.SkipFieldEvent); };
    t.SkipFieldEvent = 1;
    std::vector<TField*> changed;
    prompts.Answer(nfLookup, QStringLiteral("ZZ"));
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("ZZ"), &changed));
    EXPECT_EQ(F("REFNAME").AsString(), u"Второй");
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_EQ(t.SkipFieldEvent, 1);
    F("REFNAME").OnChange = nullptr;
}

TEST_P(XTableChecks, StrictReferenceCheckOffersNoIgnoreAndAddingAddsTheRow)
{
    MakeItems(3);
    TTblField& ref = t.GetTblField(F("REF"));
    prompts.Answer(nfIgnore, QStringLiteral("ZZ"));
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("ZZ"), nullptr));
    EXPECT_EQ(prompts.shown().back().buttons, 0);
    EXPECT_EQ(F("REF").AsString(), u"A1");
    ref.AutoAdd = true;
    prompts.Answer(nfEnroll, QStringLiteral("NEW"));
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("NEW"), nullptr));
    EXPECT_EQ(prompts.shown().back().buttons, 1);
    EXPECT_EQ(F("REF").AsString(), u"NEW");
    TXTable refs;
    refs.LoadTblAlias(QStringLiteral("REFS"));
    refs.Open();
    EXPECT_TRUE(refs.Locate(QStringLiteral("CODE"), Variant(QStringLiteral("NEW"))));
    // A read-only access to the form allows no adding.
    access = 4;
    prompts.Answer(nfCancel, QStringLiteral("MORE"));
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("MORE"), nullptr));
    EXPECT_EQ(prompts.shown().back().buttons, 0);
}

// A reference book restricted by the field's restriction formula gets the added row inside
// the restriction: its key field takes the formula's value over the record being edited. A
// formula that gives no text is told and the row goes in without a key.
TEST_P(XTableChecks, AddingToARestrictedReferenceBookKeysTheNewRow)
{
    MakeItems(2);
    TTblField& ref = t.GetTblField(F("REF"));
    ref.AutoAdd = true;
    ref.RestrictExpr = QStringLiteral("KIND");
    prompts.Answer(nfEnroll, QStringLiteral("NEW"));
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("NEW"), nullptr));
    EXPECT_EQ(F("REF").AsString(), u"NEW");
    ref.RestrictExpr = QStringLiteral("1 + 2");
    prompts.Answer(nfEnroll, QStringLiteral("NUM"));
    prompts.Answer(mrOk, QStringLiteral("Неверный тип выражения"));
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("NUM"), nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
    TXTable refs;
    refs.LoadTblAlias(QStringLiteral("REFS"));
    refs.Open();
    ASSERT_TRUE(refs.Locate(QStringLiteral("CODE"), Variant(QStringLiteral("NEW"))));
    EXPECT_EQ(refs.FieldByName(QStringLiteral("GRP")).AsString(), u"A");
    ASSERT_TRUE(refs.Locate(QStringLiteral("CODE"), Variant(QStringLiteral("NUM"))));
    EXPECT_TRUE(refs.FieldByName(QStringLiteral("GRP")).AsString().trimmed().isEmpty());
}

// A filter condition of the condition editor brings its own reference book: its form, link
// field and restriction are used, not the field's; a form that is not described is told by
// the condition's name; the table's own look-up handler answers only a condition marked so.
TEST_P(XTableChecks, AFilterConditionLooksUpInItsOwnReferenceBook)
{
    MakeItems(1);
    int dopCalls = 0;
    t.FOnDopCallLookup = [&dopCalls](QString& value, TCondItem*) {
        ++dopCalls;
        value = QStringLiteral("из обработчика");
        return true;
    };
    TCondItem cond;
    cond.Name = QStringLiteral("Наименование группы");
    cond.HasLookup = true;
    cond.LookupForm = QStringLiteral("F_REFS");
    cond.LookupField = QStringLiteral("NAME");
    cond.LookupRestrict = QStringLiteral("'G2'");
    chosenCode = QStringLiteral("B2");
    TSelVals values;
    ASSERT_TRUE(t.SelectFromRefBook(F("OTHER"), true, &cond, &values, nullptr));
    EXPECT_EQ(values.Text, u"Второй");
    EXPECT_EQ(lastParam, u"G2");
    EXPECT_EQ(dopCalls, 0);
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_TRUE(F("OTHER").IsNull());

    cond.LookupForm = QStringLiteral("F_NONE");
    prompts.Answer(mrOk, QStringLiteral("связанного с условием 'Наименование группы'"));
    EXPECT_FALSE(t.SelectFromRefBook(F("OTHER"), true, &cond, &values, nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.shown().back().text.endsWith(
        QStringLiteral("Нет описания табличной формы справочника\nсвязанного с условием 'Наименование группы'")))
        << prompts.shown().back().text.toStdString();

    cond.CallLookupEvent = true;
    EXPECT_TRUE(t.SelectFromRefBook(F("OTHER"), true, &cond, &values, nullptr));
    EXPECT_EQ(values.Text, u"из обработчика");
    EXPECT_EQ(dopCalls, 1);
    EXPECT_EQ(lookups, 1);
}

TEST_P(XTableChecks, LookUpFromTheDialogStoresTheChoiceAndFillsItsGroup)
{
    MakeItems(3);
    chosenCode = QStringLiteral("B2");
    std::vector<TField*> changed;
    prompts.Answer(nfLookup, QStringLiteral("ZZ"));
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("ZZ"), &changed));
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_EQ(F("REFNAME").AsString(), u"Второй");  // group 3
    EXPECT_TRUE(F("OTHER").IsNull());             // group 4
    EXPECT_EQ(lookups, 1);
    EXPECT_NE(std::find(changed.begin(), changed.end(), &F("REFNAME")), changed.end());
}

TEST_P(XTableChecks, TheChoiceGoesInThroughTheGridsEditorOrNotAtAll)
{
    MakeItems(1);
    t.Post();  // browsing: the look-up starts the edit itself
    chosenCode = QStringLiteral("B2");
    QStringList switches;
    bool opens = true;
    TRefBookServices s = RefBookServices();
    s.EditorMode = [&](TXTable&, TField* field, bool on) {
        switches << (field ? field->FieldName() : QString()) + QString(on ? u'+' : u'-');
        return on ? opens : false;
    };
    SetRefBookServices(s);
    EXPECT_TRUE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(lastStart, u"CODE=A1");  // the window opens on the field's value
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_EQ(switches, (QStringList{"REF+", "REF-"}));
    t.Post();
    // A grid that cannot open its editor takes nothing, and the edit the look-up began is undone.
    switches.clear();
    opens = false;
    chosenCode = QStringLiteral("A1");
    EXPECT_FALSE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(lastStart, u"CODE=B2");
    EXPECT_EQ(switches, QStringList{"REF+"});
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_EQ(t.State(), dsBrowse);
}

TEST_P(XTableChecks, AQueryFormSourceFindsTheValueInItsRowsAndFillsTheGroup)
{
    MakeItems(2);
    TTblField& ref = t.GetTblField(F("REF"));
    ref.LookupSource = 2;
    // Without query forms the missing query is told and the value refused.
    prompts.Answer(mrOk, QStringLiteral("Нет описания табличной формы справочника"));
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("B2"), nullptr));
    EXPECT_EQ(F("REF").AsString(), u"A1");
    EXPECT_TRUE(prompts.AllAnswered());

    bool queryExists = true;
    const TTblField* asked = nullptr;
    TRefBookServices s = RefBookServices();
    s.OpenQuery = [&](TXTable&, const TTblField& d) -> std::unique_ptr<TDataSet> {
        asked = &d;
        if (!queryExists) return nullptr;
        auto rows = std::make_unique<TXTable>();
        rows->LoadTblAlias(QStringLiteral("REFS"));
        rows->Open();
        return rows;
    };
    SetRefBookServices(s);
    // Found (the last row too): the value passes and its group is filled from the row.
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("B2"), nullptr));
    EXPECT_EQ(asked, &ref);
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_EQ(F("REFNAME").AsString(), u"Второй");
    EXPECT_TRUE(F("OTHER").IsNull());
    // Not found: the not-found question.
    prompts.Answer(nfCancel, QStringLiteral("Значение 'ZZ' в справочнике не найдено"));
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("ZZ"), nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
    // A missing query refuses silently: the query forms told the user.
    queryExists = false;
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("A1"), nullptr));
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_TRUE(prompts.shown().size() == 2u);
}

TEST_P(XTableChecks, ADocumentRegisterSourceLooksTheDocumentUpByTypeNumberAndPartner)
{
    MakeItems(2);
    TTblField& ref = t.GetTblField(F("REF"));
    ref.LookupSource = 1;
    ref.RestrictExpr = QStringLiteral("7");
    ref.FilterExpr = QStringLiteral("ITEMS.ID + 1");
    QStringList asked;
    TRefBookServices s = RefBookServices();
    s.FindDocument = [&](int type, qint64 number, int partner, int options) {
        asked << QStringLiteral("%1/%2/%3/%4").arg(type).arg(number).arg(partner).arg(options);
        return number == 15;
    };
    SetRefBookServices(s);
    EXPECT_TRUE(t.CallCheckingErrors(F("REF"), QStringLiteral("15"), nullptr));
    EXPECT_EQ(asked, QStringList{"7/15/2/32"});
    // Not found, or not a document number at all: the not-found question.
    for (const char* value : {"16", "AB"}) {
        SCOPED_TRACE(value);
        prompts.Answer(nfCancel, QStringLiteral("в справочнике не найдено"));
        EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QString::fromLatin1(value), nullptr));
        EXPECT_EQ(F("REF").AsString(), u"15");
        EXPECT_TRUE(prompts.AllAnswered());
    }
    EXPECT_EQ(asked.size(), 2);
    // A zero document type is told and refuses.
    ref.RestrictExpr = QStringLiteral("0");
    prompts.Answer(mrOk, QStringLiteral("Тип документа должен быть ненулевым"));
    EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("15"), nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XTableChecks, TheRestrictionFormulaBecomesAKeyValue)
{
    MakeItems(1);
    TTblField& ref = t.GetTblField(F("REF"));
    ref.RestrictExpr = QStringLiteral("NAIM");
    chosenCode = QStringLiteral("A1");
    EXPECT_TRUE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(lastParam, u"Станок");
    ref.RestrictExpr = QStringLiteral("1 + 2");
    prompts.Answer(mrOk, QStringLiteral("Неверный тип выражения"));
    EXPECT_FALSE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(lookups, 1);
}

TEST_P(XTableChecks, ALookedUpColumnStoresItsKeysOrPutsThemBack)
{
    MakeItems(1);
    TTblField& shown = t.GetTblField(F("OTHER"));
    shown.ColumnKind = 2;
    shown.LookupForm = QStringLiteral("F_REFS");
    shown.LinkField = QStringLiteral("NAME");
    shown.KeyFields = QStringLiteral("REF");
    shown.LookupKeyFields = QStringLiteral("CODE");
    chosenCode = QStringLiteral("B2");
    EXPECT_TRUE(t.SelectFromRefBook(F("OTHER"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(F("REF").AsString(), u"B2");
    // The second key is refused by its list of allowed values: both keep their old values.
    shown.KeyFields = QStringLiteral("REF;KIND");
    shown.LookupKeyFields = QStringLiteral("CODE;GRP");
    chosenCode = QStringLiteral("A1");
    prompts.Answer(mrOk, QStringLiteral("Недопустимое значение поля"));
    EXPECT_FALSE(t.SelectFromRefBook(F("OTHER"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_EQ(F("KIND").AsString(), u"A");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XTableChecks, TheFilterFormulaHidesReferenceRows)
{
    MakeItems(1);
    TTblField& ref = t.GetTblField(F("REF"));
    // The formula reads this table's record and the reference row.
    ref.FilterExpr = QStringLiteral("REFS.CODE <> ITEMS.KIND + \"1\"");
    chosenCode = QStringLiteral("B2");
    EXPECT_TRUE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(seenCodes, QStringList{QStringLiteral("B2")});
    // A filter of the wrong kind stops the look-up with its message.
    ref.FilterExpr = QStringLiteral("REFS.GRP");
    prompts.Answer(mrOk, QStringLiteral("Неверный тип выражения"));
    EXPECT_FALSE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    EXPECT_EQ(F("REF").AsString(), u"B2");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XTableChecks, TheCheckFilterHidesReferenceRowsByNameOrAlias)
{
    MakeItems(3);
    // The reference book names its NAME field TITLE: the filter uses the alias.
    TTblInfo refs;
    GetTblMan()->ReadTblInfo(QStringLiteral("REFS"), refs);
    refs.FindFieldByName(QStringLiteral("NAME"))->Alias = QStringLiteral("TITLE");
    GetTblMan()->SaveTblInfo(refs, false);
    TTblField& ref = t.GetTblField(F("REF"));
    ref.FilterExpr = QStringLiteral("REFS.TITLE = ITEMS.NAIM");
    // Switched off for checks, the filter hides nothing.
    EXPECT_EQ(OutcomeOf([&] { F("REF").SetValue(QStringLiteral("B2")); }), QString());
    ref.ValidateFilter = true;
    struct Case {
        const char* value;
        const char* naim;  // this table's record takes part
        bool accepted;
    };
    const Case cases[] = {
        {"A1", "Первый", true},
        {"B2", "Первый", false},  // in the book, hidden by the filter
        {"B2", "Второй", true},
        {"ZZ", "Второй", false},  // not in the book at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        F("NAIM").SetValue(QString::fromUtf8(c.naim));
        if (!c.accepted) prompts.Answer(nfCancel, QStringLiteral("в справочнике не найдено"));
        EXPECT_EQ(t.CallCheckingErrors(F("REF"), QString::fromLatin1(c.value), nullptr), c.accepted);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // A filter of the wrong kind, or one that cannot be computed, is told and refuses.
    for (const char* formula : {"REFS.GRP", "REFS.NOSUCH = 1"}) {
        SCOPED_TRACE(formula);
        ref.FilterExpr = QString::fromUtf8(formula);
        const QString before = F("REF").AsString();
        prompts.Answer(mrOk, QString());
        EXPECT_FALSE(t.CallCheckingErrors(F("REF"), QStringLiteral("A1"), nullptr));
        EXPECT_EQ(F("REF").AsString(), before);
        ASSERT_FALSE(prompts.shown().empty());
        const QString told = prompts.shown().back().text;
        EXPECT_TRUE(told.contains(u"Неверный тип выражения") || told.contains(u"Ошибка вычисления формулы"))
            << told.toStdString();
    }
}

TEST_P(XTableChecks, ValueChoicesWithoutAReferenceBook)
{
    MakeItems();
    TTblField& qty = t.GetTblField(F("QTY"));
    qty.RangeCheck = false;
    // The calculator, answered as a text where no window shows it.
    prompts.AnswerText(QStringLiteral("7.5"));
    EXPECT_TRUE(t.SelectFromRefBook(F("QTY"), true, nullptr, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(F("QTY").AsFloat(), 7.5);
    EXPECT_EQ(prompts.shown().back().caption, u"Калькулятор");
    // Selection values of the condition editor get the text and store nothing.
    TSelVals values{QStringLiteral("2"), {}};
    prompts.AnswerText(QStringLiteral("3"));
    EXPECT_TRUE(t.SelectFromRefBook(F("QTY"), true, nullptr, &values, nullptr));
    EXPECT_EQ(values.Text, u"3");
    EXPECT_DOUBLE_EQ(F("QTY").AsFloat(), 7.5);
    // A text field without a reference book offers nothing.
    prompts.Answer(mrOk, QStringLiteral("Здесь справочник не предусмотрен!"));
    EXPECT_FALSE(t.SelectFromRefBook(F("NAIM"), true, nullptr, nullptr, nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XTableChecks, AMissingReferenceFormIsTold)
{
    MakeItems(2);
    t.GetTblField(F("REF")).LookupForm = QStringLiteral("NOFORM");
    prompts.Answer(mrOk, QStringLiteral("Нет описания табличной формы справочника\nсвязанного с полем 'REF'"));
    EXPECT_FALSE(t.SelectFromRefBook(F("REF"), true, nullptr, nullptr, nullptr));
    const QString text = OutcomeOf([&] { F("REF").SetValue(QStringLiteral("B2")); });
    EXPECT_TRUE(text.endsWith(u"Нет описания табличной формы справочника\nсвязанного с полем 'REF'")) << text.toStdString();
    EXPECT_EQ(F("REF").AsString(), u"A1");
}

TEST_P(XTableChecks, AFailedCheckReachesTheApplicationHandlerOnlyWhileItsTableLives)
{
    MakeItems(2);
    auto table = std::make_unique<TXTable>();
    table->LoadTblAlias(QStringLiteral("ITEMS"));
    table->Open();
    table->Edit();
    std::unique_ptr<EXTableInternal> kept;
    try {
        table->FieldByName(QStringLiteral("REF")).SetValue(QStringLiteral("ZZ"));
    } catch (const EXTableInternal& e) {
        kept = std::make_unique<EXTableInternal>(e);
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Code, 0);
    // The application's display hands it to its table's dialog.
    prompts.Answer(nfIgnore, QStringLiteral("ZZ"));
    ShowAppException(*kept);
    EXPECT_TRUE(kept->Accepted);
    EXPECT_EQ(table->FieldByName(QStringLiteral("REF")).AsString(), u"ZZ");
    // Its table freed, it shows nothing.
    kept->Accepted = false;
    table->Cancel();
    table.reset();
    ShowAppException(*kept);
    EXPECT_FALSE(kept->Accepted);
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, XTableChecks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
