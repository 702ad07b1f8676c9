// The dialogs of a printed form's table source on the offscreen platform: "Условие отбора и
// сортировка" with its row and sort chains, row deletion, the value/formula switch, F7 with
// the field's type, the separator refused at entry, "Вручную" for administrators only;
// "Условие отбора" with at most four key fields and pairs of former keys dropped.

#include "config/store_environment.h"
#include "formula/evaluate.h"
#include "screenforms/forms/cond_tform.h"
#include "screenforms/forms/condition_sql.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Separates the items of a stored condition. On its own it is the whole text of an empty
// condition, which the tests expect both as CurrentText and as a Result.
const QString B = QStringLiteral("\u00A6");

// Puts the separator in front of each item, the first one included. An empty first item therefore
// gives two separators at the start: Bar({"", "NAME"}) is "¦¦NAME". The texts of TFConditionSQL
// begin that way, while the key and formula pairs of TFCondTForm begin with their first key.
QString Bar(std::initializer_list<const char*> items)
{
    QString text;
    for (const char* i : items) text += B + QString::fromUtf8(i);
    return text;
}

// Writes a picture of the widget beside the test program, for viewing by eye. No expectation
// depends on it.
void Save(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Several passes, so that work queued while one pass runs gets its turn before the test looks at
// the controls.
void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The user's choice in a drop-down list, by its text.
void Choose(QWidget* form, const char* name, const QString& item)
{
    auto* box = form->findChild<TGetComboBox*>(QLatin1String(name));
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test goes
    // on with its next line.
    ASSERT_TRUE(box) << name;
    ASSERT_TRUE(box->isEnabled()) << name;
    // Moving the focus first makes an edit that had it lose it before the choice changes, as it
    // would for a user.
    box->setFocus();
    // The match is on the full item text. Items made of an alias, a tab and a caption have to be
    // given whole, as in "ZCARDS\tКарточки".
    const int index = box->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
    Settle();
}

// Types a text into a value edit, key by key, and accepts it with Enter.
void Retype(TGetEdit* edit, const QString& text)
{
    edit->setFocus();
    // One key goes in first, so even an empty edit has something to select and delete. The new
    // text then replaces the old one instead of being added to it.
    QTest::keyClicks(edit, QStringLiteral("x"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Each character travels as the text of a key event without a key code, so the broken bar of
    // the separator test takes the same path as a Latin letter or a digit.
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
}

// The formula constructor for the length of a test: records the result type asked for and
// answers with the given text.
class ScriptedBuilder {
public:
    // The hook is global and captures this object, so the builder must outlive every form that may
    // call it. The tests declare it before the form, which is then destroyed first.
    explicit ScriptedBuilder(QString answer) : answer_(std::move(answer))
    {
        SetExprBuilder([this](TEvaluate& ev, int kind, const QString& caption) {
            kinds.push_back(kind);
            captions << caption;
            // Read before SetText replaces it: this is the formula the dialog handed over, not the
            // answer.
            shownText << ev.GetText();
            ev.SetText(answer_);
            return true;
        });
    }
    // Removes the hook, which would otherwise keep a pointer to a destroyed object for the next
    // test.
    ~ScriptedBuilder() { SetExprBuilder(nullptr); }
    // The three lists grow together, one entry for each call, so an empty list proves that the
    // constructor was not opened.
    std::vector<int> kinds;
    QStringList captions, shownText;

private:
    QString answer_;
};

class ConditionDialogs : public ::testing::Test {
protected:
    // One field of each literal form: a string is written 'ABC', a number 100 and a date
    // '2024-01-31'.
    const TFConditionSQL::TMyFieldList fields = {{"NAME", vtString}, {"SUMMA", vtNumber}, {"DAT", vtDate}};
    template <class W>
    W* Get(QWidget* form, const char* name)
    {
        auto* w = form->findChild<W*>(QLatin1String(name));
        // Reports a missing control by its name before the null pointer goes back to the caller.
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The text as the user reads it, with spaces and commas. CurrentText gives the same condition
    // in its stored form with separators.
    QString Shown(QWidget* form) { return Get<QPlainTextEdit>(form, "mText")->toPlainText(); }
    bool Enabled(QWidget* form, const char* name) { return Get<QWidget>(form, name)->isEnabled(); }
    // Expected messages are queued here before the action that raises them.
    ScriptedPrompts prompts;
};

// Each chain opens one link at a time: a row needs a field in the row before it, and a sort field
// needs the previous sort field.
TEST_F(ConditionDialogs, RowAndSortChainsBuildTheText)
{
    TFConditionSQL form(nullptr, fields, B);
    form.show();
    Settle();
    EXPECT_TRUE(Enabled(&form, "cbField1"));
    for (const char* name : {"cbSign1", "eValue1", "bMode1", "cbJoin2", "cbField2", "cbSort2"})
        EXPECT_FALSE(Enabled(&form, name)) << name;
    EXPECT_EQ(form.CurrentText(), B);

    Choose(&form, "cbField1", "NAME");
    // Choosing a field fills in the sign as well, so the row is complete apart from its value.
    EXPECT_EQ(Get<TGetComboBox>(&form, "cbSign1")->currentText(), "=");
    EXPECT_TRUE(Enabled(&form, "eValue1"));
    EXPECT_TRUE(Enabled(&form, "cbField2"));
    Retype(Get<TGetEdit>(&form, "eValue1"), "ABC");
    Choose(&form, "cbField2", "SUMMA");
    Choose(&form, "cbSign2", ">");
    Retype(Get<TGetEdit>(&form, "eValue2"), "100");
    Choose(&form, "cbSort1", "NAME");
    EXPECT_TRUE(Enabled(&form, "cbSort2"));
    EXPECT_FALSE(Enabled(&form, "cbSort3"));
    Choose(&form, "cbSort2", "DAT");
    // The first separator is dropped and the others turn into spaces, so the empty first item
    // leaves the leading blank: "¦¦NAME¦=¦'ABC'" reads " NAME = 'ABC'". Sort fields are joined
    // with commas for display only.
    EXPECT_EQ(Shown(&form), " NAME = 'ABC' AND SUMMA > 100 ORDER BY NAME, DAT");
    Save(&form, "condition_sql_rows");

    QTest::mouseClick(Get<QPushButton>(&form, "OkButton"), Qt::LeftButton);
    // In the stored form the sort fields are plain items after ORDER BY, with no comma between
    // them.
    EXPECT_EQ(form.Result(), Bar({"", "NAME", "=", "'ABC'", "AND", "SUMMA", ">", "100", "ORDER BY", "NAME", "DAT"}));
}

TEST_F(ConditionDialogs, DeletedRowsMoveUpWithTheirJoinWords)
{
    TFConditionSQL form(nullptr, fields,
                        Bar({"", "NAME", "=", "'A'", "AND", "SUMMA", ">", "1", "OR", "DAT", "<", "'2024-01-31'", "ORDER BY",
                             "NAME", "SUMMA", "DAT"}));
    form.show();
    Settle();
    // Clearing the field deletes the whole row. The DAT row moves from third to second place and
    // brings its own OR, while the AND of the deleted row disappears.
    Choose(&form, "cbField2", "<нет>");
    EXPECT_EQ(form.CurrentText(), Bar({"", "NAME", "=", "'A'", "OR", "DAT", "<", "'2024-01-31'", "ORDER BY", "NAME", "SUMMA", "DAT"}));
    // DAT now becomes the first row. A first row has nothing to be joined to, so its OR is
    // dropped.
    Choose(&form, "cbField1", "<нет>");
    EXPECT_EQ(form.CurrentText(), Bar({"", "DAT", "<", "'2024-01-31'", "ORDER BY", "NAME", "SUMMA", "DAT"}));
    // The row that was moved up must not stay behind as a copy in its old place.
    EXPECT_EQ(Get<TGetComboBox>(&form, "cbField2")->currentText(), "<нет>");
    EXPECT_FALSE(Enabled(&form, "cbSign2"));
    EXPECT_FALSE(Enabled(&form, "cbField5"));
    EXPECT_EQ(Get<QPushButton>(&form, "bMode5")->text(), "Значение:");

    // The sort chain closes up in the same way: NAME, SUMMA, DAT becomes SUMMA, DAT, and the third
    // list is empty again.
    Choose(&form, "cbSort1", "<нет>");
    EXPECT_EQ(form.CurrentText(), Bar({"", "DAT", "<", "'2024-01-31'", "ORDER BY", "SUMMA", "DAT"}));
    EXPECT_EQ(Get<TGetComboBox>(&form, "cbSort3")->currentText(), "<нет>");
    // The third list is free to be chosen, but the fourth stays locked until the third is filled.
    EXPECT_FALSE(Enabled(&form, "cbSort4"));
    EXPECT_EQ(Shown(&form), " DAT < '2024-01-31' ORDER BY SUMMA, DAT");
}

TEST_F(ConditionDialogs, ValueAndFormulaSwitch)
{
    ScriptedBuilder builder("LIMIT");
    // A string, a date and a zero number: the first two convert to formulas directly, the zero
    // counts as blank and takes the other path.
    TFConditionSQL form(nullptr, fields, Bar({"", "NAME", "=", "'ABC'", "AND", "DAT", ">", "'2024-01-31'", "AND", "SUMMA", ">", "0"}));
    form.show();
    Settle();
    auto* mode = Get<QPushButton>(&form, "bMode1");
    // The caption names the current mode, the hint names the mode a click leads to.
    EXPECT_EQ(mode->toolTip(), ">>Формула");
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_EQ(mode->text(), "Формула:");
    EXPECT_EQ(mode->toolTip(), ">>Значение");
    // The literal changes its notation with the mode: 'ABC' in the condition becomes "ABC" in a
    // formula, and '2024-01-31' becomes [31.01.2024].
    EXPECT_EQ(Get<TGetEdit>(&form, "eValue1")->Value().AsText(), "\"ABC\"");
    QTest::mouseClick(Get<QPushButton>(&form, "bMode2"), Qt::LeftButton);
    EXPECT_EQ(Get<TGetEdit>(&form, "eValue2")->Value().AsText(), "[31.01.2024]");
    EXPECT_TRUE(builder.kinds.empty());  // a value that was there needs no constructor

    // F7 asks for the field's own type; the formula goes into the text marked.
    Get<TGetEdit>(&form, "eValue1")->setFocus();
    QTest::keyClick(Get<TGetEdit>(&form, "eValue1"), Qt::Key_F7);
    Settle();
    ASSERT_EQ(builder.kinds, (std::vector<int>{vtString}));
    // The constructor starts from the converted literal, not from an empty text.
    EXPECT_EQ(builder.shownText, QStringList{"\"ABC\""});
    EXPECT_EQ(builder.captions, QStringList{QString()});
    // The marks <{ and }> tell a formula from a literal in the stored text. Row 3 is still a value
    // and has none.
    EXPECT_EQ(form.CurrentText(), Bar({"", "NAME", "=", "<{LIMIT}>", "AND", "DAT", ">", "<{[31.01.2024]}>", "AND", "SUMMA", ">", "0"}));

    // A blank value (a zero number) switched to a formula opens the constructor at once,
    // with the number type.
    QTest::mouseClick(Get<QPushButton>(&form, "bMode3"), Qt::LeftButton);
    // Only the second entry is new. It comes from the click itself, without F7.
    EXPECT_EQ(builder.kinds, (std::vector<int>{vtString, vtNumber}));
    EXPECT_EQ(Get<TGetEdit>(&form, "eValue3")->Value().AsText(), "LIMIT");

    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_EQ(mode->text(), "Значение:");
    // A formula has no literal to go back to, so the value becomes blank instead of keeping LIMIT.
    // A blank string still appears in the condition, as ' '.
    EXPECT_TRUE(Get<TGetEdit>(&form, "eValue1")->Value().IsBlank());
    EXPECT_EQ(Shown(&form), " NAME = ' ' AND DAT > <{[31.01.2024]}> AND SUMMA > <{LIMIT}>");
    Save(&form, "condition_sql_formulas");
}

TEST_F(ConditionDialogs, SeparatorInAValueIsRefusedAtEntry)
{
    TFConditionSQL form(nullptr, fields, Bar({"", "NAME", "=", "'ABC'"}));
    form.show();
    Settle();
    // A separator inside a value would look like a boundary between two items of the stored text,
    // so the edit refuses it and keeps its former value.
    prompts.Answer(1, "Значение не может содержать символ '\u00A6'");
    Retype(Get<TGetEdit>(&form, "eValue1"), "a\u00A6b");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Get<TGetEdit>(&form, "eValue1")->Value().AsText(), "ABC");
    EXPECT_EQ(form.CurrentText(), Bar({"", "NAME", "=", "'ABC'"}));
}

TEST_F(ConditionDialogs, ReadingWarnsAndKeepsWhatItCould)
{
    // The messages come while the text is read, so they are queued before the form is created.
    // They follow the order of the text: the conditions first, then the sorting.
    prompts.Answer(1, "Поле 'GONE' в условии отсутствует в таблице")
        .Answer(1, "Неверный знак '=>' в условии будет заменен на '='.")
        .Answer(1, "Поле 'OLD' в сортировке отсутствует в таблице");
    // Three defects in one text: an unknown field in row 1, a wrong sign in row 2 and an unknown
    // sort field. The valid NAME moves up to be the first sort field.
    TFConditionSQL form(nullptr, fields,
                        Bar({"", "GONE", "=", "1", "AND", "SUMMA", "=>", "5", "ORDER BY", "OLD", "NAME"}));
    form.show();
    Settle();
    EXPECT_TRUE(prompts.AllAnswered());
    // Row 2 is filled but waits for a field in row 1.
    EXPECT_EQ(Get<TGetComboBox>(&form, "cbField2")->currentText(), "SUMMA");
    EXPECT_FALSE(Enabled(&form, "cbField2"));
    // The text stops at the first row without a field, so the filled row 2 is left out until row 1
    // gets one.
    EXPECT_EQ(form.CurrentText(), Bar({"", "ORDER BY", "NAME"}));
    Choose(&form, "cbField1", "NAME");
    Retype(Get<TGetEdit>(&form, "eValue1"), "X");
    // Row 2 comes back with its AND and its value 5, and with the sign already replaced by "=".
    EXPECT_EQ(form.CurrentText(), Bar({"", "NAME", "=", "'X'", "AND", "SUMMA", "=", "5", "ORDER BY", "NAME"}));
    // Cancel leaves the caller's text as it was.
    QTest::mouseClick(Get<QPushButton>(&form, "CancelButton"), Qt::LeftButton);
    EXPECT_TRUE(form.Result().isEmpty());
}

TEST_F(ConditionDialogs, ByHandForAdministratorsOnly)
{
    {
        // The user kind holds for the enclosing block only, so the ordinary user below starts from
        // a clean state.
        UserKindScope admin(ukAdministrator);
        TFConditionSQL form(nullptr, fields, Bar({"", "NAME", "=", "'ABC'"}));
        form.show();
        Settle();
        auto* byHand = Get<QRadioButton>(&form, "rbManual");
        ASSERT_TRUE(byHand->isEnabled());
        QTest::mouseClick(byHand, Qt::LeftButton);
        auto* text = Get<QPlainTextEdit>(&form, "mText");
        EXPECT_FALSE(text->isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), text);
        // The controls and the free text exclude each other: while one is open for editing, the
        // other is locked.
        EXPECT_FALSE(Enabled(&form, "cbField1"));
        EXPECT_FALSE(Enabled(&form, "cbSort1"));
        // The text box still holds what the constructor produced. Selecting it first makes the
        // typed text replace it.
        text->selectAll();
        QTest::keyClicks(text, "F_SUMMA > 1");
        Save(&form, "condition_sql_by_hand");
        QTest::mouseClick(Get<QPushButton>(&form, "OkButton"), Qt::LeftButton);
        // A leading semicolon marks a text written by hand. It belongs to the stored form only and
        // is not shown in the box.
        EXPECT_EQ(form.Result(), ";F_SUMMA > 1");

        TFConditionSQL again(nullptr, fields, form.Result());
        again.show();
        Settle();
        EXPECT_TRUE(Get<QRadioButton>(&again, "rbManual")->isChecked());
        EXPECT_EQ(Shown(&again), "F_SUMMA > 1");
        // Back to the constructor: the typed text goes, the controls' text returns.
        QTest::mouseClick(Get<QRadioButton>(&again, "rbConstructor"), Qt::LeftButton);
        EXPECT_TRUE(Get<QPlainTextEdit>(&again, "mText")->isReadOnly());
        // The typed text is not parsed back into rows. This form was opened with a text by hand,
        // so its controls are empty and give an empty condition.
        EXPECT_EQ(again.CurrentText(), B);
        EXPECT_TRUE(Enabled(&again, "cbField1"));
    }
    {
        UserKindScope ordinary(ukOrdinary);
        // An ordinary user can open a text written by hand and accept it unchanged, but can
        // neither edit it nor switch this mode on.
        TFConditionSQL form(nullptr, fields, ";F_SUMMA > 1");
        form.show();
        Settle();
        EXPECT_FALSE(Get<QRadioButton>(&form, "rbManual")->isEnabled());
        EXPECT_TRUE(Get<QRadioButton>(&form, "rbManual")->isChecked());
        EXPECT_TRUE(Get<QPlainTextEdit>(&form, "mText")->isReadOnly());
        EXPECT_EQ(Shown(&form), "F_SUMMA > 1");
        Save(&form, "condition_sql_read_only");
        QTest::mouseClick(Get<QPushButton>(&form, "OkButton"), Qt::LeftButton);
        EXPECT_EQ(form.Result(), ";F_SUMMA > 1");

        TFConditionSQL fresh(nullptr, fields, B);
        fresh.show();
        Settle();
        EXPECT_FALSE(Get<QRadioButton>(&fresh, "rbManual")->isEnabled());
    }
}

TEST_F(ConditionDialogs, KeyFormulasOfATableForm)
{
    ScriptedBuilder builder("DOC@KOD");
    TTfInfo info;
    const QStringList keys = {"K1", "K2", "K3", "K4", "K5", "K6"};
    // The loop runs to kMaxKeys, so the list above must have at least that many names.
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) info.Restrict.KeyField[i] = keys[i];
    info.Restrict.NumKeyFields = 6;
    // The text is a plain sequence of pairs, a key and its formula: K2 with a date, then GONE with
    // 1.
    TFCondTForm form(nullptr, info, Bar({"K2", "[01.01.2024]", "GONE", "1"}));
    form.show();
    Settle();
    for (int i = 1; i <= 4; ++i) {
        auto* box = form.findChild<QCheckBox*>(QStringLiteral("cbKey%1").arg(i));
        ASSERT_TRUE(box);
        // Controls are numbered from 1 and keys from 0, so cbKey2 shows keys[1], which is K2.
        EXPECT_EQ(box->text(), keys[i - 1]);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->isChecked(), i == 2);
        EXPECT_EQ(form.findChild<TGetEdit*>(QStringLiteral("eFormula%1").arg(i))->isEnabled(), i == 2);
    }
    // The table form has six keys, but the dialog has controls for the first four only.
    EXPECT_FALSE(form.findChild<QCheckBox*>("cbKey5"));
    EXPECT_EQ(Get<TGetEdit>(&form, "eFormula2")->Value().AsText(), "[01.01.2024]");

    auto* first = Get<QCheckBox>(&form, "cbKey1");
    first->setFocus();
    // Ticking the box opens its formula edit and moves the focus there, so F7 can follow at once.
    QTest::keyClick(first, Qt::Key_Space);
    auto* edit = Get<TGetEdit>(&form, "eFormula1");
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_F7);
    Settle();
    EXPECT_EQ(builder.kinds, (std::vector<int>{vtString}));
    Save(&form, "cond_tform");
    QTest::mouseClick(Get<QPushButton>(&form, "OkButton"), Qt::LeftButton);
    // The pair of a field that is no longer a key is gone.
    EXPECT_EQ(form.Result(), Bar({"K1", "DOC@KOD", "K2", "[01.01.2024]"}));

    // Without key fields the boxes exist but are locked, and OK still returns the separator alone,
    // not an empty string.
    TTfInfo none;
    TFCondTForm empty(nullptr, none, B);
    empty.show();
    Settle();
    EXPECT_FALSE(Enabled(&empty, "cbKey1"));
    QTest::mouseClick(Get<QPushButton>(&empty, "OkButton"), Qt::LeftButton);
    EXPECT_EQ(empty.Result(), B);
}

}  // namespace

#include "config/config_base.h"
#include "tableforms/tf_man.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"
#include "screenforms/forms/table_sql.h"

#include <QTimer>

namespace {

// Runs `step` on the modal dialog of the class once it is shown.
template <class D>
void WhenShown(std::function<void(D*)> step)
{
    // The function holds a shared pointer to itself, so it stays alive between timer shots after
    // WhenShown has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        // Gives null both when no modal window is open and when the open one is of another class.
        // In either case the check is repeated 10 ms later.
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        // The step has to close the dialog. Until then the click that opened it does not return to
        // the test.
        step(dialog);
    };
    // Call this before the click that opens the dialog: the click blocks in the dialog's own event
    // loop, and that loop fires the timer.
    QTimer::singleShot(0, *poll);
}

// Fills the global table and form managers from files in the test's directory. Both outlive a
// single test, so SetUp points them at these files and TearDown puts the usual names back.
class TableDialog : public TablesTest {
protected:
    void SetUp() override
    {
        // Goes first, because the paths below are built on the directory of the base fixture.
        TablesTest::SetUp();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        // The tables are saved out of alphabetical order on purpose of the list check: the dialog
        // must show ACTS, DOCS, ZCARDS.
        Table("ZCARDS", "Карточки", {{"NAME", 1}, {"SUMMA", 0}, {"DAT", 2}, {"OK", 3}});
        Table("DOCS", "Документы", {{"NOM", 1}});
        Table("ACTS", "Акты", {{"KOD", 0}});
        GetTblMan()->LoadList();
        TConfigBase store;
        // The store of forms must exist and be closed again before the manager saves the first
        // form into it.
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        // Administrator rights cover only the saving of the forms and are withdrawn right after
        // it.
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // Marks the list as not loaded, so that entries from an earlier store do not count as the
        // current ones.
        GetTfMan()->ListLoaded = false;
        Form("CARDS_ALL", "ZCARDS", "Все карточки", {"NAME", "DAT"});
        Form("CARDS_OS", "ZCARDS", "Основные средства", {"NAME"});
        Form("DOCS_TF", "DOCS", "Документы", {});
        SetCurrentUserKindProvider({});
    }
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        TablesTest::TearDown();
    }
    void Table(const char* alias, const char* caption, std::vector<std::pair<const char*, int>> fields)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = QString::fromUtf8(alias);
        info.Caption = QString::fromUtf8(caption);
        // Only fields of kind 1 get a length, 20; the others are given 0.
        for (const auto& [name, kind] : fields) AddField(info, name, kind, kind == 1 ? 20 : 0);
        GetTblMan()->SaveTblInfo(info, false);
    }
    void Form(const char* alias, const char* table, const char* title, QStringList keys)
    {
        TTfInfo info;
        // The form needs its entry in the manager's list before SaveInfo is called.
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QString::fromUtf8(alias);
        info.TblAlias = QString::fromUtf8(table);
        info.Title = QString::fromUtf8(title);
        // The keys go into consecutive places from 0, and NumKeyFields tells how many of them
        // count.
        for (int i = 0; i < keys.size(); ++i) info.Restrict.KeyField[i] = keys[i];
        info.Restrict.NumKeyFields = int(keys.size());
        GetTfMan()->SaveInfo(info, false);
    }
    QStringList Items(TGetComboBox* box)
    {
        QStringList items;
        // Keeps the alias in front of the tab. An item without a tab, such as "(нет)", stays
        // whole.
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i).section('\t', 0, 0);
        return items;
    }
    ScriptedPrompts prompts;
};

TEST_F(TableDialog, ANewTableItsFormsAndItsCondition)
{
    TFTableSQL form(nullptr);
    form.show();
    Settle();
    auto* tables = form.findChild<TGetComboBox*>("cbTable");
    auto* forms = form.findChild<TGetComboBox*>("cbTableForm");
    auto* ok = form.findChild<QPushButton*>("OkButton");
    ASSERT_TRUE(tables && forms && ok);
    // The first activation drops the list down.
    EXPECT_TRUE(tables->Dropped());
    Save(&form, "table_sql_new");
    tables->hidePopup();
    EXPECT_EQ(Items(tables), (QStringList{"ACTS", "DOCS", "ZCARDS"}));
    // With no table given, the first one in the list is taken, so OK is available straight away.
    EXPECT_EQ(tables->currentIndex(), 0);
    EXPECT_EQ(form.findChild<QLabel*>("lDescription")->text(), "Акты");
    EXPECT_TRUE(ok->isEnabled());

    Choose(&form, "cbTable", "ZCARDS\tКарточки");
    EXPECT_EQ(form.findChild<QLabel*>("lDescription")->text(), "Карточки");
    EXPECT_EQ(Items(forms), (QStringList{"(нет)", "CARDS_ALL", "CARDS_OS"}));
    // No table form is chosen yet, so the condition button leads to the dialog of rows and
    // sorting.
    EXPECT_EQ(forms->currentIndex(), 0);
    // Stops the test here if the count is wrong, since fields 2 and 3 are read by index next.
    ASSERT_EQ(form.Fields().size(), 4);
    EXPECT_EQ(form.Fields()[2].Alias, "DAT");
    EXPECT_EQ(form.Fields()[2].Type, vtDate);
    EXPECT_EQ(form.Fields()[3].Type, vtLogical);

    // The condition dialog over the table's fields; its text comes back.
    WhenShown<TFConditionSQL>([](TFConditionSQL* dialog) {
        Choose(dialog, "cbField1", "SUMMA");
        Retype(dialog->findChild<TGetEdit*>("eValue1"), "5");
        Save(dialog, "table_sql_condition");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    // Returns only after the scripted step has closed the dialog, so the condition can be checked
    // on the next line.
    QTest::mouseClick(form.findChild<QPushButton*>("bCondition"), Qt::LeftButton);
    EXPECT_EQ(form.SqlCondition(), Bar({"", "SUMMA", "=", "5"}));
    EXPECT_EQ(form.focusWidget(), ok);

    // With a table form: the key formulas of its key fields.
    Choose(&form, "cbTableForm", "CARDS_ALL\tВсе карточки");
    WhenShown<TFCondTForm>([](TFCondTForm* dialog) {
        EXPECT_EQ(dialog->findChild<QCheckBox*>("cbKey1")->text(), "NAME");
        EXPECT_EQ(dialog->findChild<QCheckBox*>("cbKey2")->text(), "DAT");
        // CARDS_ALL has two key fields, NAME and DAT, so the third box has nothing to offer.
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("cbKey3")->isEnabled());
        auto* box = dialog->findChild<QCheckBox*>("cbKey2");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        Retype(dialog->findChild<TGetEdit*>("eFormula2"), "[01.01.2024]");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    QTest::mouseClick(form.findChild<QPushButton*>("bCondition"), Qt::LeftButton);
    // Only the ticked key is stored. NAME was left unticked and gives no pair.
    EXPECT_EQ(form.TableFormCondition(), Bar({"DAT", "[01.01.2024]"}));
    Save(&form, "table_sql_form");

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.TableAlias(), "ZCARDS");
    EXPECT_EQ(form.TableFormAlias(), "CARDS_ALL");
    // Condition follows the chosen source: with a table form it is the key formulas, not the SUMMA
    // condition entered earlier.
    EXPECT_EQ(form.Condition(), Bar({"DAT", "[01.01.2024]"}));
}

TEST_F(TableDialog, AnExistingSourceAndAnUnknownTable)
{
    const QString condition = Bar({"", "NAME", "=", "'A'"});
    {
        TFTableSQL form(nullptr, "ZCARDS", condition);
        form.show();
        Settle();
        // The list drops down by itself only for a new source, not for one that already names its
        // table.
        EXPECT_FALSE(form.findChild<TGetComboBox*>("cbTable")->Dropped());
        EXPECT_EQ(form.SqlCondition(), condition);
        EXPECT_EQ(form.focusWidget(), form.findChild<QPushButton*>("OkButton"));
        // Another table clears the condition.
        Choose(&form, "cbTable", "DOCS\tДокументы");
        // The old condition refers to fields of ZCARDS, which DOCS does not have.
        EXPECT_TRUE(form.SqlCondition().isEmpty());
    }
    {
        const QString keys = Bar({"NAME", "\"A\""});
        // The same parameter takes either kind of condition. The form alias decides that this one
        // is read as key formulas, and SqlCondition stays empty.
        TFTableSQL form(nullptr, "ZCARDS", keys, "CARDS_OS");
        form.show();
        Settle();
        EXPECT_EQ(form.findChild<TGetComboBox*>("cbTableForm")->currentText().section('\t', 0, 0), "CARDS_OS");
        EXPECT_EQ(form.TableFormCondition(), keys);
        EXPECT_TRUE(form.SqlCondition().isEmpty());
        QTest::mouseClick(form.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        EXPECT_EQ(form.TableAlias(), "ZCARDS");
        EXPECT_EQ(form.TableFormAlias(), "CARDS_OS");
        EXPECT_EQ(form.Condition(), keys);
    }
    {
        TFTableSQL form(nullptr, "GONE", condition);
        form.show();
        Settle();
        // An unknown table is not replaced by the first one in the list: nothing is selected and
        // OK stays locked until the user chooses.
        EXPECT_EQ(form.findChild<TGetComboBox*>("cbTable")->currentIndex(), -1);
        EXPECT_FALSE(form.findChild<QPushButton*>("OkButton")->isEnabled());
    }
}

}  // namespace
