// The toolbar commands of the typical operations' window: the insertion of a line, a new
// operation made from the current one, the group of an operation, the header colour, the
// referenced document and an account mnemonic.

#include "accounting/gx_journal.h"
#include "accounting/kor_ch_form.h"
#include "accounting/mnem_chet.h"
#include "accounting/typical_oper.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/utf16_text.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mas_ob.h"
#include "tables/ev_ids_db.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/number_text.h"
#include "commondb/lookup_tables.h"
#include "config/store_environment.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <map>

namespace {

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

QString FormTitle(TTfCom& com) { return com.Info ? com.Info->Title : ApplicationTitle(); }

// Goes from the alias to the physical column through the table's description. Null means that the
// alias is not described or that the field is not in the dataset, so callers have to test it.
TField* FieldOfAlias(TXTable& table, const char* alias)
{
    const TTblField* f = table.TblInfo().FindField(QLatin1String(alias));
    return f ? table.FindField(f->FieldName) : nullptr;
}

QString TextOf(TXTable& table, const char* alias)
{
    TField* f = FieldOfAlias(table, alias);
    return f ? f->AsString() : QString();
}

}  // namespace

// Commands that share one signature go through the table; VIEW_DOK needs the field aliases and is
// handled apart. An identifier known to neither ends in the message about a button without a
// handler.
void TKorSprCargo::DoCustButtonClick(TTfCom& com, const QString& buttonId)
{
    using TCommand = void (TKorSprCargo::*)(TTfCom&);
    static const std::map<QString, TCommand> commands{
        {QStringLiteral("FORMULA"), &TKorSprCargo::EditFormula},
        {QStringLiteral("INSERT"), &TKorSprCargo::DoInsRecord},
        {QStringLiteral("DOUBLE"), &TKorSprCargo::NewOperFromCurrent},
        {QStringLiteral("GROUPER"), &TKorSprCargo::SetGroup},
        {QStringLiteral("COLOR"), &TKorSprCargo::ChooseColor},
        {QStringLiteral("MNEM"), &TKorSprCargo::ChooseMnemonic},
    };
    if (const auto it = commands.find(buttonId); it != commands.end()) {
        (this->*(it->second))(com);
        return;
    }
    if (buttonId == u"VIEW_DOK") {
        QStringList aliases;
        // Each reference adds its three aliases in the order id, type, number, so the list is read
        // in threes.
        for (const TKorChDocRef& r : KorChDocRefs())
            aliases << QLatin1String(r.IdAlias) << QLatin1String(r.TypeAlias) << QLatin1String(r.NumberAlias);
        // Without the viewing service or an open table the button does nothing, but it still
        // counts as handled.
        if (auto& view = GxJournalServices().ViewDocFromRow; view && Table) view(*Table, aliases, T(KorChText::DocWord));
        return;
    }
    static const TTfButList none;
    ShowNoButtonHandler(none, com, buttonId);
}

// Opens the expression builder on a formula of the current line, offering the names the formula
// may use, and stores the text when it is accepted. The target is the analytic formula under the
// cursor or, failing that, the sum formula.
void TKorSprCargo::EditFormula(TTfCom& com)
{
    if (!Table) return;
    TField* nom = FieldOfAlias(*Table, "NOM_STR");
    const int line = nom ? nom->AsInteger() : 0;
    // Line number 0, or no NOM_STR field, means that the row is not a line of an operation and has
    // no formula to edit.
    if (line == 0) {
        InfoBox(ApplicationTitle(), T(KorChText::FormulaOnlyLines));
        return;
    }
    try {
        QString number = Number();
        while (number.endsWith(u' ')) number.chop(1);
        const std::vector<int> lines = OperationLines(number);
        TEvaluate ev(QString(), 0, true);
        // The journal's fields by name.
        TLookupTable journal(QStringLiteral("G_X"), true, true);
        if (journal.Table) ev.AddIds(new TEvIdsDB(journal.Table, QString()), true, true);
        // The posting requisites, and the sums of the lines before this one.
        auto own = std::make_unique<TEvIdsBF>(QString(), QString());
        const TEvGroup requisites(TEvGroup::Other, T(KorChText::RequisitesGroup));
        for (const TJournalFieldId& f : JournalFieldIds) {
            // The builder gets each requisite as an empty constant of the right type: text for 1,
            // a date for 2, a number for the rest.
            const Number_Value v = f.Type == 1 ? Number_Value(QString()) : f.Type == 2 ? Number_Value(TMDate()) : Number_Value(0.0);
            own->AddId(std::make_unique<TEvIdConst>(QString(), QString::fromUtf16(f.Ident), v, QString::fromUtf16(f.Caption), requisites));
        }
        const TEvGroup earlier(TEvGroup::Other, T(KorChText::LinesGroup));
        for (int n : lines)
            if (n > 0 && n < line)
                own->AddId(std::make_unique<TEvIdConst>(QStringLiteral("p") + QString::number(n), QStringLiteral("п") + QString::number(n),
                                                        Number_Value(0.0), QStringLiteral("Строка ") + QString::number(n), earlier));
        ev.AddIds(own.release(), true, true);
        // The document's places.
        TMasOb places;
        places.AddStandardPlaces(QStringLiteral("REE"));
        ev.AddIds(MasObToEvIds(places, true, 0, false, false, false).release(), true, true);
        // The target: an analytic's formula of the selected column, else the sum's.
        auto& selected = KorChSteps().SelectedColumn;
        // Without a selection service, or on a column the description lacks, `d` is null, the
        // alias stays empty and the sum formula becomes the target.
        const TTblField* d = selected ? Table->TblInfo().FindFieldByName(selected(com)) : nullptr;
        const QString alias = d ? d->Alias.toUpper() : QString();
        TField* target = nullptr;
        QString caption;
        int kind = 0;
        if (alias.startsWith(u"DFORMULA") || alias.startsWith(u"KFORMULA")) {
            target = Table->FindField(d->FieldName);
            // Both prefixes are eight characters long, so mid(8) leaves the analytic's number:
            // DFORMULA2 gives "2", and the leading D picks the debit wording.
            caption = T(KorChText::FormulaFor) + alias.mid(8) +
                      (alias.startsWith(u'D') ? T(KorChText::DebitAnalytic) : T(KorChText::CreditAnalytic));
            kind = 7;
        }
        if (!target) {
            target = FieldOfAlias(*Table, "FORMULA");
            caption = T(KorChText::SumFormula);
            kind = 0;
        }
        if (!target) return;
        ev.SetText(target->AsString());
        if (!ShowExprBuilder(ev, kind, caption)) return;
        const QString text = ev.GetText();
        // A text longer than the field is refused before the row is opened for editing, so it is
        // neither cut nor half stored. A field size of 0 means that no limit is checked.
        if (target->Size() > 0 && text.size() > target->Size()) {
            ErrorBox(ApplicationTitle(), T(KorChText::FormulaTooLong));
            return;
        }
        // Editing starts only after the builder has been accepted; cancelling leaves the row as it
        // was.
        if (Table->State() != dsEdit && Table->State() != dsInsert) Table->Edit();
        target->SetAsString(text);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Copies the current row when it has no operation number, otherwise the whole operation under a
// number the operator is asked for.
void TKorSprCargo::NewOperFromCurrent(TTfCom& com)
{
    if (!Table) return;
    const QString number = Number();
    if (Blank(number)) {
        // A plain row: an identical row without its key.
        Table->DisableControls();
        // Declared outside the try block, so the controls stay disabled while a handler cancels
        // the row and come back on every way out.
        struct TEnable {
            TXTable* t;
            ~TEnable() { t->EnableControls(); }
        } enable{Table};
        try {
            const TTblField* autoInc = Table->TblInfo().FindAutoIncField();
            std::vector<std::pair<TField*, QVariant>> values;
            for (const auto& d : Table->TblInfo().Fields) {
                // The auto-increment key must be new for the copy. Columns that are not physical,
                // or whose kind is not 0, are not copied either.
                if (!d->Physical || d->ColumnKind != 0 || d.get() == autoInc) continue;
                TField* f = Table->FindField(d->FieldName);
                // The values are gathered before Append, because from then on the same field
                // objects show the new row. Null fields are left out, so the new row keeps
                // whatever it starts with there.
                if (f && !f->IsNull()) values.emplace_back(f, f->Value());
            }
            // The values of a stored row: the field checks have passed them once.
            const bool wasBusy = busy_;
            busy_ = true;
            // Puts back the earlier value rather than false, so an outer busy state survives. It
            // lives inside the try block and has therefore already run when a handler below
            // cancels the row.
            struct TRestore {
                bool& b;
                bool v;
                ~TRestore() { b = v; }
            } restore{busy_, wasBusy};
            Table->Append();
            for (auto& [f, v] : values) f->SetValue(v);
            Table->Post();
        } catch (const EAbort&) {
            // A refusal already told: the copy is not left half-entered.
            if (Table->State() == dsInsert) Table->Cancel();
        } catch (const std::exception& e) {
            // The unfinished row goes before the message is shown, so no half-entered row stays
            // behind the box.
            if (Table->State() == dsInsert) Table->Cancel();
            ShowAppException(e);
        }
        return;
    }
    auto& ask = KorChSteps().AskNewOperNumber;
    if (!ask) return;
    const TTblField* od = Table->TblInfo().FindField(QStringLiteral("OPER"));
    const int size = od ? od->Length : 0;
    QString fresh;
    // The dialog gets the check as a function and can test the number as typed; `size` is captured
    // by value, so the function does not depend on this frame.
    if (!ask(com, size, [size](const QString& typed) { return CheckNewOperNumber(typed, size); }, fresh)) return;
    try {
        {
            // The block ends the wait cursor before the reload and before any message.
            TWaitCursor wait;
            QString from = number;
            CopyOperation(nullptr, Access, from, fresh);
        }
        // The copied rows have to be read into the table before the cursor can be placed on the
        // new operation.
        Reload();
        Table->Locate(OperFieldName, Variant(fresh));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TKorSprCargo::SetGroup(TTfCom& com)
{
    if (!Table) return;
    // Both ways below start from a stored row: one opens the row itself, the other reloads the
    // table, so an edit in progress has to be finished first.
    if (Table->State() == dsEdit || Table->State() == dsInsert) {
        ShowWarning(T(KorChText::SaveBeforeGroup));
        return;
    }
    TField* grp = FieldOfAlias(*Table, "GRP");
    if (!grp) {
        ShowWarning(T(KorChText::NoGroupField));
        return;
    }
    auto& choose = KorChSteps().ChooseGroup;
    if (!choose) return;
    try {
        // Two parallel lists: the dialog shows `items`, and its answer is an index into `codes`.
        // Entry 0 is "no group" with an empty code, so whatever is added to one list must be added
        // to the other.
        QStringList items{T(KorChText::NoGroupItem)};
        QStringList codes{QString()};
        {
            // The block closes the look-up table before the dialog opens.
            TLookupTable groups(QStringLiteral("KOR_GRP"));
            TXTable& g = *groups.Table;
            for (g.First(); !g.Eof(); g.Next()) {
                const QString code = TextOf(g, "KOD").trimmed();
                if (code.isEmpty()) continue;
                items << code + u'=' + TextOf(g, "DESCR").trimmed();
                codes << code;
            }
        }
        // A row without a group, or with a code that is no longer in the list, starts on entry 0.
        const int current = std::max(0, int(codes.indexOf(grp->AsString().trimmed())));
        const int chosen = choose(com, items, current);
        if (chosen < 0) return;
        const QString code = codes.value(chosen);
        const QString number = Number();
        // A row without an operation number is changed on the spot, after the right and the group
        // have been checked here. For an operation the change goes through SetOperationGroup by
        // number, and the table is then reloaded to show it.
        if (Blank(number)) {
            RequireAdministratorRight();
            RequireKorChGroup(Access, code);
            Table->Edit();
            // No group is stored as null, not as an empty text.
            if (code.isEmpty())
                grp->Clear();
            else
                grp->SetAsString(code);
            Table->Post();
            return;
        }
        SetOperationGroup(Access, number, code);
        Reload();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // Only the single-row way can leave the table in editing, for example when Post is
        // refused; the change is dropped before the message.
        if (Table->State() == dsEdit) Table->Cancel();
        ShowAppException(e);
    }
}

void TKorSprCargo::ChooseColor(TTfCom& com)
{
    auto& pick = GxJournalServices().PickColor;
    if (!pick) return;
    // The dialog works on a copy, so cancelling leaves the header colour unchanged.
    quint32 color = HeaderColor;
    if (!pick(color)) return;
    HeaderColor = color;
    // The window takes the new colour before it is stored; when the write fails, the operator sees
    // an error but keeps the colour in this window.
    if (auto& repaint = GxJournalServices().RepaintGrid) repaint(com);
    // The operator's own value, kept for every window he opens later.
    if (!WriteParamText(KorChParams(HeaderColor)[2], FormatFloatDigits(double(color), 10, 0)))
        ShowError(T(KorChText::ColorCaption));
}

// Lets the operator pick a mnemonic for an account of the current line. The cursor has to stand on
// an operation line and in one of its two account columns, and each condition has its own message.
void TKorSprCargo::ChooseMnemonic(TTfCom& com)
{
    if (!Table) return;
    TField* nom = FieldOfAlias(*Table, "NOM_STR");
    if (!nom || nom->AsInteger() == 0 || IsHeader()) {
        InfoBox(FormTitle(com), T(KorChText::MnemOnlyLines));
        return;
    }
    auto& selected = KorChSteps().SelectedColumn;
    const QString name = selected ? selected(com) : QString();
    const TTblField* d = name.isEmpty() ? nullptr : Table->TblInfo().FindFieldByName(name);
    TField* field = d ? Table->FindField(d->FieldName) : nullptr;
    // `d` is read only when `field` is set, and a set field implies a found description, so the
    // order of the tests matters.
    if (!field || (d->Alias.toUpper() != u"V_DBT" && d->Alias.toUpper() != u"C_KRT")) {
        InfoBox(FormTitle(com), T(KorChText::MnemColumnFirst));
        return;
    }
    MnemoChet().ChooseMnemonic(*field);
}
