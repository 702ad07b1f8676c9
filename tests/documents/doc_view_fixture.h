/*
 * Builds the world the document tests run in: a places file, the document types, four registers
 * and their table forms, all made anew for each test. SetUp makes them in that order, because the
 * places must be on disk before the bases object is opened on them. It then replaces the global
 * hooks for access, ownership and the showing of a form with its own, so a test steers them
 * through the public members. A form that would be shown is recorded in a list instead, and tests
 * read the outcome there. TearDown puts the earlier globals back before the base class cleans up.
 */
#pragma once
// Documents looked at by number or from a row, and new documents prepared for their forms, on
// each server: SPR_DOK with the columns of these steps, the register REE_V (id, type, number,
// date, posting number, payer, a free NOTE and the operator OPER), REE_N without an id place,
// REE_X without a type place, REE_S whose form names no screen form, each with its table form,
// and the standard places of the default installation.

#include "documents/doc_numbering_fixture.h"

#include "common/command_services.h"
#include "common/wait_window.h"
#include "documents/ree_handlers.h"
#include "platform/base/exception.h"
#include "documents/doc_edit_permission.h"
#include "documents/doc_view.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QDir>
#include <QFile>

#include <memory>

class DocViewTest : public ServerSkipping<DocNumberingTest> {
protected:
    // A row gives only what differs from the defaults, in the order of the members. To reach the
    // last member, type 11 has to spell out all those before it.
    struct TypeRow {
        int tip;
        const char* name;
        const char* ree;
        const char* start = "0001";
        int whereOpl = 0;
        const char* format = "";
        const char* prinud = "";
        int sklad = 0;
    };

    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        // Leaving here keeps bases_ null, and TearDown reads that as nothing of this class to
        // undo.
        if (HasFatalFailure() || IsSkipped()) return;
        WritePlaces();
        // Opened on the file WritePlaces has just made, so the two calls can't change places.
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        // Called after each switch of the current bases, here and again in TearDown.
        DropStandardRegister();
        MakeTypes();
        MakeRegisters();
        // A copy of the whole set of steps, taken before one of them is replaced, so that TearDown
        // can restore it.
        ownSteps_ = DocEditPermissionSteps();
        // Under authorisation a row is the user's own unless PETROV entered it.
        DocEditPermissionSteps().IsOwnRecord = [](TXTable& t) {
            // A register without the column, such as REE_N, has only rows of the user's own, and
            // so does a row with an empty operator. Trimming keeps blanks around the name from
            // mattering.
            TField* oper = t.FindField(QStringLiteral("OPER"));
            return !oper || oper->AsString().trimmed() != u"PETROV";
        };
        // The lambda reads the member at each call, so a test may change the level between two
        // cases. Both hooks hold this fixture's address and must be removed before it goes.
        SetTfMenuAccessProvider([this](const QString&) { return access; });
        SetTfAccessDeniedNotice([this](const QString& title) { deniedTitles << title; });
        seams_ = DocViewSeams();
        // Stands in for the window: it notes what the array and its table hold at the moment of
        // showing, since neither need outlive the call.
        DocViewSeams().ShowViewForm = [this](TMasOb& array, TTfInfo& description, TWaitBox&) {
            Viewed v;
            v.form = description.ScrForm;
            v.number = array.GetValue(QStringLiteral("DOC@NOM_D")).AsString();
            v.type = array.GetValue(QStringLiteral("DOC@TYP_D")).AsInteger();
            // REE_N has no id place, so a document from there keeps the id 0.
            if (array.FindMesto(QStringLiteral("DOC@ID"))) v.id = array.GetValue(QStringLiteral("DOC@ID")).AsInteger();
            if (TDataSet* table = array.GetDataSet()) {
                v.rows = table->RecordCount();
                // The register's data hangs on the component that owns the table. With no such
                // owner the copy flag stays false and the condition empty.
                auto* com = dynamic_cast<TTfCom*>(TableOwner(table));
                if (auto* cargo = com ? TTfREE::Cargo(*com) : nullptr) {
                    // Both must hold: the register has a temporary copy, and it was opened for a
                    // single document.
                    v.ownCopy = cargo->HasTempCopy() && cargo->SingleDoc == 1;
                    v.condition = cargo->ExtraWhere;
                }
            }
            v.waitDepth = WaitStackDepth();
            // Recorded before the throw below, so a form that fails still leaves its entry in the
            // list.
            viewed.push_back(v);
            if (formFails) throw Exception(QString::fromUtf16(DocViewText::FormNotLoaded));
        };
    }
    void TearDown() override
    {
        // Null when SetUp left early. The saved values would then be empty defaults, and writing
        // them back would wipe the real hooks.
        if (bases_) {
            DocViewSeams() = seams_;
            SetTfMenuAccessProvider({});
            SetTfAccessDeniedNotice({});
            DocEditPermissionSteps() = ownSteps_;
            // The earlier bases become current again while bases_ is still alive; it is freed only
            // with the fixture itself.
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }

    // The default places with the posting number of a document and the goods-section name.
    void WritePlaces()
    {
        // The shipped text is copied into a directory of the test's own, extended there, and
        // compiled from there into MASOB.DAT.
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content));
        QFile shipped(QStringLiteral(":/default/MASOB.TXT"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QFile own(content + QStringLiteral("/MASOB.TXT"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        const QByteArray text = shipped.readAll();
        own.write(text);
        // What the shipped places lack of these.
        own.write("\n");
        // Each addition is made only if the shipped text lacks it, so no place is described twice.
        // The blank closing the searched text matters: without it "name=NOM" would also be found
        // in "name=NOM_D", and the posting number would be left out.
        if (!text.contains("group code=TOV ")) own.write("group code=TOV caption=\"Товарный раздел\"\n");
        if (!text.contains("place group=DOC name=NOM "))
            own.write("place group=DOC name=NOM base=PLNUM field=NOM caption=\"Номер операции\" formula=НОМ_ОПЕР\n");
        if (!text.contains("place group=TOV name=NAME_D "))
            own.write("place group=TOV name=NAME_D base=PLTEXT field=NAME_D caption=\"Поле связи\" formula=ТОВ_СВЯЗЬ\n");
        // Closing writes out what is still buffered, before WriteDefaultPlaces turns to the
        // directory.
        own.close();
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
    }

    // SPR_DOK anew, with the columns of viewing and of new documents.
    void MakeTypes()
    {
        // The table and its description both go, since the base fixture's SPR_DOK may have other
        // columns than those listed here.
        Sql(QStringLiteral("DROP TABLE SPR_DOK"));
        if (TTblItem* made = GetTblMan()->FindItem(QStringLiteral("SPR_DOK"))) GetTblMan()->DeleteTblInfo(made);
        TTblInfo info;
        info.Alias = QStringLiteral("SPR_DOK");
        info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_D", 1, 40);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "NAME_F", 1, 40);
        AddField(info, "NAME_SD", 1, 40);
        AddField(info, "N_START", 1, 20);
        AddField(info, "N_POS", 0, 0, 0, {}, 11);
        AddField(info, "N_GRUP", 1, 10);
        AddField(info, "N_TIME", 1, 5);
        AddField(info, "N_DATE", 2);
        AddField(info, "NEWDATE", 1, 5);
        AddField(info, "D_LEVEL", 1, 2);
        AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
        AddField(info, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(info, "FORMAT", 1, 10);
        AddField(info, "PRINUD", 1, 2);
        AddField(info, "TFORMS", 1, 20);
        MakeTable(info, {});
        // Type 5 starts from a number with a prefix and a year, which the tests use to complete a
        // short number. Type 9 has a blank register name and so is kept nowhere. Types 5, 6 and 11
        // share REE_V, so there a number alone doesn't tell a document.
        const TypeRow types[] = {
            {5, "Счет", "REE_V", "АБ-0015/99"},
            {6, "Накладная", "REE_V"},
            {7, "Акт", "REE_N"},
            {8, "Справка", "REE_X"},
            {9, "Письмо", "  "},
            {10, "Заявка", "REE_S"},
            {11, "Приходный ордер", "REE_V", "0001", 0, "", "", 1},
        };
        for (const TypeRow& t : types) AddTypeRow(t);
    }
    void AddTypeRow(const TypeRow& t)
    {
        // Deleting first lets a test give a type again with other settings without a second row of
        // the same TIP.
        Sql(QStringLiteral("DELETE FROM SPR_DOK WHERE TIP = :p0"), {t.tip});
        // N_POS starts at 0 for every type, and the name serves for both NAME_D and NAME_F.
        // Columns not listed stay null.
        Sql(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R, NAME_F, N_START, N_POS, SKL_OTN, WHERE_OPL, FORMAT, PRINUD) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"),
            {t.tip, QString::fromUtf8(t.name), QString::fromUtf8(t.ree), QString::fromUtf8(t.name), QString::fromUtf8(t.start), 0,
             t.sklad, t.whereOpl, QString::fromUtf8(t.format), QString::fromUtf8(t.prinud)});
    }

    // One register table with its fields: name, kind, length, place (empty: none).
    struct FieldRow {
        const char* name;
        int kind;
        int length;
        const char* place;
    };
    // The list must not be empty, and its first field becomes the primary key: ID in REE_V, but
    // the number in REE_N and REE_X, where two documents can't share one.
    void MakeRegisterTable(const char* alias, std::initializer_list<FieldRow> fields)
    {
        const QString name = QLatin1String(alias);
        if (TTblItem* old = GetTblMan()->FindItem(name)) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = name;
        info.PhysicalName = name;
        info.Database = QStringLiteral("TRAMIN");
        info.TableType = QStringLiteral("REE");
        info.ServerKind = static_cast<quint8>(ServerKind());
        for (const FieldRow& f : fields) {
            // The length in the row is ignored for kind 0.
            TTblField* field = f.kind == 0 ? AddField(info, f.name, 0, 0, 0, {}, 11) : AddField(info, f.name, f.kind, f.length);
            // The element name ties the column to a place of the common array. An empty one leaves
            // the column out of it, as with NOTE and OPER.
            field->ElementName = QString::fromUtf8(f.place);
        }
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = name + QStringLiteral("_PK");
        pk->Key = QString::fromUtf8(fields.begin()->name);
        pk->Primary = pk->Unique = true;
        MakeTable(info, {});
    }

    void MakeRegisters()
    {
        MakeRegisterTable("REE_V", {{"ID", 0, 0, "DOC@ID"},
                                    {"TIP_D", 0, 0, "DOC@TYP_D"},
                                    {"NOM_D", 1, 20, "DOC@NOM_D"},
                                    {"DATA_D", 2, 0, "DOC@DATA_D"},
                                    {"NOM", 0, 0, "DOC@NOM"},
                                    {"PLAT", 0, 0, "PLAT@COD1"},
                                    {"NOTE", 1, 20, ""},
                                    {"OPER", 1, 20, ""},
                                    {"SUM_DN", 0, 0, "SUM@SUM_DN"},
                                    {"TOVNAME", 1, 20, "TOV@NAME_D"},
                                    {"KOL", 0, 0, ""},
                                    {"CALC", 1, 20, ""}});
        MakeRegisterTable("REE_N", {{"NOM_D", 1, 20, "DOC@NOM_D"}, {"TIP_D", 0, 0, "DOC@TYP_D"}, {"DATA_D", 2, 0, "DOC@DATA_D"}});
        MakeRegisterTable("REE_X", {{"NOM_D", 1, 20, "DOC@NOM_D"}, {"DATA_D", 2, 0, "DOC@DATA_D"}});
        MakeRegisterTable("REE_S", {{"ID", 0, 0, "DOC@ID"}, {"TIP_D", 0, 0, "DOC@TYP_D"}, {"NOM_D", 1, 20, "DOC@NOM_D"}});

        // A new store holds just these five forms. REE_S gets an empty screen form on purpose, for
        // the refusal that names it.
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        const struct {
            const char* alias;
            const char* title;
            const char* screen;
        } forms[] = {
            {"REE_T", "Реестр счетов", ""},       {"REE_V", "Реестр документов", "DOC_VIEW"},
            {"REE_N", "Реестр актов", "DOC_VIEW"}, {"REE_X", "Реестр справок", "DOC_VIEW"},
            {"REE_S", "Реестр заявок", ""},
        };
        for (const auto& f : forms) {
            TTfInfo form;
            form.TfAlias = QLatin1String(f.alias);
            form.Title = QString::fromUtf8(f.title);
            form.TblAlias = QLatin1String(f.alias);
            form.ScrForm = QLatin1String(f.screen);
            if (form.TfAlias == u"REE_V") form.PrtForms = QStringLiteral("DOC_PRT");
            form.CanLookup = true;
            form.Save(store, -1, false);
        }
        // The store is closed before the manager is pointed at it, and the loaded mark is cleared
        // so that the list held so far doesn't count as current.
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }

    void AddViewDoc(int id, int tip, const QString& number, const QString& oper = {})
    {
        // The texts and the payer follow from the id: 3 gives the payer 103, "note 3" and "T-3".
        // Date, posting number and sum are the same in every row, so they can't tell documents
        // apart.
        Sql(QStringLiteral("INSERT INTO REE_V (ID, TIP_D, NOM_D, DATA_D, NOM, PLAT, OPER, NOTE, SUM_DN, TOVNAME) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"),
            {id, tip, number, QDate(1999, 1, 5), 7, 100 + id, oper, QStringLiteral("note %1").arg(id), 100,
             QStringLiteral("T-%1").arg(id)});
    }

    struct Viewed {
        QString form;
        QString number;
        int type = 0;
        int id = 0;
        // Stays -1 when the array has no dataset, which differs from an empty table with 0.
        int rows = -1;
        bool ownCopy = false;
        QString condition;
        int waitDepth = 0;
    };
    // Grows with each form shown. A test that goes through several cases clears it before each
    // one.
    std::vector<Viewed> viewed;
    bool formFails = false;
    // The level given for any form asked about. In the tests 6 refuses the form, 3 closes other
    // operators' documents, and 4 lets them be seen.
    int access = 0;
    QStringList deniedTitles;

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    TDocEditPermissionSteps ownSteps_;
    TDocViewSeams seams_;
};
