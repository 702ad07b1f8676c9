/*
 * Builds the database and the hooks on which opening, printing and creating documents are tested.
 * SetUp lets DocViewTest prepare its part, then stores the basis places, rebuilds SPR_DOK with
 * TYP_OSN, makes REE_W with its rows, and last replaces the global steps that make a form, print
 * and ask for a type. From then on a call into the document code ends in those hooks: the form
 * copies what it finds in its array into an Opened, while the print and type steps append to
 * lists. A test sets the answers beforehand and reads the records afterwards, so the order is set,
 * call, compare.
 */
#pragma once
// Registers of invoices (REE_W: the types 21, 22 whose basis type is 21, and 23) with the basis
// places, beside the registers of the document view; a screen form that records what it was
// opened on and closes without storing; a print step that records the printed numbers.

#include "documents/doc_view_fixture.h"

#include "common/field_access.h"
#include "configdb/config_db.h"
#include "documents/cash_orders.h"
#include "documents/doc_new_current.h"
#include "documents/doc_open.h"
#include "documents/doc_print.h"
#include "documents/ree_handlers.h"
#include "documents/ree_new_rows.h"
#include "documents/screen_form_ree.h"
#include "formula/descript.h"
#include "tableforms/m_bases.h"
#include "tables/xtable.h"

namespace new_doc_fixture {

// Prompts other than Message are left out, and the texts keep the order in which they were shown.
// No message gives an empty string, which is how a test checks for silence.
inline std::string Told(const ScriptedPrompts& prompts)
{
    QStringList texts;
    for (const auto& shown : prompts.shown())
        if (shown.call == ScriptedPrompts::Call::Message) texts << shown.text;
    return texts.join(u'|').toStdString();
}

// A form that records what it was opened on and closes without storing.
struct Opened {
    QString number;
    int type = 0;
    QStringList values;  // "PLACE=value" of the places asked for
    bool inserting = false;
    // Null when the array's dataset is not a TXTable. It is kept for comparing addresses and owns
    // nothing.
    TXTable* table = nullptr;
};

class RecordingForm final : public TDocScreenForm {
public:
    // Both arguments are held by reference, so the array and the log must outlive the form; the
    // log is the fixture's own vector, read after the form is gone.
    RecordingForm(TMasOb& array, std::vector<Opened>& log) : array_(array), log_(log) {}
    void InstallPrint(TDokSaveInfo&) override {}
    bool LoadForm(const QString&) override { return true; }
    bool GridOf(TMesto&, TDocGrid&) override { return false; }
    void InstallStoreAndClose(TDokSaveInfo&) override {}
    void SetViewMode(const QString&) override {}
    int Show(bool) override
    {
        Opened o;
        o.number = array_.GetValue(QStringLiteral("DOC@NOM_D")).AsString().trimmed();
        o.type = array_.GetValue(QStringLiteral("DOC@TYP_D"), TMValue(0)).AsInteger();
        // A place the array lacks is skipped, not written as empty, so a missing place shows up as
        // a shorter list. The order here is the order of the expected strings in the tests.
        for (const char* name : {"OSN@T_OSN", "OSN@N_OSN", "OSN@ID", "COMM@COMM3", "PLAT@COD1"})
            if (TMesto* p = array_.FindMesto(QLatin1String(name)))
                o.values << QLatin1String(name) + u'=' + p->Value.AsString().trimmed();
        o.table = dynamic_cast<TXTable*>(array_.GetDataSet());
        o.inserting = o.table && o.table->State() == dsInsert;
        log_.push_back(o);
        // The opener passes this number on: a test that opens a form through OpenDocByPlaces
        // expects 2 back.
        return 2;
    }

private:
    TMasOb& array_;
    std::vector<Opened>& log_;
};

// The hooks only append to opened, printed and asked, so a test that runs several cases has to
// clear them between calls. The answers (answer, tick, printOk) are read at the time of the call
// and stay set until changed.
class NewDoc : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it is
        // checked again here before any table is touched.
        if (HasFatalFailure() || IsSkipped()) return;
        // The basis places a register of invoices keeps.
        const struct {
            const char* base;
            const char* group;
            const char* name;
        } places[] = {{"T_OSN", "OSN", "T_OSN"}, {"N_OSN", "OSN", "N_OSN"}, {"ID_D", "OSN", "ID"},
                      {"PLDATE", "OSN", "D_OSN"}, {"PLTEXT", "COMM", "COMM3"}};
        for (const auto& p : places) {
            auto* place = new TMesto(TMName(QLatin1String(p.base), QLatin1String(p.name), QLatin1String(p.name),
                                            QLatin1String(p.name), QLatin1String(p.group), QString(), QString()),
                                     0, 0);
            GetMBases().SaveStoredMesto(*place);
            place->Release();
        }
        // The types again, with the basis type of a type.
        Sql(QStringLiteral("DROP TABLE SPR_DOK"));
        // The base fixture may have left a description of SPR_DOK; it goes before the table is
        // described anew, with TYP_OSN among the fields.
        if (TTblItem* made = GetTblMan()->FindItem(QStringLiteral("SPR_DOK"))) GetTblMan()->DeleteTblInfo(made);
        TTblInfo types;
        types.Alias = types.PhysicalName = QStringLiteral("SPR_DOK");
        types.Database = QStringLiteral("TRAMIN");
        types.ServerKind = static_cast<quint8>(ServerKind());
        AddField(types, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_D", "NAME_R", "NAME_F", "NAME_SD", "N_START", "N_GRUP", "N_TIME", "NEWDATE",
                                 "D_LEVEL", "FORMAT", "PRINUD", "TFORMS", "WHERE_CH71"})
            AddField(types, name, 1, 40);
        AddField(types, "N_DATE", 2);
        for (const char* name : {"N_POS", "SKL_OTN", "WHERE_OPL", "TYP_OSN", "WHERE_BOOK"}) AddField(types, name, 0, 0, 0, {}, 11);
        MakeTable(types, {});
        // Types 8, 9 and 10 are there to be refused: the register of 8 has no type field, 9 has
        // only blanks for a register, and 10 names a register without a screen form.
        for (const TypeRow& t : std::initializer_list<TypeRow>{{5, "Счет", "REE_V", "АБ-0015/99"},
                                                               {6, "Накладная", "REE_V"},
                                                               {7, "Акт", "REE_N"},
                                                               {8, "Справка", "REE_X"},
                                                               {9, "Письмо", "  "},
                                                               {10, "Заявка", "REE_S"}})
            AddTypeRow(t);
        MakeRegisterTable("REE_W", {{"ID", 0, 0, "DOC@ID"},
                                    {"TYP_D", 0, 0, "DOC@TYP_D"},
                                    {"NOM_D", 1, 20, "DOC@NOM_D"},
                                    {"DATA_D", 2, 0, "DOC@DATA_D"},
                                    {"PLAT", 0, 0, "PLAT@COD1"},
                                    {"SKL_OTN", 0, 0, ""},
                                    {"T_OSN", 0, 0, "OSN@T_OSN"},
                                    {"N_OSN", 1, 20, "OSN@N_OSN"},
                                    {"ID_OSN", 0, 0, "OSN@ID"},
                                    {"D_OSN", 2, 0, "OSN@D_OSN"},
                                    {"COMM3", 1, 60, "COMM@COMM3"}});
        TTfInfo form;
        form.Item = GetTfMan()->GetList().Add();
        form.TfAlias = form.TblAlias = QStringLiteral("REE_W");
        form.Title = QStringLiteral("Реестр счетов-фактур");
        form.ScrForm = QStringLiteral("DOC_W");
        GetTfMan()->SaveInfo(form, true);
        AddTypeRow({21, "Счет-фактура", "REE_W"});
        AddTypeRow({22, "Накладная на отпуск", "REE_W"});
        AddTypeRow({23, "Акт сверки", "REE_W"});
        // From a row of type 21 the proposed type is therefore 22. Type 23 is nobody's basis, so
        // its row proposes 23 again, a duplicate.
        Sql(QStringLiteral("UPDATE SPR_DOK SET TYP_OSN = 21 WHERE TIP = 22"));
        Sql(QStringLiteral("INSERT INTO REE_W (ID, TYP_D, NOM_D, DATA_D, PLAT, SKL_OTN) VALUES (31, 21, 'СФ-1', :p0, 100, 0)"),
            {QDate(2024, 3, 5)});
        Sql(QStringLiteral("INSERT INTO REE_W (ID, TYP_D, NOM_D, DATA_D, PLAT, SKL_OTN) VALUES (32, 23, 'АС-1', :p0, 100, 0)"),
            {QDate(2024, 3, 6)});
        // Not posted: the opener asks nothing of them.
        Sql(QStringLiteral("INSERT INTO REE_V (ID, TIP_D, NOM_D, DATA_D) VALUES (1, 5, '12', :p0)"), {QDate(1999, 1, 5)});
        // Same register and same number as the row above, but id 2 and type 6: id 1 passed with
        // type 6 names the wrong document.
        Sql(QStringLiteral("INSERT INTO REE_V (ID, TIP_D, NOM_D, DATA_D) VALUES (2, 6, '12', :p0)"), {QDate(1999, 1, 5)});
        Sql(QStringLiteral("INSERT INTO REE_N (NOM_D, TIP_D, DATA_D) VALUES ('12', 7, NULL)"));
        Sql(QStringLiteral("INSERT INTO REE_X (NOM_D) VALUES ('1')"));
        openSeams_ = DocOpenSeams();
        DocOpenSeams().MakeForm = [this](TMasOb& array) { return std::make_unique<RecordingForm>(array, opened); };
        printSteps_ = DocPrintSteps();
        DocPrintSteps().PrintForms = [this](const TTfInfo&, TDataSet* ds, int, int) {
            // A print without a dataset still adds an entry, an empty one, so the call is not
            // lost.
            printed << (ds ? FieldText(*ds, QStringLiteral("NOM_D")).trimmed() : QString());
            return printOk;
        };
        // A new row of a register takes its type from the register.
        reeSteps_ = ReeHandlerSteps();
        InitReeHandlers();
        InstallRegisterNewRows();
        newSteps_ = NewDocTypeSteps();
        // Stands in for the type dialog. With basis 21, proposed 22 and Show set it records
        // "21>22?"; answer -1 then takes 22, 23 takes 23, and 0 means cancelled, so no register
        // info is loaded for the new type. Without Show the proposed type is taken whatever answer
        // holds.
        NewDocTypeSteps().AskType = [this](TNewDocTypeQuestion& q) {
            asked << QStringLiteral("%1>%2%3").arg(q.BasisType).arg(q.Proposed).arg(q.Show ? "?" : "");
            q.NewType = q.Show ? answer : q.Proposed;
            if (q.Show && answer < 0) q.NewType = q.Proposed;
            qint32 code = q.NewType;
            if (code != 0) GetReeInfo(code, riQuiet, q.NewInfo);
            code = q.BasisType;
            if (code != 0) GetReeInfo(code, riQuiet, q.BasisInfo);
            // A tie to the basis needs a basis, a new type that differs from it, and tick. A
            // duplicate such as 23 from 23 is never ticked.
            q.Ticked = q.BasisType != 0 && q.NewType != q.BasisType && tick;
        };
    }
    void TearDown() override
    {
        if (HasFailure() || !IsSkipped()) {
            DocOpenSeams() = openSeams_;
            DocPrintSteps() = printSteps_;
            NewDocTypeSteps() = newSteps_;
            ReeHandlerSteps() = reeSteps_;
            DoneReeHandlers();
        }
        DocViewTest::TearDown();
    }
    std::vector<Opened> opened;
    QStringList printed, asked;
    bool printOk = true;
    int answer = -1;  // the type the dialog takes; -1 the proposed one
    bool tick = true;

private:
    TDocOpenSeams openSeams_;
    TDocPrintSteps printSteps_;
    TNewDocTypeSteps newSteps_;
    TReeHandlerSteps reeSteps_;
};

}  // namespace new_doc_fixture
