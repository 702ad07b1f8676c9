/*
 * Fills five tables with known rows and puts a scripted window in place of the look-up windows, so
 * that a test can drive the register's change and look-up handlers with nobody at the screen. A
 * test states its choice with Choose; each window made afterwards holds a reference to that same
 * record, picks the row from it and writes back what it showed. OpenDocs has to come before Type,
 * Lookup, F or Text, since these work on the current row of docs. SetUp replaces program-wide
 * state (bases, handler steps, window maker, period question) that TearDown puts back, so a change
 * to one needs its match in the other.
 */
#pragma once
// Contracts and their stages on each server: the rouble and currency contract journals G_DOG
// and G_DOGV (registers of the types 3 and 4), the stage journals ET and ETV, and a register
// DOCS (type 5) whose columns refer to contracts, stages, bases, an embedded document and a
// settlement month; a look-up window that chooses the row whose field holds a given value.

#include "doc_numbering_fixture.h"

#include "documents/contracts.h"
#include "documents/ree_handlers.h"
#include "documents/ree_lookups.h"
#include "documents/ree_window.h"
#include "fixedassets/default_forms.h"
#include "common/field_access.h"
#include "formula/descript.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/tf_info.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <map>

namespace contracts_fixture {

// Chooses the row whose field holds the value; records every window shown.
class RowChoosingLookup final : public TTfLookupWindow {
public:
    // Shared by the test and the windows: field and value go in, the rest comes out. It lives in
    // the fixture because a window is made anew for each look-up and is gone by the time the test
    // reads the results.
    struct Seen {
        QString field;
        QVariant value;  // invalid: cancel
        int shown = 0;
        QString caption;
        bool shortForm = false;
        QStringList rows;  // the values of `field` (or N_ET) in the window's table
    };
    // Keeps a reference, not a copy, so the record must outlive the window.
    explicit RowChoosingLookup(Seen& seen) : seen_(seen) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    // Keeps the table without owning it. The form's title serves as caption only when none was set
    // before, so a caption given by the caller wins whether it comes before or after this call.
    void Init(TXTable& t, TTfInfo& info, TTfCom*) override
    {
        table_ = &t;
        if (caption_.isEmpty()) caption_ = info.Title;
    }
    void SetShortForm() override { seen_.shortForm = true; }
    bool ShowModal() override
    {
        ++seen_.shown;
        seen_.caption = caption_;
        seen_.rows.clear();
        // With no field stated the stages are listed, the column most of the look-ups here are
        // about.
        const QString listed = seen_.field.isEmpty() ? QStringLiteral("N_ET") : seen_.field;
        // A table without the listed column leaves rows empty instead of failing. The walk ends
        // behind the last row; the Locate below then puts the cursor on the chosen one.
        if (TField* f = table_->FindField(listed))
            for (table_->First(); !table_->Eof(); table_->Next()) seen_.rows << f->AsString().trimmed();
        if (!seen_.value.isValid()) return false;
        // An int is searched as a number and anything else as text, so a test must give 3 for N_ET
        // but "15" for NOM_D. A value that no row holds returns false, which the caller cannot
        // tell from a cancel.
        if (seen_.value.typeId() == QMetaType::Int) return table_->Locate(seen_.field, Variant(seen_.value.toInt()));
        return table_->Locate(seen_.field, Variant(seen_.value.toString()));
    }

private:
    Seen& seen_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

class ContractsTest : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        // A fatal failure or a skip in the base SetUp leaves only that function, so it has to be
        // asked for here. Stopping now leaves bases_ null, which TearDown reads as a sign that
        // nothing was replaced.
        if (HasFatalFailure() || IsSkipped()) return;
        // Comes before the bases are opened, as it writes the MASOB.DAT they are read from.
        MakePlaces();
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        // Done after each switch of the bases, here and in TearDown, so that no register made with
        // the other set stays in use.
        DropStandardRegister();
        // Taken before InitReeHandlers changes the steps; TearDown restores them after
        // DoneReeHandlers.
        savedSteps_ = ReeHandlerSteps();
        savedWindow_ = ReeWindowSteps().AskPeriod;
        InitReeHandlers();
        InstallRegisterLookups();
        previousMaker_ = SetTfLookupWindowMaker(
            [this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) { return std::make_unique<RowChoosingLookup>(choice); });
        Sql(QStringLiteral("DELETE FROM SPR_DOK"));
        AddType(3, QStringLiteral("Д-0000"), {}, {}, {}, {}, 0, QStringLiteral("G_DOG"));
        AddType(4, QStringLiteral("ВД-0000"), {}, {}, {}, {}, 0, QStringLiteral("G_DOGV"));
        AddType(5, QStringLiteral("0000"), {}, {}, {}, {}, 0, QStringLiteral("DOCS"));
        // The basis comment begins with these names: type 5 gives "Накладная №" and type 3 gives
        // "Договор №".
        Sql(QStringLiteral("UPDATE SPR_DOK SET NAME_D = :p0 WHERE TIP = 3"), {QStringLiteral("Договор")});
        Sql(QStringLiteral("UPDATE SPR_DOK SET NAME_D = :p0 WHERE TIP = 5"), {QStringLiteral("Накладная")});
        // Number 12 is in both journals, with id 4 here and 8 in G_DOGV, so the id found tells
        // which journal was used. Number 20 is here twice, for the partners 17 and 19, to make a
        // number ambiguous.
        MakeJournal("G_DOG", {{4, 3, "12", 17}, {5, 3, "15", 18}, {9, 3, "20", 17}, {10, 3, "20", 19}});
        MakeJournal("G_DOGV", {{7, 4, "V-1", 17}, {8, 4, "12", 18}});
        // Id 0 marks a stage bound to a number but to no single contract. Contract 20 thus has
        // stage 1 twice (ids 9 and 10), stage 5 unbound and stage 6 for id 9 alone.
        MakeStages("ET", {{4, 3, "12", 1}, {4, 3, "12", 3}, {0, 0, "15", 1}, {5, 3, "15", 2}, {9, 3, "20", 1}, {10, 3, "20", 1},
                          {0, 0, "20", 5}, {9, 3, "20", 6}});
        MakeStages("ETV", {{7, 4, "V-1", 1}, {8, 4, "12", 1}});
        MakeDocs();
        SaveForms({"G_DOG", "G_DOGV", "ET", "ETV", "DOCS"});
        // Makes partner 1 the enterprise itself; it is the payer in row 1 of DOCS and the receiver
        // in row 2.
        WriteParam(QStringLiteral("kfg_self"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        if (docs.Active()) docs.Close();
        DoneReeHandlers();
        ReeHandlerSteps() = savedSteps_;
        ReeWindowSteps().AskPeriod = savedWindow_;
        // Null when SetUp stopped early; the saved maker and bases are then empty and must not be
        // installed.
        if (bases_) {
            SetTfLookupWindowMaker(std::move(previousMaker_));
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }

    // The places of the register beyond the standard ones: its identifier and the embedded
    // document of the prefix DOKA@.
    void MakePlaces()
    {
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content));
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // Each DOKA place ties a name to a base and a column: DOKA@DOC_NOM goes to DK_NOM.
        // MakeDocs gives its columns the same addresses as ElementName, so the two lists have to
        // agree.
        text.write(R"(base name=ID_D type=integer caption="Идентификатор документа"
base name=DOC_TYPE type=integer caption="Тип документа"
base name=DOC_NOM type=string caption="Номер документа"
base name=DOC_DATE type=date caption="Дата документа"
group code=DOKA caption="Вложенный документ"
place group=DOC name=ID base=ID_D field=ID caption="Идентификатор документа" table=REE
place group=DOKA name=DOC_TYPE base=DOC_TYPE field=DK_TYPE caption="Тип вложенного документа" table=REE
place group=DOKA name=DOC_NOM base=DOC_NOM field=DK_NOM caption="Номер вложенного документа" table=REE
place group=DOKA name=DOC_ID base=ID_D field=DK_ID caption="Идентификатор вложенного документа" table=REE
place group=DOKA name=DOC_DATE base=DOC_DATE field=DK_DATE caption="Дата вложенного документа" table=REE
base name=NAME_D type=string caption="Файл текста документа"
place group=DOC name=NAME_D base=NAME_D field=NAME_D caption="Файл текста" table=REE
place group=DOKA name=NAME_D base=NAME_D field=DK_TEXT caption="Приложение" table=REE
)");
        // Closed first, so that the buffered text is on disk when WriteDefaultPlaces reads the
        // directory.
        text.close();
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
    }

    struct JournalRow {
        // The id is also the day of January 2024 in DATA_D, so it has to stay within 1 to 31:
        // contract 4 is dated 4 January.
        int id, type;
        const char* number;
        int partner;
    };
    void MakeJournal(const char* alias, const std::vector<JournalRow>& rows)
    {
        TTblInfo info;
        Described(info, alias, "REE");
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(info, "PLAT", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("PLAT@COD1");
        Keyed(info, "ID");
        // The values of a row follow the order of the AddField calls above; a column added there
        // needs its value at the same position here.
        std::vector<QVariantList> values;
        for (const JournalRow& r : rows)
            values.push_back({r.id, r.type, QLatin1String(r.number), QDate(2024, 1, r.id), r.partner});
        MakeTable(info, values);
    }
    struct StageRow {
        int id, type;
        const char* number;
        int stage;
    };
    void MakeStages(const char* alias, const std::vector<StageRow>& rows)
    {
        TTblInfo info;
        Described(info, alias, "");
        AddField(info, "ROW_ID", 0, 0, 0, {}, 11);
        // Unlike the journals, the stage columns get no ElementName, so they can be recognised by
        // their aliases alone.
        AddField(info, "ID_D", 0, 0, 0, {}, 11);
        AddField(info, "TIP_D", 0, 0, 0, {}, 11);
        AddField(info, "N_DOG_M", 1, 20);
        AddField(info, "N_ET", 0, 0, 0, {}, 11);
        AddField(info, "NAME", 1, 40);
        Keyed(info, "ROW_ID");
        std::vector<QVariantList> values;
        int n = 0;
        for (const StageRow& r : rows) {
            // A null that still carries the type int, so unbound stages are stored as NULL and not
            // as contract 0.
            const QVariant none(QMetaType(QMetaType::Int));
            // ROW_ID counts from 1 in list order, and a test looks up ROW_ID 1 as stage 1 of
            // contract 12; new rows belong at the end.
            values.push_back({++n, r.id ? QVariant(r.id) : none, r.type ? QVariant(r.type) : none,
                              QLatin1String(r.number), r.stage, QStringLiteral("Этап %1").arg(r.stage)});
        }
        MakeTable(info, values);
    }
    // The register: contract, stage and basis columns known by alias, an embedded document
    // known by its places, a settlement month, the partners and the posting mark.
    void MakeDocs()
    {
        TTblInfo info;
        Described(info, "DOCS", "REE");
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(info, "PLAT", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("PLAT@COD1");
        AddField(info, "POL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("POL@COD1");
        AddField(info, "N_DOG_M", 1, 20);
        AddField(info, "ID_DOG", 0, 0, 0, {}, 11);
        AddField(info, "N_ET", 0, 0, 0, {}, 11);
        AddField(info, "T_OSN", 0, 0, 0, {}, 11);
        AddField(info, "N_OSN", 1, 20);
        AddField(info, "ID_OSN", 0, 0, 0, {}, 11);
        AddField(info, "D_OSN", 2);
        AddField(info, "COMM3", 1, 60);
        AddField(info, "GM_RAS", 1, 6);
        AddField(info, "DK_TYPE", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOKA@DOC_TYPE");
        AddField(info, "DK_NOM", 1, 20)->ElementName = QStringLiteral("DOKA@DOC_NOM");
        AddField(info, "DK_ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOKA@DOC_ID");
        AddField(info, "DK_DATE", 2)->ElementName = QStringLiteral("DOKA@DOC_DATE");
        Keyed(info, "ID");
        TTblIndex* byType = info.Indexes.Add();
        byType->Name = QStringLiteral("DOCS_TIP");
        byType->Key = QStringLiteral("TIP_D;NOM_D");
        const QVariant none(QMetaType(QMetaType::Int));
        // Row 1 has the month 202402, which a refused entry must bring back; row 2 has none, so
        // its look-up starts without one.
        MakeTable(info, {{1, 5, QStringLiteral("0001"), QDate(2024, 2, 1), 1, 17, QString(), none, none, none, QString(), none,
                          QVariant(QMetaType(QMetaType::QDate)), QString(), QStringLiteral("202402"), none, QString(), none,
                          QVariant(QMetaType(QMetaType::QDate))},
                         {2, 5, QStringLiteral("0002"), QDate(2024, 2, 3), 18, 1, QString(), none, none, none, QString(), none,
                          QVariant(QMetaType(QMetaType::QDate)), QString(), QString(), none, QString(), none,
                          QVariant(QMetaType(QMetaType::QDate))}});
    }
    void Described(TTblInfo& info, const char* alias, const char* type)
    {
        // The table manager outlives a test, so a description of the same alias is removed before
        // the new one is built.
        if (TTblItem* old = GetTblMan()->FindItem(QLatin1String(alias))) GetTblMan()->DeleteTblInfo(old);
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.TableType = QLatin1String(type);
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    static void Keyed(TTblInfo& info, const char* key)
    {
        TTblIndex* pk = info.Indexes.Add();
        // Reads info.Alias, so Described must have run before.
        pk->Name = info.Alias + QStringLiteral("_PK");
        pk->Key = QLatin1String(key);
        pk->Primary = pk->Unique = true;
    }
    // Writes the whole store anew and reloads the list, which also brings back forms that DropForm
    // took out.
    void SaveForms(const std::vector<const char*>& aliases)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        const std::map<QString, QString> titles = {
            {QStringLiteral("G_DOG"), QStringLiteral("Договоры в рублях")},
            {QStringLiteral("G_DOGV"), QStringLiteral("Договоры в валюте")},
            {QStringLiteral("ET"), QStringLiteral("Этапы рублевых договоров")},
            {QStringLiteral("ETV"), QStringLiteral("Этапы валютных договоров")},
            {QStringLiteral("DOCS"), QStringLiteral("Накладные")},
        };
        for (const char* alias : aliases) {
            TTfInfo form;
            form.TfAlias = form.TblAlias = QLatin1String(alias);
            // The map's at throws for an alias without a title, so a new form needs an entry
            // above.
            form.Title = titles.at(form.TfAlias);
            form.CanLookup = true;
            form.Save(store, -1, false);
        }
        // Closed before LoadList opens the same file by its name.
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }
    // Leaves out a form of the list.
    void DropForm(const char* alias)
    {
        // Removed from the loaded list alone; the store keeps the form, so the next SaveForms or
        // LoadList undoes this.
        if (TTfItem* item = GetTfMan()->FindItem(QLatin1String(alias))) GetTfMan()->GetList().Remove(item);
    }
    void WriteParam(const QString& name, const QString& value)
    {
        TDescript* d = cfg->FindDescript(name, 2);
        if (!d) {
            // The configuration is given a pointer to this description. A deque keeps the
            // addresses of its elements when it grows at the end; a vector would move them.
            params_.emplace_back(name, name, ckString, false, QString());
            d = &params_.back();
            cfg->RegisterDescripts(d, 1);
        }
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }
    // The register's table on the row of the id, in edit.
    void OpenDocs(int id)
    {
        if (docs.Active()) docs.Close();
        docs.LoadTblAlias(QStringLiteral("DOCS"));
        docs.Open();
        ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(id)));
    }
    TField& F(const char* name) { return docs.FieldByName(QLatin1String(name)); }
    // "-" for a blank column.
    QString Text(const char* name)
    {
        // NULL, an empty text and spaces all read as "-", while a stored zero reads as "0", so
        // expectations can tell a blanked column from a zeroed one.
        const QString text = F(name).IsNull() ? QString() : F(name).AsString().trimmed();
        return text.isEmpty() ? QStringLiteral("-") : text;
    }
    // The field typed: set through its own setter, then the register's change handler.
    void Type(const char* name, const QVariant& value)
    {
        // Nothing is posted here: later calls build on the same unsaved record until the test
        // posts or cancels it.
        if (docs.State() != dsEdit && docs.State() != dsInsert) docs.Edit();
        F(name).SetValue(value);
        ReeFieldChange(*GetTfREE(), F(name));
    }
    // Does not start the edit itself; that is left to the handler, and a test checks the state
    // afterwards.
    void Lookup(const char* name) { ReeCallLookup(*GetTfREE(), F(name)); }
    // The choice of the next look-up window: the row whose field holds the value.
    void Choose(const char* field, const QVariant& value)
    {
        // Clears the results as well, so shown counts the windows since the last call and not
        // since the start of the test.
        choice.field = QLatin1String(field);
        choice.value = value;
        choice.shown = 0;
        choice.rows.clear();
        choice.caption.clear();
        choice.shortForm = false;
    }

    RowChoosingLookup::Seen choice;
    TXTable docs;

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    TReeHandlerSteps savedSteps_;
    std::function<bool(const QString&, QString&, QString&)> savedWindow_;
    TTfLookupWindowMaker previousMaker_;
    std::deque<TDescript> params_;
};

}  // namespace contracts_fixture
