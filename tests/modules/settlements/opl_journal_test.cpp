// The settlements journal's table form without its window: the slot of each column, the guards
// of deletion and replacement by cfg_OplatEdit, cfg_OplatDoks and the line's postings with every
// text the operator reads, the restriction of a window to a partner, contract or document with
// its caption and locked columns, a description that lacks a field, and the guards run on a
// journal line of each server.

#include "journal_fixture.h"

#include "platform/base/exception.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

using namespace settlements_test;

namespace {

// Source literals are held as UTF-8 bytes, so Cyrillic text has to be decoded explicitly before it
// is compared with a QString; an empty literal compares equal to a default QString.
QString Q(const char* text) { return QString::fromUtf8(text); }

// A journal window as the handlers see it: its caption and the grid's current column.
class JournalWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override { caption = c; }
    void Close() override {}
    void PrintStandard() override { ++printed; }
    void RefreshStatus() override {}
    void SetScrFormEnabled(bool on) override { scrForm = on; }
    // Gives back what the test put in column. The tests store a field name obtained from Name()
    // there, not a bare alias, so the handlers have to work back from the field to its alias and
    // slot.
    QString CurrentFieldName() const override { return column; }
    QString caption = QStringLiteral("Журнал взаиморасчетов");
    QString column;
    int printed = 0;
    bool scrForm = false;
};

// Builds one slot from its type code, document number and posting number. A posting number of 0
// means named but not posted: Row(7, "П-2", 0) is a payment that is only named, Row(7, "П-2", 302)
// one that is posted.
TOplSlotRow Row(int tip, const char* nom, int nomp) { return {tip, Q(nom), nomp}; }
const TOplSlotRow kEmpty{};

// The expected texts are joined from these pieces in slot order: demand, payment, shipment. The
// slot sentences end in a line break because another sentence follows; the two closing sentences
// do not.
const char* const kNamedD = "В строке указан документ-требование.\n";
const char* const kNamedF = "В строке указан документ оплаты.\n";
const char* const kNamedOT = "В строке указан документ отгрузки.\n";
const char* const kPostedD = "Документ-требование был проведен в ЖХО.\n";
const char* const kPostedF = "Документ оплаты был проведен в ЖХО.\n";
const char* const kPostedOT = "Документ отгрузки был проведен в ЖХО.\n";
const char* const kRefused = "Удаление такой строки не допускается";
const char* const kLoses = "При удалении строки номер проводки будет утерян";

}  // namespace

TEST(OplJournalSlots, EachColumnBelongsToItsSlot)
{
    // Slots are 0 demand, 1 payment, 2 shipment and 3 for everything else. The lower-case tip_f
    // still gives 1, so case does not matter. D_OK belongs to the demand although it lacks the
    // usual ending, while SUM_X and TIP_DD fall to 3, so a near match must not be taken for a
    // slot.
    const std::vector<std::pair<const char*, int>> cases = {
        {"TIP_D", 0}, {"NOM_D", 0}, {"DATA_D", 0}, {"ID_D", 0}, {"SUM_D", 0}, {"SUM_D_V", 0}, {"D_OK", 0},
        {"KURS_D", 0}, {"NOMP_D", 0}, {"tip_f", 1}, {"SUM_F_V", 1}, {"NOMP_F", 1}, {"KURS_F", 1}, {"ID_OT", 2},
        {"SUM_OT_V", 2}, {"DATA_OT", 2}, {"COD1", 3}, {"N_DOG_M", 3}, {"ID", 3}, {"KOD", 3}, {"CONTROL", 3},
        {"SUM_X", 3}, {"TIP_DD", 3}};
    for (const auto& [alias, slot] : cases) EXPECT_EQ(OplSlotOfAlias(Q(alias)), slot) << alias;
    EXPECT_EQ(OplSlotGenitive(0), Q("документа-требования"));
    EXPECT_EQ(OplSlotGenitive(1), Q("документа оплаты"));
    EXPECT_EQ(OplSlotGenitive(2), Q("документа отгрузки"));
}

// cfg_OplatEdit (E) and cfg_OplatDoks (M) against the line's three slots: whether the operator
// is asked, refused or left to the form's own question, and what he reads.
TEST(OplJournalGuards, DeletionByTheSettingsAndTheLine)
{
    struct Case {
        const char* what;
        int edit, docs;
        // Indexed by slot number, so the order is demand, payment, shipment.
        std::array<TOplSlotRow, 3> line;
        TOplGuardBox box;
        QString text;
    };
    const TOplSlotRow postedD = Row(5, "С-1", 301), postedF = Row(7, "П-2", 302), namedF = Row(7, "П-2", 0),
                      namedD = Row(5, "С-1", 0), postedOT = Row(9, "Н-3", 303), namedOT = Row(9, "Н-3", 0);
    // As these cases show, docs values 1, 2 and 4 protect the demand, payment and shipment. Edit 0
    // or 2 refuses a posted line, 1 only warns, and 4 protects every named document. With edit 1,
    // docs 2, a posted demand and a named payment, the payment refuses the deletion and the demand
    // goes unmentioned, as it would only have warned. With edit 0 and docs 1, the protected demand
    // is told as named and the posted shipment as posted, since both refuse.
    const std::vector<Case> cases = {
        {"nothing named or posted", 0, 0, {kEmpty, kEmpty, kEmpty}, TOplGuardBox::None, {}},
        {"documents named, none posted", 0, 0, {namedD, namedF, namedOT}, TOplGuardBox::None, {}},
        {"two posted slots refused", 0, 0, {postedD, postedF, kEmpty}, TOplGuardBox::Refuse,
         Q(kPostedD) + Q(kPostedF) + Q(kRefused)},
        {"two posted slots let go after the warning", 1, 0, {postedD, postedF, kEmpty}, TOplGuardBox::AskOkCancel,
         Q(kPostedD) + Q(kPostedF) + Q(kLoses)},
        {"a protected payment outweighs the posted demand", 1, 2, {postedD, namedF, kEmpty}, TOplGuardBox::Refuse,
         Q(kNamedF) + Q(kRefused)},
        {"no deletion of posted lines", 2, 0, {kEmpty, kEmpty, postedOT}, TOplGuardBox::Refuse, Q(kPostedOT) + Q(kRefused)},
        {"every named document protected", 4, 0, {namedD, kEmpty, namedOT}, TOplGuardBox::Refuse,
         Q(kNamedD) + Q(kNamedOT) + Q(kRefused)},
        {"protection looks at documents, not at postings", 4, 0, {Row(0, "", 301), kEmpty, kEmpty}, TOplGuardBox::None, {}},
        {"the posting of a protected slot is not told", 0, 1, {postedD, kEmpty, postedOT}, TOplGuardBox::Refuse,
         Q(kNamedD) + Q(kPostedOT) + Q(kRefused)},
        {"a protected shipment", 0, 4, {kEmpty, kEmpty, namedOT}, TOplGuardBox::Refuse, Q(kNamedOT) + Q(kRefused)},
        {"an unprotected kind's posting with a protected one empty", 1, 4, {kEmpty, postedF, kEmpty},
         TOplGuardBox::AskOkCancel, Q(kPostedF) + Q(kLoses)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Box and text are checked together, so a guard that returns None must also leave its text
        // empty.
        const TOplGuard g = OplDeletionGuard(c.edit, c.docs, c.line);
        EXPECT_EQ(g.Box, c.box);
        EXPECT_EQ(g.Text, c.text);
    }
}

// Every column of a posted or protected slot is guarded, its amounts and dates as well as its
// type and number; an empty slot never is.
TEST(OplJournalGuards, ReplacementByTheSettingsAndTheSlot)
{
    // This opening sentence appears only when the posting is the reason. When the configuration
    // protects the document, the text is a single sentence and the posting is not mentioned.
    const QString posted = Q("Эта графа журнала взаиморасчетов проведена в ЖХО.\n");
    struct Case {
        const char* what;
        int edit, docs, slot;
        TOplSlotRow row;
        TOplGuardBox box;
        QString text;
    };
    // The guard looks at one slot, not at the whole line. Either a type or a number is enough to
    // name a document: Row(0, "С-1", 0) is refused under edit 4. Slot 3 passes even with edit 4,
    // docs 7 and a posted row, because a column outside the three slots replaces no document.
    const std::vector<Case> cases = {
        {"a named payment without posting", 0, 0, 1, Row(7, "П-2", 0), TOplGuardBox::None, {}},
        {"a posted payment", 0, 0, 1, Row(7, "П-2", 302), TOplGuardBox::Refuse, posted + Q("Замена документа в такой графе не допускается")},
        {"a posted payment under the warning", 1, 0, 1, Row(7, "П-2", 302), TOplGuardBox::AskOkCancel,
         posted + Q("При замене документа номер проводки будет утерян")},
        {"no deletion of posted lines", 2, 0, 0, Row(5, "С-1", 301), TOplGuardBox::Refuse,
         posted + Q("Замена документа в такой графе не допускается")},
        {"a protected kind", 1, 2, 1, Row(7, "П-2", 0), TOplGuardBox::Refuse, Q("Замена документа в журнале запрещена конфигурацией")},
        {"every document protected", 4, 0, 2, Row(9, "Н-3", 0), TOplGuardBox::Refuse,
         Q("Замена документа в журнале запрещена конфигурацией")},
        {"an empty slot under protection", 4, 7, 0, kEmpty, TOplGuardBox::None, {}},
        {"a number alone names a document", 4, 0, 0, Row(0, "С-1", 0), TOplGuardBox::Refuse,
         Q("Замена документа в журнале запрещена конфигурацией")},
        {"another kind's protection", 0, 4, 1, Row(7, "П-2", 0), TOplGuardBox::None, {}},
        {"no slot", 4, 7, 3, Row(7, "П-2", 302), TOplGuardBox::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TOplGuard g = OplReplacementGuard(c.edit, c.docs, c.slot, c.row);
        EXPECT_EQ(g.Box, c.box);
        EXPECT_EQ(g.Text, c.text);
    }
}

class OplJournal : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be checked
        // here before a table that may not be ready is used.
        if (HasFatalFailure()) return;
        GetTfMan()->UnregisterTfCom(&com);
        table.LoadTblAlias(QStringLiteral("OPLATA"));
        info.TfAlias = QStringLiteral("OPLATA");
        info.TblAlias = QStringLiteral("OPLATA");
        info.Title = QStringLiteral("Журнал взаиморасчетов");
        // COD1 has to stay first, as a later test expects it to be the current column when the
        // window opens. The three type columns get a link to SPR_DOK so that the tests can see the
        // link taken away when a column is locked.
        for (const char* alias : {"COD1", "TIP_D", "NOM_D", "ID_D", "NOMP_D", "TIP_F", "NOM_F", "ID_F", "SUM_F", "NOMP_F",
                                  "TIP_OT", "NOM_OT", "ID_OT", "NOMP_OT"}) {
            TTfColumn* c = info.Columns.Add();
            c->FieldAlias = QLatin1String(alias);
            if (QByteArray(alias).startsWith("TIP_")) {
                c->LinkType = 1;
                c->LinkTf = QStringLiteral("SPR_DOK");
            }
        }
        // com keeps plain pointers to the fixture's own members and does not own them; TearDown
        // clears them again.
        com.Info = &info;
        com.Table = &table;
    }
    void TearDown() override
    {
        // The handler gives up its cargo while Info and Table are still set. The pointers are then
        // cleared because members are destroyed in reverse order, so info and table go before com.
        // DoDestroy must also accept a com whose cargo is already gone, as some tests leave it
        // that way.
        if (TTfOplata* h = GetTfOplata()) h->DoDestroy(com);
        com.Info = nullptr;
        com.Table = nullptr;
        com.Form = nullptr;
        if (table.Active()) table.Close();
        JournalTest::TearDown();
    }
    void Restrict(TRestrictInfo& r, const QStringList& fields, const QStringList& values, const QString& caption = {})
    {
        // Both key places are written every time, the spare ones with empty strings, so nothing is
        // left from an earlier case. Pass at most two fields and two values: the counts below come
        // from the lists themselves, while only two entries are stored.
        for (int i = 0; i < 2; ++i) {
            r.KeyField[i] = i < fields.size() ? fields[i] : QString();
            r.KeyVal[i] = i < values.size() ? values[i] : QString();
        }
        r.NumKeyFields = qint32(fields.size());
        r.NumKeyVals = qint32(values.size());
        r.Caption = caption;
    }
    // A column missing from the description reads as unlocked, so only a check that expects a lock
    // would notice a misspelt alias.
    bool ColumnLocked(const char* alias) const
    {
        const TTfColumn* c = info.FindColumn(QLatin1String(alias));
        return c && c->ReadOnly;
    }

    TTfCom com;
    TXTable table;
    TTfInfo info;
};

// The restriction a window opens with: from its component (the special window) or from its
// description (a modal one), giving the mode, the caption and the locked columns.
TEST_P(OplJournal, TheRestrictionGivesTheModeCaptionAndLockedColumns)
{
    TTfOplata& h = *GetTfOplata();
    const QString cod1 = Name("OPLATA", "COD1"), dog = Name("OPLATA", "N_DOG_M"), tipF = Name("OPLATA", "TIP_F"),
                  idF = Name("OPLATA", "ID_F"), idD = Name("OPLATA", "ID_D"), tipD = Name("OPLATA", "TIP_D");
    struct Case {
        const char* what;
        bool inDescription;
        QStringList fields, values;
        QString caption;
        int mode;
        QString title;
        // The slot whose document restricts the window: -1 when no document does, 3 when the
        // restriction does not name a slot's document by its own type and identifier.
        int restricted;
        int partner;
        std::vector<const char*> locked;
    };
    const QString head = Q("Данные о взаиморасчетах ");
    // The mode follows the field, not the look of the value: 12 in N_DOG_M is still a contract
    // (3), while 105 in COD1 is a partner (2). The contract is trimmed, so " Д-7 " is shown as
    // "Д-7". A document (1) takes its caption from the restriction, added to the common head. The
    // value 10A is no partner code, so the mode falls back to 0 and the title stays unchanged.
    const std::vector<Case> cases = {
        {"the whole journal", false, {}, {}, {}, 0, Q("Журнал взаиморасчетов"), -1, 0, {}},
        {"a partner of the book", false, {cod1}, {QStringLiteral("105")}, {}, 2,
         head + Q("по партнеру 105: ООО \"Ромашка\""), -1, 105, {}},
        {"a partner the book lacks", true, {cod1}, {QStringLiteral("777")}, {}, 2,
         head + Q("по партнеру 777: <в справочнике не найден>"), -1, 777, {}},
        {"a contract", false, {dog}, {Q(" Д-7 ")}, {}, 3, head + Q("по договору Д-7"), -1, 0, {}},
        {"a contract numbered in digits", true, {dog}, {QStringLiteral("12")}, {}, 3, head + Q("по договору 12"), -1, 0, {}},
        {"a payment document", false, {tipF, idF}, {QStringLiteral("7"), QStringLiteral("41")},
         Q("по документу: Платежное поручение с номером 5"), 1, head + Q("по документу: Платежное поручение с номером 5"), 1, 0,
         {"TIP_F", "NOM_F", "ID_F"}},
        {"a demand from a modal description", true, {tipD, idD}, {QStringLiteral("5"), QStringLiteral("40")},
         Q("по документу: Счет с номером 1"), 1, head + Q("по документу: Счет с номером 1"), 0, 0, {"TIP_D", "NOM_D", "ID_D"}},
        {"a document restricted by another field", false, {tipF, cod1}, {QStringLiteral("7"), QStringLiteral("105")},
         Q("по документу: Платежное поручение с номером 5"), 1, head + Q("по документу: Платежное поручение с номером 5"), 3, 0, {}},
        {"a value not in digits", false, {cod1}, {QStringLiteral("10A")}, {}, 0, Q("Журнал взаиморасчетов"), -1, 0, {}},
    };
    // DoInit changes the title, the locks and the links in the shared description, so each turn
    // puts them back first; otherwise a column locked by one case would still be locked in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.Title = Q("Журнал взаиморасчетов");
        for (const auto& column : info.Columns) {
            column->ReadOnly = false;
            column->LinkType = column->FieldAlias.startsWith(u"TIP_") ? 1 : 0;
        }
        // Both sources are emptied before one is filled, so a restriction left in the other cannot
        // decide the result.
        Restrict(com.RestrictInfo(), {}, {});
        Restrict(info.Restrict, {}, {});
        Restrict(c.inDescription ? info.Restrict : com.RestrictInfo(), c.fields, c.values, c.caption);
        ASSERT_NO_THROW(h.DoInit(com));
        const TOplCargo* cargo = TTfOplata::Cargo(com);
        ASSERT_NE(cargo, nullptr);
        EXPECT_EQ(cargo->RestrictMode, c.mode);
        EXPECT_EQ(info.Title, c.title);
        EXPECT_EQ(cargo->RestrictedSlot, c.restricted);
        // This follows from values being given, not from the mode: the 10A case ends in mode 0 yet
        // is still expected to be attached.
        EXPECT_EQ(cargo->PartnerCode, c.partner);
        // A window restricted on the server keeps a local copy of its lines.
        EXPECT_EQ(cargo->Attached, !c.values.isEmpty());
        for (const char* alias : {"TIP_D", "NOM_D", "ID_D", "TIP_F", "NOM_F", "ID_F", "TIP_OT", "NOM_OT", "ID_OT", "SUM_F", "COD1"}) {
            // The aliases are compared by content, since a plain search over const char pointers
            // would compare addresses.
            const bool locked = std::find_if(c.locked.begin(), c.locked.end(), [&](const char* a) { return qstrcmp(a, alias) == 0; }) !=
                                c.locked.end();
            EXPECT_EQ(ColumnLocked(alias), locked) << alias;
            // A locked type column must also lose its link to the directory of document types,
            // here LinkType going from 1 to 0.
            if (locked && QByteArray(alias).startsWith("TIP_")) {
                EXPECT_EQ(info.FindColumn(QLatin1String(alias))->LinkType, 0);
            }
        }
        // The posting numbers are the journal of business operations' to write, in every window.
        for (const char* alias : {"NOMP_D", "NOMP_F", "NOMP_OT"}) EXPECT_TRUE(ColumnLocked(alias)) << alias;
        // The cargo is released on every turn, so the next DoInit starts with none.
        h.DoDestroy(com);
        EXPECT_EQ(com.TempCargo, nullptr);
    }
}

TEST_P(OplJournal, ADescriptionWithoutAFieldOpensNoWindow)
{
    // KURS_OT is taken out of the table's description and has no column in the fixture, so the
    // refusal must come from checking the table's fields, not the grid's columns.
    TTblInfo& desc = table.TblInfo();
    for (int i = 0; i < desc.Fields.Count(); ++i)
        if (desc.Fields.GetItem(i)->Alias == u"KURS_OT") desc.Fields.Delete(i);
    // The answer is queued beforehand because the message is shown inside DoInit, before the
    // exception leaves it.
    prompts.Answer(mrOk, Q("Структура таблицы с псевдонимом OPLATA\nописана неверно: нет описания ряда полей."));
    EXPECT_THROW(GetTfOplata()->DoInit(com), EAbort);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, Q("Журнал взаиморасчетов"));
    // A failed opening must leave no cargo behind.
    EXPECT_EQ(com.TempCargo, nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The guards on a line of the server's journal: its demand posted, its payment named.
TEST_P(OplJournal, TheGuardsReadTheCurrentLine)
{
    // NOMP_F is left out, so the payment is named but not posted, while the demand carries posting
    // 301. This one line therefore serves both the posting and the protection cases.
    AddLine({1, 105, Q("Д-7"),
             {{"TIP_D", 5}, {"NOM_D", Q("С-1")}, {"NOMP_D", 301}, {"SUM_D", 1200.0}, {"TIP_F", 7}, {"NOM_F", Q("П-2")},
              {"SUM_F", 1200.0}}});
    // An amount without a type, number or posting names no document, so no setting may guard this
    // line.
    AddLine({2, 105, Q("Д-7"), {{"SUM_D", 10.0}}});
    TTfOplata& h = *GetTfOplata();
    ASSERT_NO_THROW(h.DoInit(com));
    table.Open();
    JournalWindow window;
    // The window is attached before DoFormCreate so that the handler has it to work with. Its
    // column is still empty at that point, so the current alias checked below does not come from
    // the window.
    com.Form = &window;
    ASSERT_NO_THROW(h.DoFormCreate(com));
    TOplCargo& cargo = *TTfOplata::Cargo(com);
    // The first column is the partner's; the window prints its grid itself.
    EXPECT_EQ(cargo.ColumnAlias, Q("COD1"));
    EXPECT_EQ(cargo.CurrentSlot, 3);
    EXPECT_TRUE(bool(com.OnPrintClick));
    ASSERT_TRUE(table.Locate(Name("OPLATA", "ID"), Variant(1), {}));

    // Entering the payment's amount makes the payment the current slot and reads its document.
    window.column = Name("OPLATA", "SUM_F");
    h.DoColEnter(com);
    EXPECT_EQ(cargo.CurrentSlot, 1);
    EXPECT_EQ(cargo.SlotText, Q("документа оплаты"));
    EXPECT_EQ(cargo.TypeCode, 7);
    // The number is trimmed so that padding from a fixed-width field makes no difference between
    // the servers.
    EXPECT_EQ(cargo.NumberText.trimmed(), Q("П-2"));

    struct Case {
        const char* what;
        int edit, docs;
        const char* column;
        int reply;  // 0: nothing asked
        bool edits;
        const char* shown;
    };
    // The settings change while the line stays the same. For NOM_D with edit 1, the slot is 0 and
    // posting 301 leads to the warning, so OK lets the edit through and Cancel stops it. SUM_F
    // passes under docs 0 and is refused under docs 2, and N_DOG_M passes under the strictest
    // settings because it belongs to no slot.
    const std::vector<Case> cases = {
        {"the posted demand's amount", 0, 0, "SUM_D", 0, false, "Эта графа журнала взаиморасчетов проведена в ЖХО.\nЗамена документа в такой графе не допускается"},
        {"the posted demand's date, the warning declined", 1, 0, "DATA_D", mrCancel, false,
         "Эта графа журнала взаиморасчетов проведена в ЖХО.\nПри замене документа номер проводки будет утерян"},
        {"the posted demand's number, the warning accepted", 1, 0, "NOM_D", mrOk, true,
         "Эта графа журнала взаиморасчетов проведена в ЖХО.\nПри замене документа номер проводки будет утерян"},
        {"the payment's amount", 0, 0, "SUM_F", 0, true, nullptr},
        {"the protected payment's amount", 0, 2, "SUM_F", 0, false, "Замена документа в журнале запрещена конфигурацией"},
        {"the contract", 4, 7, "N_DOG_M", 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings(c.edit, c.docs);
        // The column is changed without calling DoColEnter, so the guard must take it from the
        // window rather than rely on the slot remembered from the last entry.
        window.column = Name("OPLATA", c.column);
        // The list of shown messages grows through the whole test, so each case counts from where
        // it began.
        const size_t before = prompts.shown().size();
        // A refusal is a message too and needs an answer queued, although pressing OK there does
        // not permit the edit.
        if (c.shown) prompts.Answer(c.reply ? c.reply : mrOk, Q(c.shown));
        if (c.edits) {
            EXPECT_NO_THROW(h.DoBeforeEditCell(com));
        } else {
            // EAbort is how the handler keeps the cell from being edited.
            EXPECT_THROW(h.DoBeforeEditCell(com), EAbort);
        }
        ASSERT_EQ(prompts.shown().size(), before + (c.shown ? 1 : 0));
        if (c.shown) {
            EXPECT_EQ(prompts.shown().back().text, Q(c.shown));
        }
        // The guard is in place again for the next cell.
        EXPECT_TRUE(bool(com.BeforeEditCell));
    }

    // Deleting the line: refused, let go after the warning, kept on Cancel; the plain line is
    // left to the form's own question.
    struct Deletion {
        int edit, docs, reply;
        // What the handler tells the form, as opposed to reply, which is the button pressed in the
        // message: mrmDelete goes ahead, mrmKeep leaves the line, and mrmAsk hands the question to
        // the form.
        int answer;
        const char* shown;
    };
    // The current line is still number 1. OK leads to deletion only when the message was a
    // warning: with edit 1 and docs 0 it gives mrmDelete, but with docs 2 the named payment turns
    // the message into a refusal and the same OK gives mrmKeep.
    for (const Deletion& d : std::vector<Deletion>{
             {0, 0, mrOk, mrmKeep, "Документ-требование был проведен в ЖХО.\nУдаление такой строки не допускается"},
             {1, 0, mrOk, mrmDelete, "Документ-требование был проведен в ЖХО.\nПри удалении строки номер проводки будет утерян"},
             {1, 0, mrCancel, mrmKeep, "Документ-требование был проведен в ЖХО.\nПри удалении строки номер проводки будет утерян"},
             {1, 2, mrOk, mrmKeep, "В строке указан документ оплаты.\nУдаление такой строки не допускается"}}) {
        Settings(d.edit, d.docs);
        prompts.Answer(d.reply, Q(d.shown));
        int answer = -1;
        h.DoMinusRecord(com, answer);
        EXPECT_EQ(answer, d.answer) << d.shown;
        EXPECT_EQ(prompts.shown().back().text, Q(d.shown));
    }
    ASSERT_TRUE(table.Locate(Name("OPLATA", "ID"), Variant(2), {}));
    // The strictest settings are used on purpose: with no document in the line there is still
    // nothing to protect, so the handler shows no message of its own.
    Settings(4, 7);
    const size_t before = prompts.shown().size();
    int answer = -1;
    h.DoMinusRecord(com, answer);
    EXPECT_EQ(answer, mrmAsk);
    EXPECT_EQ(prompts.shown().size(), before);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Only the OplJournal tests run once per server. The slot and guard tests above work on plain
// values and need no database.
INSTANTIATE_TEST_SUITE_P(Drivers, OplJournal, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
