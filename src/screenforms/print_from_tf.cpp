/*
 * Prints one document or a series for a table form. The main function gets the form's alias from
 * SelectPrintForm, settles between the current record and a series, fills an array of places and
 * hands it to the print interpreter; in a series a callback refills that array. The marked rows
 * come through a lookup installed from outside, the only state shared between calls in memory,
 * while the number of copies is kept per template in the configuration database. Errors are shown
 * here and end as false.
 */
#include "screenforms/print_from_tf.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/input_param.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "screenforms/doc_sums.h"
#include "screenforms/form_storage.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/print_forms_messages.h"
#include "screenforms/print_interpr.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <memory>
#include <optional>

namespace {

// Empty until SetMarkedRowsLookup fills it, so a caller must test it first: calling an empty
// std::function throws.
TMarkedRowsLookup& MarkedRows()
{
    static TMarkedRowsLookup lookup;
    return lookup;
}

void Tell(TMsgKind kind, const QString& text)
{
    GetPrompts().Message(kind, T(PrintFormsText::PrintCaption), text, mbOK, mrOk);
}

// Data of these two tables get the own partner code in PLAT@COD1 before the document sums are
// completed.
bool IsPersonnel(const QString& tableAlias)
{
    const QString alias = tableAlias.trimmed();
    return alias.compare(u"KADRY", Qt::CaseInsensitive) == 0 || alias.compare(u"SHTRAS", Qt::CaseInsensitive) == 0;
}

// Loads the stored form and applies the same test as PrintFormMark: a template file that is not
// blank makes it a Word template.
bool IsWordTemplate(const QString& alias)
{
    TPWMan::TPWItem item;
    GetPWMan().LoadItem(item, alias);
    return !item.TemplateFile.trimmed().isEmpty();
}

// The stored number of copies of the template: under its own code, else under the code an
// older program kept it under; 0 when none is stored.
int StoredCopies(const QString& alias)
{
    TConfigDB* db = GetConfigDB();
    if (!db) return 0;
    const QString caption = T(PrintFormsText::CopiesCaption);
    const QString prefix = T(PrintFormsText::CopiesPrefix);
    // The older code keeps 11 characters of the alias: "INVOICE_LONG1" was stored as
    // "kol_INVOICE_LON". A blank, non-numeric or non-positive value under the first code leads on
    // to the second.
    for (const QString& code : {CopiesParamKey(alias), prefix + alias.left(11)}) {
        TDescript* d = DeclaredDescript(code, caption, ckString, QString());
        if (!d) return 0;
        db->ReadDescripts(d, 1);
        bool ok = false;
        const int value = d->Value.AsString().trimmed().toInt(&ok);
        if (ok && value > 0) return value;
    }
    return 0;
}

// Asks the number of copies; false when cancelled.
bool AskCopies(const QString& alias, bool mass, int& copies)
{
    const int stored = StoredCopies(alias);
    TInputParamArgs args;
    args.Caption = T(PrintFormsText::PrintCaption);
    args.Description = T(mass ? PrintFormsText::CopiesAskMass : PrintFormsText::CopiesAskOne) + T(PrintFormsText::CopiesAsk);
    // The caller gets here only with a negative number, so -2 proposes 2 unless a stored number
    // takes its place.
    args.Value = TMValue(qint32(stored > 0 ? stored : -copies));
    args.ValueLabel = T(PrintFormsText::CopiesCaption);
    args.OkCaption = T(PrintFormsText::PrintButton);
    args.Kind = 0;
    // On cancel neither `copies` nor the stored number changes.
    if (InputParamValue(args) != mrOk) return false;
    copies = args.Value.AsInteger();
    // Written under the current code only, which StoredCopies reads first, so a positive number
    // here overrides one left under the older code.
    if (TDescript* d = DeclaredDescript(CopiesParamKey(alias), T(PrintFormsText::CopiesCaption), ckString, QString()))
        GetConfigDB()->WriteInt(*d, copies);
    return true;
}

}  // namespace

TMarkedRowsLookup SetMarkedRowsLookup(TMarkedRowsLookup lookup)
{
    // Moved out before the new lookup goes in, so that the caller can put the old one back later.
    TMarkedRowsLookup previous = std::move(MarkedRows());
    MarkedRows() = std::move(lookup);
    return previous;
}

QString CopiesParamKey(const QString& alias) { return ConfigParamKey(T(PrintFormsText::CopiesPrefix), alias); }

bool PrintDocumentsFromTableForm(const TTfInfo& info, TDataSet* dataSet, int copies, int mode)
{
    // A closed or empty data set, or a record still being inserted, offers nothing to print. A
    // null data set passes: it means the own enterprise's data.
    if (dataSet && (!dataSet->Active() || (dataSet->Bof() && dataSet->Eof()) || dataSet->State() == dsInsert))
        return false;
    if (info.PrtForms.trimmed().isEmpty()) {
        Tell(TMsgKind::Information, T(PrintFormsText::NoPrintedForms1) + info.TfAlias + T(PrintFormsText::NoPrintedForms2));
        return false;
    }
    // Null for a missing data set and for one of another class; then there is no filter to test
    // and no table state to save.
    auto* table = dynamic_cast<TXTable*>(dataSet);
    // Declared before the array and the interpreter: the saved state comes back last, the
    // partner table goes after the array bound to it.
    TSaveAreas saved;
    std::unique_ptr<TXTable> partners;
    try {
        // A copy, because SelectPrintForm may replace it by the chosen form's table form; without
        // a data set that result decides which data are loaded.
        QString key = info.TfAlias;
        const QString alias = SelectPrintForm(info.PrtForms, key);
        if (alias.isEmpty()) return false;

        bool mass = mode == 2;
        const bool now = mode == 3;
        QStringList* marks = nullptr;
        if (dataSet && mode != 1 && mode != 3) {
            if (MarkedRows()) marks = MarkedRows()(dataSet);
            // An empty list of marks counts as no marks, so mode 2 then takes every record instead
            // of none.
            if (marks && marks->isEmpty()) marks = nullptr;
            if (mode == 0) {
                // Only a TXTable has filter conditions; for another data set the question depends
                // on the marks alone.
                const bool filtered = table && table->Conds.Filter.HasConditions();
                if (marks || filtered) {
                    const QString items = T(PrintFormsText::PrintOne) +
                                          T(marks ? PrintFormsText::Marked : PrintFormsText::Filtered) +
                                          T(PrintFormsText::Documents);
                    const int chosen = AskChoice(T(PrintFormsText::PrintCaption), QString(), items, 1);
                    if (chosen < 0) return false;
                    mass = chosen == 1;
                }
            }
        }

        // Optional so that the window can be taken away before a message or the copies question
        // appears; an exception removes it as well.
        std::optional<TWaitBox> wait;
        wait.emplace(T(PrintFormsText::Opening));
        TMasOb array;
        TPrintDocumentEvent reload;
        if (dataSet) {
            array.SetDataSet(dataSet);
            if (table) array.LoadSmart(table, 1);
            else array.LoadFromDataSet(dataSet);
            if (mass) {
                // Saved before the interpreter can run through the table; needed for a series
                // only.
                if (table) PushSaveArea(saved, *table, 0);
                // Holds the array by reference and the table by pointer; both outlive the
                // interpreter that calls it. The old values are cleared first so that nothing of
                // the previous document stays, and the sums are completed last, when the other
                // values are in place.
                reload = [&array, table](TMasOb*) {
                    array.ClearValues();
                    if (table) array.LoadSmart(nullptr, 0);
                    else array.LoadFromDataSet(array.DataSet);
                    if (table && IsPersonnel(table->TblAlias())) array.SetValue(QStringLiteral("PLAT@COD1"), TMValue(qint32(SelfPartnerCode())));
                    CompleteDocSums(array);
                };
            } else {
                if (IsPersonnel(info.TblAlias)) array.SetValue(QStringLiteral("PLAT@COD1"), TMValue(qint32(SelfPartnerCode())));
                CompleteDocSums(array);
            }
        } else {
            const int self = SelfPartnerCode();
            if (key == u"PL_TR") {
                partners = std::make_unique<TXTable>();
                partners->SetTblAlias(QStringLiteral("PL_TR"));
                partners->ReadOnly = true;
                partners->Open();
                // Looks for the own partner's record; when there is none, the array is built from
                // the table's description alone.
                if (partners->Locate(XTableFieldName(*partners, QStringLiteral("COD1")), Variant(self)))
                    array.LoadSmart(partners.get(), 0);
                else
                    array.Build(partners->TblInfo(), 0);
            } else {
                array.AddStandardPlaces(QStringLiteral("REE"));
                array.SetValue(QStringLiteral("POL@COD1"), TMValue(qint32(self)));
                CompleteDocSums(array);
            }
        }

        // Declared after the array and the callback, so it is destroyed before the data it refers
        // to.
        TPrintInterpr printer(&array, 0, 0);
        printer.onDocument = reload;
        const bool loaded = printer.Load(alias, QString());
        // Taken down before the messages and the copies question below.
        wait.reset();
        if (!loaded) {
            Tell(TMsgKind::Error, T(PrintFormsText::CannotOpen) + alias);
            return false;
        }
        const bool word = IsWordTemplate(alias);
        // Refused before the number of copies is asked, as a page layout has no series.
        if (mass && !word) {
            Tell(TMsgKind::Information, T(PrintFormsText::MassOnlyWord));
            return false;
        }
        printer.copies = copies;
        if (word && copies < 0) {
            if (!AskCopies(alias, mass, printer.copies)) return false;
        }
        // The interpreter gets the list itself to unmark printed rows, while Print below receives
        // a copy, so unmarking does not disturb the series being walked.
        printer.markedRows = mass ? marks : nullptr;
        // Compared after printing to learn whether any row was unmarked.
        const qsizetype markedBefore = marks ? marks->size() : 0;
        const int printed = printer.Print(1, mass, mass && marks ? *marks : QStringList(), now);
        // The rows printed were unmarked: the window paints its marks again.
        if (marks && marks->size() != markedBefore && dataSet) {
            dataSet->DisableControls();
            dataSet->EnableControls();
        }
        return printed == 1;
    } catch (const EAbort&) {
        // An abort ends without a message, unlike the errors below.
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool PrintFromTfAlias(const QString& tfAlias, TDataSet* dataSet, int copies, int mode)
{
    try {
        TTfInfo info;
        // Can fail before the printing function's own handlers are reached, hence the handlers
        // here.
        GetTfMan()->LoadInfo(tfAlias, info);
        return PrintDocumentsFromTableForm(info, dataSet, copies, mode);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
