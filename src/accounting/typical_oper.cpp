/*
 * Calculates a multi-line posting from a template: it loads the KOR_CH rows of one operation code,
 * takes the first as a header and evaluates the others in order. A row's formula yields a total,
 * which later formulas can read by name; a row that names an account also writes posting lines and
 * their analytic rows. While a row is worked on, its accounts, kinds and analytic codes sit in the
 * shared object from CurRowBases, so that object must be filled before a formula runs and reset
 * before the call returns. The first posting line is the current record edited in place, and
 * further ones are appended under temporary numbers by which they can be deleted if the
 * calculation fails or is aborted.
 */
#include "accounting/typical_oper.h"

#include "accounting/account_checks.h"
#include "accounting/anal_bases.h"
#include "accounting/anal_split.h"
#include "accounting/gx_class.h"
#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "platform/base/sysutils.h"
#include "common/field_access.h"
#include "common/month_texts.h"
#include "common/mvalue.h"
#include "common/number_text.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/table_state.h"
#include "formula/ev_error.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mas_ob.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <cmath>
#include <memory>
#include <vector>

// The order of entries is part of the logic. The loop that fills a posting line carries a flag
// from a document type to the very next entry, so a number must stand directly after its type.
// Positions also pair with rowColumns in CalcTypicalOper, and a new entry needs both array sizes
// there and here changed together.
const std::array<TJournalFieldId, 25> JournalFieldIds = {{
    {u"NOM", u"НОМЕР", 0, u"Номер проводки"},
    {u"DATA_D", u"ДАТАПР", 2, u"Дата проводки"},
    {u"S_SUM", u"СУММА", 0, u"Сумма проводки"},
    {u"V_DBT", u"ДЕБЕТ", 1, u"В дебет счета"},
    {u"C_KRT", u"КРЕДИТ", 1, u"С кредита счета"},
    {u"COD1", u"ПАРТНЕР", 0, u"Код партнера"},
    {u"TAB_N", u"ТАБНОМ", 1, u"Табельный номер"},
    {u"OTD", u"ОТДЕЛ", 1, u"Код отдел"},
    {u"S_S", u"СТАТЬЯ", 1, u"Статья затрат"},
    {u"N_DOG_M", u"ДОГОВОР", 1, u"Номер договора"},
    {u"N_ET", u"ЭТАП", 0, u"Номер этапа"},
    {u"SHZ", u"ШИФР", 1, u"Шифр затрат"},
    {u"TIP_D", u"ТИП_ДОК", 0, u"Тип документа"},
    {u"NOM_D", u"НОМЕР_ДОК", 1, u"Номер документа"},
    {u"TIP_O", u"ТИП_ОСН", 0, u"Тип документа-основания"},
    {u"NOM_O", u"НОМЕР_ОСН", 1, u"Номер документа-основания"},
    {u"TIP_A", u"ТИП_ДОК1", 0, u"Тип документа/шифра 1"},
    {u"NOM_A", u"НОМЕР_ДОК1", 1, u"Номер документа/шифра 1"},
    {u"TIP_B", u"ТИП_ДОК2", 0, u"Тип документа/шифра 2"},
    {u"NOM_B", u"НОМЕР_ДОК2", 1, u"Номер документа/шифра 2"},
    {u"CONTROL", u"ОПЛАТА", 1, u"Признак оплаты"},
    {u"KOD", u"КОД_ВАЛ", 1, u"Код валюты"},
    {u"VALUTA", u"ВАЛЮТА", 1, u"Обозначение валюты"},
    {u"KURS", u"КУРС_ВАЛ", 0, u"Курс валюты"},
    {u"S_SUM_V", u"СУММА_ВАЛ", 0, u"Валютная сумма"},
}};

namespace {

// A function-local static is built on first use, so a runner can be installed from other static
// initialisation without depending on the order of source files.
TFormulaErrorRunner& ErrorRunner()
{
    static TFormulaErrorRunner runner;
    return runner;
}

// The width of 76 matches a protocol row: 40 for the comment, 3 spaces, 8 for each of the two
// accounts and 17 for the value.
const QString kRule = QString(76, u'-');
// Runs parallel to OperDocIdFields and OperDocTypeFields: index k must mean the same document in
// all of them, since one k picks the row's identifier column and the line field it goes to.
const std::array<QString, 5> kRowIdColumns = {QStringLiteral("ID_D"), QStringLiteral("ID_O"), QStringLiteral("ID_A"),
                                              QStringLiteral("ID_B"), QStringLiteral("ID_DOG")};

// Gives null for an alias the table's description lacks, so callers must test the result before
// using it.
TField* LineField(const TXTable& t, const QString& alias)
{
    const TTblField* d = t.TblInfo().FindField(alias);
    return d ? d->Field : nullptr;
}

// A field the table lacks is skipped without an error, which lets the same code write to posting
// tables with different sets of columns.
void Put(TXTable& t, const QString& alias, const TMValue& v)
{
    if (TField* f = LineField(t, alias)) SetFieldValue(*f, v, true);
}

TMValue ValueOf(const TField& f)
{
    TMValue v;
    MValueFromField(v, const_cast<TField*>(&f));
    return v;
}

// A missing column, a null and a text of spaces all count as blank, so callers can pass the result
// of a failed lookup directly.
bool Blank(const TField* f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }

// A protocol level passes a message when the row's PROTOCOL text sorts before the limit.
bool Below(const QString& level, const char* limit) { return level.compare(QLatin1String(limit)) < 0; }

// Cuts as well as pads, so the result has exactly the given width and the protocol columns stay
// aligned.
QString Fit(const QString& s, int width) { return s.left(width).leftJustified(width); }

// What one calculation works on.
struct TCalc {
    TGX_Class& op;
    TXTable& lines;
    QString code;
    bool interactive;
    QStringList protocol;
    // The first posting line is edited in place and gets no entry here, so undoing a calculation
    // deletes the appended lines only.
    std::vector<qint32> formed;  // identifiers of the lines appended
    bool anyLine = false;
    bool failed = false;
    bool aborted = false;
};

// The rows of KOR_CH: the columns by alias of the description or by name.
struct TOperRows {
    // Must be read before ByAlias is used, because the alias is translated to a physical column
    // name through this description.
    TTblInfo desc;
    TQuery q;
    TField* ByAlias(const QString& alias) const
    {
        const TTblField* f = desc.FindField(alias);
        return f ? q.FindField(f->FieldName) : nullptr;
    }
    TField* ByName(const QString& name) const { return q.FindField(name); }
    // A column the query lacks reads as an empty text, so callers treat it like a column left
    // blank.
    QString Text(const QString& name) const
    {
        TField* f = ByName(name);
        return f ? f->AsString() : QString();
    }
};

QString CodeFromResult(const Number_Value& v, bool& ok)
{
    if (v.Type == evtNumber) return FormatFloatDigits(std::trunc(v.AsDouble()), 12, 0);
    if (v.Type == evtString) return v.AsString().left(12).leftJustified(12);
    ok = false;
    return QString();
}

// When ok is false the total is ignored and an error mark takes its place in the value column.
void ProtocolRow(TCalc& c, const QString& comment, const QString& debit, const QString& credit, bool ok, double total)
{
    const QString value = ok ? FormatFloat(QStringLiteral("#,##0.00"), total) : QStringLiteral("<Ошибка>");
    // A comment over 40 characters is wrapped and split at semicolons. Its first piece shares the
    // row with the accounts and the value, and the rest follow on rows of their own. A shorter
    // comment keeps its semicolons.
    QStringList parts = comment.size() <= 40 ? QStringList{comment} : WrapToLines(comment, 40, false).split(u';');
    if (parts.isEmpty()) parts << QString();
    c.protocol << Fit(parts[0], 40) + QStringLiteral("   ") + Fit(debit, 8) + Fit(credit, 8) + value.rightJustified(17);
    for (int i = 1; i < parts.size(); ++i) c.protocol << Fit(parts[i], 76);
}

// Gives every split line its rounded share of the total and the remainder to the largest
// one (the first of equals), so the lines add up to the total exactly.
void Proportion(TTList<TAnalBases>& list, double total)
{
    // Sums are added as Currency so that binary fractions do not pile up. The list must not be
    // empty, because an element is taken from it unconditionally at the end.
    Currency sum;
    for (int i = 0; i < list.Count(); ++i) sum += Currency::FromDouble(list.Items(i)->Sum);
    // Sums that cancel out to about zero give no usable ratio. The factor is then 1: the lines
    // keep their rounded sums and the whole difference goes to the largest one.
    const double factor = std::fabs(sum.ToDouble()) > 0.005 ? total / sum.ToDouble() : 1.0;
    int largest = 0;
    double largestAbs = -1;
    Currency left = Currency::FromDouble(total);
    for (int i = 0; i < list.Count(); ++i) {
        TAnalBases& b = *list.Items(i);
        // The comparison uses the sum before scaling, and being strict it keeps the first of equal
        // lines.
        if (std::fabs(b.Sum) > largestAbs) {
            largestAbs = std::fabs(b.Sum);
            largest = i;
        }
        b.Sum = RoundTo(factor * b.Sum, 2);
        left -= Currency::FromDouble(b.Sum);
    }
    // With sums 10, 10, 10 and a total of 100 the factor is 3.333..., each line becomes 33.33 and
    // 0.01 is left over. The first line takes it and ends at 33.34.
    TAnalBases& big = *list.Items(largest);
    big.Sum = (Currency::FromDouble(big.Sum) + left).ToDouble();
}

}  // namespace

// Returns the runner that was installed before, so a caller can put it back when its window
// closes. An empty function switches the dialog off.
TFormulaErrorRunner SetFormulaErrorRunner(TFormulaErrorRunner runner)
{
    TFormulaErrorRunner previous = std::move(ErrorRunner());
    ErrorRunner() = std::move(runner);
    return previous;
}

// Expects the line to be in an edit or insert state, with KURS and S_SUM_V already holding the
// values to calculate from. A mode not listed here changes nothing.
void SetLineSumsByMode(TGX_Class& op, TXTable& lines, const QString& mode, double total)
{
    // Either field may be absent from the table and then counts as 0, which the branches below
    // treat as no rate or no currency sum.
    const double rate = LineField(lines, QStringLiteral("KURS")) ? LineField(lines, QStringLiteral("KURS"))->AsFloat() : 0;
    const double sumV = LineField(lines, QStringLiteral("S_SUM_V")) ? LineField(lines, QStringLiteral("S_SUM_V"))->AsFloat() : 0;
    if (mode.isEmpty()) {
        // Without a mode the line carries no currency at all, so what an earlier calculation or
        // copied values left in the currency fields is wiped.
        Put(lines, QStringLiteral("S_SUM"), TMValue(RoundTo(total, 2)));
        Put(lines, QStringLiteral("S_SUM_V"), TMValue(0.0));
        Put(lines, QStringLiteral("KURS"), TMValue(0.0));
        Put(lines, QStringLiteral("NOM_V"), TMValue(0));
        Put(lines, QStringLiteral("KOD"), TMValue(QString()));
        Put(lines, QStringLiteral("VALUTA"), TMValue(QString()));
    } else if (mode == u"@") {
        Put(lines, QStringLiteral("S_SUM"), TMValue(RoundTo(total, 2)));
        // The total is in the main currency and is divided by the rate: 1000 at a rate of 4 gives
        // 250. A rate that would round to zero at four decimals gives 0 instead of a division by
        // zero.
        Put(lines, QStringLiteral("S_SUM_V"), TMValue(std::fabs(rate) >= 0.00005 ? RoundTo(total / rate, op.CurrencyDigits) : 0.0));
        Put(lines, QStringLiteral("NOM_V"), TMValue(1));
    } else if (mode == u"%") {
        Put(lines, QStringLiteral("S_SUM"), TMValue(RoundTo(total, 2)));
        // Here the rate is the unknown: a total of 1000 against an S_SUM_V of 250 gives 4.0000.
        // S_SUM_V itself is not changed, and one below half a hundredth gives a rate of 0.
        Put(lines, QStringLiteral("KURS"), TMValue(std::fabs(sumV) >= 0.005 ? RoundTo(total / sumV, 4) : 0.0));
        Put(lines, QStringLiteral("NOM_V"), TMValue(1));
    } else if (mode == u"$") {
        Put(lines, QStringLiteral("S_SUM"), TMValue(0.0));
        // The total is itself the currency sum and S_SUM stays zero, so no rate is needed.
        Put(lines, QStringLiteral("S_SUM_V"), TMValue(RoundTo(total, op.CurrencyDigits)));
        Put(lines, QStringLiteral("NOM_V"), TMValue(1));
    } else if (mode == u"*") {
        // The total is a currency sum converted by the rate: 250 at a rate of 4 stores 1000 in
        // S_SUM and 250 in S_SUM_V.
        Put(lines, QStringLiteral("S_SUM"), TMValue(RoundTo(total * rate, 2)));
        Put(lines, QStringLiteral("S_SUM_V"), TMValue(RoundTo(total, op.CurrencyDigits)));
        Put(lines, QStringLiteral("NOM_V"), TMValue(1));
    } else if (mode == u"#") {
        Put(lines, QStringLiteral("S_SUM"), TMValue(RoundTo(total, 2)));
        // Only the two sums are written; KURS, KOD, VALUTA and NOM_V keep what the line already
        // had.
        Put(lines, QStringLiteral("S_SUM_V"), TMValue(0.0));
    }
}

void StorePlacesToLine(TMasOb& places, TXTable& lines, TGX_Class& op)
{
    places.SetDataSet(&lines);
    // A record already being edited or inserted must not be opened again, so only the browse state
    // starts an edit.
    if (lines.State() == dsBrowse) lines.Edit();
    places.First(QString());
    while (TMesto* p = places.Next(QString())) {
        if (!p->IsDataPlace()) continue;
        // StoreToField receives the whole set of places and may move its position. The position is
        // put back afterwards so that the walk goes on from the place just stored.
        const int at = places.GetPos();
        p->StoreToField(&lines, &places);
        places.SetPos(at);
    }
    // Written after the places, so the operation's own numbers and date win over a place bound to
    // the same field.
    Put(lines, QStringLiteral("NOM"), TMValue(int(op.Nom)));
    Put(lines, QStringLiteral("NOM_PROV"), TMValue(int(op.NomProv)));
    Put(lines, QStringLiteral("DATA_D"), TMValue(op.Date));
    lines.Post();
}

// Errors met in the calculation are caught and shown here, and the caller sees them only as the
// result 3. Interactive mode lets the user go on after a failed formula; otherwise one failed
// formula discards the appended lines at the end.
int CalcTypicalOper(TGX_Class& op, TXTable& lines, const QString& code, TWaitBox* wait, TMasOb* linePlaces,
                    bool interactive, TMasOb* docPlaces)
{
    TCalc c{op, lines, code, interactive, {}, {}};
    // An interactive calculation shows a wait box of its own when it was given none.
    std::unique_ptr<TWaitBox> ownWait;
    if (interactive && !wait) ownWait = std::make_unique<TWaitBox>(QStringLiteral("Расчет многострочной проводки..."));
    TWaitBox* box = wait ? wait : ownWait.get();
    if (box) box->SetText(QStringLiteral("Подготовка..."));
    TSaveArea saved(lines, lines.IsEmpty() ? saKeepPosition : 0);
    // The handler is taken off so that it does not run for lines appended here, whose fields are
    // filled below. It must be restored on each way out, which finish does.
    const TDataSetNotify newRecord = lines.XOnNewRecord;
    lines.XOnNewRecord = nullptr;
    std::unique_ptr<TMasOb> ownPlaces, ownDocPlaces;
    // This object outlives the call, while the places it is given may belong to the call. That is
    // why finish resets it to null pointers before they are destroyed.
    TAnalBases& row = CurRowBases();
    const auto finish = [&] {
        row.Reset(nullptr, nullptr, nullptr, nullptr);
        lines.XOnNewRecord = newRecord;
        // An edit or insert cut short by an exception is still open at this point and is dropped.
        if (lines.State() == dsEdit || lines.State() == dsInsert) lines.Cancel();
    };
    // Lines formed by a calculation that failed or was cancelled go again, with their rows.
    const auto removeFormed = [&] {
        for (qint32 id : c.formed) {
            for (lines.First(); !lines.Eof(); lines.Next())
                if (LineField(lines, QStringLiteral("NOM_PROV"))->AsInteger() == id) {
                    lines.Delete();
                    break;
                }
            // The analytic rows of a posting line carry its NOM_PROV in ID. They may be in a
            // side's own table or in the common one, so all three are searched.
            for (TXTable* a : {op.DbtAnalit, op.KrtAnalit, op.AnalitTable.get()}) {
                if (!a || !a->Active()) continue;
                a->First();
                while (!a->Eof())
                    if (LineField(*a, QStringLiteral("ID")) && LineField(*a, QStringLiteral("ID"))->AsInteger() == id)
                        a->Delete();
                    else
                        a->Next();
            }
        }
    };
    try {
        saved.ClearFilter();
        // The caller's places come first, then those of the grid that shows the lines, and a set
        // loaded from the table itself is the last resort.
        TMasOb* places = linePlaces;
        if (!places) places = GxFormLink().GridPlaces(lines);
        if (!places) {
            ownPlaces = std::make_unique<TMasOb>();
            ownPlaces->LoadSmart(&lines, 0);
            places = ownPlaces.get();
        }
        TOperRows rows;
        GetTblMan()->ReadTblInfo(QStringLiteral("KOR_CH"), rows.desc);
        const TTblField* opers = rows.desc.FindField(QStringLiteral("OPERS"));
        const TTblField* nomStr = rows.desc.FindField(QStringLiteral("NOM_STR"));
        // The exception names the alias that was not found. It is caught at the end of this
        // function, so the caller gets 3.
        if (!opers || !nomStr) RaiseNoFieldAlias(rows.desc.Alias, opers ? QStringLiteral("NOM_STR") : QStringLiteral("OPERS"));
        const int kind = rows.desc.EffectiveServerKind();
        // The typed code is a bound parameter.
        rows.q.DatabaseName = rows.desc.Database;
        rows.q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(rows.desc.PhysicalName, kind, true) +
                                 QStringLiteral(" WHERE ") + SqlIdentifier(opers->FieldName, kind) + QStringLiteral("=:code ORDER BY ") +
                                 SqlIdentifier(nomStr->FieldName, kind)};
        // A numeric code stands right-aligned in its column, as the code check keeps it; a code
        // wider than the column names no typical operation.
        QString key = code.trimmed();
        bool numeric = !key.isEmpty();
        for (QChar ch : key) numeric = numeric && ch.isDigit();
        if (numeric && opers->Length > key.size()) key = key.rightJustified(opers->Length);
        if (!numeric) key = code;
        rows.q.ParamByName(QStringLiteral("code")).SetAsString(key);
        // A length of zero or less means the column sets no limit. A code that is too long leaves
        // the query closed, and the test below then stops before asking it for Eof.
        const bool fits = opers->Length <= 0 || key.size() <= opers->Length;
        if (fits) rows.q.Open();
        if (!fits || rows.q.Eof()) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), QStringLiteral("Такой операции не существует"), mbOK, mrOk);
            finish();
            return 3;
        }
        // The query now stands on the row with the lowest NOM_STR, which serves as the header: its
        // PROTOCOL switches on the full protocol and its COMMENT is the title.
        const bool fullProtocol = rows.Text(QStringLiteral("PROTOCOL")) == u"+";
        const QString header = rows.ByAlias(QStringLiteral("COMMENT")) ? rows.ByAlias(QStringLiteral("COMMENT"))->AsString() : QString();
        c.protocol << header << kRule;

        // The line's fields as constants of the formulas, and the row's columns for them.
        auto lineIds = std::make_unique<TEvIdsBF>(QString(), QString());
        std::array<TField*, 25> rowColumns{};
        QString lineDebit, lineCredit;
        qint32 docType = 0;
        QString docNumber;
        bool readMode = false;
        int lastFound = -1;
        for (size_t i = 0; i < JournalFieldIds.size(); ++i) {
            const QString alias = QString::fromUtf16(JournalFieldIds[i].Alias);
            TField* lf = LineField(lines, alias);
            // The document type is called TIP in KOR_CH and TIP_D in the posting line, so the
            // alias is translated for this one field.
            const QString rowAlias = alias == u"TIP_D" ? QStringLiteral("TIP") : alias;
            rowColumns[i] = rows.ByAlias(rowAlias);
            if (rowColumns[i]) lastFound = std::max(lastFound, rows.desc.Fields.IndexOf(rows.desc.FindField(rowAlias)));
            // A field the line lacks is still registered, with an empty value, so the name remains
            // known to formulas.
            Number_Value v = lf ? Number_Value(ValueOf(*lf)) : Number_Value();
            lineIds->AddId(std::make_unique<TEvIdConst>(QString::fromUtf16(JournalFieldIds[i].Ident), QString::fromUtf16(JournalFieldIds[i].Ident),
                                                        v, QString::fromUtf16(JournalFieldIds[i].Caption), TEvGroup(4)));
            if (!lf) continue;
            if (alias == u"TIP_D") docType = lf->AsInteger();
            if (alias == u"NOM_D") docNumber = lf->AsString();
            if (alias == u"V_DBT") lineDebit = lf->AsString();
            if (alias == u"C_KRT") lineCredit = lf->AsString();
            // The sum modes of the rows count only when the line has a currency code to start
            // with. Otherwise all rows work with a blank mode.
            if (alias == u"KOD" && !lf->AsString().trimmed().isEmpty()) readMode = true;
        }
        // Extra fields: the columns after those of the line fields that name a line field.
        std::vector<TDopField> extras;
        for (int i = lastFound + 1; i < rows.desc.Fields.Count(); ++i) {
            const TTblField* f = rows.desc.Fields.GetItem(i);
            TField* target = LineField(lines, f->Alias);
            TField* source = rows.q.FindField(f->FieldName);
            if (target && source) extras.emplace_back(source, target);
        }
        // Kept because the loop below overwrites these fields. A line whose template row names no
        // document falls back to the identifiers the line started with.
        std::array<qint32, 5> startIds{};
        for (size_t k = 0; k < 5; ++k)
            if (TField* f = LineField(lines, OperDocIdFields[k])) startIds[k] = f->AsInteger();
        TMasOb* documents = docPlaces;
        if (!documents) {
            ownDocPlaces = std::make_unique<TMasOb>();
            ownDocPlaces->AddStandardPlaces(QStringLiteral("REE"));
            // The document is looked up only when both its type and number are known; otherwise
            // the standard places remain as they were created.
            if (docType != 0 && !docNumber.trimmed().isEmpty()) GxLineServices().FindDocInRee(docType, docNumber, *ownDocPlaces, 4 | 32);
            documents = ownDocPlaces.get();
        }
        TEvaluate ev;
        ev.SetUseTabTran(true);
        ev.AddIds(lineIds.release(), true, true);
        ev.AddIds(new TEvIdsDB(&lines, QString()), true, true);
        ev.AddIds(MasObToEvIds(*documents, true, 0, false, false, false).release(), true, true);
        // Starts empty and is filled while the rows are calculated, so a formula can refer to the
        // totals of earlier rows only. The evaluator holds the set, and this pointer is kept just
        // to add to it.
        auto* totals = static_cast<TEvIdsBF*>(ev.AddIds(new TEvIdsBF(QString(), QString()), true, true));

        bool previousWithout = false;
        // Index 0 is the credit side and index 1 the debit side, here and in the other pairs
        // indexed by s below.
        std::array<std::array<TField*, 9>, 2> codeColumns{};
        for (int level = 1; level <= 9; ++level) {
            codeColumns[0][size_t(level - 1)] = rows.ByAlias(QStringLiteral("KFORMULA%1").arg(level));
            codeColumns[1][size_t(level - 1)] = rows.ByAlias(QStringLiteral("DFORMULA%1").arg(level));
        }
        // Next comes first because the current row is the header, which forms no posting.
        for (rows.q.Next(); !rows.q.Eof() && !c.aborted; rows.q.Next()) {
            const QString comment = rows.ByAlias(QStringLiteral("COMMENT")) ? rows.ByAlias(QStringLiteral("COMMENT"))->AsString() : QString();
            const QString formula = rows.Text(QStringLiteral("FORMULA")).trimmed();
            const QString maskD = rows.Text(QStringLiteral("V_DBT"));
            const QString maskK = rows.Text(QStringLiteral("C_KRT"));
            const QString marks = rows.Text(QStringLiteral("ANALIT")).trimmed();
            const QString mode = readMode ? rows.Text(QStringLiteral("V_SUM")).trimmed() : QString();
            const int n = rows.ByAlias(QStringLiteral("NOM_STR"))->AsInteger();
            const QString level = rows.Text(QStringLiteral("PROTOCOL")).trimmed();
            double total = 0;
            if (box) box->SetText(QStringLiteral("Строка %1").arg(n));
            // A row with neither account is an auxiliary calculation: it registers a total for
            // later formulas and forms no posting line.
            const bool without = maskD.trimmed().isEmpty() && maskK.trimmed().isEmpty();
            // Draws a line under the value column, like a subtotal, where auxiliary rows give way
            // to posting rows: 59 spaces and 17 dashes make the full 76.
            if (fullProtocol && previousWithout && !without) c.protocol << QString(59, u' ') + QString(17, u'-');
            previousWithout = without;
            // The masks are resolved against the accounts the line had at the start, not those an
            // earlier row has written into it.
            QString debit = ResolveAccountMask(maskD, lineDebit, lineCredit, true);
            QString credit = ResolveAccountMask(maskK, lineDebit, lineCredit, false);

            // The shared row must be complete before any formula is compiled, since functions
            // called by a formula work on it. Reset comes first so that nothing of the previous
            // row remains.
            row.Reset(places, &op.PlanInfo, documents, &op.ReeInfo);
            row.AnalitMarks = marks;
            row.SumMode = mode;
            row.DebitAccount = maskD;
            row.CreditAccount = maskK;
            row.Kinds = {&op.KrtKinds, &op.DbtKinds};
            row.SetAccount(credit, 0);
            row.SetAccount(debit, 1);

            bool ok = true;
            QString message;
            int position = -1;
            QString failedText;
            // A row with no formula is not an error. Its total is 0, its code formulas are not
            // evaluated, and it still forms a line if it has an account.
            if (!formula.isEmpty()) {
                // The code formulas run before the main formula, so their results are already in
                // the shared row when the main one is evaluated. The first failure stops both
                // loops and the main formula is skipped.
                for (int s = 0; s < 2 && ok; ++s)
                    for (int l = 0; l < 9 && ok; ++l) {
                        TField* column = codeColumns[size_t(s)][size_t(l)];
                        if (Blank(column)) continue;
                        row.CodeFlags[size_t(s)][size_t(l)] |= TAnalBases::cfFormula;
                        // Compile also evaluates: the value is read from ev.Result straight after
                        // it.
                        const TEvError error = ev.Compile(column->AsString());
                        if (error.Code != 0) {
                            ok = false;
                            message = error.GetMessage();
                            position = error.Pos;
                            failedText = column->AsString();
                            break;
                        }
                        const QString codeText = CodeFromResult(ev.Result, ok);
                        if (!ok) {
                            message = QStringLiteral("Неверный тип результата для кода аналитики");
                            failedText = column->AsString();
                            break;
                        }
                        row.FormulaCodes[size_t(s)][size_t(l)] = codeText;
                    }
                if (ok) {
                    const TEvError error = ev.Compile(formula);
                    if (error.Code != 0) {
                        ok = false;
                        message = error.GetMessage();
                        position = error.Pos;
                    } else if (ev.Result.Type != evtNumber) {
                        ok = false;
                        message = QStringLiteral("Формула выдала нечисловой результат");
                    } else {
                        total = ev.Result.AsDouble();
                    }
                    // Set on success too, which does no harm because it is read only when ok is
                    // false.
                    failedText = formula;
                }
            }
            if (!ok) {
                if (interactive) {
                    // This default applies when no runner is installed, so the calculation goes on
                    // with a total of 0. The wait box is hidden so that it does not cover the
                    // dialog.
                    int answer = mrCancel;
                    if (box) box->SetVisible(false);
                    if (ErrorRunner()) answer = ErrorRunner()(n, message.replace(u'\n', u' '), failedText, position);
                    if (box) box->SetVisible(true);
                    if (answer == mrAbort) {
                        c.aborted = true;
                        break;
                    }
                } else {
                    // The loop goes on so that the protocol can list the remaining errors too, but
                    // the appended lines will be removed at the end.
                    c.failed = true;
                }
            }
            if (fullProtocol || (!interactive && !ok)) ProtocolRow(c, comment, debit, credit, ok, total);
            // Rounded before it is registered, so later formulas use the same figure that is
            // posted. A failed row registers 0, which keeps its name usable.
            if (ok) total = RoundTo(total, 2);
            else total = 0;
            // The name is built from NOM_STR: the row numbered 2 registers П2, and the row
            // numbered 3 may then use П2 in its formula.
            totals->AddId(std::make_unique<TEvIdConst>(QStringLiteral("П%1").arg(n), QStringLiteral("П%1").arg(n),
                                                       Number_Value(total), QString(), TEvGroup(4)));
            // Must stay after the total is registered, as that is the only result of a row without
            // accounts.
            if (without) continue;

            TTList<TAnalBases>& split = RowBasesList();
            const int m = split.Count();
            if (m >= 2) {
                Currency s;
                for (int i = 0; i < m; ++i) s += Currency::FromDouble(split.Items(i)->Sum);
                // The split sums need not add up to the formula's result. With parts of 60 and 40
                // and a result of 120 they differ by 20, so they are scaled to 72 and 48.
                const bool proportioned = std::fabs(s.ToDouble() - total) > 0.005;
                // A scaled split is reported up to level "2", an exact one only when the level
                // sorts before "1", for example when it is blank.
                if (Below(level, proportioned ? "3" : "1"))
                    c.protocol << QStringLiteral("Для строки %1 сформирован").arg(n) +
                                      PluralFormText(QStringLiteral("а @ проводка.;ы @ проводки.;о @ проводок."), m);
                if (proportioned) {
                    if (Below(level, "3")) c.protocol << QStringLiteral("Общая сумма пропорционирована между строками.");
                    Proportion(split, total);
                }
            }
            // Runs at least once: with an empty list the shared row itself describes the single
            // line.
            for (int i = 0; i < std::max(m, 1); ++i) {
                TAnalBases& base = m ? *split.Items(i) : row;
                double lineTotal = total;
                if (m >= 1) lineTotal = RoundTo(base.Sum, 2);
                // A single entry takes the whole total even if its own sum differs, because
                // Proportion runs for two or more entries only.
                if (m == 1) lineTotal = total;
                QString lineD = debit, lineK = credit;
                TMasOb* thisPlaces = places;
                if (m) {
                    lineD = base.DebitAccount;
                    lineK = base.CreditAccount;
                    for (int s = 0; s < 2; ++s) {
                        TAncdInfos& kinds = s ? op.DbtKinds : op.KrtKinds;
                        // Levels are numbered from 1 in Kind and from 0 in the list, hence the
                        // shift.
                        for (int l = 0; l < kinds.Count(); ++l) kinds.Put(l, base.Kind(s, l + 1));
                    }
                    if (base.Places) thisPlaces = base.Places;
                }
                if (!c.anyLine) {
                    // The first line reuses the current record and keeps its own NOM_PROV. Its
                    // name joins the header's comment with the row's.
                    if (lines.State() == dsBrowse) lines.Edit();
                    Put(lines, QStringLiteral("NAME"), TMValue(header.trimmed() + u' ' + comment));
                } else {
                    lines.Append();
                    // An appended line starts from the data places that have both a field and a
                    // value. The accounts are left out because they come from the template row
                    // below.
                    thisPlaces->First(QString());
                    while (TMesto* p = thisPlaces->Next(QString())) {
                        if (!p->IsDataPlace() || p->FieldName.trimmed().isEmpty() || p->Value.AsString().trimmed().isEmpty()) continue;
                        TField* f = lines.FindField(p->FieldName);
                        if (!f) continue;
                        const QString alias = lines.GetTblField(*f).Alias.toUpper();
                        if (alias == u"V_DBT" || alias == u"C_KRT") continue;
                        SetFieldValue(*f, p->Value, true);
                    }
                    // Counting down gives each appended line its own temporary number: from 0 the
                    // lines get -1, -2 and so on. The number is recorded so that the line and its
                    // analytics can be found again if the calculation fails.
                    --op.TempNomProv;
                    Put(lines, QStringLiteral("NOM_PROV"), TMValue(int(op.TempNomProv)));
                    c.formed.push_back(op.TempNomProv);
                    Put(lines, QStringLiteral("NAME"), TMValue(comment));
                }
                Put(lines, QStringLiteral("OPER"), TMValue(code));
                Put(lines, QStringLiteral("NOM_STR"), TMValue(n));
                Put(lines, QStringLiteral("USR"), TMValue(GetTblServices().LogonUserName()));
                // The line's fields from the row.
                bool numberFollows = false;
                for (size_t j = 0; j < JournalFieldIds.size(); ++j) {
                    const QString alias = QString::fromUtf16(JournalFieldIds[j].Alias);
                    // The two sums are left to SetLineSumsByMode, which may need the S_SUM_V
                    // already in the line.
                    if (alias == u"S_SUM" || alias == u"S_SUM_V") continue;
                    if (alias == u"V_DBT") {
                        Put(lines, alias, TMValue(lineD));
                        continue;
                    }
                    if (alias == u"C_KRT") {
                        Put(lines, alias, TMValue(lineK));
                        continue;
                    }
                    TField* column = rowColumns[j];
                    const bool fromRow = !Blank(column);
                    // When the row gave a document type, the number after it is written even if
                    // blank. Otherwise the new type would be paired with the number of the old
                    // document.
                    if (fromRow || numberFollows) Put(lines, alias, column ? ValueOf(*column) : TMValue(QString()));
                    const bool wasNumber = numberFollows;
                    numberFollows = false;
                    for (size_t k = 0; k < 5; ++k) {
                        if (alias == OperDocTypeFields[k]) {
                            TField* idColumn = rows.ByAlias(kRowIdColumns[k]);
                            qint32 id = idColumn ? idColumn->AsInteger() : 0;
                            // With no type and no identifier in the row, the starting one is kept:
                            // if the line began with 57, 57 is written. If the row does give a
                            // type, a zero stays zero, since the old identifier belongs to another
                            // document.
                            if (!fromRow && id == 0) id = startIds[k];
                            Put(lines, OperDocIdFields[k], TMValue(int(id)));
                            numberFollows = fromRow;
                        }
                        // Covers a row that gives a number without a type. The starting identifier
                        // may just have been written for the type, and it no longer fits the new
                        // number, so the row's own identifier or 0 replaces it. After a filled
                        // type this was already done.
                        if (k < 4 && alias == OperDocNumberFields[k] && fromRow && !wasNumber) {
                            TField* idColumn = rows.ByAlias(kRowIdColumns[k]);
                            Put(lines, OperDocIdFields[k], TMValue(int(idColumn ? idColumn->AsInteger() : 0)));
                        }
                    }
                }
                for (const TDopField& extra : extras)
                    if (!Blank(extra.Source)) SetFieldValue(*extra.Target, ValueOf(*extra.Source), true);
                // Must follow the copying of fields, because the row may have just supplied the
                // KURS that the modes "@" and "*" calculate with.
                SetLineSumsByMode(op, lines, mode, lineTotal);
                base.StoreValues(&lines);
                op.FillNameFromDocument(lines);
                lines.Post();
                op.LastNomStr = n;
                // The analytics from before the calculation are cleared once, after the first line
                // is posted and before any new row is added. Testing anyLine ahead of setting it
                // ensures this; later, the deletion would take the new rows too. If no line is
                // formed, the old analytics stay.
                if (!c.anyLine && interactive)
                    for (TXTable* a : {op.DbtAnalit, op.KrtAnalit})
                        if (a && a->Active())
                            while (!a->IsEmpty()) {
                                a->First();
                                a->Delete();
                            }
                c.anyLine = true;
                op.LinesChanged = true;
                op.AnalitPending = false;

                for (int s = 0; s < 2; ++s) {
                    const int levels = base.LevelCount[size_t(s)];
                    // The mark "*" asks for a split of both sides, "<" of the debit side only and
                    // ">" of the credit side only.
                    const bool names = marks == u"*" || marks == (s ? u"<" : u">");
                    // Interactive work writes to the side's own table. Without one, or when not
                    // interactive, both sides share the operation's common table.
                    TXTable* ds = interactive ? (s ? op.DbtAnalit : op.KrtAnalit) : nullptr;
                    if (!ds) ds = &op.GetTable(true);
                    const QString account = (s ? lineD : lineK).trimmed();
                    const char16_t* sideWord = s ? u"дебетового" : u"кредитового";
                    if (levels) {
                        int written = 0;
                        if (names)
                            written = SplitPostingSide(op, lines, *ds, base, base.AccountKind[size_t(s)], levels,
                                                       mode == u"#" ? QString() : mode, s == 1, lineTotal);
                        // An account with levels gets at least one analytic row: this one is added
                        // when no split was asked for or when the split wrote nothing.
                        if (!written) op.AddAnalitRow(lines, *ds, &row, s == 1);
                        if (names && Below(level, "2")) {
                            c.protocol << QStringLiteral("В строке %1 произведено аналитическое расщепление для").arg(n);
                            c.protocol << QString::fromUtf16(sideWord) + QStringLiteral(" счета ") + account + QStringLiteral(". Получен") +
                                              PluralFormText(QStringLiteral("а @ строка;о @ строки;о @ строк"), written) +
                                              QStringLiteral(" аналитики.");
                        }
                    } else if (names) {
                        const int maskKind = AccountMaskKind(s ? maskD : maskK);
                        if (maskKind == 0 || maskKind == 4) {
                            c.protocol << QStringLiteral("В строке %1 не проведено аналитическое расщепление для").arg(n)
                                       << QString::fromUtf16(sideWord) + QStringLiteral(" счета ") + account +
                                              QStringLiteral(" по одной из следующих причин:")
                                       << QStringLiteral("    1) в типовой операции не указан счет;")
                                       << QStringLiteral("    2) счет отсутствует в плане счетов;")
                                       << QStringLiteral("    3) счет не является аналитическим.");
                        }
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        if (box) box->SetVisible(false);
        ShowAppException(e);
        // Counts as a failure even after lines were posted, so the code below takes the appended
        // ones out again.
        c.failed = true;
    }
    const bool good = c.anyLine && !c.failed && !c.aborted;
    if (!good) removeFormed();
    finish();
    // The header and its rule alone are no protocol worth showing.
    if (c.protocol.size() > 2) {
        TProtocolShowArgs args;
        args.Lines = c.protocol;
        args.Lines << kRule;
        args.Caption = QStringLiteral("Протокол расчета типовой операции ") + code.trimmed();
        args.Width = 570;
        if (box) box->SetVisible(false);
        GetPrompts().ShowProtocolView(args);
        // Only the caller's box is shown again; the function's own is destroyed right after.
        if (box && !ownWait) box->SetVisible(true);
    }
    ownWait.reset();
    return good ? 1 : 3;
}
