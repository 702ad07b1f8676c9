// The analytics of a posting line: the kinds of each side follow the side's account, the rows
// of the current line are built from the line's own fields, a line field that carries an
// analytic code writes it into the side rows, and the code under the cursor is decoded.
//
// Each side's analytics dataset may be restricted to the current line and side, or be one
// table for both sides: the rules touch only the rows of the current line and side, and never
// switch a dataset's filter off.

#include "accounting/anal_bases.h"
#include "accounting/anal_decode.h"
#include "accounting/anal_info.h"
#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "commondb/table_state.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

// An account no side can have: a side set up for it counts any account as a change.
const QString kForgotten = QStringLiteral("\u0001");

// Looks the column up by its described alias, not by its physical name. Null covers both an alias
// that the description lacks and a described field with no dataset field behind it, so callers
// test the pointer before use.
TField* LineField(const TXTable& t, const QString& alias)
{
    const TTblField* d = t.TblInfo().FindField(alias);
    return d ? d->Field : nullptr;
}

// A missing column reads as an empty string, so callers cannot tell it from a blank value.
QString LineText(const TXTable& t, const QString& alias)
{
    TField* f = LineField(t, alias);
    return f ? f->AsString() : QString();
}

// Right-aligns the number in twelve characters, so 345 becomes nine spaces followed by 345. Zero
// means no partner and gives an empty code, not a padded 0.
QString PartnerCode(qint32 code) { return code == 0 ? QString() : QString::number(code).rightJustified(12); }

struct TFixedKind {
    const char16_t* kind;
    const char* field;
};
// Read in both directions: LineAnalCodeOfKind goes from kind to field, AnalitFieldChanged from
// field to kind. A pair added here therefore works both ways, with the field's plain text as the
// code; only COD1 gets padding, through separate branches.
const TFixedKind kFixedKinds[] = {{u"пар", "COD1"}, {u"таб", "TAB_N"}, {u"дог", "N_DOG_M"},
                                  {u"с/с", "S_S"},  {u"шпз", "SHZ"},   {u"отд", "OTD"}};

bool DigitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

QChar SideLetter(bool debit) { return debit ? u'D' : u'K'; }

bool IsLineSideRow(TXTable& a, qint32 id, bool debit)
{
    TField* idField = LineField(a, QStringLiteral("ID"));
    TField* side = LineField(a, QStringLiteral("SIDE"));
    // A column the dataset does not have counts as a match, so only the keys that are present
    // narrow the choice. SIDE is compared trimmed and in upper case.
    return (!idField || idField->AsInteger() == id) && (!side || side->AsString().trimmed().toUpper() == SideLetter(debit));
}

qint32 LineId(const TXTable& lines)
{
    TField* f = LineField(lines, QStringLiteral("NOM_PROV"));
    return f ? f->AsInteger() : 0;
}

// The side's row of the line in edit state; a new one, with its key, when there is none.
void EditSideRow(TXTable& a, qint32 id, bool debit)
{
    if (!a.Active()) a.Open();
    // The first matching row wins. Both ways out leave the dataset in edit or insert state, and
    // the caller must post it.
    for (a.First(); !a.Eof(); a.Next())
        if (IsLineSideRow(a, id, debit)) {
            a.Edit();
            return;
        }
    a.Append();
    if (TField* f = LineField(a, QStringLiteral("ID"))) SetFieldValue(*f, TMValue(int(id)), true);
    if (TField* f = LineField(a, QStringLiteral("SIDE"))) SetFieldValue(*f, TMValue(QString(SideLetter(debit))), true);
}

void SetCode(TXTable& a, int component, const QString& code)
{
    // Components count from 1. A dataset without that code column is passed over silently.
    if (TField* f = LineField(a, AnalCodeField(component))) SetFieldValue(*f, TMValue(code), true);
}

}  // namespace

// The kind is tried as a built-in kind, then as a document type written in digits, then as a kind
// with a reference book. The first group that recognises it decides the result, even when the code
// found is empty.
QString LineAnalCodeOfKind(TXTable& lines, const QString& kind, TAncdInfo& info)
{
    const QString k = kind.trimmed();
    if (k.isEmpty()) return QString();
    for (const TFixedKind& fixed : kFixedKinds) {
        if (k != QString::fromUtf16(fixed.kind)) continue;
        TField* f = LineField(lines, QLatin1String(fixed.field));
        if (!f) return QString();
        return k == u"пар" ? PartnerCode(f->AsInteger()) : f->AsString();
    }
    if (DigitsOnly(k)) {
        const int type = k.toInt();
        // The first GxDocSlotCount entries of GxLineFields name the type fields and the next ones
        // name the number fields in the same order, so slot g pairs entry g with entry
        // GxDocSlotCount + g. For kind "5" the first slot whose type is 5 gives its number, and
        // later slots are not tried even if that number is blank.
        for (int g = 0; g < GxDocSlotCount; ++g) {
            TField* tip = LineField(lines, GxLineFields[size_t(g)]);
            if (tip && tip->AsInteger() == type) return LineText(lines, GxLineFields[size_t(GxDocSlotCount + g)]);
        }
        return QString();
    }
    // The caller's info serves as a cache keyed by the untrimmed kind. It is emptied before
    // refilling, so that details of the previous kind do not carry over into this one.
    if (info.Code != kind) {
        info = TAncdInfo{};
        if (!FillAccountAnalDesc(kind, info, false)) return QString();
    }
    if (info.Table.trimmed().isEmpty()) return QString();
    // The first bound field whose look-up form equals the kind's table settles the answer. If its
    // text cannot be obtained the code is empty, and the search does not go on to another field.
    for (const auto& desc : lines.TblInfo().Fields) {
        if (!desc->Field || desc->LookupForm.trimmed().compare(info.Table.trimmed(), Qt::CaseInsensitive) != 0) continue;
        QString text;
        return DescFieldText(*desc, text) ? text : QString();
    }
    return QString();
}

QString TGX_Class::AnalitCodeFromLine(TXTable& lines, TAncdInfos& kinds, int component)
{
    // Components count from 1 while the list of kinds counts from 0, hence the range check and the
    // shifts by one.
    if (component < 1 || component > kinds.Count()) return QString();
    const QString kind = kinds.Strings(component - 1);
    if (kind.trimmed().isEmpty()) return QString();
    TAncdInfo* info = kinds.Info(component - 1);
    // Stands in when the list has no details for the component; whatever is looked up into it is
    // lost after the call.
    TAncdInfo scratch;
    return LineAnalCodeOfKind(lines, kind, info ? *info : scratch);
}

// Deletes no rows and leaves the kinds alone. It only replaces the remembered account, so that the
// next SetupAnalit of that side sees a change even for the same or a blank account. A value of 3
// covers both sides.
void TGX_Class::ClearAnalit(int sides)
{
    if (sides & 1) DbtAccount = kForgotten;
    if (sides & 2) KrtAccount = kForgotten;
}

void TGX_Class::RefreshAnalit(int sides, bool regenerate)
{
    // Mode 0 does nothing for a side whose account is the remembered one, while mode 2 rebuilds
    // its rows regardless.
    const int mode = regenerate ? 2 : 0;
    if ((sides & 1) && Lines && DbtAnalit) SetupAnalit(LineText(*Lines, QStringLiteral("V_DBT")), true, mode);
    if ((sides & 2) && Lines && KrtAnalit) SetupAnalit(LineText(*Lines, QStringLiteral("C_KRT")), false, mode);
    // The read-only queries are read afresh when next used.
    if (LinesQuery && Lines) LinesQuery->Close();
    if (AnalitQuery && DbtAnalit && KrtAnalit) AnalitQuery->Close();
}

void TGX_Class::SetupAnalit(const QString& account, bool debit, int mode)
{
    QString& last = debit ? DbtAccount : KrtAccount;
    const bool changed = account != last;
    if (!changed && mode != 2) return;
    // A blank account, or one the chart lacks, is not an error here: every kind becomes blank, and
    // so every code column is hidden.
    const bool known = !account.trimmed().isEmpty() && PlanInfo.Load(account);
    bool rebuild = mode == 2;
    TAncdInfos& kinds = debit ? DbtKinds : KrtKinds;
    for (int i = 1; i <= AnalitLevels && i <= kinds.Count(); ++i) {
        const QString kind = known ? PlanInfo.Text(AnalCodeField(i)) : QString();
        // Only a kind that differs is stored, and one difference is enough to ask for a rebuild.
        // In mode 1, moving to another account with the same kinds keeps the existing rows and
        // their codes.
        if (kinds.Strings(i - 1) != kind) {
            kinds.Put(i - 1, kind);
            rebuild = true;
        }
    }
    // Mode 0 brings the kinds and columns up to date but never touches the rows, even when the
    // kinds differ.
    if (rebuild && mode != 0) RebuildAnalit(debit);
    ShowAnalitColumns(debit, changed);
    // This writes DbtAccount or KrtAccount through the reference. It comes last because the
    // comparison above needs the previous account.
    last = account;
}

bool TGX_Class::RebuildAnalit(bool debit)
{
    TXTable* ds = debit ? DbtAnalit : KrtAnalit;
    if (!ds || !Lines) return false;
    if (!ds->Active()) ds->Open();
    TSaveArea saved(*ds, saKeepPosition);
    // The line must be out of editing before its analytics are replaced. If it does not reach
    // browse state, the method gives up here, before any row has been deleted.
    Lines->CheckBrowseMode();
    if (Lines->State() != dsBrowse) return false;
    // An unposted edit of an analytics row is dropped, since the row is about to be replaced.
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
    // Only the rows of this line and side go, inside whatever restriction the dataset has.
    const qint32 id = LineId(*Lines);
    ds->First();
    while (!ds->Eof()) {
        if (IsLineSideRow(*ds, id, debit)) {
            // After a deletion the cursor already stands on the following row, so Next is called
            // only for a row that is kept; calling it in both cases would skip rows.
            ds->Delete();
            AnalitChanged = true;
        } else {
            ds->Next();
        }
    }
    // When the side has no kinds this adds nothing and returns false, but the deletions above
    // stand.
    return AddAnalitRow(*Lines, *ds, nullptr, debit);
}

bool TGX_Class::AddAnalitRow(TXTable& lines, TXTable& analytics, const TAnalBases* preset, bool debit)
{
    TAncdInfos& kinds = debit ? DbtKinds : KrtKinds;
    const size_t s = debit ? 1 : 0;
    bool started = false;
    for (int i = 1; i <= AnalitLevels && i <= kinds.Count(); ++i) {
        // A blank kind is skipped without ending the loop, so kinds 1 and 3 fill their own columns
        // with a gap between. The row is appended at the first kind that is not blank, which is
        // why a side without kinds gets no empty row.
        if (kinds.Strings(i - 1).trimmed().isEmpty()) continue;
        if (!started) {
            if (!analytics.Active()) analytics.Open();
            analytics.Append();
            started = true;
        }
        // The preset's arrays hold credit at index 0 and debit at 1, with levels counted from 0.
        // The level check keeps AnalitLevels from reading past kLevels. Components without the
        // formula flag still take their code from the line.
        const bool fromFormula = preset && i <= TAnalBases::kLevels && (preset->CodeFlags[s][size_t(i - 1)] & TAnalBases::cfFormula);
        SetCode(analytics, i, fromFormula ? preset->FormulaCodes[s][size_t(i - 1)] : AnalitCodeFromLine(lines, kinds, i));
    }
    if (!started) return false;
    // The new row starts with the whole sums of the line. Each sum is copied only when both tables
    // have the column.
    for (const char* sum : {"S_SUM", "S_SUM_V"})
        if (TField* f = LineField(analytics, QLatin1String(sum)))
            if (TField* from = LineField(lines, QLatin1String(sum))) SetFieldValue(*f, TMValue(from->AsFloat()), true);
    if (TField* f = LineField(analytics, QStringLiteral("SIDE"))) SetFieldValue(*f, TMValue(QString(SideLetter(debit))), true);
    // The row is tied to the line by NOM_PROV, which IsLineSideRow later compares to find it
    // again.
    if (TField* f = LineField(analytics, QStringLiteral("ID"))) SetFieldValue(*f, TMValue(int(LineId(lines))), true);
    analytics.Post();
    AnalitChanged = true;
    return true;
}

void TGX_Class::SetupAnalitFromLine(TDataSet& dataSet)
{
    for (const bool debit : {false, true}) {
        TField* f = dataSet.FindField(debit ? QStringLiteral("V_DBT") : QStringLiteral("C_KRT"));
        // For a TXTable the search by alias replaces the one by dataset field name, even when it
        // finds nothing.
        if (auto* x = dynamic_cast<TXTable*>(&dataSet)) f = LineField(*x, debit ? QStringLiteral("V_DBT") : QStringLiteral("C_KRT"));
        const QString account = f ? f->AsString() : QString();
        // PlanInfo holds one account at a time, so each side's kinds are copied out before the
        // next pass loads the other side's account.
        if (account.trimmed().isEmpty() || !PlanInfo.Load(account)) continue;
        TAncdInfos& kinds = debit ? DbtKinds : KrtKinds;
        bool any = false;
        for (int i = 1; i <= AnalitLevels && i <= kinds.Count(); ++i) {
            const QString kind = PlanInfo.Text(AnalCodeField(i));
            kinds.Put(i - 1, kind);
            any = any || !kind.trimmed().isEmpty();
        }
        if (!any) continue;
        TXTable& analytics = GetTable(true);
        if (!analytics.Active()) analytics.Open();
        // The accounts come from the dataset passed in, but the codes, sums and identifier come
        // from the current row of the object's own lines table, so both must stand on the same
        // line. The row is appended without looking for an existing one.
        AddAnalitRow(GetTable(false), analytics, nullptr, debit);
    }
    AnalitPending = false;
}

void TGX_Class::SetAnalitCodeByKind(const QString& kind, const QString& code)
{
    for (const bool debit : {false, true}) {
        TAncdInfos& kinds = debit ? DbtKinds : KrtKinds;
        TXTable* ds = debit ? DbtAnalit : KrtAnalit;
        if (!ds || !Lines) continue;
        int j = 0;
        // Only the first component of this kind takes the code, and kinds are compared exactly,
        // without trimming.
        for (int i = 1; i <= kinds.Count() && !j; ++i)
            if (kinds.Strings(i - 1) == kind) j = i;
        if (!j) continue;
        Lines->CheckBrowseMode();
        // A line still being edited is left alone for this side, so no analytics row is written
        // for a line that was not posted.
        if (Lines->State() != dsBrowse) continue;
        EditSideRow(*ds, LineId(*Lines), debit);
        SetCode(*ds, j, code);
        ds->Post();
        AnalitChanged = true;
    }
}

void TGX_Class::AnalitFieldChanged(TXTable& lines, TField& field)
{
    const TTblField& desc = lines.GetTblField(field);
    const QString name = desc.Alias.toUpper();
    if (name == u"V_DBT" || name == u"C_KRT") {
        // Mode 1 rebuilds the side's rows only if the new account brings different kinds.
        SetupAnalit(field.AsString(), name == u"V_DBT", 1);
        return;
    }
    // Handled ahead of the table of fixed kinds, which also lists COD1, because the partner code
    // must be padded and the general branch would write the plain text.
    if (name == u"COD1") {
        SetAnalitCodeByKind(QStringLiteral("пар"), PartnerCode(field.AsInteger()));
        return;
    }
    for (const TFixedKind& fixed : kFixedKinds)
        if (name == QLatin1String(fixed.field)) {
            SetAnalitCodeByKind(QString::fromUtf16(fixed.kind), field.AsString());
            return;
        }
    for (int g = 0; g < GxDocSlotCount; ++g) {
        const QString& tipName = GxLineFields[size_t(g)];
        const QString& nomName = GxLineFields[size_t(GxDocSlotCount + g)];
        if (name != tipName && name != nomName) continue;
        TField* tip = LineField(lines, tipName);
        const QString number = LineText(lines, nomName);
        // A change of either half of the pair leads here, and the code is set only when both are
        // filled: type 5 with number 17 sets code "17" for kind "5". With type 0 or a blank number
        // the side rows keep the code they had.
        if (tip && tip->AsInteger() != 0 && !number.trimmed().isEmpty())
            SetAnalitCodeByKind(QString::number(tip->AsInteger()), number);
        return;
    }
    const QString book = desc.LookupForm.trimmed();
    if (book.isEmpty()) return;
    QString text;
    for (const bool debit : {false, true}) {
        TAncdInfos& kinds = debit ? DbtKinds : KrtKinds;
        TXTable* ds = debit ? DbtAnalit : KrtAnalit;
        if (!ds) continue;
        int k = 0;
        for (int i = 1; i <= kinds.Count() && !k; ++i) {
            const TAncdInfo* info = kinds.Info(i - 1);
            // Only details already filled for the present kind are considered. Nothing is loaded
            // here, so a component whose details belong to another kind is passed over.
            if (info && info->Code == kinds.Strings(i - 1) && !info->Code.trimmed().isEmpty() &&
                info->Table.trimmed().compare(book, Qt::CaseInsensitive) == 0)
                k = i;
        }
        if (!k || !DescFieldText(desc, text)) continue;
        lines.CheckBrowseMode();
        if (lines.State() != dsBrowse) continue;
        EditSideRow(*ds, LineId(lines), debit);
        SetCode(*ds, k, text);
        ds->Post();
        AnalitChanged = true;
    }
}

void TGX_Class::ShowAnalitColumns(bool debit, bool changed)
{
    TXTable* ds = debit ? DbtAnalit : KrtAnalit;
    if (!ds) return;
    TAncdInfos& kinds = debit ? DbtKinds : KrtKinds;
    std::vector<TGxFormLink::TAnalitColumn> columns;
    int shown = 0;
    for (int i = 1; i <= AnalitLevels && i <= kinds.Count(); ++i) {
        TGxFormLink::TAnalitColumn c;
        c.Title = QStringLiteral("<нет кода>");
        const QString kind = kinds.Strings(i - 1);
        // Columns show only as an unbroken run from the first: with kinds at 1, 2 and 4, shown
        // stops at 2 and column 4 stays hidden.
        if (!kind.trimmed().isEmpty() && shown == i - 1) {
            c.Visible = true;
            shown = i;
            TAncdInfo* info = kinds.Info(i - 1);
            // The details are fetched only when those held belong to another kind. If that fails
            // the column is still shown, headed by the kind in angle brackets.
            if (info && (info->Code == kind || FillAnalKindInfo(kind, *info))) {
                c.Title = info->Caption;
                c.Alignment = info->Alignment;
            } else {
                c.Title = u'<' + kind + u'>';
            }
        }
        // Hidden columns are passed on too, so position i - 1 in the list is always component i.
        columns.push_back(c);
    }
    GxFormLink().ShowAnalitColumns(*this, *ds, debit, changed, columns);
}

QString TGX_Class::AnalitName(TXTable& analytics, TField& field)
{
    auto* owner = dynamic_cast<TXTable*>(field.DataSet());
    const QString name = (owner ? *owner : analytics).GetTblField(field).Alias.toUpper();
    if (name.left(9) != u"ANAL_CODE") return QString();
    // The side is told by the identity of the table: whatever is not DbtAnalit is read with the
    // credit kinds.
    TAncdInfos& kinds = &analytics == DbtAnalit ? DbtKinds : KrtKinds;
    const int n = IsAnalCodeField(name);
    if (n < 1 || n > kinds.Count()) return QString();
    const QString kind = kinds.Strings(n - 1);
    if (kind.trimmed().isEmpty()) return QString();
    QString code = field.AsString();
    // One result is remembered, so repeated requests for the same cell are answered without
    // decoding again.
    if (kind == ShownKind && code == ShownCode) return ShownName;
    // The text as read from the field is kept apart from the variable given to the decoder, so the
    // remembered key matches what the field returns next time. An empty name is remembered as
    // well.
    const QString typed = code;
    QString text;
    DecodeAnalCode(code, kind, true, text, true);
    ShownKind = kind;
    ShownCode = typed;
    ShownName = text;
    return text;
}
