// The settlements journal's windows on each server: the whole journal as the menu opens it, the
// special window for one partner (kept for the same partner, opened anew for another, closed
// with the partner book), for one document (kept through that closing, its document columns
// locked), a change made in the whole journal seen in the special window, the modal journal the
// screen forms ask for, a document's journal by its type, the printing of a window, and the
// refusals of a call without a partner, a contract or a key field.

#include "modules/settlements/journal_fixture.h"

#include "common/command_services.h"
#include "common/main_window.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "documents/ref_field_actions.h"
#include "modules/settlements/forms/opl_data_windows.h"
#include "fixedassets/default_forms.h"
#include "modules/settlements/opl_colours.h"
#include "modules/settlements/opl_columns.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/forms/db_colors.h"
#include "documents/doc_new_current.h"
#include "documents/doc_open.h"
#include "documents/doc_save_info.h"
#include "documents/lock_connection.h"
#include "documents/ree_handlers.h"
#include "documents/ree_new_rows.h"
#include "refbooks/partner_card.h"
#include "refbooks/spr_handlers.h"
#include "reports/forms/tf_report_form.h"
#include "support/modal_window.h"
#include "support/month_verbs.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/tt_man.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <tuple>

using namespace settlements_test;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

class JournalMain final : public TMainWindowIface {
public:
    JournalMain() { previous_ = SetMainWindow(this); }
    ~JournalMain() override { SetMainWindow(previous_); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;

private:
    TMainWindowIface* previous_ = nullptr;
};

// Pictures go to TRAMIN_OPLATA_PICTURES when it names a folder.
void Picture(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("TRAMIN_OPLATA_PICTURES");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The shipped common places, which a found document is loaded into, for the test's length.
struct TShippedPlaces {
    TMBases bases;
    TMBases* previous;
    explicit TShippedPlaces(const QString& file) : bases((WriteDefaultPlaces(file, {}), file)), previous(SetMBases(&bases))
    {
        DropStandardRegister();
    }
    ~TShippedPlaces()
    {
        SetMBases(previous);
        DropStandardRegister();
    }
};

// The shipped table types (a register's windows stand on them) for the test's length.
struct TShippedTypes {
    QString previous;
    explicit TShippedTypes(const QString& file) : previous(GetTTypeMan()->FileName)
    {
        QFile::copy(QStringLiteral(":/default/TBLTYPES.TXT"), file + QStringLiteral(".TXT"));
        TConfigBase store;
        store.Create(file);
        store.SetSign(2, QStringLiteral("TT"));
        store.ImportText(file + QStringLiteral(".TXT"));
        store.Close();
        GetTTypeMan()->FileName = file;
        GetTTypeMan()->Loaded = false;
    }
    ~TShippedTypes()
    {
        GetTTypeMan()->FileName = previous;
        GetTTypeMan()->Loaded = false;
    }
};

// The installation's aliases, read as the logon reads them, for the test's length: a number
// given to a new document is reserved through a second connection, which on a server looks up
// the main database's alias.
struct TInstallationAliases {
    explicit TInstallationAliases(const QString& iniFile) { AliasMan().LoadFromIni(iniFile); }
    ~TInstallationAliases()
    {
        CloseLockConnection();
        AliasMan().Clear();
    }
};

}  // namespace

class OplJournalForms : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        if (HasFatalFailure()) return;
        const QString tfman = dir.File(QStringLiteral("TFMAN.DAT"));
        const QString copy = tfman + QStringLiteral(".TXT");
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TFMAN.TXT"), copy));
        {
            TConfigBase s;
            ASSERT_TRUE(s.Create(tfman));
            s.SetSign(2, QStringLiteral("TF"));
            s.ImportText(copy);
            s.Close();
        }
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        GetTfMan()->StoreName = tfman;
        GetTfMan()->ListLoaded = false;
        InstallTfWindows();
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        InstallOplataJournal();
        InstallTfReportForm();
        InstallTableFormsRefresh();
        main.area.resize(1200, 700);
        main.area.show();
        AddLine({1, 105, Q("Д-7"), {{"TIP_D", 5}, {"NOM_D", Q("С-1")}, {"SUM_D", 1200.0}, {"TIP_F", 7}, {"ID_F", 41},
                                    {"NOM_F", Q("П-2")}, {"SUM_F", 1000.0}, {"NOMP_F", 302}}});
        AddLine({2, 105, Q("Д-7"), {{"TIP_D", 5}, {"NOM_D", Q("С-3")}, {"SUM_D", 300.0}}});
        AddLine({3, 106, Q("Д-9"), {{"TIP_F", 7}, {"ID_F", 41}, {"NOM_F", Q("П-2")}, {"SUM_F", 200.0}}});
    }
    void TearDown() override
    {
        CancelModalWaits();
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        QApplication::processEvents();
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        if (TTfOplata* h = GetTfOplata()) h->PrivateItem.reset();
        SetCurrentUserKindProvider({});
        JournalTest::TearDown();
    }
    // The special window, when one is open.
    TTfWndForm* Special() const
    {
        TTfOplata* h = GetTfOplata();
        return h && h->PrivateItem ? dynamic_cast<TTfWndForm*>(h->PrivateItem->Window) : nullptr;
    }
    // The lines a window shows, as their keys.
    QStringList Shown(TTfWndForm& form)
    {
        TXTable& t = *form.Table();
        QStringList keys;
        for (t.First(); !t.Eof(); t.Next()) keys << t.FieldByName(Name("OPLATA", "ID")).AsString().trimmed();
        t.First();
        keys.sort();
        return keys;
    }
    QStringList Keys(const QString& where)
    {
        QStringList keys = Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(Name("OPLATA", "ID"), Physical("OPLATA"), where));
        keys.sort();
        return keys;
    }
    bool ColumnReadOnly(TTfWndForm& form, const char* alias)
    {
        TXDBGrid& grid = form.Grid();
        const QString name = Name("OPLATA", alias);
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns()[i].FieldName.compare(name, Qt::CaseInsensitive) == 0)
                return grid.Columns()[i].ReadOnly;
        ADD_FAILURE() << "no column " << alias;
        return false;
    }

    JournalMain main;
};

TEST_P(OplJournalForms, APartnersSpecialWindowFollowsThePartner)
{
    // The whole journal, as the menu opens it.
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OPLATA"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(GetTfMan()->ShowForm(nullptr, item, nullptr, false, true));
    auto* whole = dynamic_cast<TTfWndForm*>(item->Window);
    ASSERT_NE(whole, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(whole->Caption(), Q("Журнал взаиморасчетов"));
    EXPECT_EQ(Shown(*whole), Keys(QStringLiteral("1=1")));
    EXPECT_TRUE(ColumnReadOnly(*whole, "NOMP_F"));
    EXPECT_FALSE(ColumnReadOnly(*whole, "TIP_F"));
    Picture(*whole->window(), QStringLiteral("oplata_whole"));

    // The partner book's button in the main window: the special window for the partner.
    TTfCom book;
    GetTfMan()->UnregisterTfCom(&book);
    SprSteps().ShowSettlements(book, 105, true);
    QApplication::processEvents();
    QPointer<TTfWndForm> first = Special();
    ASSERT_FALSE(first.isNull());
    EXPECT_NE(first.data(), whole);
    EXPECT_EQ(first->Caption(), Q("Данные о взаиморасчетах по партнеру 105: ООО \"Ромашка\""));
    EXPECT_EQ(Shown(*first), Keys(Name("OPLATA", "COD1") + QStringLiteral(" = 105")));
    Picture(*first->window(), QStringLiteral("oplata_partner"));

    // The same partner again: the same window.
    ShowOplataData(105, false, 0, 0, QString());
    QApplication::processEvents();
    EXPECT_EQ(Special(), first.data());

    // Another partner: the window opens anew with his lines.
    ShowOplataData(106, false, 0, 0, QString());
    QApplication::processEvents();
    ASSERT_NE(Special(), nullptr);
    EXPECT_EQ(Special()->Caption(), Q("Данные о взаиморасчетах по партнеру 106: Лютик"));
    EXPECT_EQ(Shown(*Special()), Keys(Name("OPLATA", "COD1") + QStringLiteral(" = 106")));

    // The book closing closes the partner's window; the whole journal stays.
    SprSteps().RefreshSettlements();
    QApplication::processEvents();
    EXPECT_EQ(Special(), nullptr);
    EXPECT_EQ(item->Window, whole);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_P(OplJournalForms, ADocumentsWindowLocksItsDocumentAndFollowsTheJournal)
{
    ShowOplataData(7, false, 41, 2, Q("по документу: Платежное поручение с номером П-2"));
    QApplication::processEvents();
    QPointer<TTfWndForm> doc = Special();
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(doc->Caption(), Q("Данные о взаиморасчетах по документу: Платежное поручение с номером П-2"));
    EXPECT_EQ(Shown(*doc), Keys(Name("OPLATA", "TIP_F") + QStringLiteral(" = 7 AND ") + Name("OPLATA", "ID_F") +
                                QStringLiteral(" = 41")));
    for (const char* alias : {"TIP_F", "NOM_F", "ID_F", "NOMP_F", "NOMP_D"}) EXPECT_TRUE(ColumnReadOnly(*doc, alias)) << alias;
    for (const char* alias : {"TIP_D", "NOM_D", "SUM_F"}) EXPECT_FALSE(ColumnReadOnly(*doc, alias)) << alias;
    Picture(*doc->window(), QStringLiteral("oplata_document"));

    // The partner book's closing leaves a document's window open.
    RefreshOplataJournal();
    QApplication::processEvents();
    EXPECT_EQ(Special(), doc.data());

    // A line changed in the whole journal is seen in the document's window.
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OPLATA"));
    ASSERT_TRUE(GetTfMan()->ShowForm(nullptr, item, nullptr, false, true));
    auto* whole = dynamic_cast<TTfWndForm*>(item->Window);
    ASSERT_NE(whole, nullptr);
    TXTable& lines = *whole->Table();
    ASSERT_TRUE(lines.Locate(Name("OPLATA", "ID"), Variant(3), {}));
    lines.Edit();
    lines.FieldByName(Name("OPLATA", "SUM_F")).SetAsFloat(250.0);
    lines.Post();
    QApplication::processEvents();
    EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 3").arg(Name("OPLATA", "SUM_F"), Physical("OPLATA"), Name("OPLATA", "ID"))),
              QStringList{QStringLiteral("250.0000")});
    ASSERT_FALSE(doc.isNull());
    TXTable& shown = *doc->Table();
    ASSERT_TRUE(shown.Locate(Name("OPLATA", "ID"), Variant(3), {}));
    EXPECT_DOUBLE_EQ(shown.FieldByName(Name("OPLATA", "SUM_F")).AsFloat(), 250.0);

    // And the other way: a line changed in the document's window, written through its local
    // copy, is seen in the whole journal.
    ASSERT_TRUE(shown.Locate(Name("OPLATA", "ID"), Variant(3), {}));
    shown.Edit();
    shown.FieldByName(Name("OPLATA", "SUM_D")).SetAsFloat(75.5);
    shown.Post();
    QApplication::processEvents();
    EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 3").arg(Name("OPLATA", "SUM_D"), Physical("OPLATA"), Name("OPLATA", "ID"))),
              QStringList{QStringLiteral("75.5000")});
    ASSERT_TRUE(lines.Locate(Name("OPLATA", "ID"), Variant(3), {}));
    EXPECT_DOUBLE_EQ(lines.FieldByName(Name("OPLATA", "SUM_D")).AsFloat(), 75.5);

    // The same document again: its window is opened anew.
    ShowOplataData(7, false, 41, 2, Q("по документу: Платежное поручение с номером П-2"));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull());
    ASSERT_NE(Special(), nullptr);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The screen forms' and grids' calls: the journal modal over a description of its own.
TEST_P(OplJournalForms, TheScreenFormsAskForAModalJournal)
{
    struct Call {
        const char* what;
        std::function<void()> run;
        const char* caption;
        QString where;
    };
    const std::vector<Call> calls = {
        {"a partner's field", [] { FieldSettlementSteps().ShowPartnerOplata(106); }, "Данные о взаиморасчетах по партнеру 106: Лютик",
         Name("OPLATA", "COD1") + QStringLiteral(" = 106")},
        {"a contract's field", [] { FieldSettlementSteps().ShowOplataData(Q("Д-7"), 0); }, "Данные о взаиморасчетах по договору Д-7",
         Name("OPLATA", "N_DOG_M") + QStringLiteral(" = 'Д-7'")},
        {"a modal partner book", [] {
             TTfCom book;
             GetTfMan()->UnregisterTfCom(&book);
             SprSteps().ShowSettlements(book, 105, false);
         },
         "Данные о взаиморасчетах по партнеру 105: ООО \"Ромашка\"", Name("OPLATA", "COD1") + QStringLiteral(" = 105")},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        QString caption;
        QStringList keys;
        auto seen = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr; }, [&](QWidget* w) {
            TTfWndForm* form = w->findChild<TTfWndForm*>();
            caption = form->Caption();
            keys = Shown(*form);
            Picture(*w, QStringLiteral("oplata_modal"));
            w->close();
        });
        c.run();
        EXPECT_TRUE(*seen);
        EXPECT_EQ(caption, Q(c.caption));
        EXPECT_EQ(keys, Keys(c.where));
        // No special window was made for it.
        EXPECT_EQ(Special(), nullptr);
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_P(OplJournalForms, ACallWithoutWhatItNeedsOpensNothing)
{
    struct Call {
        const char* what;
        std::function<void()> run;
        const char* caption;
        const char* text;
    };
    const std::vector<Call> calls = {
        {"no partner", [] { ShowOplataData(0, false, 0, 0, QString()); }, "Данные о взаиморасчетах", "Не задан код партнера!"},
        {"no contract", [] { ShowOplataData(0, true, 0, -1, QStringLiteral("  ")); }, "Данные о взаиморасчетах",
         "Не задан номер договора!"},
        {"no document type", [] { ShowDocOplata(0, 5, QStringLiteral("1"), true); }, "Данные о расчетах по документу",
         "Не задан тип документа"},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        prompts.Answer(mrOk, Q(c.text));
        c.run();
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, Q(c.caption));
        EXPECT_EQ(prompts.shown().back().text, Q(c.text));
        EXPECT_EQ(Special(), nullptr);
        EXPECT_TRUE(main.area.subWindowList().isEmpty());
    }
    // A journal described without the contract's field: the table layer's error with its table.
    TTblInfo journal;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OPLATA"), journal));
    for (int i = 0; i < journal.Fields.Count(); ++i)
        if (journal.Fields.GetItem(i)->Alias == u"N_DOG_M") journal.Fields.Delete(i);
    GetTblMan()->SaveTblInfo(journal, false);
    prompts.Answer(mrOk, Q("N_DOG_M"));
    ShowOplataData(0, false, 0, -1, Q("Д-7"));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error);
    EXPECT_EQ(prompts.shown().back().text, Q("Таблица:  OPLATA\nНет поля с псевдонимом 'N_DOG_M'"));
    EXPECT_EQ(Special(), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The guard in the grid: typing into the posted payment's amount is refused with the guard's text
// and the in-place editor goes; the demand's amount of the same line takes the typing.
TEST_P(OplJournalForms, TypingIntoAPostedSlotIsRefusedInTheGrid)
{
    Settings(0, 0);
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OPLATA"));
    ASSERT_TRUE(GetTfMan()->ShowForm(nullptr, item, nullptr, false, true));
    auto* whole = dynamic_cast<TTfWndForm*>(item->Window);
    ASSERT_NE(whole, nullptr);
    QApplication::processEvents();
    TXDBGrid& grid = whole->Grid();
    main.area.activateWindow();
    QApplication::setActiveWindow(whole->window());
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == whole->window(); }, 5000));
    grid.setFocus();
    ASSERT_TRUE(WaitFor([&] { return grid.hasFocus(); }, 5000));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(whole->Table()->FieldByName(Name("OPLATA", "ID")).AsInteger(), 1);
    const auto column = [&](const char* alias) {
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns()[i].FieldName.compare(Name("OPLATA", alias), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    ASSERT_GE(column("SUM_F"), 0);
    grid.SetSelectedIndex(column("SUM_F"));
    prompts.Answer(mrOk, Q("Эта графа журнала взаиморасчетов проведена в ЖХО.\nЗамена документа в такой графе не допускается"));
    QTest::keyClick(&grid, Qt::Key_7, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(whole->Table()->State(), dsBrowse);
    EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(Name("OPLATA", "SUM_F"), Physical("OPLATA"), Name("OPLATA", "ID"))),
              QStringList{QStringLiteral("1000.0000")});
    // The demand of the line is not posted: its amount is edited.
    const size_t before = prompts.shown().size();
    grid.SetSelectedIndex(column("SUM_D"));
    QTest::keyClick(&grid, Qt::Key_7, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_EQ(prompts.shown().size(), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// A document's settlements by its type: a contract's type shows the contract's journal, a type
// without settlements and a document without number are told, a demand and shipment in one
// document is shown by its demand slot.
TEST_P(OplJournalForms, ADocumentIsShownByTheSettlementsKindOfItsType)
{
    TTblInfo types;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), types));
    types.ServerKind = static_cast<quint8>(ServerKind());
    GetTblMan()->SaveTblInfo(types, false);
    TXTable book;
    book.SetTblAlias(QStringLiteral("SPR_DOK"));
    ASSERT_NO_THROW(book.CreateTable(false, true));
    const auto addType = [&](int tip, const QString& name, const QString& reg, int kind) {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("t"), ptInput).SetAsInteger(tip);
        p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(name);
        p.CreateParam(ftString, QStringLiteral("r"), ptInput).SetAsString(reg);
        p.CreateParam(ftInteger, QStringLiteral("k"), ptInput).SetAsInteger(kind);
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (:t, :n, :r, :k)")
                        .arg(Physical("SPR_DOK"), Name("SPR_DOK", "TIP"), Name("SPR_DOK", "NAME_D"), Name("SPR_DOK", "NAME_R"),
                             Name("SPR_DOK", "WHERE_OPL")),
                    &p);
    };
    addType(3, Q("Хозяйственный договор"), QStringLiteral("G_DOG"), 0);
    addType(1, Q("Акт о приеме-передаче основных средств"), QStringLiteral("REE_AKTPP"), 0);
    addType(2, Q("Платежное поручение"), QStringLiteral("REE_AKTSP"), 2);
    addType(5, Q("Счет-накладная"), QStringLiteral("REE_AKTSP"), 4);
    AddLine({4, 105, Q("Д-7"), {{"TIP_D", 5}, {"ID_D", 40}, {"NOM_D", Q("СН-1")}, {"SUM_D", 90.0}}});

    // The contract's type: the contract's journal, modal as asked.
    QString caption;
    QStringList keys;
    auto seen = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr; }, [&](QWidget* w) {
        caption = w->findChild<TTfWndForm*>()->Caption();
        keys = Shown(*w->findChild<TTfWndForm*>());
        w->close();
    });
    ShowDocOplata(3, 0, Q("Д-7"), true);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(caption, Q("Данные о взаиморасчетах по договору Д-7"));
    EXPECT_EQ(keys, Keys(Name("OPLATA", "N_DOG_M") + QStringLiteral(" = 'Д-7'")));

    // Refusals with the caption of a document's settlements.
    for (const auto& [type, number, text] : std::vector<std::tuple<int, const char*, const char*>>{
             {1, "ОС1-1", "Акт о приеме-передаче основных средств не имеет отношения к журналу взаиморасчетов"},
             {2, "  ", "Не задан номер документа"}}) {
        prompts.Answer(mrOk, Q(text));
        ShowDocOplata(type, 41, Q(number), false);
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        EXPECT_EQ(prompts.shown().back().caption, Q("Данные о расчетах по документу"));
        EXPECT_EQ(prompts.shown().back().text, Q(text));
        EXPECT_EQ(Special(), nullptr);
    }

    // A document asked for by its number alone: one not in its register is told by the search
    // and nothing further; one without a key of its own is refused.
    TTblInfo docs;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("DOC_OC"), docs));
    docs.ServerKind = static_cast<quint8>(ServerKind());
    GetTblMan()->SaveTblInfo(docs, false);
    TXTable register_;
    register_.SetTblAlias(QStringLiteral("DOC_OC"));
    ASSERT_NO_THROW(register_.CreateTable(false, true));
    Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (0, 2, 'ПП-0')")
             .arg(Physical("DOC_OC"), Name("DOC_OC", "ID"), Name("DOC_OC", "TYP_D"), Name("DOC_OC", "NOM_D")));
    prompts.Answer(mrOk, Q("Платежное поручение с номером ПП-404\nотсутствует в реестре!"));
    ShowDocOplata(2, 0, Q("ПП-404"), false);
    EXPECT_EQ(prompts.shown().back().caption, Q("Проверка документа"));
    prompts.Answer(mrOk, Q("Документ не имеет ненулевого уникального ключа.\nДанные о расчетах по такому документу не выводятся"));
    ShowDocOplata(2, 0, Q("ПП-0"), false);
    EXPECT_EQ(prompts.shown().back().caption, Q("Данные о расчетах по документу"));
    EXPECT_EQ(Special(), nullptr);

    // A demand and shipment in one: the demand slot of the special window.
    ShowDocOplata(5, 40, Q(" СН-1 "), false);
    QApplication::processEvents();
    ASSERT_NE(Special(), nullptr);
    EXPECT_EQ(Special()->Caption(), Q("Данные о взаиморасчетах по документу: Счет-накладная с номером СН-1"));
    EXPECT_EQ(Shown(*Special()), Keys(Name("OPLATA", "TIP_D") + QStringLiteral(" = 5 AND ") + Name("OPLATA", "ID_D") +
                                      QStringLiteral(" = 40")));
    EXPECT_TRUE(ColumnReadOnly(*Special(), "NOM_D"));
    EXPECT_TRUE(prompts.AllAnswered());
    GetTblMan()->CloseLookupTables(true);
}

// A partner's window prints its grid as a list; "Документ" and "Цвет" wait for their work.
TEST_P(OplJournalForms, APartnersWindowPrintsItsGridAsAList)
{
    // The program's standard report, which the journal's list takes the place of.
    int standard = 0;
    struct TRestore {
        decltype(TfWndServices().PrintStandard) previous = TfWndServices().PrintStandard;
        ~TRestore() { TfWndServices().PrintStandard = previous; }
    } restore;
    TfWndServices().PrintStandard = [&](TTfWndForm&, const QString&) { ++standard; };
    ShowOplataData(105, false, 0, 0, QString());
    QApplication::processEvents();
    TTfWndForm* window = Special();
    ASSERT_NE(window, nullptr);
    QString title;
    auto printed = WhenModalWindow([](QWidget* w) { return w->windowTitle().startsWith(Q("Распечатка формы:  ")); },
                                   [&](QWidget* w) {
                                       title = w->windowTitle();
                                       Picture(*w, QStringLiteral("oplata_print"));
                                       w->close();
                                   });
    // "Печать..." of the window's pop-up menu.
    QAction* print = window->PopupAction(QStringLiteral("ReportBtnClick"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    print->trigger();
    EXPECT_TRUE(*printed);
    EXPECT_EQ(standard, 0);
    EXPECT_EQ(title, Q("Распечатка формы:  Данные о взаиморасчетах по партнеру 105: ООО \"Ромашка\""));
    // "Документ" and "Цвет" on a column outside the slots: the basis asked for, the colour choice
    // cancelled.
    TTfCom* com = window->LinkCom();
    ASSERT_NE(com, nullptr);
    window->Grid().SetSelectedField(&window->Table()->FieldByName(Name("OPLATA", "COD1")));
    QApplication::processEvents();
    prompts.Answer(mrOk, Q("Установите курсор на документе-основании"));
    prompts.AnswerChoice(-1);
    com->OnCustButtonClick(*com, QStringLiteral("DOUBLE"));
    EXPECT_EQ(prompts.shown().back().caption, Q("Новый документ по текущему"));
    com->OnCustButtonClick(*com, QStringLiteral("COLOR"));
    ASSERT_FALSE(prompts.choices.empty());
    EXPECT_EQ(prompts.choices.back().defaultIndex, 3);
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplJournalForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);

// The document columns of a journal window: the document types of each kind in SPR_DOK, the
// line's columns chosen in the grid and typed into as the operator types.
class OplColumnsForms : public OplJournalForms {
protected:
    void SetUp() override
    {
        OplJournalForms::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo types;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), types));
        types.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(types, false);
        TXTable book;
        book.SetTblAlias(QStringLiteral("SPR_DOK"));
        ASSERT_NO_THROW(book.CreateTable(false, true));
        AddType(5, Q("Счет"), QStringLiteral("REE_AKTSP"), 1, QStringLiteral("+"));
        AddType(7, Q("Платежное поручение"), QStringLiteral("REE_AKTSP"), 2, QString());
        AddType(12, Q("Счет-накладная"), QStringLiteral("REE_AKTSP"), 4, QString());
        AddType(13, Q("Акт сверки"), QString(), 3, QStringLiteral("-"));
        AddLine({4, 106, QString(), {}});
        ASSERT_TRUE(GetTfMan()->ShowForm(nullptr, GetTfMan()->FindItem(QStringLiteral("OPLATA")), nullptr, false, true));
        window = dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(QStringLiteral("OPLATA"))->Window);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        GetTblMan()->CloseLookupTables(true);
        OplJournalForms::TearDown();
    }
    void AddType(int tip, const QString& name, const QString& reg, int kind, const QString& control)
    {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("t"), ptInput).SetAsInteger(tip);
        p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(name);
        p.CreateParam(ftString, QStringLiteral("r"), ptInput).SetAsString(reg);
        p.CreateParam(ftInteger, QStringLiteral("k"), ptInput).SetAsInteger(kind);
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(control);
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (:t, :n, :r, :k, :c)")
                        .arg(Physical("SPR_DOK"), Name("SPR_DOK", "TIP"), Name("SPR_DOK", "NAME_D"), Name("SPR_DOK", "NAME_R"),
                             Name("SPR_DOK", "WHERE_OPL"), Name("SPR_DOK", "CONTROL")),
                    &p);
    }
    TXTable& Lines() { return *window->Table(); }
    TField& F(const char* alias) { return Lines().FieldByName(Name("OPLATA", alias)); }
    // The line becomes the current one, the column the grid's current column.
    void At(int id, const char* alias)
    {
        if (Lines().State() != dsBrowse) Lines().Post();
        ASSERT_TRUE(Lines().Locate(Name("OPLATA", "ID"), Variant(id), {}));
        window->Grid().SetSelectedField(&F(alias));
        QApplication::processEvents();
        TOplCargo* cargo = TTfOplata::Cargo(*window->LinkCom());
        ASSERT_NE(cargo, nullptr);
        ASSERT_EQ(cargo->ColumnAlias.trimmed().toUpper(), QLatin1String(alias));
    }
    // The operator types the value into the current column.
    void Type(const char* alias, const QVariant& value)
    {
        if (Lines().State() == dsBrowse) Lines().Edit();
        TField& f = F(alias);
        if (!value.isValid()) f.Clear();
        else if (value.typeId() == QMetaType::QString) f.SetAsString(value.toString());
        else if (value.typeId() == QMetaType::Double) f.SetAsFloat(value.toDouble());
        else if (value.typeId() == QMetaType::QDate) f.SetAsDate(value.toDate());
        else f.SetAsInteger(value.toInt());
    }
    // The line's columns as stored, "NULL" for an empty one.
    QString Stored(int id, const char* alias)
    {
        const QStringList rows = Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                          .arg(Name("OPLATA", alias), Physical("OPLATA"), Name("OPLATA", "ID"))
                                          .arg(id));
        return rows.value(0);
    }

    // The journal's windows closed while the test's table types still stand.
    void CloseWindows()
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        QApplication::processEvents();
        window = nullptr;
    }

    TTfWndForm* window = nullptr;
};

// Rates and amounts typed with a currency: each computed from the other two, rounded half
// away from zero; without a currency code nothing is computed and the typed value goes.
TEST_P(OplColumnsForms, TypedRatesAndAmountsKeepTheSlotConsistent)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QVariant>> before;  // typed outside the slot's checks
        const char* column;
        QVariant typed;
        std::vector<std::pair<const char*, const char*>> after;  // stored
        const char* message;
    };
    const QVariant none;
    const std::vector<Case> cases = {
        {"a rate with the currency amount", {{"KURS_D", none}, {"SUM_D_V", 100.0}}, "KURS_D", 30.0,
         {{"SUM_D", "3000.0000"}, {"SUM_D_V", "100.0000"}, {"KURS_D", "30.0000"}}, nullptr},
        {"a rate without the currency amount", {{"SUM_D_V", none}, {"SUM_D", 300.0}}, "KURS_D", 30.0,
         {{"SUM_D_V", "10.0000"}, {"SUM_D", "300.0000"}}, nullptr},
        {"roubles with the currency amount", {{"KURS_D", none}, {"SUM_D_V", 100.0}}, "SUM_D", 3000.0,
         {{"KURS_D", "30.0000"}}, nullptr},
        {"roubles by the rate", {{"SUM_D_V", none}, {"KURS_D", 29.1234}}, "SUM_D", 2912.34, {{"SUM_D_V", "100.0000"}}, nullptr},
        {"a currency amount by the rate, half away from zero", {{"KURS_D", 0.25}}, "SUM_D_V", 8.5,
         {{"SUM_D", "2.1300"}}, nullptr},
        {"a negative currency amount, half away from zero", {{"KURS_D", 0.25}}, "SUM_D_V", -8.5,
         {{"SUM_D", "-2.1300"}}, nullptr},
        {"a currency amount by the day's rate", {{"KURS_D", none}, {"DATA_D", QDate(2024, 3, 5)}}, "SUM_D_V", 100.0,
         {{"SUM_D", "2912.3400"}}, nullptr},
        {"a currency amount with neither rate nor date", {{"KURS_D", none}, {"DATA_D", none}, {"SUM_D", 5.0}}, "SUM_D_V", 7.0,
         {{"SUM_D", "5.0000"}, {"SUM_D_V", "7.0000"}}, "Не задан ни курс, ни дата документа-требования"},
        {"a rate too small to count", {{"SUM_D_V", 100.0}, {"SUM_D", 1.0}}, "KURS_D", 0.00004,
         {{"SUM_D", "1.0000"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(2, "KOD");
        Type("KOD", QStringLiteral("USD"));
        for (const auto& [alias, value] : c.before) Type(alias, value);
        At(2, c.column);
        if (c.message) prompts.Answer(mrOk, Q(c.message));
        Type(c.column, c.typed);
        Lines().Post();
        for (const auto& [alias, stored] : c.after) EXPECT_EQ(Stored(2, alias), QLatin1String(stored)) << alias;
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // Without a currency code: told, and the typed rate or amount goes.
    for (const char* column : {"KURS_F", "SUM_F_V"}) {
        At(3, column);
        prompts.Answer(mrOk, Q("Сначала укажите код валюты"));
        Type(column, 12.5);
        Lines().Post();
        EXPECT_EQ(Stored(3, column), QStringLiteral("NULL")) << column;
        EXPECT_EQ(Stored(3, "SUM_F"), QStringLiteral("200.0000"));
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// Types typed into the slots: by the settlements kind of the type and its payment direction
// against the line's; an accepted type clears the slot's document, a refused one goes back.
TEST_P(OplColumnsForms, ATypedTypeIsCheckedByItsSlotAndDirection)
{
    struct Case {
        const char* what;
        int line;
        const char* column;
        int type;
        const char* message;  // the refusal, or none
        std::vector<std::pair<const char*, const char*>> after;
    };
    const std::vector<Case> cases = {
        {"a payment as a demand", 1, "TIP_D", 7, "Платежное поручение не может выступать\nв качестве документа-требования",
         {{"TIP_D", "5"}, {"NOM_D", "С-1"}}},
        {"a demand-or-shipment as a payment", 3, "TIP_F", 12, "Счет-накладная не может выступать\nв качестве документа оплаты",
         {{"TIP_F", "7"}, {"ID_F", "41"}}},
        {"another direction beside another slot's document", 2, "TIP_OT", 13, "Акт сверки имеет другое направление платежа",
         {{"TIP_OT", "NULL"}, {"CONTROL", "+"}}},
        {"a demand-or-shipment as a shipment", 1, "TIP_OT", 12, nullptr, {{"TIP_OT", "12"}, {"CONTROL", "+"}}},
        {"a payment replacing a payment: the slot's document cleared", 1, "TIP_F", 7, nullptr,
         {{"TIP_F", "7"}, {"ID_F", "NULL"}, {"NOM_F", "NULL"}, {"SUM_F", "NULL"}, {"NOMP_F", "NULL"}}},
        {"another direction alone on the line: the line takes it", 4, "TIP_OT", 13, nullptr,
         {{"TIP_OT", "13"}, {"CONTROL", "-"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(c.line, c.column);
        if (c.message) prompts.Answer(mrOk, Q(c.message));
        Type(c.column, c.type);
        if (Lines().State() != dsBrowse) Lines().Post();
        for (const auto& [alias, stored] : c.after) EXPECT_EQ(Stored(c.line, alias), Q(stored)) << alias;
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // A number of a type without a register is taken as typed, nothing searched.
    At(4, "NOM_OT");
    Type("NOM_OT", Q("АС-5"));
    Lines().Post();
    EXPECT_EQ(Stored(4, "NOM_OT"), Q("АС-5"));
    EXPECT_EQ(Stored(4, "ID_OT"), QStringLiteral("NULL"));
    // A number without a type: told, and the number goes.
    At(4, "NOM_D");
    prompts.Answer(mrOk, Q("Сначала укажите тип документа документа-требования"));
    Type("NOM_D", Q("Х-1"));
    if (Lines().State() != dsBrowse) Lines().Post();
    EXPECT_EQ(Stored(4, "NOM_D"), QStringLiteral("NULL"));
    EXPECT_TRUE(prompts.AllAnswered());
}

// The screen-form command and "DOUBLE" on a slot tell what is missing; F7 on a number without
// a type sends the operator to the type; the colours of the slots are painted.
TEST_P(OplColumnsForms, ASlotsDocumentCommandsTellWhatIsMissing)
{
    TTfCom* com = window->LinkCom();
    ASSERT_NE(com, nullptr);
    ASSERT_TRUE(bool(com->OnCallScrForm()));
    struct Case {
        int line;
        const char* column;
        bool newDocument;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {4, "NOM_D", false, "Не указан тип документа-требования"},
             {2, "SUM_D", false, "Счет с номером С-3: документ внесен в Журнал не из реестра"},
             {2, "NOM_D", true, "Счет с номером С-3: документ внесен в Журнал не из реестра"},
             {4, "COD1", true, "Установите курсор на документе-основании"}}) {
        SCOPED_TRACE(c.message);
        At(c.line, c.column);
        prompts.Answer(mrOk, Q(c.message));
        if (c.newDocument) com->OnCustButtonClick(*com, QStringLiteral("DOUBLE"));
        else com->OnCallScrForm()(*com);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    }
    At(1, "COD1");
    Lines().Edit();
    F("NOM_F").Clear();
    Lines().Post();
    At(1, "NOM_F");
    prompts.Answer(mrOk, Q("Не указан номер документа оплаты"));
    com->OnCallScrForm()(*com);
    EXPECT_TRUE(prompts.AllAnswered());

    // F7 on the number of a slot without a type: the type column becomes the current one.
    At(4, "NOM_F");
    prompts.Answer(mrOk, Q("Сначала укажите тип документа документа оплаты"));
    QTest::keyClick(&window->Grid(), Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(window->Grid().SelectedField(), &F("TIP_F"));

    // The slots' colours: a payment column painted in the payment colour, the font of an
    // unposted slot blue; the operator's new colour of the payments reaches the grid.
    OplColourSteps().PickColour = [](quint32& color) {
        color = 0x0000FF;  // red: the low byte
        return true;
    };
    At(1, "SUM_F");
    prompts.AnswerChoice(1);
    com->OnCustButtonClick(*com, QStringLiteral("COLOR"));
    OplColourSteps().PickColour = nullptr;
    EXPECT_EQ(Rows(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_colorf'")), QStringList{QStringLiteral("255")});
    // The window's grid paints each cell through its two callbacks.
    QApplication::processEvents();
    const auto paint = [&](const char* alias) {
        EXPECT_TRUE(Lines().Locate(Name("OPLATA", "ID"), Variant(1), {}));
        TCellColors cell{Qt::white, Qt::black};
        window->Grid().Colors.BackgroundHook(F(alias), cell.Brush);
        window->Grid().Colors.FontHook(F(alias), cell.Font);
        return cell;
    };
    EXPECT_EQ(paint("SUM_F").Brush, QColor(255, 0, 0));
    EXPECT_EQ(paint("NOM_D").Brush, ColorFromStored(16777158));
    EXPECT_EQ(paint("NOM_D").Font, QColor(0, 0, 255));  // the demand is not posted: 16711680 is blue
    EXPECT_EQ(paint("NOM_F").Font, QColor(Qt::black));  // the payment is posted
    EXPECT_EQ(paint("COD1").Brush, QColor(Qt::white));
    window->Grid().viewport()->repaint();
    Picture(*window->window(), QStringLiteral("oplata_colours"));
    EXPECT_TRUE(prompts.AllAnswered());
}

// The repaint after a slot's document is closed reads the journal's rows again and keeps the
// operator on the line he was on, whichever line it is and whatever order the server returns.
TEST_P(OplColumnsForms, TheRepaintKeepsTheJournalOnItsLine)
{
    TTfCom* com = window->LinkCom();
    ASSERT_NE(com, nullptr);
    ASSERT_TRUE(bool(OplColumnSteps().Repaint));
    // A line changed behind the window is read again by the repaint.
    Exec(QStringLiteral("UPDATE %1 SET %2 = 'Д-9' WHERE %3 = 3").arg(Physical("OPLATA"), Name("OPLATA", "N_DOG_M"), Name("OPLATA", "ID")));
    for (int id : {1, 2, 3, 4}) {
        SCOPED_TRACE(id);
        At(id, "SUM_D");
        OplColumnSteps().Repaint(*com);
        QApplication::processEvents();
        EXPECT_EQ(F("ID").AsInteger(), id);
        EXPECT_EQ(window->Grid().SelectedField(), &F("SUM_D"));
        // Painting every row in its own colours leaves the current line where it was.
        window->Grid().viewport()->repaint();
        EXPECT_EQ(F("ID").AsInteger(), id);
    }
    At(3, "SUM_D");
    OplColumnSteps().Repaint(*com);
    EXPECT_EQ(F("N_DOG_M").AsString().trimmed(), Q("Д-9"));
}

// F7 on a slot's rate: the rate chosen among the line's currency's rates in the rates book is
// written, the slot's roubles follow it; Escape keeps the rate; without a currency code no
// window opens.
TEST_P(OplColumnsForms, F7OnARateTakesTheRateChosenInTheBook)
{
    for (const char* book : {"SPR_COD", "SPR_CURS"}) {
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(book), info));
        info.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QLatin1String(book));
        ASSERT_NO_THROW(t.CreateTable(false, true));
    }
    db->Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('%5', 'USD', 'USD')")
                    .arg(Physical("SPR_COD"), Name("SPR_COD", "TIP"), Name("SPR_COD", "COD"), Name("SPR_COD", "KOD"), Q("ВАЛ")));
    for (const auto& [code, day, rate] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"USD", "2024-01-10", "90.5"}, {"EUR", "2024-01-10", "99.25"}, {"USD", "2024-02-01", "91.75"}})
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('%5', '%6', %7)")
                        .arg(Physical("SPR_CURS"), Name("SPR_CURS", "KOD"), Name("SPR_CURS", "DATA"), Name("SPR_CURS", "KURS"),
                             QLatin1String(code), QLatin1String(day), QLatin1String(rate)));
    At(2, "KOD");
    Type("KOD", QStringLiteral("USD"));
    Type("KURS_D", QVariant());
    Type("SUM_D_V", 100.0);
    Lines().Post();
    // F7 is the window's shortcut: the journal's window is the active one again after a look-up.
    const auto Activate = [&] {
        window->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->window(), 5000));
    };
    const auto pick = [&](bool take) {
        QStringList rates;
        auto seen = WhenModalWindow([](QWidget* w) { return qobject_cast<TLookupForm*>(w) != nullptr; }, [&, take](QWidget* w) {
            auto* form = static_cast<TLookupForm*>(w);
            if (TDataSet* data = form->Table()) {
                TField* kurs = data->FindField(Name("SPR_CURS", "KURS"));
                for (data->First(); kurs && !data->Eof(); data->Next()) rates << kurs->AsString().trimmed();
                data->Last();
            }
            if (take) Picture(*form, QStringLiteral("oplata_rate_book"));
            QTest::keyClick(&form->Grid(), take ? Qt::Key_Return : Qt::Key_Escape);
        });
        At(2, "KURS_D");
        Activate();
        QTest::keyClick(&window->Grid(), Qt::Key_F7);
        QApplication::processEvents();
        // The number stands in the cell's editor: Enter keeps it, as the operator does.
        if (window->Grid().EditorMode()) {
            QWidget* editor = QApplication::focusWidget();
            QTest::keyClick(editor ? editor : &window->Grid(), Qt::Key_Return);
        }
        QApplication::processEvents();
        if (Lines().State() != dsBrowse) Lines().Post();
        EXPECT_TRUE(*seen);
        return rates;
    };
    // Only the dollar's rates are offered; the last one (the latest) chosen.
    EXPECT_EQ(pick(true), (QStringList{QStringLiteral("90.5"), QStringLiteral("91.75")}));
    const QString stored = Stored(2, "KURS_D");
    EXPECT_EQ(stored, QStringLiteral("91.7500"));
    EXPECT_EQ(Stored(2, "SUM_D"), QStringLiteral("9175.0000"));
    EXPECT_EQ(Stored(2, "SUM_D_V"), QStringLiteral("100.0000"));
    // Escape: the rate as it was.
    pick(false);
    EXPECT_EQ(Stored(2, "KURS_D"), stored);
    // Without a currency code: told, no window.
    At(3, "KURS_F");
    Activate();
    prompts.Answer(mrOk, Q("Сначала задайте код валюты"));
    QTest::keyClick(&window->Grid(), Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Stored(3, "KURS_F"), QStringLiteral("NULL"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplColumnsForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);

// A number typed into a slot is searched in its type's register: the document's key, date and
// sum come into the slot; a document of another partner asks whether to take its partner, and a
// document in another currency than the line's is refused with the line's edit.
TEST_P(OplColumnsForms, ATypedNumberTakesItsDocumentFromTheRegister)
{
    const TShippedPlaces places(dir.File(QStringLiteral("MASOB.DAT")));
    TTblInfo docs;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("DOC_OC"), docs));
    docs.ServerKind = static_cast<quint8>(ServerKind());
    GetTblMan()->SaveTblInfo(docs, false);
    TXTable register_;
    register_.SetTblAlias(QStringLiteral("DOC_OC"));
    ASSERT_NO_THROW(register_.CreateTable(false, true));
    Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (51, 5, 'СЧ-1', '2024-03-05', 106, 500)")
             .arg(Physical("DOC_OC"), Name("DOC_OC", "ID"), Name("DOC_OC", "TYP_D"), Name("DOC_OC", "NOM_D"),
                  Name("DOC_OC", "DATA_D"), Name("DOC_OC", "PLAT"), Name("DOC_OC", "SUMMA")));
    // Line 2 is partner 105's; the document is 106's: keep the journal's partner.
    At(2, "NOM_D");
    prompts.AnswerChoice(1, Q("Счет с номером СЧ-1.\nВ документе указан другой код плательщика"));
    Type("NOM_D", Q("СЧ-1"));
    if (Lines().State() != dsBrowse) Lines().Post();
    for (const auto& [alias, stored] : std::vector<std::pair<const char*, const char*>>{
             {"NOM_D", "СЧ-1"}, {"ID_D", "51"}, {"DATA_D", "05.03.2024"}, {"SUM_D", "500.0000"}, {"COD1", "105"}, {"NOMP_D", "NULL"}})
        EXPECT_EQ(Stored(2, alias), Q(stored)) << alias;
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // A number the register does not hold: told by the search, the number back.
    At(1, "NOM_D");
    prompts.Answer(mrOk, Q("отсутствует в реестре"));
    Type("NOM_D", Q("СЧ-404"));
    if (Lines().State() != dsBrowse) Lines().Post();
    EXPECT_EQ(Stored(1, "NOM_D"), Q("С-1"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// F7 on a slot's number picks the document in its type's register, through the partner's
// documents or all of them: a document in another currency than the line's is refused with the
// line's edit (the line as it was), one in the line's currency brings its key, rate and sum, and
// a line without a currency takes the document's.
TEST_P(OplColumnsForms, ADocumentPickedByF7InAnotherCurrencyIsRefused)
{
    const TShippedPlaces places(dir.File(QStringLiteral("MASOB.DAT")));
    // The register of the test's invoices carries the document's currency and rate.
    TTblInfo docs;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("DOC_OC"), docs));
    docs.ServerKind = static_cast<quint8>(ServerKind());
    for (const auto& [name, place, kind, length, decimals] : std::vector<std::tuple<const char*, const char*, int, int, int>>{
             {"VALCOD", "VAL@VALCOD", 1, 3, 0}, {"VALCURS", "VAL@VALCURS", 0, 12, 4}}) {
        TTblField* f = docs.Fields.Add();
        f->FieldName = f->Alias = QLatin1String(name);
        f->ElementName = QLatin1String(place);
        f->Kind = quint8(kind);
        f->Length = length;
        f->Decimals = decimals;
    }
    GetTblMan()->SaveTblInfo(docs, false);
    TXTable register_;
    register_.SetTblAlias(QStringLiteral("DOC_OC"));
    ASSERT_NO_THROW(register_.CreateTable(false, true));
    for (const char* row : {"61, 5, 'СЧ-1', '2024-03-05', 105, 900, 'USD', 90", "62, 5, 'СЧ-2', '2024-03-06', 105, 800, 'EUR', 99",
                            "63, 5, 'СЧ-3', '2024-03-07', 106, 700, 'EUR', 98"})
        Exec(QStringLiteral("INSERT INTO %1 (ID, TYP_D, NOM_D, DATA_D, PLAT, SUMMA, VALCOD, VALCURS) VALUES (%2)")
                 .arg(Physical("DOC_OC"), Q(row)));
    // The register's look-up window stands on the shipped table types.
    const TShippedTypes types(dir.File(QStringLiteral("TBLTYPES.DAT")));
    Exec(QStringLiteral("UPDATE %1 SET KOD = 'USD', NOM_D = NULL WHERE ID = 2").arg(Physical("OPLATA")));
    Exec(QStringLiteral("UPDATE %1 SET TIP_D = 5, CONTROL = '+' WHERE ID = 4").arg(Physical("OPLATA")));
    Lines().Refresh();
    const QString lineSql = QStringLiteral("SELECT KOD, TIP_D, ID_D, NOM_D, DATA_D, SUM_D, KURS_D, COD1 FROM %1 WHERE ID = %2");
    struct Case {
        const char* what;
        int line;
        int choice;  // "Как будем выбирать документ?"
        const char* number;
        bool refused;
        const char* after;  // KOD|TIP_D|ID_D|NOM_D|DATA_D|SUM_D|KURS_D|COD1, when taken
    };
    const std::vector<Case> cases = {
        {"a euro invoice among the partner's, for a dollar line", 2, 0, "СЧ-2", true, nullptr},
        {"a euro invoice among all, for a dollar line", 2, 1, "СЧ-3", true, nullptr},
        {"a dollar invoice for a dollar line", 2, 0, "СЧ-1", false, "USD|5|61|СЧ-1|05.03.2024|900.0000|90.0000|105"},
        {"a euro invoice for a line without a currency", 4, 1, "СЧ-3", false, "EUR|5|63|СЧ-3|07.03.2024|700.0000|98.0000|106"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = Rows(lineSql.arg(Physical("OPLATA")).arg(c.line)).join(u'\n');
        QStringList offered;
        auto seen = WhenModalWindow([](QWidget* w) { return qobject_cast<TLookupForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto* form = static_cast<TLookupForm*>(w);
            TXTable* rows = form->Table();
            ASSERT_NE(rows, nullptr);
            for (rows->First(); !rows->Eof(); rows->Next()) offered << rows->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
            ASSERT_TRUE(rows->Locate(QStringLiteral("NOM_D"), Variant(Q(c.number)), {}));
            if (c.refused && c.choice == 0) Picture(*form, QStringLiteral("oplata_partner_documents"));
            QTest::keyClick(&form->Grid(), Qt::Key_Return);
        });
        At(c.line, "NOM_D");
        window->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window(), 5000));
        prompts.AnswerChoice(c.choice, Q("В текущей строке задан код плательщика"));
        if (c.refused) prompts.Answer(mrOk, Q("В документе указана другая валюта"));
        QTest::keyClick(&window->Grid(), Qt::Key_F7);
        QApplication::processEvents();
        // The number stands in the cell's editor: Enter keeps it, as the operator does.
        if (window->Grid().EditorMode()) {
            QWidget* editor = QApplication::focusWidget();
            QTest::keyClick(editor ? editor : &window->Grid(), Qt::Key_Return);
        }
        QApplication::processEvents();
        if (Lines().State() != dsBrowse) Lines().Post();
        EXPECT_TRUE(*seen);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // The partner's documents only, or all of the type.
        offered.sort();
        const QStringList expected =
            c.choice == 0 ? QStringList{Q("СЧ-1"), Q("СЧ-2")} : QStringList{Q("СЧ-1"), Q("СЧ-2"), Q("СЧ-3")};
        EXPECT_EQ(offered, expected);
        const QString after = Rows(lineSql.arg(Physical("OPLATA")).arg(c.line)).join(u'\n');
        if (c.refused) {
            EXPECT_EQ(after.toStdString(), before.toStdString());
            EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        } else {
            EXPECT_EQ(after.toStdString(), std::string(c.after));
        }
    }
    CloseWindows();
}

// The screen-form command on the partner's code opens the partner card: the partner kept there
// goes into the line, and into a new line when the journal is empty; a card closed without
// saving changes nothing.
TEST_P(OplColumnsForms, APartnerKeptInTheCardGoesIntoTheLine)
{
    TTfCom* com = window->LinkCom();
    ASSERT_NE(com, nullptr);
    const TPartnerCardSteps previous = PartnerCardSteps();
    int shown = 0;
    bool keep = true;
    QString name;
    // The card names a new partner and is closed with OK, or cancelled.
    PartnerCardSteps().ShowCard = [&](TXTable& table, TTfInfo&, TSaveCod1&, bool) {
        ++shown;
        if (!keep) {
            table.Cancel();
            return 2;
        }
        table.FieldByName(Name("PL_TR", "PYR3")).SetAsString(name);
        table.Post();
        return 1;
    };
    struct TRestore {
        TPartnerCardSteps steps;
        ~TRestore() { PartnerCardSteps() = steps; }
    } restore{previous};
    const auto partnerOf = [&](const QString& who) {
        return Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                        .arg(Name("PL_TR", "COD1"), Physical("PL_TR"), Name("PL_TR", "PYR3"), who))
            .value(0);
    };
    // A line without a partner.
    Exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = 4").arg(Physical("OPLATA"), Name("OPLATA", "COD1"), Name("OPLATA", "ID")));
    Lines().Refresh();
    At(4, "COD1");
    keep = false;
    com->OnCallScrForm()(*com);
    if (Lines().State() != dsBrowse) Lines().Post();
    EXPECT_EQ(Stored(4, "COD1"), QStringLiteral("NULL"));
    keep = true;
    name = Q("Василек");
    At(4, "COD1");
    com->OnCallScrForm()(*com);
    if (Lines().State() != dsBrowse) Lines().Post();
    EXPECT_EQ(shown, 2);
    const QString code = partnerOf(name);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(Stored(4, "COD1"), code);
    // An empty journal: the partner's line is a new one.
    Exec(QStringLiteral("DELETE FROM %1").arg(Physical("OPLATA")));
    Lines().Refresh();
    ASSERT_TRUE(Lines().IsEmpty());
    window->Grid().SetSelectedField(&F("COD1"));
    QApplication::processEvents();
    name = Q("Ландыш");
    com->OnCallScrForm()(*com);
    if (Lines().State() != dsBrowse) Lines().Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM %2").arg(Name("OPLATA", "COD1"), Physical("OPLATA"))), QStringList{partnerOf(name)});
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

namespace {

// The screen form of a register's document: what it was opened on is noted, and OK stores the
// document as the real form's OK does.
class StoringForm final : public TDocScreenForm {
public:
    StoringForm(TMasOb& array, QStringList& log, bool store) : array_(array), log_(log), store_(store) {}
    void InstallPrint(TDokSaveInfo&) override {}
    bool LoadForm(const QString&) override { return true; }
    bool GridOf(TMesto&, TDocGrid&) override { return false; }
    void InstallStoreAndClose(TDokSaveInfo& save) override { save_ = &save; }
    void SetViewMode(const QString&) override {}
    int Show(bool newDoc) override
    {
        QStringList seen{newDoc ? QStringLiteral("new") : QStringLiteral("open")};
        for (const char* name : {"DOC@ID", "DOC@TYP_D", "DOC@SODER", "PLAT@COD1"})
            seen << (array_.FindMesto(QLatin1String(name)) ? array_.GetValue(QLatin1String(name), TMValue()).AsString().trimmed()
                                                            : QStringLiteral("-"));
        log_ << seen.join(u'|');
        if (!store_ || !save_) return 2;
        TDokStoreRequest request;
        request.Array = &array_;
        return save_->Store(request) ? 1 : 2;
    }

private:
    TMasOb& array_;
    QStringList& log_;
    bool store_;
    TDokSaveInfo* save_ = nullptr;
};

}  // namespace

// The screen-form command on a filled slot opens the slot's document in its register's form;
// "DOUBLE" makes a new document by it, which OK stores in the register as a document of its own
// with the slot's document's contents; the journal's line stays as it was.
TEST_P(OplColumnsForms, ASlotsDocumentIsOpenedAndANewOneMadeByIt)
{
    const TShippedPlaces places(dir.File(QStringLiteral("MASOB.DAT")));
    const TShippedTypes types(dir.File(QStringLiteral("TBLTYPES.DAT")));
    const TInstallationAliases aliases(inst.File(QLatin1String(kAliasIniFileName)));
    TTblInfo docs;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("DOC_OC"), docs));
    docs.ServerKind = static_cast<quint8>(ServerKind());
    GetTblMan()->SaveTblInfo(docs, false);
    TXTable register_;
    register_.SetTblAlias(QStringLiteral("DOC_OC"));
    ASSERT_NO_THROW(register_.CreateTable(false, true));
    // The tables a document's store consults, empty.
    for (const char* alias : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS", "LST_MFIELDS", "LST_MLINKS"}) {
        TTblInfo info;
        if (!GetTblMan()->GetTblInfo(QLatin1String(alias), info)) continue;
        info.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        ASSERT_NO_THROW(t.CreateTable(false, true)) << alias;
    }
    Exec(QStringLiteral("INSERT INTO %1 (ID, TYP_D, NOM_D, DATA_D, PLAT, SUMMA, SODER) VALUES (71, 5, 'СЧ-7', '2024-03-05', 105, 400, '%2')")
             .arg(Physical("DOC_OC"), Q("Услуги связи")));
    Exec(QStringLiteral("UPDATE %1 SET ID_D = 71, NOM_D = '%2' WHERE ID = 2").arg(Physical("OPLATA"), Q("СЧ-7")));
    // The type's documents have the acts' screen form.
    Exec(QStringLiteral("UPDATE %1 SET %2 = 'OC_AKT;AKT_OS4' WHERE %3 = 5").arg(Physical("SPR_DOK"), Name("SPR_DOK", "NAME_SD"), Name("SPR_DOK", "TIP")));
    Lines().Refresh();
    GetTblMan()->CloseLookupTables(true);
    // The registers' handlers as the program's start-up installs them: a new row of a register
    // takes its type from the register.
    struct TRestore {
        TDocOpenSeams open = DocOpenSeams();
        TNewDocTypeSteps type = NewDocTypeSteps();
        TReeHandlerSteps ree = ReeHandlerSteps();
        TRestore()
        {
            InitReeHandlers();
            InstallRegisterNewRows();
        }
        ~TRestore()
        {
            DoneReeHandlers();
            DocOpenSeams() = open;
            NewDocTypeSteps() = type;
            ReeHandlerSteps() = ree;
        }
    } restore;
    QStringList shown;
    bool store = false;
    DocOpenSeams().MakeForm = [&](TMasOb& array) { return std::make_unique<StoringForm>(array, shown, store); };
    // The new document's type: the basis's own.
    NewDocTypeSteps().AskType = [](TNewDocTypeQuestion& q) {
        q.NewType = q.Proposed != 0 ? q.Proposed : q.BasisType;
        qint32 code = q.NewType;
        GetReeInfo(code, riQuiet, q.NewInfo);
        code = q.BasisType;
        GetReeInfo(code, riQuiet, q.BasisInfo);
        q.Ticked = false;
    };
    TTfCom* com = window->LinkCom();
    ASSERT_NE(com, nullptr);
    const QString lineSql = QStringLiteral("SELECT * FROM %1 WHERE ID = 2").arg(Physical("OPLATA"));
    const QStringList line = Rows(lineSql);
    const QString docsSql = QStringLiteral("SELECT ID, TYP_D, SODER, PLAT FROM %1 ORDER BY ID").arg(Physical("DOC_OC"));
    // Opened: the slot's document itself.
    At(2, "NOM_D");
    com->OnCallScrForm()(*com);
    EXPECT_EQ(shown, QStringList{Q("open|71|5|Услуги связи|105")});
    // A new one by it, closed without storing: nothing is written.
    shown.clear();
    At(2, "SUM_D");
    com->OnCustButtonClick(*com, QStringLiteral("DOUBLE"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"new|")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(Q("|5|Услуги связи|105"))) << shown[0].toStdString();
    EXPECT_EQ(Rows(docsSql), QStringList{Q("71|5|Услуги связи|105")});
    // Stored: a document of its own in the register.
    store = true;
    At(2, "NOM_D");
    com->OnCustButtonClick(*com, QStringLiteral("DOUBLE"));
    const QStringList stored = Rows(docsSql);
    ASSERT_EQ(stored.size(), 2) << stored.join(u'\n').toStdString();
    // The slot's document as it was, and the new one with a key of its own.
    EXPECT_TRUE(stored.contains(Q("71|5|Услуги связи|105"))) << stored.join(u'\n').toStdString();
    const QString made = stored[0].startsWith(u"71|") ? stored[1] : stored[0];
    EXPECT_NE(made.section(u'|', 0, 0), QStringLiteral("71"));
    EXPECT_EQ(made.section(u'|', 1).toStdString(), Q("5|Услуги связи|105").toStdString());
    EXPECT_EQ(Rows(lineSql), line);
    EXPECT_EQ(F("ID").AsInteger(), 2);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    CloseWindows();
}
