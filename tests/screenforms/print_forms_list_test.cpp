// The choice of a printed form of a table form's list and the printing of documents from a
// table form, on each server: the key forms of the choice and its memory in CONFIG.DAT, the
// Word marks, and the printing's modes, marks and conditions, copies, the array without a data
// set, the failures and the table's state, through a recording interpreter engine.

#include "form_store_fixture.h"

#include "commondb/table_state.h"
#include "config/config_base.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/db/table.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/print_from_tf.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_interpr.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tables/cond_group.h"
#include "tables/xtable.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// What the recording engine was asked; the engine answers `answer` and, for a series, walks
// the data set as the Word-template interpreter does, calling the record hook before each
// document and noting the given places.
struct TPrintRecord {
    QStringList loaded;
    QStringList printed;      // "alias mode all now copies documents"
    QStringList values;       // the noted places at each print or document
    QStringList notLoadable;  // aliases Load refuses
    QStringList noted;        // the places noted
    int answer = 1;
    bool walk = false;        // a series walks the data set
    bool raise = false;       // Print raises
};

class TRecordingEngine final : public TPrintInterprEngine {
public:
    TRecordingEngine(TPrintRecord& record, TMasOb* array) : record_(record), array_(array) {}
    bool Load(const QString& alias, const QString&) override
    {
        alias_ = alias;
        record_.loaded << alias;
        return !record_.notLoadable.contains(alias);
    }
    int Print(int mode, bool printAll, const QStringList& documents, bool printNow) override
    {
        record_.printed << QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(alias_)
                               .arg(mode)
                               .arg(printAll ? 1 : 0)
                               .arg(printNow ? 1 : 0)
                               .arg(copies)
                               .arg(documents.isEmpty() ? S("-") : documents.join(u','));
        // The first document of a series over the window's marks is printed: its row leaves them.
        if (printAll && markedRows && !markedRows->isEmpty()) markedRows->removeFirst();
        if (printAll && record_.walk && array_ && array_->DataSet) {
            TDataSet* data = array_->DataSet;
            for (data->First(); !data->Eof(); data->Next()) {
                if (onDocument) onDocument(array_);
                Note();
            }
        } else {
            Note();
        }
        if (record_.raise) throw Exception(S("Шаблон поврежден"));
        return record_.answer;
    }

private:
    void Note()
    {
        QStringList values;
        for (const QString& place : record_.noted) values << array_->GetValue(place).AsString().trimmed();
        record_.values << values.join(u'|');
    }
    TPrintRecord& record_;
    TMasOb* array_;
    QString alias_;
};

class PrintFormsList : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        if (HasFailure()) return;
        previousFactory_ = SetPrintInterprFactory(
            [this](TMasOb* array, int, int) { return std::make_unique<TRecordingEngine>(record, array); });
        previousMarks_ = SetMarkedRowsLookup([this](TDataSet*) { return marksOn ? &marks : nullptr; });
        PrintFormWordSteps() = {};
        WordTemplateSeam().InstalledWordVersion = {};
        Form("PAGE", "Акт приемки", "DOCS", "DOCS", {}, -1);
        Form("WORD", "Счет", "DOCS", "DOCS", "schet.dot", 9);
        Form("OTHER", "Справка", "", "OTHER_TF", {}, -1);
        Form("FIRM", "Реквизиты", "PL_TR", "PL_TR", {}, -1);
        Form("LONGWORDALIAS1", "Первый", "DOCS", "DOCS", "a.dot", -1);
        Form("LONGWORDALIAS2", "Второй", "DOCS", "DOCS", "b.dot", -1);

        TTblInfo docs;
        Describe(docs, "DOCS");
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        AddField(docs, "NAIM", 1, 20)->ElementName = S("DOC@NOM_D");
        AddField(docs, "PLAT", 0, 0, 0, {}, 11)->ElementName = S("PLAT@COD1");
        Key(docs, "ID");
        MakeTable(docs, {{1, S("Первый"), 7}, {2, S("Второй"), 7}, {3, S("Третий"), 7}});
        for (const char* personnel : {"KADRY", "SHTRAS"}) {
            TTblInfo staff;
            Describe(staff, personnel);
            AddField(staff, "ID", 0, 0, 0, {}, 11);
            AddField(staff, "NAIM", 1, 20)->ElementName = S("DOC@NOM_D");
            AddField(staff, "PLAT", 0, 0, 0, {}, 11)->ElementName = S("PLAT@COD1");
            Key(staff, "ID");
            MakeTable(staff, {{1, S("Иванов"), 7}, {2, S("Петров"), 7}});
        }
        TTblInfo partners;
        Describe(partners, "PL_TR");
        AddField(partners, "COD1", 0, 0, 0, {}, 11)->ElementName = S("POL@COD1");
        AddField(partners, "NAIM", 1, 20)->ElementName = S("POL@PYR3");
        Key(partners, "COD1");
        MakeTable(partners, {{1, S("Чужая")}, {5, S("Своя фирма")}});
        SetSelf(5);

        info.TfAlias = info.TblAlias = S("DOCS");
        info.PrtForms = S("PAGE;WORD");
        table.SetTblAlias(S("DOCS"));
        table.Open();
        record.noted = {S("DOC@NOM_D"), S("PLAT@COD1")};
    }
    void TearDown() override
    {
        table.Close();
        SetPrintInterprFactory(previousFactory_);
        SetMarkedRowsLookup(previousMarks_);
        PrintFormWordSteps() = {};
        WordTemplateSeam().InstalledWordVersion = {};
        FormStoreTest::TearDown();
    }

    void Form(const char* alias, const char* caption, const char* tableAlias, const char* tfAlias, const QString& word,
              int version)
    {
        TPWMan::TPWItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = S(tableAlias);
        item.TfAlias = S(tfAlias);
        item.TemplateFile = word;
        item.WordVersion = version;
        GetPWMan().SaveItem(7, item, {});
    }
    void Describe(TTblInfo& t, const char* alias)
    {
        t.Alias = t.PhysicalName = S(alias);
        t.Database = QStringLiteral("TRAMIN");
        t.ServerKind = static_cast<quint8>(IsFirebird(GetParam()) ? 4 : 0);
    }
    static void Key(TTblInfo& t, const char* field)
    {
        TTblIndex* pk = t.Indexes.Add();
        pk->Name = t.Alias + S("_PK");
        pk->Key = S(field);
        pk->Primary = pk->Unique = true;
    }
    void MakeTable(TTblInfo& t, const std::vector<QVariantList>& rows)
    {
        TTable physical;
        physical.DatabaseName = t.Database;
        physical.TableName = t.PhysicalName;
        t.FillFieldDefs(physical.FieldDefs());
        t.FillIndexDefs(physical.IndexDefs());
        physical.CreateTable();
        physical.Open();
        for (const QVariantList& row : rows) {
            physical.Append();
            for (qsizetype i = 0; i < row.size(); ++i) physical.Fields()[int(i)].SetValue(row[i]);
            physical.Post();
        }
        physical.Close();
        GetTblMan()->SaveTblInfo(t, false);
    }
    void SetSelf(int code)
    {
        TDescript* d = DeclaredDescript(S("kfg_self"), S("Код Вашего предприятия в справочнике партнеров"), ckInteger, S("1"));
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(cfg->WriteInt(*d, code));
    }
    // The alias remembered under the key in CONFIG.DAT; "-" when the key has no collection.
    QString Remembered(const QString& key)
    {
        TConfigBase store;
        if (!store.Open(GetConfigDatName(), false, QString())) return S("-");
        QString alias = S("-");
        const int part = store.OpenPart(-1, S("LAST_PF"), false);
        if (part > 0) {
            if (const int coll = store.OpenCollection(part, key, false); coll > 0) {
                alias.clear();
                store.ReadString(coll, 0, alias);
                store.CloseCollection(coll);
            }
            store.ClosePart(part);
        }
        store.Close();
        return alias;
    }
    void Remember(const QString& key, const QString& alias)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(GetConfigDatName(), true, QString()));
        const int part = store.OpenPart(-1, S("LAST_PF"), true);
        const int coll = store.OpenCollection(part, key, true);
        store.WriteString(coll, 0, alias);
        store.CloseCollection(coll);
        store.ClosePart(part);
        store.Close();
    }
    static QStringList Rows(const TPrintFormChoiceArgs& args)
    {
        QStringList rows;
        for (const auto& r : args.rows) rows << r.alias + u'|' + r.name + u'|' + QString::number(r.image);
        return rows;
    }
    int CurrentId() { return table.FieldByName(S("ID")).AsInteger(); }

    ScriptedPrompts prompts;
    TPrintRecord record;
    TTfInfo info;
    TXTable table;
    QStringList marks;
    bool marksOn = false;

private:
    TPrintInterprFactory previousFactory_;
    TMarkedRowsLookup previousMarks_;
};

// Every form of key and list, one case each: the wording, the rows, the preselected row, the
// answer and what comes back in the key and the memory.
TEST_P(PrintFormsList, TheChoiceFollowsTheKeyAndRemembersUnderIt)
{
    Remember(S("CALLER"), S("PAGE"));
    Remember(S("STALE"), S("GONE"));
    struct Case {
        const char* list;
        const char* key;
        int answer;  // -2: no dialog expected
        const char* chosen;
        const char* keyAfter;
        const char* caption;
        int selected;
        const char* rows;
        const char* memoryKey;  // where the choice is remembered afterwards ("" none)
        const char* memory;
    };
    const Case cases[] = {
        // One alias without ";" comes back at once, the key untouched.
        {"PAGE", "DOCS", -2, "PAGE", "DOCS", "", -1, "", "DOCS", "-"},
        {"", "DOCS", -2, "", "DOCS", "", -1, "", "DOCS", "-"},
        // The same alias with ";" shows its one row; a blank key remembers nothing.
        {"PAGE;", "", 0, "PAGE", "DOCS", "Печать документа", -1, "PAGE|Акт приемки|-1", "DOCS", "-"},
        // A key without memory yet: nothing preselected; the choice goes under the key.
        {"PAGE;WORD", "DOCS", 1, "WORD", "DOCS", "Печать документа", -1, "PAGE|Акт приемки|-1;WORD|Счет|0", "DOCS",
         "WORD"},
        // ... and is preselected the next time.
        {"PAGE;WORD", "DOCS", 0, "PAGE", "DOCS", "Печать документа", 1, "PAGE|Акт приемки|-1;WORD|Счет|0", "DOCS",
         "PAGE"},
        // The e-mail wording; the "+" is dropped from the key.
        {"WORD;PAGE", "+DOCS", 0, "WORD", "DOCS", "Отправка по электронной почте", 1, "WORD|Счет|0;PAGE|Акт приемки|-1",
         "DOCS", "WORD"},
        // "*alias" preselects without memory.
        {"PAGE;WORD", "*PAGE", 1, "WORD", "*PAGE", "Печать документа", 0, "PAGE|Акт приемки|-1;WORD|Счет|0", "DOCS",
         "WORD"},
        // A form of another table form: remembered under the caller's key when its collection
        // existed, and the key names the form's table form.
        {"PAGE;OTHER", "CALLER", 1, "OTHER", "OTHER_TF", "Печать документа", 0, "PAGE|Акт приемки|-1;OTHER|Справка|-1",
         "CALLER", "OTHER"},
        // ... else under the form's own table form.
        {"PAGE;OTHER", "NEWKEY", 1, "OTHER", "OTHER_TF", "Печать документа", -1, "PAGE|Акт приемки|-1;OTHER|Справка|-1",
         "OTHER_TF", "OTHER"},
        {"PAGE;OTHER", "NEWKEY", -1, "", "NEWKEY", "Печать документа", -1, "PAGE|Акт приемки|-1;OTHER|Справка|-1",
         "NEWKEY", "-"},
        // A remembered alias no longer listed preselects nothing.
        {"PAGE;WORD", "STALE", 0, "PAGE", "DOCS", "Печать документа", -1, "PAGE|Акт приемки|-1;WORD|Счет|0", "STALE",
         "PAGE"},
        // The balance's forms; blanks dropped, two ";" give an empty alias that is missing.
        {"FI RM;;PAGE", "LOOK_BAL", 0, "FIRM", "PL_TR", "Печать дополнительных форм к балансу", -1,
         "FIRM|Реквизиты|-1;|<шаблон отсутствует>|1;PAGE|Акт приемки|-1", "PL_TR", "FIRM"},
        // Missing forms are shown and cannot be chosen.
        {"AB CD;EF", "DOCS", 0, "", "DOCS", "Печать документа", -1,
         "ABCD|<шаблон отсутствует>|1;EF|<шаблон отсутствует>|1", "DOCS", "WORD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.key);
        prompts.printForms.clear();
        if (c.answer != -2) prompts.AnswerChoice(c.answer);
        QString key = S(c.key);
        EXPECT_EQ(SelectPrintForm(S(c.list), key), S(c.chosen));
        EXPECT_EQ(key, S(c.keyAfter));
        if (c.answer == -2) {
            EXPECT_TRUE(prompts.printForms.empty());
        } else {
            ASSERT_EQ(prompts.printForms.size(), 1u);
            const TPrintFormChoiceArgs& shown = prompts.printForms[0];
            EXPECT_EQ(shown.caption, S(c.caption));
            EXPECT_EQ(shown.selected, c.selected);
            EXPECT_EQ(Rows(shown).join(u';'), S(c.rows));
            const bool balance = QLatin1String(c.key) == QLatin1String("LOOK_BAL");
            EXPECT_EQ(shown.width, balance ? 440 : 432);
            EXPECT_EQ(shown.height, balance ? 320 : 212);
            EXPECT_EQ(shown.prompt, QLatin1String(c.key).startsWith(u'+') ? S("&Выберите шаблон документа для отправки по почте:")
                                                                           : S("&Выберите шаблон для печати:"));
        }
        if (*c.memoryKey) {
            EXPECT_EQ(Remembered(S(c.memoryKey)), S(c.memory));
        }
        EXPECT_TRUE(prompts.AllAnswered());
    }
    EXPECT_EQ(Remembered(S("NEWKEY")), S("-"));
}

// The Word marks by one rule: with no Word nothing is marked too new; an installed Word older
// than the template marks it; a designer window of Word templates stops the choice of one.
TEST_P(PrintFormsList, WordMarksAndTheOpenDesigner)
{
    for (const auto& [installed, image] : std::vector<std::pair<int, int>>{{0, 0}, {8, 2}, {9, 0}}) {
        SCOPED_TRACE(installed);
        WordTemplateSeam().InstalledWordVersion = [v = installed] { return v; };
        prompts.printForms.clear();
        prompts.AnswerChoice(-1);
        QString key;
        SelectPrintForm(S("WORD;LONGWORDALIAS1;PAGE"), key);
        ASSERT_EQ(prompts.printForms.size(), 1u);
        EXPECT_EQ(prompts.printForms[0].rows[0].image, image);
        EXPECT_EQ(prompts.printForms[0].rows[1].image, 0);  // no version recorded
        EXPECT_EQ(prompts.printForms[0].rows[2].image, -1);
    }
    EXPECT_FALSE(WordTemplateTooNew(0, 9));
    EXPECT_TRUE(WordTemplateTooNew(8, 9));
    EXPECT_FALSE(WordTemplateTooNew(8, -1));

    PrintFormWordSteps().DesignerOpen = [] { return true; };
    prompts.AnswerChoice(1).Answer(mrOk, S("Перед печатью надо закрыть шаблон документа .docx"));
    QString key = S("DOCS");
    EXPECT_EQ(SelectPrintForm(S("PAGE;WORD"), key), QString());
    EXPECT_EQ(prompts.shown().back().caption, S("Печать документа"));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    // A designed page layout is still chosen.
    prompts.AnswerChoice(0);
    EXPECT_EQ(SelectPrintForm(S("PAGE;WORD"), key), S("PAGE"));
    EXPECT_TRUE(prompts.AllAnswered());
}

// A CONFIG.DAT that does not open: the store tells so, and the choice still works.
TEST_P(PrintFormsList, ADamagedConfigDatLeavesTheChoiceWorking)
{
    {
        QFile file(dir.File(S("CONFIG.DAT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(700, '\x5a'));
    }
    prompts.Answer(mrOk).AnswerChoice(1).Answer(mrOk);
    QString key = S("DOCS");
    EXPECT_EQ(SelectPrintForm(S("PAGE;WORD"), key), S("WORD"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The modes, the marks and the conditions, the question and what reaches Print; true only
// when Print answered 1.
TEST_P(PrintFormsList, ModesMarksAndConditionsDecideWhatIsPrinted)
{
    table.Locate(S("ID"), Variant(2));
    struct Case {
        int mode;
        bool marked;
        bool filtered;
        int choice;      // answer to "Печать документа"'s list; -2 none asked
        int question;    // answer to the one-or-all question; -2 not asked
        const char* asked;
        const char* printed;  // "" nothing printed
        int answer;
        bool result;
    };
    const Case cases[] = {
        // Mode 0 without marks and conditions prints the current document without a question.
        {0, false, false, 0, -2, "", "PAGE 1 0 0 1 -", 1, true},
        // A cancelled print (Print answered 2) is no success.
        {0, false, false, 0, -2, "", "PAGE 1 0 0 1 -", 2, false},
        {0, true, false, 1, 1, "отмеченные", "WORD 1 1 0 1 1,3", 1, true},
        {0, true, false, 1, 0, "отмеченные", "WORD 1 0 0 1 -", 1, true},
        {0, false, true, 1, 1, "отфильтрованные", "WORD 1 1 0 1 -", 1, true},
        {0, true, false, 0, -1, "отмеченные", "", 1, false},
        // Modes 1 and 3 never look at marks.
        {1, true, true, 1, -2, "", "WORD 1 0 0 1 -", 1, true},
        {3, true, false, 1, -2, "", "WORD 1 0 1 1 -", 1, true},
        // Mode 2 takes the marks when there are some.
        {2, true, false, 1, -2, "", "WORD 1 1 0 1 1,3", 1, true},
        {2, false, false, 1, -2, "", "WORD 1 1 0 1 -", 1, true},
        // Nothing chosen.
        {1, false, false, -1, -2, "", "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.marked << c.filtered << c.choice << c.question);
        TPrintRecord fresh;
        fresh.noted = record.noted;
        fresh.answer = c.answer;
        record = fresh;
        prompts.choices.clear();
        marksOn = c.marked;
        marks = c.marked ? QStringList{S("1"), S("3")} : QStringList();
        table.Conds.Filter.Clear();
        if (c.filtered) {
            TCondItem& cond = table.Conds.Filter.Add();
            cond.FieldNames = S("ID");
            cond.Op = coEqual;
            cond.Kind = cvkNumber;
            cond.Value1.SetValue(2);
        }
        prompts.AnswerChoice(c.choice);
        if (c.question != -2) prompts.AnswerChoice(c.question);
        EXPECT_EQ(PrintDocumentsFromTableForm(info, &table, 1, c.mode), c.result);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        if (c.question != -2) {
            ASSERT_EQ(prompts.choices.size(), 1u);
            EXPECT_EQ(prompts.choices[0].caption, S("Печать документа"));
            EXPECT_EQ(prompts.choices[0].items,
                      (QStringList{S("Напечатать один документ из текущей строки"),
                                   S("Напечатать все ") + S(c.asked) + S(" документы")}));
            EXPECT_EQ(prompts.choices[0].defaultIndex, 1);
        } else {
            EXPECT_TRUE(prompts.choices.empty());
        }
        EXPECT_EQ(record.printed.join(u';'), S(c.printed));
        // A series over the marks runs over the window's own list: the printed row is unmarked.
        const bool series = S(c.printed).endsWith(u"1,3");
        const QStringList left = series ? QStringList{S("3")} : c.marked ? QStringList{S("1"), S("3")} : QStringList();
        EXPECT_EQ(marks, left);
        if (*c.printed) EXPECT_EQ(record.values.value(0), S("Второй|7"));
        EXPECT_EQ(CurrentId(), 2);
    }
    table.Conds.Filter.Clear();
}

// The refusals and failures of the Part's table, each with its text and no print.
TEST_P(PrintFormsList, RefusalsAndFailuresPrintNothing)
{
    // An empty table and a record being inserted: false without a word.
    TTblInfo none;
    Describe(none, "NODOCS");
    AddField(none, "ID", 0, 0, 0, {}, 11);
    Key(none, "ID");
    MakeTable(none, {});
    TXTable empty;
    empty.SetTblAlias(S("NODOCS"));
    empty.Open();
    EXPECT_FALSE(PrintDocumentsFromTableForm(info, &empty, 1, 1));
    table.Append();
    EXPECT_FALSE(PrintDocumentsFromTableForm(info, &table, 1, 1));
    table.Cancel();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();

    TTfInfo blank;
    blank.TfAlias = blank.TblAlias = S("DOCS");
    blank.PrtForms = S("  ");
    prompts.Answer(mrOk, S("В описании табличной формы DOCS\nне указано ни одной печатной формы"));
    EXPECT_FALSE(PrintDocumentsFromTableForm(blank, &table, 1, 1));
    EXPECT_EQ(prompts.shown().back().caption, S("Печать документа"));

    record.notLoadable = {S("PAGE")};
    prompts.AnswerChoice(0).Answer(mrOk, S("Не могу открыть печатную форму PAGE"));
    EXPECT_FALSE(PrintDocumentsFromTableForm(info, &table, 1, 1));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error);
    record.notLoadable.clear();

    prompts.AnswerChoice(0).Answer(mrOk, S("Массовая печать предусмотрена\nтолько для шаблонов документов .docx."));
    EXPECT_FALSE(PrintDocumentsFromTableForm(info, &table, 1, 2));

    // An error of the print is shown; the table is back where it stood.
    table.Locate(S("ID"), Variant(3));
    record.raise = true;
    record.walk = true;
    prompts.AnswerChoice(1).Answer(mrOk, S("Шаблон поврежден"));
    EXPECT_FALSE(PrintDocumentsFromTableForm(info, &table, 1, 2));
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_TRUE(record.printed.size() == 1);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// Mass printing walks the records with the array reloaded before each, PLAT@COD1 the own
// enterprise for personnel tables in both ways; the table is back on its record, index and
// filter afterwards.
TEST_P(PrintFormsList, MassPrintingReloadsEachDocumentAndPutsTheTableBack)
{
    record.walk = true;
    prompts.AnswerChoice(1);
    table.Locate(S("ID"), Variant(2));
    EXPECT_TRUE(PrintDocumentsFromTableForm(info, &table, 1, 2));
    EXPECT_EQ(record.values, (QStringList{S("Первый|7"), S("Второй|7"), S("Третий|7")}));
    EXPECT_EQ(CurrentId(), 2);

    for (const char* personnel : {"KADRY", "SHTRAS"}) {
        TXTable staffTable;
        staffTable.SetTblAlias(S(personnel));
        staffTable.Open();
        staffTable.Locate(S("ID"), Variant(2));
        staffTable.SetFilter(S("ID > 1"));
        staffTable.SetFiltered(true);
        staffTable.First();
        TTfInfo staff;
        staff.TfAlias = staff.TblAlias = S(personnel);
        staff.PrtForms = info.PrtForms;
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(personnel) + " " + std::to_string(mode));
            record.values.clear();
            prompts.AnswerChoice(1);
            EXPECT_TRUE(PrintDocumentsFromTableForm(staff, &staffTable, 1, mode));
            EXPECT_EQ(record.values, QStringList{S("Петров|5")});
            EXPECT_EQ(staffTable.FieldByName(S("ID")).AsInteger(), 2);
            EXPECT_TRUE(staffTable.Filtered());
            EXPECT_EQ(staffTable.Filter(), S("ID > 1"));
        }
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// Copies of a Word template: -2 proposes the stored number or 2 and stores the answer under
// the template's whole alias; an older program's short code is read when the new has none.
TEST_P(PrintFormsList, CopiesAreAskedProposedAndRemembered)
{
    info.PrtForms = S("PAGE;WORD;LONGWORDALIAS1;LONGWORDALIAS2");
    prompts.AnswerChoice(1).AnswerText(S("3"));
    EXPECT_TRUE(PrintDocumentsFromTableForm(info, &table, -2, 1));
    ASSERT_EQ(prompts.inputParams.size(), 1u);
    EXPECT_EQ(prompts.inputParams[0].Value.AsInteger(), 2);
    EXPECT_EQ(prompts.inputParams[0].Caption, S("Печать документа"));
    EXPECT_EQ(prompts.inputParams[0].Description, S("Сколько копий документа печатать?"));
    EXPECT_EQ(prompts.inputParams[0].ValueLabel, S("Число экземпляров"));
    EXPECT_EQ(prompts.inputParams[0].OkCaption, S("Печать"));
    EXPECT_EQ(record.printed.back(), S("WORD 1 0 0 3 -"));

    prompts.AnswerChoice(1).AnswerText(S("4"));
    EXPECT_TRUE(PrintDocumentsFromTableForm(info, &table, -2, 2));
    EXPECT_EQ(prompts.inputParams[1].Value.AsInteger(), 3);
    EXPECT_EQ(prompts.inputParams[1].Description, S("По сколько копий документа печатать?"));

    // A designed page layout is never asked and prints in the preview.
    prompts.AnswerChoice(0);
    EXPECT_TRUE(PrintDocumentsFromTableForm(info, &table, -2, 1));
    EXPECT_EQ(prompts.inputParams.size(), 2u);
    EXPECT_EQ(record.printed.back(), S("PAGE 1 0 0 -2 -"));

    // Two aliases sharing their first 11 characters keep their own numbers; the old code
    // that both shared is read while the new one has none.
    EXPECT_NE(CopiesParamKey(S("LONGWORDALIAS1")), CopiesParamKey(S("LONGWORDALIAS2")));
    EXPECT_LE(CopiesParamKey(S("LONGWORDALIAS1")).size(), 15);
    TDescript* old = DeclaredDescript(S("kol_LONGWORDALI"), S("Число экземпляров"), ckString, QString());
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(cfg->WriteInt(*old, 6));
    prompts.AnswerChoice(2).AnswerText(S("1"));
    EXPECT_TRUE(PrintDocumentsFromTableForm(info, &table, -2, 1));
    EXPECT_EQ(prompts.inputParams[2].Value.AsInteger(), 6);
    prompts.AnswerChoice(2).AnswerText(S("1"), false);
    EXPECT_FALSE(PrintDocumentsFromTableForm(info, &table, -2, 1));
    EXPECT_EQ(prompts.inputParams[3].Value.AsInteger(), 1);
    prompts.AnswerChoice(3).AnswerText(S("2"));
    EXPECT_TRUE(PrintDocumentsFromTableForm(info, &table, -5, 1));
    EXPECT_EQ(prompts.inputParams[4].Value.AsInteger(), 6);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Without a data set: a form of PL_TR prints from the own enterprise's partner record, and
// with empty places when that record is missing.
TEST_P(PrintFormsList, WithoutADataSetTheOwnEnterprisesRecordFillsTheArray)
{
    TTfInfo balance;
    balance.TfAlias = S("LOOK_BAL");
    balance.PrtForms = S("FIRM;PAGE");
    record.noted = {S("POL@PYR3")};
    prompts.AnswerChoice(0);
    EXPECT_TRUE(PrintDocumentsFromTableForm(balance, nullptr, 1, 0));
    EXPECT_EQ(record.values, QStringList{S("Своя фирма")});
    SetSelf(9);
    prompts.AnswerChoice(0);
    EXPECT_TRUE(PrintDocumentsFromTableForm(balance, nullptr, 1, 0));
    EXPECT_EQ(record.values.back(), QString());
    EXPECT_EQ(record.printed.size(), 2);
    EXPECT_TRUE(prompts.AllAnswered());

    // By alias: the description loaded; a missing one is shown.
    prompts.Answer(mrOk);
    EXPECT_FALSE(PrintFromTfAlias(S("NO_SUCH_TF"), nullptr, 1, 0));
}

// Saved states come back from the last to the first.
TEST_P(PrintFormsList, SavedStatesComeBackInReverseOrder)
{
    TXTable second;
    second.SetTblAlias(S("DOCS"));
    second.Open();
    table.Locate(S("ID"), Variant(3));
    second.Locate(S("ID"), Variant(2));
    {
        TSaveAreas saved;
        PushSaveArea(saved, table, 0);
        PushSaveArea(saved, second, 0);
        ASSERT_EQ(saved.Count(), 2);
        EXPECT_EQ(saved[1]->Table, &second);
        table.First();
        second.Last();
    }
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(second.FieldByName(S("ID")).AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrintFormsList, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
