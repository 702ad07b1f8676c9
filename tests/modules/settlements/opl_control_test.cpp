// The settlements control of a document on each server: the modes over a payment, an act and
// a type the journal does not keep, the inclusion on posting and on writing, the refusal of a
// deletion while the journal keeps the document's lines, and the register command over the
// marked or the filtered documents with its protocol, the journal read back by plain SQL.

#include "documents/doc_numbering_fixture.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/wait_window.h"
#include "configdb/config_dialog_params.h"
#include "documents/osn_params.h"
#include "documents/ref_field_actions.h"
#include "fixedassets/default_forms.h"
#include "modules/settlements/opl_control.h"
#include "modules/settlements/opl_doks.h"
#include "screenforms/save_table.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"

#include <map>

namespace {

void Fill(TMasOb& places, const std::map<QString, TMValue>& values)
{
    for (const auto& [key, value] : values) {
        const QString group = key.section(u'@', 0, 0), name = key.section(u'@', 1);
        places.AddMesto(new TMesto(TMName(QString(), name, name, QString(), group, QString(), QString()), 0, 0));
        places.SetValue(key, value);
    }
}

TMValue OnDay(int y, int m, int d) { return TMValue(TMDate(FromQDate(QDate(y, m, d)), false)); }

const QString kCaption = QStringLiteral("Контроль взаиморасчетов");
const char* const kLines =
    "SELECT COD1, CONTROL, TIP_D, NOM_D, CAST(SUM_D AS INTEGER) AS SD, TIP_F, ID_F, NOM_F, CAST(SUM_F AS INTEGER) AS SF FROM OPLATA ORDER BY ID";

}  // namespace

class OplControl : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        Sql(QStringLiteral("DROP TABLE SPR_DOK"), {});
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SPR_DOK")));
        TTblInfo types;
        types.Alias = types.PhysicalName = QStringLiteral("SPR_DOK");
        types.Database = QStringLiteral("TRAMIN");
        types.ServerKind = static_cast<quint8>(ServerKind());
        AddField(types, "TIP", 0, 0, 0, {}, 11);
        AddField(types, "NAME_D", 1, 40);
        AddField(types, "NAME_R", 1, 20);
        AddField(types, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(types, "CONTROL", 1, 1);
        AddField(types, "AUTO_OPL", 1, 1);
        AddField(types, "FORMAT", 1, 10);
        MakeTable(types, {{2, QStringLiteral("Акт о списании основных средств"), QStringLiteral("REE_T"), 1, QStringLiteral("+"),
                           QStringLiteral("а"), QString()},
                          {8, QStringLiteral("Платежное поручение"), QStringLiteral("REE_T"), 2, QStringLiteral("+"), QStringLiteral("п"),
                           QString()},
                          {9, QStringLiteral("Справка"), QStringLiteral("REE_T"), 0, QString(), QString(), QString()},
                          {12, QStringLiteral("Авансовый отчет"), QStringLiteral("REE_T"), 2, QStringLiteral("-"), QString(),
                           QStringLiteral("AVOT_M")},
                          {13, QStringLiteral("Акт взаимозачета"), QStringLiteral("REE_T"), 1, QStringLiteral("+"), QString(),
                           QStringLiteral("AKT_VZM")}});
        // The register with the documents' sums.
        Sql(QStringLiteral("DROP TABLE REE_T"), {});
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("REE_T")));
        TTblInfo ree;
        ree.Alias = ree.PhysicalName = QStringLiteral("REE_T");
        ree.Database = QStringLiteral("TRAMIN");
        ree.TableType = QStringLiteral("REE");
        ree.ServerKind = static_cast<quint8>(ServerKind());
        AddField(ree, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(ree, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(ree, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(ree, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(ree, "PLAT", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("PLAT@COD1");
        AddField(ree, "POL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("POL@COD1");
        AddField(ree, "SUM_DN", 0, 15, 2)->ElementName = QStringLiteral("SUM@SUM_DN");
        TTblIndex* pk = ree.Indexes.Add();
        pk->Name = QStringLiteral("REE_T_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        MakeTable(ree, {});
        TTblInfo oplata;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QString::fromUtf16(kOplataAlias), oplata));
        oplata.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(oplata, false);
        TXTable t;
        t.SetTblAlias(QString::fromUtf16(kOplataAlias));
        ASSERT_NO_THROW(t.CreateTable(false, true));
        OplControlSteps().ShowDocOplata = [this](qint32 type, qint32 id, const QString& number, bool modal) {
            viewed << QStringLiteral("%1;%2;%3;%4").arg(type).arg(id).arg(number).arg(modal ? "modal" : "child");
        };
    }
    void TearDown() override
    {
        OplControlSteps() = TOplControlSteps();
        GetSaveTable().SetAliasEvents(QStringLiteral("AKT_VZM"), TSaveTableEvent());
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }
    void AddPayment(int id, int tip, const QString& number, double sum, int payer = 105)
    {
        Sql(QStringLiteral("INSERT INTO REE_T (ID, TIP_D, NOM_D, DATA_D, PLAT, POL, SUM_DN) VALUES (:p0, :p1, :p2, :p3, :p4, 1, :p5)"),
            {id, tip, number, QDate(2024, 3, 11), payer, sum});
    }
    // A payment's places: type 8, number, partner 105 unless told, the sum.
    std::map<QString, TMValue> Payment(const char* number, double sum, int id, int payer = 105, int type = 8)
    {
        return {{"DOC@TYP_D", TMValue(type)}, {"DOC@NOM_D", TMValue(QString::fromUtf8(number))}, {"DOC@DATA_D", OnDay(2024, 3, 11)},
                {"DOC@ID", TMValue(id)},      {"PLAT@COD1", TMValue(payer)},                      {"POL@COD1", TMValue(1)},
                {"SUM@SUM_DN", TMValue(sum)}};
    }

    QStringList viewed;

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

// The modes over a payment, a type the journal does not keep, an act included when written,
// an advance report and an offset act: the result, what the user is shown and the journal.
TEST_P(OplControl, TheModesOfOneDocument)
{
    struct Case {
        const char* what;
        std::map<QString, TMValue> places;
        int mode;
        std::vector<int> choices;  // the answers of the choice dialogs, in order
        bool result;
        QStringList shown;  // the messages, each answered Yes
        QStringList journal;
    };
    const QString kAsk = QStringLiteral("Включить документ оплаты в журнал взаиморасчетов?");
    const QString payment = QStringLiteral("105|+|-|-|-|8|40|П-1|500");
    const std::vector<Case> cases = {
        {"the type is not kept: a message", Payment("С-1", 10, 41, 105, 9), 3, {}, false,
         {QStringLiteral("Справка не имеет отношения к Журналу оплаты")}, {}},
        {"the type is not kept: a deletion goes on", Payment("С-1", 10, 41, 105, 9), -1, {}, true, {}, {}},
        {"the type is not kept: not under control", Payment("С-1", 10, 41, 105, 9), -4, {}, false, {}, {}},
        {"no number", Payment("  ", 10, 41), 3, {}, false, {QStringLiteral("Не указан номер документа")}, {}},
        {"no partner", Payment("П-1", 500, 40, 0), 3, {}, false,
         {QStringLiteral("Платежное поручение с номером П-1.\nВ документе не указан код партнера")}, {}},
        {"asked for: the payment's line", Payment("П-1", 500, 40), 3, {}, true, {kAsk}, {payment}},
        {"under control after that", Payment("П-1", 500, 40), -4, {}, true, {}, {payment}},
        {"the posting of an act included when written is cancelled: the journal stays", Payment("А-1", 800, 42, 105, 2), -3, {}, true,
         {}, {payment}},
        {"the choice, cancelled", Payment("П-2", 300, 43), 10, {-1}, false, {}, {payment}},
        {"the choice: view", Payment("П-2", 300, 43), 10, {2}, false, {}, {payment}},
        {"the choice: include", Payment("П-2", 300, 43), 10, {0}, true, {}, {payment, QStringLiteral("105|+|-|-|-|8|43|П-2|300")}},
        {"viewing reads no type", Payment("Х-1", 1, 44, 105, 77), 8, {}, false, {}, {payment, QStringLiteral("105|+|-|-|-|8|43|П-2|300")}},
        {"viewing in the main window's area", Payment("П-2", 300, 43), 7, {}, false, {}, {payment, QStringLiteral("105|+|-|-|-|8|43|П-2|300")}},
        {"an offset act without its handler", Payment("З-1", 5, 45, 105, 13), 3, {}, false,
         {QStringLiteral("В задаче \"") + ApplicationTitle() + QStringLiteral("\" эта операция\nдля актов взаимозачета не предусмотрена")},
         {payment, QStringLiteral("105|+|-|-|-|8|43|П-2|300")}},
        {"an offset act on posting: silent", Payment("З-1", 5, 45, 105, 13), 1, {}, false, {},
         {payment, QStringLiteral("105|+|-|-|-|8|43|П-2|300")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        for (int answer : c.choices) prompts.AnswerChoice(answer);
        for (qsizetype i = 0; i < c.shown.size(); ++i) prompts.Answer(mrYes);
        viewed.clear();
        TMasOb places;
        Fill(places, c.places);
        EXPECT_EQ(OplataControl(places, false, c.mode, nullptr, nullptr), c.result);
        QStringList messages;
        for (const auto& s : prompts.shown())
            if (s.call == ScriptedPrompts::Call::Message) messages << s.text;
        EXPECT_EQ(messages, c.shown) << messages.join(u'|').toStdString();
        EXPECT_EQ(Rows(QLatin1String(kLines)), c.journal) << Rows(QLatin1String(kLines)).join(u'\n').toStdString();
        if (c.mode == 7 || c.mode == 8 || (c.mode == 10 && c.choices == std::vector<int>{2})) {
            ASSERT_EQ(viewed.size(), 1);
            EXPECT_TRUE(viewed[0].endsWith(c.mode == 7 ? QStringLiteral(";child") : QStringLiteral(";modal"))) << viewed[0].toStdString();
        }
    }
}

// The choice of modes 9 and 10 offers the exclusion only with the right to it; the
// direction is asked where the type does not tell it.
TEST_P(OplControl, TheChoiceAndTheDirection)
{
    ScriptedPrompts prompts;
    prompts.AnswerChoice(-1);
    TMasOb places;
    Fill(places, Payment("П-5", 100, 50));
    EXPECT_FALSE(OplataControl(places, false, 9, nullptr, nullptr));
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Платежное поручение с номером П-5"));
    const QStringList items = prompts.choices[0].items;
    EXPECT_TRUE(items == (QStringList{QStringLiteral("Включить в журнал взаиморасчетов"), QStringLiteral("Исключить документ из журнала"),
                                      QStringLiteral("Просмотреть журнал по документу")}) ||
                items == (QStringList{QStringLiteral("Включить в журнал взаиморасчетов"), QStringLiteral("Просмотреть журнал по документу")}))
        << items.join(u'|').toStdString();
    // A type without a direction of its own: asked, the answer gives it.
    Sql(QStringLiteral("UPDATE SPR_DOK SET CONTROL = NULL WHERE TIP = 8"), {});
    prompts.AnswerChoice(1).Answer(mrYes);
    TMasOb other;
    Fill(other, Payment("П-6", 70, 51));
    other.SetValue(QStringLiteral("POL@COD1"), TMValue(7));
    EXPECT_TRUE(OplataControl(other, false, 3, nullptr, nullptr));
    ASSERT_EQ(prompts.choices.size(), 2u);
    EXPECT_EQ(prompts.choices[1].groupCaption, QStringLiteral("Укажите направление платежа"));
    EXPECT_EQ(prompts.choices[1].items,
              (QStringList{QStringLiteral("Платят нам, мы поставщики"), QStringLiteral("Платим мы, мы покупатели")}));
    EXPECT_EQ(Rows(QLatin1String(kLines)), (QStringList{QStringLiteral("7|-|-|-|-|8|51|П-6|70")}));
}

// A payment that names its basis: on posting (from the basis places) and when its form writes
// it (the one basis, then several of the screen form's bases), the payment and the act it
// pays share the journal's line.
TEST_P(OplControl, APaymentIncludedWithItsBasis)
{
    AddPayment(80, 2, QStringLiteral("А-80"), 800);
    AddPayment(81, 2, QStringLiteral("А-81"), 300);
    AddPayment(82, 2, QStringLiteral("А-82"), 200);
    AddPayment(83, 2, QStringLiteral("А-83"), 300);
    AddPayment(90, 8, QStringLiteral("П-80"), 800);  // the posted payment, in its register
    const auto basis = [](const char* number, int id) {
        return std::map<QString, TMValue>{{"OSN@T_OSN", TMValue(2)}, {"OSN@N_OSN", TMValue(QString::fromUtf8(number))}, {"OSN@ID", TMValue(id)},
                                          {"OSN@D_OSN", OnDay(2024, 3, 11)}};
    };
    ScriptedPrompts prompts;
    TMasOb posted;
    Fill(posted, Payment("П-80", 800, 90));
    Fill(posted, basis("А-80", 80));
    // Posted: the operation's line names the partner.
    Fill(posted, {{"G_X@COD1", TMValue(105)}});
    EXPECT_TRUE(OplataControl(posted, true, 1, nullptr, nullptr)) << prompts.Texts().join(u'\n').toStdString();
    const char* lines = "SELECT COD1, TIP_D, ID_D, NOM_D, CAST(SUM_D AS INTEGER) AS SD, TIP_F, ID_F, CAST(SUM_F AS INTEGER) AS SF "
                        "FROM OPLATA ORDER BY ID";
    EXPECT_EQ(Rows(QLatin1String(lines)), (QStringList{QStringLiteral("105|2|80|А-80|800|8|90|800")}));

    // Written in its form: the type includes its documents when written.
    Sql(QStringLiteral("UPDATE SPR_DOK SET AUTO_OPL = 'а' WHERE TIP = 8"), {});
    TReeInfo type;
    qint32 code = 8;
    ASSERT_TRUE(GetReeInfo(code, riQuiet, type));
    TMasOb written;
    Fill(written, Payment("П-81", 300, 91));
    Fill(written, basis("А-81", 81));
    TOsnParams none;
    EXPECT_TRUE(OplataControlDoc(type, written, none)) << prompts.Texts().join(u'\n').toStdString();
    // Several bases of one type, no single basis named: each found act is tied.
    TMasOb several;
    Fill(several, Payment("П-82", 500, 92));
    Fill(several, basis("", 0));
    TOsnParams bases;
    bases.BasisType = 2;
    bases.Ids.Add(QStringLiteral("82"));
    bases.Numbers.Add(QStringLiteral("А-82"));
    bases.Ids.Add(QStringLiteral("83"));
    bases.Numbers.Add(QStringLiteral("А-83"));
    EXPECT_TRUE(OplataControlDoc(type, several, bases)) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QLatin1String(lines)), (QStringList{QStringLiteral("105|2|80|А-80|800|8|90|800"), QStringLiteral("105|2|81|А-81|300|8|91|300"),
                                                        QStringLiteral("105|2|82|А-82|200|8|92|200"), QStringLiteral("105|2|83|А-83|300|8|92|300")}))
        << Rows(QLatin1String(lines)).join(u'\n').toStdString();
    // A type included on posting is not included by its form.
    Sql(QStringLiteral("UPDATE SPR_DOK SET AUTO_OPL = 'п' WHERE TIP = 8"), {});
    code = 8;
    ASSERT_TRUE(GetReeInfo(code, riQuiet, type));
    TMasOb again;
    Fill(again, Payment("П-83", 50, 93));
    EXPECT_FALSE(OplataControlDoc(type, again, none));
    EXPECT_EQ(Rows(QLatin1String(lines)).size(), 4);
}

// Posted: the control is called with the operation's line of the journal G_X; the act named
// by the line's basis slot is tied with the payment. The operation's partner stands for the
// payment's; a line without one takes the payer of the payment found in its register.
TEST_P(OplControl, APaymentPostedTiesTheActOfItsOperationsLine)
{
    AddPayment(84, 2, QStringLiteral("А-84"), 400);
    AddPayment(95, 8, QStringLiteral("П-95"), 400, 106);
    TTblInfo gx;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("G_X"), gx));
    gx.ServerKind = static_cast<quint8>(ServerKind());
    GetTblMan()->SaveTblInfo(gx, false);
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("G_X"));
        ASSERT_NO_THROW(t.CreateTable(false, true));
    }
    const struct {
        const char* what;
        const char* partner;
        const char* line;
    } cases[] = {{"the operation's partner", "105", "105|2|84|400|8|95|400"}, {"the payment's payer", "NULL", "106|2|84|400|8|95|400"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(QStringLiteral("DELETE FROM OPLATA"), {});
        Sql(QStringLiteral("DELETE FROM G_X"), {});
        Sql(QStringLiteral("INSERT INTO G_X (NOM_PROV, NOM, DATA_D, S_SUM, S_SUM_V, TIP_D, NOM_D, ID_D, TIP_O, NOM_O, ID_OSN, COD1) "
                           "VALUES (1, 7, :p0, 400, 0, 8, 'П-95', 95, 2, 'А-84', 84, %1)")
                .arg(QLatin1String(c.partner)),
            {QDate(2024, 3, 11)});
        TXTable lines;
        lines.SetTblAlias(QStringLiteral("G_X"));
        lines.Open();
        ASSERT_FALSE(lines.IsEmpty());
        ScriptedPrompts prompts;
        EXPECT_TRUE(IncludeDocsInOplata(lines, true, 1, nullptr));
        EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Rows(QStringLiteral("SELECT COD1, TIP_D, ID_D, CAST(SUM_D AS INTEGER) AS SD, TIP_F, ID_F, CAST(SUM_F AS INTEGER) AS SF FROM OPLATA")),
                  QStringList{QLatin1String(c.line)});
    }
}

// A deletion of a document the control cannot read while its lines stay in the journal is
// refused; once the lines are gone it goes on.
TEST_P(OplControl, ADeletionIsRefusedWhileTheJournalKeepsTheDocument)
{
    Sql(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V) VALUES (105, '+', 8, 60, 'П-9', 90, 0)"), {});
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    TMasOb places;
    Fill(places, Payment("П-9", 90, 60, 0));
    EXPECT_FALSE(OplataControl(places, false, -1, nullptr, nullptr));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Платежное поручение с номером П-9:\nдокумент включен в журнал взаиморасчетов.\n"
                                                      "Удалить его можно только после исключения из журнала"));
    EXPECT_EQ(CountJournalLines(8, 60, QString()), 1);
    // Found by the number where the document has no identifier.
    EXPECT_EQ(CountJournalLines(8, 0, QStringLiteral("П-9")), 1);
    Sql(QStringLiteral("DELETE FROM OPLATA"), {});
    EXPECT_TRUE(OplataControl(places, false, -1, nullptr, nullptr));
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// The register command: without marks or a filter the current document goes directly; with
// marks the choice, then the run over the marks in which one marked document was deleted
// by another operator; the exclusion of all of them; the protocols as text.
TEST_P(OplControl, TheRegisterCommandOverMarksAndAFilter)
{
    AddPayment(71, 8, QStringLiteral("П-71"), 710);
    AddPayment(72, 8, QStringLiteral("П-72"), 720);
    AddPayment(73, 8, QStringLiteral("П-73"), 730, 0);
    TXTable ree;
    ree.SetTblAlias(QStringLiteral("REE_T"));
    ree.Open();
    ASSERT_TRUE(ree.Locate(QStringLiteral("ID"), Variant(71)));
    ScriptedPrompts prompts;
    prompts.Answer(mrYes, QStringLiteral("Включить документ оплаты"));
    EXPECT_TRUE(IncludeDocsInOplata(ree, false, 3, nullptr, nullptr, QString(), 2));
    EXPECT_TRUE(prompts.choices.empty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID_F, CAST(SUM_F AS INTEGER) AS SF FROM OPLATA ORDER BY ID")), (QStringList{QStringLiteral("71|710")}));

    // Marks: 71 (already in), 72, a deleted 99 and 73 without a partner, skipped by the user.
    int dialogs = 0;
    OplControlSteps().MassDialog = [&](const QString& head, int docType, TMasOplatOpts& opts) {
        ++dialogs;
        EXPECT_EQ(head, QStringLiteral("Все отмеченные документы будут включены в журнал взаиморасчетов в указанном здесь режиме:"));
        EXPECT_EQ(docType, 8);
        opts.FixRequisites = opts.FixBasis = true;
        return true;
    };
    QStringList marks = {QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("99"), QStringLiteral("73")};
    prompts.AnswerChoice(1);      // all marked documents
    prompts.AnswerChoice(1);      // 73 has no partner: skip it
    EXPECT_FALSE(IncludeDocsInOplata(ree, false, 3, nullptr, &marks, QStringLiteral("ID"), 2));
    EXPECT_EQ(dialogs, 1);
    ASSERT_GE(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].prompt, QStringLiteral("В реестре отмечены строки"));
    EXPECT_EQ(prompts.choices[0].items,
              (QStringList{QStringLiteral("Включить один текущий документ в журнал"), QStringLiteral("Включить все отмеченные документы")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID_F, CAST(SUM_F AS INTEGER) AS SF FROM OPLATA ORDER BY ID")),
              (QStringList{QStringLiteral("71|710"), QStringLiteral("72|720")}));
    // The done mark went; the document already in, the deleted one and the skipped one stay.
    EXPECT_EQ(marks, (QStringList{QStringLiteral("71"), QStringLiteral("99"), QStringLiteral("73")}));
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    EXPECT_EQ(prompts.protocolViews[0].FileName, QStringLiteral("protokol.txt"));
    EXPECT_EQ(prompts.protocolViews[0].Lines,
              (QStringList{QStringLiteral("Результаты включения документов в журнал"),
                           QStringLiteral("Документов, подлежащих внесению в журнал . . . . . 4"),
                           QStringLiteral("Документов отмеченных, но не найденных в реестре"),
                           QStringLiteral("(скрытых фильтром или удаленных другим оператором) 1"),
                           QStringLiteral("Документов, уже внесенных ранее в журнал . . . . . 1"),
                           QStringLiteral("Документов, пропущенных по решению оператора . . . 1"),
                           QStringLiteral("Документов, пропущенных по другим причинам . . . . 0"), QString(),
                           QStringLiteral("Документов, успешно включенных в журнал  . . . . . 1")}))
        << prompts.protocolViews[0].Lines.join(u'\n').toStdString();

    // Without marks the run walks what the register shows, from its first row to its end:
    // the exclusion of all of them; 73 without a partner is skipped again.
    prompts.AnswerChoice(1);
    IncludeMarkedDocsInOplata(ree, false, nullptr, nullptr, QString(), -2);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ID_F FROM OPLATA")).isEmpty()) << Rows(QStringLiteral("SELECT ID_F FROM OPLATA")).join(u' ').toStdString();
    ASSERT_EQ(prompts.protocolViews.size(), 2u);
    EXPECT_EQ(prompts.protocolViews[1].Lines,
              (QStringList{QStringLiteral("Результаты исключения документов из журнала"),
                           QStringLiteral("Документов, подлежащих исключению из журнала . . . 3"),
                           QStringLiteral("Документов, не найденных в журнале взаиморасчетов  0"),
                           QStringLiteral("Документов, пропущенных по решению оператора . . . 1"),
                           QStringLiteral("Документов, пропущенных по другим причинам . . . . 0"), QString(),
                           QStringLiteral("Документов, успешно исключенных из журнала . . . . 2")}))
        << prompts.protocolViews[1].Lines.join(u'\n').toStdString();
}

// An exclusion over marks needs the right to exclude: without it the refusal and nothing else;
// with it the choice of the current or all marked documents.
TEST_P(OplControl, AnExclusionOverMarksNeedsTheRight)
{
    AddPayment(75, 8, QStringLiteral("П-75"), 75);
    TXTable ree;
    ree.SetTblAlias(QStringLiteral("REE_T"));
    ree.Open();
    TDescript* edit = PackageConfigParams().Find(TConfigGroup::Author, QStringLiteral("cfg_OplatEdit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(cfg->WriteInt(*edit, 4));
    QStringList marks = {QStringLiteral("75")};
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    EXPECT_FALSE(IncludeDocsInOplata(ree, false, -2, nullptr, &marks, QStringLiteral("ID"), 2));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("В конфигурации Вам не дано право на исключение\nдокументов этого типа из журнала взаиморасчетов"));
    EXPECT_TRUE(prompts.choices.empty());
    ASSERT_TRUE(cfg->WriteInt(*edit, 0));
    prompts.AnswerChoice(-1);
    EXPECT_FALSE(IncludeDocsInOplata(ree, false, -2, nullptr, &marks, QStringLiteral("ID"), 2));
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].items,
              (QStringList{QStringLiteral("Исключить один текущий документ из журнала"), QStringLiteral("Исключить все отмеченные документы")}));
    EXPECT_EQ(marks, QStringList{QStringLiteral("75")});
}

// Offset acts go to the handler another module registers for "AKT_VZM", with the act's type,
// its places, the wait box, the mode and the mass run's record; in a mass run under the
// caller's wait box the box shows the run's Stop button, and Stop finishes the current act,
// keeps the other's mark and ends the protocol with the stop.
TEST_P(OplControl, OffsetActsGoToTheirHandlerAndStopEndsTheRun)
{
    AddPayment(81, 13, QStringLiteral("З-81"), 81);
    AddPayment(82, 13, QStringLiteral("З-82"), 82);
    TXTable ree;
    ree.SetTblAlias(QStringLiteral("REE_T"));
    ree.Open();
    ScriptedPrompts prompts;
    TWaitBox caller(QStringLiteral("Обработка реестра..."));
    QStringList calls;
    TSaveTableEvent acts;
    acts.OnSettlementsControl = [&](const TReeInfo& type, TMasOb& places, TWaitBox* wait, int mode, TMasOplatOpts* mass) {
        calls << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(type.TIP)
                     .arg(type.FORMAT.trimmed(), places.GetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString())).AsString())
                     .arg(mode)
                     .arg(wait == &caller ? "caller" : wait ? "own" : "none", mass ? "mass" : "-");
        if (mass) {
            EXPECT_EQ(prompts.wait.caption, QStringLiteral("Включение документов..."));
            EXPECT_TRUE(prompts.wait.PressStop());
        }
        return true;
    };
    GetSaveTable().SetAliasEvents(QStringLiteral("AKT_VZM"), acts);

    TMasOb one;
    Fill(one, Payment("З-80", 5, 80, 105, 13));
    EXPECT_TRUE(OplataControl(one, false, 3, nullptr, nullptr));
    TReeInfo type;
    qint32 code = 13;
    ASSERT_TRUE(GetReeInfo(code, 0, type));
    TOsnParams bases;
    EXPECT_TRUE(OplataControlDoc(type, one, bases));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("13|AKT_VZM|З-80|3|own|-"), QStringLiteral("13|AKT_VZM|З-80|1|own|-")}));

    calls.clear();
    OplControlSteps().MassDialog = [](const QString&, int, TMasOplatOpts&) { return true; };
    QStringList marks = {QStringLiteral("81"), QStringLiteral("82")};
    prompts.Answer(mrYes, QStringLiteral("Вы действительно хотите прервать обработку?\n(Текущий документ будет обработан до конца)"));
    IncludeMarkedDocsInOplata(ree, false, &caller, &marks, QStringLiteral("ID"), 3);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(calls, QStringList{QStringLiteral("13|AKT_VZM|З-81|3|caller|mass")});
    EXPECT_EQ(marks, QStringList{QStringLiteral("82")});
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    const QStringList& lines = prompts.protocolViews[0].Lines;
    EXPECT_EQ(lines.value(1), QStringLiteral("Документов, подлежащих внесению в журнал . . . . . 1"));
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{QString(), QStringLiteral("Документов, успешно включенных в журнал  . . . . . 1"), QString(),
                           QStringLiteral("Обработка была прервана оператором")}))
        << lines.join(u'\n').toStdString();
    // The caller's box is left with its own message alone.
    EXPECT_EQ(WaitStackDepth(), 1);
    EXPECT_TRUE(Rows(QLatin1String(kLines)).isEmpty());
}

// The protocol of an exclusion that was stopped, and a document counted under one outcome.
TEST_P(OplControl, TheProtocolCountsEachDocumentOnce)
{
    const QStringList expected = {QStringLiteral("Результаты исключения документов из журнала"),
                                  QStringLiteral("Документов, подлежащих исключению из журнала . . . 2"),
                                  QStringLiteral("Документов, не найденных в журнале взаиморасчетов  0"),
                                  QStringLiteral("Документов, пропущенных по решению оператора . . . 0"),
                                  QStringLiteral("Документов, пропущенных по другим причинам . . . . 0"), QString(),
                                  QStringLiteral("Документов, успешно исключенных из журнала . . . . 2"), QString(),
                                  QStringLiteral("Обработка была прервана оператором")};
    TMasOplatOpts none;
    EXPECT_EQ(MassOplataProtocol(true, 2, 0, 0, none, true), expected);
    // A document counted once: skipped by the user, not also among the other reasons.
    TMasOplatOpts skipped;
    skipped.SkippedByOperator = 1;
    const QStringList lines = MassOplataProtocol(false, 1, 0, 1, skipped, false);
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("Документов, пропущенных по другим причинам . . . . 0"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplControl, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
