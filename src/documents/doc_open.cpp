/*
 * Opens a document of the register in its screen form, waits until the user has finished with it,
 * and then runs the posting and settlements steps that the result calls for. One TOpening object
 * carries the state of a single opening, and its numbered steps depend on each other's order. The
 * steps may leave early with a result or throw; OpenDocScreenForm catches the exception, shows it,
 * undoes an unsaved new row and takes the objects down in a fixed order. The form itself and some
 * of the steps are reached through replaceable functions, so this code depends only on their
 * interfaces.
 */
#include "documents/doc_open.h"
#include "documents/partner_check.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/wait_window.h"
#include "commondb/id_service.h"
#include "documents/doc_edit_permission.h"
#include "documents/doc_new.h"
#include "documents/doc_save_info.h"
#include "documents/doc_numbering.h"
#include "documents/doc_view.h"
#include "documents/osn_params.h"
#include "documents/ree_guards.h"
#include "documents/ree_form_names.h"
#include "documents/ree_key_places.h"
#include "documents/ree_posting.h"
#include "documents/ree_window.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "screenforms/save_table.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>

TDocOpenSeams& DocOpenSeams()
{
    // One instance for the whole program, handed out by reference, so a function assigned here
    // serves later openings too. While MakeForm is empty, step 14 refuses every opening that
    // reaches it.
    static TDocOpenSeams seams;
    return seams;
}

namespace {

// Blanks at the ends and letter case don't count, so two blank texts are the same; callers that
// must not match blanks test for them first.
bool Same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

bool SameKind(const QString& alias, const QString& kind) { return GetSaveTable().IsTableKind(kind, alias.trimmed()); }

// The settlements control's code letters are Cyrillic: compared by code point, so that a Latin
// look-alike in the settings never counts.
const QString& CyrA()
{
    static const QString a(QChar(0x0430));
    return a;
}
// Only blanks at the ends are forgiven: a capital letter or "ав" is not a match.
bool IsCyrA(const QString& code) { return code.trimmed() == CyrA(); }
// "а", "в" or "ав": a non-empty part of "ав".
bool PostsAutomatically(const QString& code)
{
    static const QString av = QString(QChar(0x0430)) + QChar(0x0432);
    const QString c = code.trimmed();
    // The emptiness test is needed because every string contains the empty one, so a blank setting
    // would otherwise switch posting on. The order of the letters matters as well: "ва" is not
    // part of "ав" and gives false.
    return !c.isEmpty() && av.contains(c);
}

// The place's value as a currency amount.
Currency SumOf(const TMesto& place) { return Currency::FromDouble(place.Value.AsDouble()); }

void OplataControlDoc(const TReeInfo& type, TMasOb& array, TOsnParams& params)
{
    // With no step installed the control is silently skipped.
    if (auto& step = ReeWindowSteps().OplataControlDoc) step(type, array, params);
}

// The field of the place in the array's data set, when it has one.
TField* FieldOfPlace(TXTable& table, const TMesto& place)
{
    return place.FieldName.trimmed().isEmpty() ? nullptr : table.FindField(place.FieldName);
}

// The number and date fields' validations are paused for the opening and always put back.
class TPausedValidation {
public:
    void Pause(TField* field)
    {
        // A null field is accepted so that the result of FieldOfPlace can be passed straight in.
        if (!field) return;
        // The handler is saved before it is cleared. Pause a field only once: a second call would
        // save the already empty handler, and the destructor would put that back last.
        fields_.push_back({field, field->OnValidate});
        field->OnValidate = nullptr;
    }
    ~TPausedValidation()
    {
        // The fields are held by plain pointer, so the table must outlive this object.
        for (auto& [field, handler] : fields_) field->OnValidate = handler;
    }

private:
    std::vector<std::pair<TField*, std::function<void(TField&)>>> fields_;
};

bool IdServiceUsable(const QString& tableAlias)
{
    // An installed step replaces the standard check entirely; its answer is final.
    if (auto& step = ReeWindowSteps().IdServiceUsable) return step(tableAlias);
    return CheckIdService(tableAlias);
}

// The state of one opening. The members without defaults come first and are filled in order by the
// braces in OpenDocScreenForm, so a new one must be added in both places. Several members hold
// plain pointers to others: Params to Save, Array to Params, SumPlace into Array.
struct TOpening {
    TTfInfo& Description;
    TXTable& Table;
    TMasOb* Basis;
    quint8 LinkKind;
    qint32 Extra;
    TTriDok* Triple;
    TDataSet* Lines;

    // Stays "not stored" until a step says otherwise, so an exception before the form is shown
    // needs no result of its own.
    int Result = kDocOpenNotStored;
    std::unique_ptr<TWaitBox> Wait;
    std::unique_ptr<TDokSaveInfo> Save;
    std::unique_ptr<TOsnParams> Params;
    std::unique_ptr<TMasOb> Array;
    TReeInfo Type;
    bool NewDoc = false;
    bool ReadOnly = false;
    QString CaptionSuffix;
    // Non-zero means that the register's row had changed; the places then still show the old row.
    int ReReadId = 0;
    // Null unless step 21 found a sum to watch, so it also serves as the flag for the comparison
    // after the form closes.
    TMesto* SumPlace = nullptr;
    Currency SumAtOpening;
    TNewDocNumber Number;
    TPausedValidation Paused;
    std::unique_ptr<TDocScreenForm> Form;

    void Run();
    void CheckGrids(const QString& formAlias);
};

void TOpening::Run()
{
    // 1: an empty register opens a new document.
    if (Table.Bof() && Table.Eof() && Table.State() != dsInsert) Table.Append();
    // 2
    Wait = std::make_unique<TWaitBox>(T(DocViewText::Opening));
    Save = std::make_unique<TDokSaveInfo>(&Description);
    Params = std::make_unique<TOsnParams>();
    Params->SaveState = Save.get();
    // Read after the Append above, so a document started in an empty register counts as new.
    NewDoc = Table.State() == dsInsert;
    ReadOnly = Table.FViewOnly;
    Array = std::make_unique<TMasOb>();
    Array->LoadSmart(&Table, 0);
    // The names shown beside the codes of the document: places of their own, kept in no field.
    Array->AddTypePlaces(QLatin1String(kDocNamesPlaceType));
    Array->Basis = Params.get();
    // 3: the register's row read again; a changed row stops an editable opening.
    if (!NewDoc && dynamic_cast<TTfCom*>(TableOwner(&Table))) {
        ReReadId = ReReadDocument(Table);
        if (ReReadId != 0 && !ReadOnly) Abort();
        // The places show the row as the re-read left it.
        if (ReReadId == 0) Array->LoadFromDataSet(&Table);
    }
    // 4
    TMesto* typePlace = Array->FindMesto(QStringLiteral("DOC@TYP_D"));
    // A missing type place and a blank type both give 0 and end in the same refusal.
    qint32 type = typePlace ? typePlace->AsInteger() : 0;
    if (type == 0) throw Exception(T(NoDocTypeText));
    if (!GetReeInfo(type, riQuiet, Type)) throw Exception(T(DocOpenText::UnknownType));
    // 5
    Save->Format = Type.FORMAT;
    Params->SubTables = Type.REETABLES;
    // 6
    const int fromRegister = ResolveDocFormNames(Description, Type.NAME_SD, Type.NAME_REP, Type.NAME_R);
    const QString formAlias = Description.ScrForm.trimmed();
    if (formAlias.isEmpty()) {
        QString text = T(DocOpenText::NoFormHead) + QString::number(Type.TIP) + T(DocOpenText::NoFormTf) +
                       Description.TfAlias;
        if (fromRegister == 1) text += T(DocOpenText::NoFormTf) + Type.NAME_R;
        throw Exception(text);
    }
    // 7
    Array->Direction = Type.CONTROL;
    // 8
    if (Same(Type.FORMAT, QStringLiteral("TEMP_M")) && !Array->FindMesto(QStringLiteral("TOV@NAME_D")))
        throw Exception(T(DocOpenText::TempMHead) + T(DocOpenText::TempMElement));
    // 9
    TDocEditPermission permission;
    permission.Info = &Description;
    permission.Table = &Table;
    permission.Array = Array.get();
    permission.Type = &Type;
    permission.New = NewDoc;
    permission.Wait = Wait.get();
    permission.ReadOnly = ReadOnly;
    const int stop = CheckDocEditPermission(permission);
    // The check may change the view mode and the caption, so both are taken back before its answer
    // is looked at.
    ReadOnly = permission.ReadOnly;
    CaptionSuffix = permission.CaptionSuffix;
    if (stop != kDocEditGoOn) {
        Result = stop;
        return;
    }
    // 10
    if (NewDoc) {
        if (PrepareNewDoc(*Array, Table, Type, *Params, Wait.get(), Basis, LinkKind, Extra, Triple, Lines) == 2) {
            Result = kDocOpenNotStored;
            return;
        }
    }
    // 11
    TMesto* numberPlace = Array->FindMesto(QStringLiteral("DOC@NOM_D"));
    if (!numberPlace) throw Exception(T(DocOpenText::NoNumber));
    if (ReReadId != 0 && ReadOnly) {
        // The fresh data in place of the register's stale row.
        Wait->PopAll();
        // Reached only in view mode, since an editable opening has stopped at step 3. The result
        // stays "not stored" for the caller.
        ShowDocByNumber(ReReadId, Type.TIP, numberPlace->Value.AsText());
        return;
    }
    // 12
    Paused.Pause(FieldOfPlace(Table, *numberPlace));
    // Both pauses come before step 13 sets up a new document's number and date, and last until the
    // opening object is destroyed.
    TMesto* datePlace = Array->FindMesto(QStringLiteral("DOC@DATA_D"));
    if (!datePlace) throw Exception(T(DocOpenText::NoDate));
    Paused.Pause(FieldOfPlace(Table, *datePlace));
    // 13
    if (NewDoc) {
        // From here Number answers for the new document's number: it is kept once the document is
        // stored and released when the opening fails.
        InitNewDocNumberAndDate(*Array, Type, *numberPlace, *datePlace, *Save, Triple, Number);
    } else {
        Save->NomAtOpening = numberPlace->Value.AsText();
        Save->DateAtOpening = datePlace->Value.AsText();
        Save->NewOsn = false;
        TMesto* osnId = Array->FindMesto(QStringLiteral("OSN@ID"));
        TMesto* osnType = Array->FindMesto(QStringLiteral("OSN@T_OSN"));
        Save->OsnIdAtOpening = osnId ? osnId->AsInteger() : 0;
        Save->OsnTypeAtOpening = osnType ? osnType->AsInteger() : 0;
    }
    // 14
    if (auto& make = DocOpenSeams().MakeForm) Form = make(*Array);
    // The print handling goes in before the form is loaded.
    if (Form) Form->InstallPrint(*Save);
    if (!Form || !Form->LoadForm(formAlias)) throw Exception(T(DocViewText::FormNotLoaded));
    // 15, 16
    if (typePlace) Save->TextNumber = numberPlace->Value.AsText();
    // Must follow LoadForm, because it looks at the places' controls, and precede steps 18 and 20,
    // because it can turn the opening into a read-only one.
    CheckGrids(formAlias);
    // 17
    Form->InstallStoreAndClose(*Save);
    // 18
    if (ReadOnly && !Table.FViewOnly) Form->SetViewMode(CaptionSuffix);
    else LockKeyFieldPlaces(*Array);
    // 19
    Save->NewDoc = NewDoc;
    Params->NewDocument = NewDoc ? 1 : 0;
    Params->OpenerExtra = Extra;
    // 20: a refused lock has told the user already.
    if (!NewDoc && !Save->Lock(*Array, ReadOnly || Table.FViewOnly)) Abort();
    // 21
    if (!NewDoc && Type.WHERE_OPL > 0 && IsCyrA(Type.AUTO_OPL)) {
        SumPlace = Array->FindMesto(QStringLiteral("SUM@SUM_D"));
        if (!SumPlace) SumPlace = Array->FindMesto(QStringLiteral("SUM@SUM_DN"));
        if (SumPlace) SumAtOpening = SumOf(*SumPlace);
    }
    // 22
    Wait->PopAll();
    Result = Form->Show(NewDoc);
    // Both flags start equal in step 19, so a new document counts as stored exactly when
    // Save->NewDoc has been cleared while the form was open. This overrides whatever Show
    // returned.
    const bool stored = NewDoc && !Save->NewDoc;
    if (stored) {
        Result = kDocOpenStored;
        Number.Keep();
    }
    // 23
    if (Result == kDocOpenStored && Triple) {
        TMesto* id = Array->FindMesto(QStringLiteral("DOC@ID"));
        TMesto* t = Array->FindMesto(QStringLiteral("DOC@TYP_D"));
        TMesto* n = Array->FindMesto(QStringLiteral("DOC@NOM_D"));
        TMesto* d = Array->FindMesto(QStringLiteral("DOC@DATA_D"));
        Triple->Id = id ? id->AsInteger() : 0;
        Triple->Type = t ? t->AsInteger() : 0;
        Triple->Number = n ? n->Value.AsText() : QString();
        Triple->Date = d ? TMDate(d->Value) : TMDate();
        Triple->Printed = Save->Printed;
    }
    bool controlled = false;
    if (stored) {
        TMesto* nom = Array->FindMesto(QStringLiteral("DOC@NOM"));
        // A document whose DOC@NOM is already non-zero is not posted again; a missing place counts
        // as 0.
        if (PostsAutomatically(Type.AUTO_G_X) && (!nom || nom->AsInteger() == 0)) {
            QCoreApplication::processEvents();
            PostDocuments(Table, 0, Save.get());
        }
        if (Type.WHERE_OPL > 0) {
            // Two or more bases call for the control even when AUTO_OPL doesn't ask for it,
            // provided both special modes are 0.
            const bool severalBases = Params->Ids.Count() >= 2 && Params->AktVzmMode == 0 && Params->AdvanceMode == 0;
            if (severalBases || IsCyrA(Type.AUTO_OPL)) {
                QCoreApplication::processEvents();
                OplataControlDoc(Type, *Array, *Params);
            }
            controlled = true;
        }
    }
    // Concerns existing documents only, as SumPlace is never set for a new one.
    if (!controlled && Result == kDocOpenStored && SumPlace) {
        Currency change = SumOf(*SumPlace) - SumAtOpening;
        if (change < Currency()) change = -change;
        // A fall counts like a rise: a change of -60 scaled units becomes 60 and starts the
        // control, while one of exactly 50 does not.
        if (change > Currency::FromScaled(50)) OplataControlDoc(Type, *Array, *Params);
    }
}

// Compares the loaded form's grids with the document type and throws at the first one that doesn't
// fit, naming the form and the grid. Along the way it records the opening texts of the NAME_D
// places, and makes the opening read-only when the id service for MOVIES can't be used.
void TOpening::CheckGrids(const QString& formAlias)
{
    QString kind, detail;
    Array->First(QString());
    // The places in the array's order; iterating over a copy of the list keeps nested look-ups
    // from moving it.
    std::vector<TMesto*> places;
    for (TMesto* p = Array->Next(QString()); p; p = Array->Next(QString())) places.push_back(p);
    for (TMesto* place : places) {
        if (!kind.isEmpty()) break;
        if (place->BaseName.compare(QLatin1String("NAME_D"), Qt::CaseInsensitive) == 0) {
            Save->Texts.push_back(std::make_unique<TDokSaveInfo::TMTxt>(place, place->Value.AsText()));
            continue;
        }
        // A grid place without a control is passed over.
        if (place->Group.compare(QLatin1String("GRIDS"), Qt::CaseInsensitive) != 0 || !place->Control) continue;
        TDocGrid grid;
        Form->GridOf(*place, grid);
        const TDocGridKind found = DocGridKinds(place->BaseName, grid, Type.FORMAT, Type.TFORMS);
        if (!found.Name.isEmpty()) {
            kind = found.Name;
            detail = found.Detail;
            break;
        }
        if (!ReadOnly && place->BaseName.compare(QLatin1String("MOVIES"), Qt::CaseInsensitive) == 0 &&
            !IdServiceUsable(QStringLiteral("MOVIES")))
            ReadOnly = true;
    }
    if (!kind.isEmpty())
        throw Exception(T(DocOpenText::GridHead) + formAlias + T(DocOpenText::GridMiddle) + u'"' + kind + u'"' + detail +
                        T(DocOpenText::GridTail));
}

}  // namespace

// Tells whether a grid suits the document's format: an empty Name means it does, otherwise Name
// and Detail go into the refusal. For example, base "MOVIES" with format "TEMP_M" is refused as
// the full goods section, while "GRID" with "TEMP_M" is accepted.
TDocGridKind DocGridKinds(const QString& baseName, const TDocGrid& grid, const QString& format, const QString& tForms)
{
    const QString base = baseName.trimmed().toUpper();
    const bool movies = Same(format, QStringLiteral("MOVIES"));
    const QString otherForm = T(DocOpenText::GridDetail) + grid.TfAlias;
    if (base == u"MOVIES") {
        if (!movies) return {QStringLiteral("Товарный раздел полный"), {}};
        if (!tForms.trimmed().isEmpty() && grid.IsMasGrid && !Same(grid.TfAlias, tForms))
            return {QStringLiteral("Товарный раздел полный"), otherForm};
        return {};
    }
    if (base == u"DOC_CUST") return movies ? TDocGridKind{} : TDocGridKind{QStringLiteral("Таблица пошлин"), {}};
    if (base == u"DOC_UD") return movies ? TDocGridKind{} : TDocGridKind{QStringLiteral("Таблица наценок/скидок"), {}};
    if (base == u"GRID")
        return Same(format, QStringLiteral("TEMP_M")) ? TDocGridKind{}
                                                       : TDocGridKind{QStringLiteral("Товарный раздел упрощенный"), {}};
    if (base != u"TEMPTABLE" || !grid.IsMasGrid) return {};
    TDocGridKind result;
    if (!format.trimmed().isEmpty() && SameKind(grid.TableAlias, format.trimmed().toUpper())) {
        // Without a table form in the settings the grid's table must be the format itself; with
        // one, the grid's own form must match it.
        const bool right = tForms.trimmed().isEmpty() ? Same(grid.TableAlias, format) : Same(grid.TfAlias, tForms);
        if (right) return {};
        // Not returned yet: the loop below may put a more exact name in place of this one, and
        // Detail is then kept.
        result = {QStringLiteral("Подчиненная таблица"), otherForm};
    }
    static const struct {
        const char* kind;
        const char16_t* name;
    } never[] = {{"AVOT_M", u"Расшифровка к авансовому отчету"},
                 {"ET", u"Этапы договора"},
                 {"PRIKAZ_M", u"Перечень работников"},
                 {"AKT_VZM", u"Акт взаимозачета"}};
    // These kinds are accepted only through the match with the document's own format above. A grid
    // of kind "ET" in a "MOVIES" document is refused as "Этапы договора".
    for (const auto& n : never)
        if (SameKind(grid.TableAlias, QLatin1String(n.kind))) {
            result.Name = T(n.name);
            return result;
        }
    return result;
}

// Exceptions derived from std::exception end here as a message, and the caller gets the result
// reached so far. If posting fails after the form has stored the document, the result is therefore
// still "stored".
int OpenDocScreenForm(TTfInfo& description, TXTable& table, TMasOb* basis, quint8 linkKind, qint32 extra,
                      TTriDok* triple, TDataSet* lines)
{
    TOpening opening{description, table, basis, linkKind, extra, triple, lines};
    try {
        opening.Run();
    } catch (const std::exception& e) {
        if (opening.Wait) opening.Wait->PopAll();
        ShowAppException(e);
        // A new document that was not stored goes with its number.
        if (table.State() == dsInsert) {
            // Done only while the row is still being inserted; once it is stored, a later failure
            // leaves both the row and its number alone.
            opening.Number.Release();
            table.Cancel();
        }
    }
    // 24: the form, the array and the save state (its lock ends) go before the validations
    // are put back; the number still held is released.
    const int result = opening.Result;
    // Users go before what they point to: Array refers to Params, and Params to Save.
    opening.Form.reset();
    opening.Array.reset();
    opening.Params.reset();
    opening.Save.reset();
    opening.Wait.reset();
    return result;
}

int OpenDocScreenFormByAlias(const QString& alias, TXTable& table)
{
    try {
        // The description must live until the opening returns, because TOpening keeps only a
        // reference to it.
        auto info = std::make_unique<TTfInfo>();
        GetTfMan()->LoadInfo(alias, *info);
        return OpenDocScreenForm(*info, table, nullptr, 1, 0, nullptr, nullptr);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return kDocOpenNotStored;
    }
}
