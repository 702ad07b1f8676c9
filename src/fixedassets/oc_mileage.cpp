// The mileage table: opening it for a period, the fill with one transaction per card, zeroing
// and deleting in one transaction each, the change of one row and the row added by the
// named query OC_ADD_PROB.

#include "fixedassets/oc_mileage.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "common/var_text.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/next_keys.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_group_walk.h"
#include "fixedassets/oc_mileage_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_utils.h"
#include "fixedassets/tf_view_only.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
QString M(const char16_t* text) { return OCMileageMessage(text); }

// Codes in one IN list at most: the servers limit both the items of a list and the
// parameters of a statement (Firebird 1500 items), so longer lists go in runs joined by OR.
constexpr size_t kCodesPerList = 400;

// A description read once for an operation.
struct TDescribed {
    explicit TDescribed(const char* alias) { GetTblMan()->ReadTblInfo(L(alias), Info); }
    operator const TTblInfo&() const { return Info; }
    TTblInfo Info;
};

QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Col(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
bool Has(const TTblInfo& info, const char* alias) { return info.FindField(L(alias)) != nullptr; }

// The physical PERIOD of the mileage table; its absence stops every operation on it.
QString PeriodCol(const TTblInfo& prob)
{
    if (!Has(prob, "PERIOD")) throw Exception(M(OCMileageText::NoPeriodField));
    return Col(prob, "PERIOD");
}

// The data set's field of the description's logical name; null when either lacks it.
TField* FieldOf(TDataSet& ds, const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(L(alias));
    return f ? ds.FindField(f->FieldName) : nullptr;
}

const char* const kFigures[] = {"OB_PROB", "SD_PROB", "AV_TON", "HZ_PROB"};

QString CodeText(TField& field) { return FieldValueText(field).trimmed(); }

// The department condition of a fill: none, the one department, or it with those below it.
TOCBoundCondition DepartmentCondition(const QString& department, bool withSubordinates, const QString& field)
{
    if (department.isEmpty()) return {};
    if (withSubordinates) return DepartmentSubtreeCondition(department, field);
    TOCBoundCondition c;
    c.Text = field + L("=:OTD_0");
    c.Binds.emplace_back(L("OTD_0"), department);
    return c;
}

// The vehicle row of a card copied into its mileage row; the statement is kept for every
// row of a fill. A fill names each block of cards first: their vehicle rows are read then, in
// one statement, as the cards themselves are.
class TOCPSCopier {
public:
    void Copy(TDataSet& mileageRow, const TTblInfo& mileageDescription)
    {
        try {
            TField* cod = FieldOf(mileageRow, mileageDescription, "COD");
            if (!cod || cod->IsNull()) return;
            const double value = FieldAsDouble(*cod);
            const int code = int(value);
            if (block_.Known && code >= block_.Lo && code <= block_.Hi && double(code) == value) {
                const auto found = block_.Rows.constFind(code);
                if (found != block_.Rows.constEnd()) CopyValues(mileageRow, block_.Names, *found);
                return;
            }
            Prepare(q_, false);
            q_.Close();
            q_.ParamByName(L("COD")).SetAsInteger(code);
            q_.Open();
            if (!q_.Eof()) {
                const std::vector<QString> names = Names(q_);
                CopyValues(mileageRow, names, RowValues(q_, names));
            }
            q_.Close();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // The vehicle's values are a convenience: the row is written without them.
            q_.Close();
        }
    }

    // The vehicle rows of the cards lo..hi; a card's first row counts, as for one card. When
    // they cannot be read, or the code is no number (a range of texts is not a range of
    // codes), each card's row is looked for alone.
    void BeginBlock(int lo, int hi)
    {
        block_ = TBlock{};
        try {
            Prepare(blockQ_, true);
            if (!codNumber_) return;
            blockQ_.Close();
            blockQ_.ParamByName(L("LO")).SetAsInteger(lo);
            blockQ_.ParamByName(L("HI")).SetAsInteger(hi);
            blockQ_.Open();
            TField* cod = blockQ_.FindField(codName_);
            if (cod && IsNumericType(cod->DataType())) {
                block_.Names = Names(blockQ_);
                for (; !blockQ_.Eof(); blockQ_.Next()) {
                    if (cod->IsNull()) continue;
                    const double value = FieldAsDouble(*cod);
                    const int code = int(value);
                    if (double(code) != value || block_.Rows.contains(code)) continue;
                    block_.Rows.insert(code, RowValues(blockQ_, block_.Names));
                }
                block_.Lo = lo;
                block_.Hi = hi;
                block_.Known = true;
            }
            blockQ_.Close();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            block_ = TBlock{};
            blockQ_.Close();
        }
    }

private:
    struct TBlock {
        std::vector<QString> Names;
        QHash<int, std::vector<QVariant>> Rows;
        int Lo = 0, Hi = -1;
        bool Known = false;
    };

    void Prepare(TQuery& q, bool block)
    {
        if (!q.SQL.isEmpty()) return;
        const TDescribed psD("OC_PS");
        const TTblInfo& ps = psD;
        codName_ = ps.FieldNameByAlias(L("COD"));
        const TTblField* codField = ps.FindField(L("COD"));
        codNumber_ = codField && codField->Kind == TblKind::Number;
        q.DatabaseName = ps.Database;
        const QString cod = Col(ps, "COD");
        q.SQL << L("SELECT * FROM ") + Table(ps)
              << (block ? L(" WHERE ") + cod + L(">=:LO AND ") + cod + L("<=:HI") : L(" WHERE ") + cod + L("=:COD"));
    }
    // The names of the statement's fields that are copied; COD and SUBCOD stay the row's own.
    static std::vector<QString> Names(TQuery& q)
    {
        std::vector<QString> names;
        for (int i = 0; i < q.Fields().Count(); ++i) {
            const QString name = q.Fields()[i].FieldName();
            const bool own = name.compare(L("COD"), Qt::CaseInsensitive) == 0 ||
                             name.compare(L("SUBCOD"), Qt::CaseInsensitive) == 0;
            names.push_back(own ? QString() : name);
        }
        return names;
    }
    static std::vector<QVariant> RowValues(TQuery& q, const std::vector<QString>& names)
    {
        std::vector<QVariant> values(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].isEmpty()) values[i] = q.Fields()[int(i)].Value();
        return values;
    }
    static void CopyValues(TDataSet& mileageRow, const std::vector<QString>& names, const std::vector<QVariant>& values)
    {
        for (size_t i = 0; i < names.size() && i < values.size(); ++i)
            if (!names[i].isEmpty())
                if (TField* target = mileageRow.FindField(names[i])) target->SetValue(values[i]);
    }

    TQuery q_, blockQ_;
    QString codName_;
    bool codNumber_ = false;
    TBlock block_;
};

// The card's row of the current period, one live query reused for every card of a fill;
// updates locate the row by its key alone.
class TMileageWriter {
public:
    TMileageWriter(const TTblInfo& card, const TTblInfo& prob) : card_(card), prob_(prob)
    {
        period_ = GetOCPeriod().CurPeriod;
        const QString periodCol = PeriodCol(prob);
        // The editable query names its table bare; the name is checked as any other.
        Table(prob);
        row_.DatabaseName = prob.Database;
        row_.RequestLive = true;
        row_.UpdateMode = upWhereKeyOnly;
        row_.SQL << L("SELECT * FROM ") + prob.PhysicalName
                 << L(" WHERE ") + periodCol + L("=:PERIOD AND ") + Col(prob, "COD") + L("=:COD");
        row_.Prepare();
        insert_.DatabaseName = prob.Database;
        insert_.RequestLive = true;
        insert_.UpdateMode = upWhereKeyOnly;
        insert_.SQL << L("SELECT * FROM ") + prob.PhysicalName + L(" WHERE 1=0");
        insert_.Prepare();
        if (const TTblField* id = prob.FindField(L("ID"))) idName_ = id->FieldName;
        cardCod_ = card.FieldNameByAlias(L("COD"));
        periodName_ = prob.FieldNameByAlias(L("PERIOD"));
    }

    // The fill names the codes of its next block of cards: the rows they have already are
    // read at once, so that a new row goes in without being looked for first.
    void BeginBlock(int lo, int hi)
    {
        existing_.clear();
        blockKnown_ = true;
        if (!blockRows_.SQL.isEmpty()) {
            blockRows_.Close();
        } else {
            blockRows_.DatabaseName = prob_.Database;
            blockRows_.SQL << L("SELECT ") + Col(prob_, "COD") + L(" FROM ") + Table(prob_)
                           << L("WHERE ") + PeriodCol(prob_) + L("=:PERIOD AND ") + Col(prob_, "COD") + L(" >= :LO AND ") +
                                  Col(prob_, "COD") + L(" <= :HI");
            blockRows_.Prepare();
        }
        blockRows_.ParamByName(L("PERIOD")).SetAsString(period_);
        blockRows_.ParamByName(L("LO")).SetAsInteger(lo);
        blockRows_.ParamByName(L("HI")).SetAsInteger(hi);
        blockRows_.Open();
        for (; !blockRows_.Eof(); blockRows_.Next())
            if (!blockRows_.Fields()[0].IsNull()) existing_.insert(int(FieldAsDouble(blockRows_.Fields()[0])));
        blockRows_.Close();
        // The rows added in the last block are let go.
        insert_.Close();
        ps_.BeginBlock(lo, hi);
    }

    void Write(TDataSet& card, int mode, bool qualifies)
    {
        TField* cod = card.FindField(cardCod_);
        if (!cod || cod->IsNull()) throw Exception(M(OCMileageText::CardNotFound));
        const int code = int(FieldAsDouble(*cod));
        if (blockKnown_ && !existing_.contains(code)) {
            if (qualifies) Insert(card);
            return;
        }
        row_.Close();
        row_.ParamByName(L("PERIOD")).SetAsString(period_);
        row_.ParamByName(L("COD")).SetAsInteger(code);
        row_.Open();
        const bool found = !row_.Eof();
        if (!qualifies) {
            if (found && mode != mmSupplement) row_.Delete();
            row_.Close();
            return;
        }
        if (found && mode == mmSupplement) {
            row_.Close();
            return;
        }
        if (found)
            row_.Edit();
        else
            row_.Append();
        Fill(row_, card, !found);
        row_.Close();
    }

    // A card rolled back: the identifiers are read from the table again.
    void Failed() { nextId_ = 0; }

private:
    // The table's largest identifier is read for the first new row; the rows of the fill
    // follow it. A row another user added meanwhile under the same identifier makes only
    // that card fail, and the next one reads the table again.
    qlonglong NextId()
    {
        if (nextId_ <= 0) nextId_ = NextKeyByAlias(L("OC_PROB"), L("ID"), &prob_);
        return nextId_++;
    }

    // A new row through the query kept open for the block.
    void Insert(TDataSet& card)
    {
        if (!insert_.Active()) insert_.Open();
        insert_.Append();
        Fill(insert_, card, true);
    }

    // The row being inserted or edited takes the card's values, the period and the
    // vehicle's values, and is posted; a refusal cancels it.
    void Fill(TQuery& row, TDataSet& card, bool inserting)
    {
        try {
            if (inserting && !idName_.isEmpty())
                if (TField* id = row.FindField(idName_); id && id->IsNull()) id->SetValue(QVariant(NextId()));
            CopyCard(card, row);
            row.FieldByName(periodName_).SetAsString(period_);
            ps_.Copy(row, prob_);
            row.Post();
        } catch (...) {
            row.Cancel();
            row.Close();
            throw;
        }
    }

    // Every field of the card the row also has, in the card's order; the row keeps its own
    // identifier.
    void CopyCard(TDataSet& card, TDataSet& row)
    {
        const int n = card.Fields().Count();
        if (int(targets_.size()) != n) {
            targets_.assign(size_t(n), QString());
            for (int i = 0; i < n; ++i) {
                const QString name = card.Fields()[i].FieldName();
                if (name.compare(idName_, Qt::CaseInsensitive) == 0) continue;
                if (TField* f = row.FindField(name)) targets_[size_t(i)] = f->FieldName();
            }
        }
        for (int i = 0; i < n; ++i)
            if (!targets_[size_t(i)].isEmpty()) row.FieldByName(targets_[size_t(i)]).SetValue(card.Fields()[i].Value());
    }

    const TTblInfo& card_;
    const TTblInfo& prob_;
    QString period_, idName_, cardCod_, periodName_;
    qlonglong nextId_ = 0;
    std::vector<QString> targets_;
    TQuery row_, insert_, blockRows_;
    QSet<int> existing_;
    bool blockKnown_ = false;
    TOCPSCopier ps_;
};

void ShowDone(const char16_t* text, bool report)
{
    if (report) GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), M(text), mbOK, mrOk);
}

// Zeroing or deleting the period's rows: one statement in one transaction.
void ZeroOrDelete(int mode, const QString& department, bool withSubordinates)
{
    const TDescribed probD("OC_PROB");
    const TTblInfo& prob = probD;
    QStringList set;
    for (const char* f : kFigures)
        if (Has(prob, f)) set << Col(prob, f) + L("=0");
    const QString periodCol = PeriodCol(prob);
    if (mode == mmZero && set.isEmpty()) throw Exception(M(OCMileageText::NoMileageFields));
    const TOCBoundCondition cond = DepartmentCondition(department, withSubordinates, Col(prob, "OTDEL"));

    TQuery q;
    q.DatabaseName = prob.Database;
    if (mode == mmZero)
        q.SQL << L("UPDATE ") + Table(prob) << L("SET ") + set.join(u',');
    else
        q.SQL << L("DELETE FROM ") + Table(prob);
    q.SQL << L("WHERE ") + periodCol + L("=:PERIOD") + (cond.Text.isEmpty() ? QString() : L(" AND (") + cond.Text + u')');
    q.ParamByName(L("PERIOD")).SetAsString(GetOCPeriod().CurPeriod);
    cond.Bind(q);
    TXTransaction tr(prob.Database);
    tr.Start();
    q.ExecSQL();
    tr.Commit();
}

// Filling or supplementing: every card of the selection in a transaction of its own. The
// cards are read in blocks of codes, each block whole before its cards' commits.
TOCMileageFillResult FillOrSupplement(int mode, const QString& department, bool withSubordinates)
{
    constexpr int kBlock = 500;
    TOCMileageFillResult result;
    const TDescribed nomD("OC_NOM");
    const TTblInfo& nom = nomD;
    const TDescribed probD("OC_PROB");
    const TTblInfo& prob = probD;
    PeriodCol(prob);
    const QString cod = Col(nom, "COD");
    const TOCBoundCondition cond = DepartmentCondition(department, withSubordinates, Col(nom, "OTDEL"));
    const QString where = cond.Text.isEmpty() ? QString() : L(" AND (") + cond.Text + u')';

    std::vector<int> codes;
    {
        TQuery q;
        q.DatabaseName = nom.Database;
        q.SQL << L("SELECT ") + cod + L(" FROM ") + Table(nom);
        if (!cond.Text.isEmpty()) q.SQL << L("WHERE ") + cond.Text;
        q.SQL << L("ORDER BY ") + cod;
        cond.Bind(q);
        q.Open();
        for (; !q.Eof(); q.Next())
            if (!q.Fields()[0].IsNull()) codes.push_back(int(FieldAsDouble(q.Fields()[0])));
    }
    if (codes.empty()) throw Exception(M(OCMileageText::NoCards));

    TQuery cards;
    cards.DatabaseName = nom.Database;
    cards.SQL << L("SELECT * FROM ") + Table(nom)
              << L("WHERE ") + cod + L(" >= :LO AND ") + cod + L(" <= :HI") + where << L("ORDER BY ") + cod;
    cards.Prepare();
    TMileageWriter writer(nom, prob);
    for (size_t from = 0; from < codes.size(); from += kBlock) {
        const size_t last = std::min(codes.size(), from + kBlock) - 1;
        cards.Close();
        cards.ParamByName(L("LO")).SetAsInteger(codes[from]);
        cards.ParamByName(L("HI")).SetAsInteger(codes[last]);
        cond.Bind(cards);
        writer.BeginBlock(codes[from], codes[last]);
        cards.Open();
        // Read to its end, so that the statement is done before the first commit: one left
        // in its rows would hold the database's snapshot open.
        while (!cards.Eof()) cards.Next();
        cards.First();
        TField* inw = FieldOf(cards, nom, "INW");
        for (; !cards.Eof(); cards.Next()) {
            ++result.Cards;
            TXTransaction tr(prob.Database);
            try {
                tr.Start();
                writer.Write(cards, mode, IsCardInMileagePeriod(cards, nom));
                tr.Commit();
            } catch (const EAbort&) {
                if (tr.IsStarted()) tr.Rollback();
                throw;
            } catch (const std::exception& e) {
                if (tr.IsStarted()) tr.Rollback();
                writer.Failed();
                const QString number = inw ? CodeText(*inw) : QString();
                result.Failures << number + M(OCMileageText::ProtocolSeparator) + ExceptionText(e);
            }
        }
    }
    return result;
}

// The table form built anew for the period.
void OpenMileageForm(const QString& period)
{
    GetOCPeriod().ProbegViewPeriod = period;
    CloseTableFormOf(L("OC_PROB"));
    ShowTfByAlias(nullptr, L("OC_PROB"), false, nullptr);
}

}  // namespace

void TOCBoundCondition::Bind(TQuery& query) const
{
    for (const auto& [name, value] : Binds) query.ParamByName(name).SetAsString(value);
}

TOCBoundCondition DepartmentSubtreeCondition(const QString& department, const QString& fieldName)
{
    const TDescribed otdelD("OTDEL");
    const TTblInfo& otdel = otdelD;
    const QString table = Table(otdel), code = Col(otdel, "COD"), parent = Col(otdel, "SUBCOD");
    const std::vector<QString> codes = WalkCodeTree(department, [&](const std::vector<QString>& level) {
        std::vector<QString> children;
        for (size_t from = 0; from < level.size(); from += kCodesPerList) {
            const size_t to = std::min(level.size(), from + kCodesPerList);
            QStringList marks;
            for (size_t i = from; i < to; ++i) marks << L(":P") + QString::number(i - from);
            TQuery q;
            q.DatabaseName = otdel.Database;
            q.SQL << L("SELECT ") + code + L(" FROM ") + table << L("WHERE ") + parent + L(" IN (") + marks.join(u',') + u')';
            for (size_t i = from; i < to; ++i) q.ParamByName(L("P") + QString::number(i - from)).SetAsString(level[i]);
            q.Open();
            for (; !q.Eof(); q.Next())
                if (!q.Fields()[0].IsNull()) children.push_back(CodeText(q.Fields()[0]));
        }
        return children;
    });

    TOCBoundCondition c;
    QStringList runs;
    for (size_t from = 0; from < codes.size(); from += kCodesPerList) {
        QStringList marks;
        for (size_t i = from; i < std::min(codes.size(), from + kCodesPerList); ++i) {
            const QString name = L("OTD_") + QString::number(i);
            marks << u':' + name;
            c.Binds.emplace_back(name, codes[i]);
        }
        runs << fieldName + L(" IN (") + marks.join(u',') + u')';
    }
    c.Text = runs.join(L(" OR "));
    return c;
}

bool IsCardInMileagePeriod(TDataSet& card, const TTblInfo& cardDescription)
{
    try {
        TField* prob = FieldOf(card, cardDescription, "PROB");
        TField* received = FieldOf(card, cardDescription, "DPRIH");
        if (!prob || !received) return false;
        if (prob->IsNull() || FieldAsDouble(*prob) == 0) return false;
        if (received->IsNull() || received->AsString().trimmed().isEmpty()) return false;
        TField* disposed = FieldOf(card, cardDescription, "OPER_SPIS");
        if (!disposed) return false;
        if (disposed->IsNull() || FieldAsDouble(*disposed) == 0) return true;
        TField* date = FieldOf(card, cardDescription, "DSPIS");
        if (!date || date->IsNull()) return false;
        bool ok = true;
        const TMDate d = date->DataType() == ftDate || date->DataType() == ftDateTime
                             ? TMDate(date->AsDateTime(), false)
                             : TMDate::Parse(date->AsString().trimmed(), ok);
        if (!ok || d.IsNull()) return false;
        const QString disposal = TOCPeriod::PeriodOfDate(d);
        return !disposal.isEmpty() && GetOCPeriod().CurPeriod <= disposal;
    } catch (const std::exception&) {
        return false;
    }
}

void WriteMileageRow(TDataSet& card, const TTblInfo& cardDescription, const TTblInfo& mileageDescription, int mode,
                     bool qualifies)
{
    TMileageWriter(cardDescription, mileageDescription).Write(card, mode, qualifies);
}

void CopyOCPSValues(TDataSet& mileageRow, const TTblInfo& mileageDescription)
{
    TOCPSCopier().Copy(mileageRow, mileageDescription);
}

TOCMileageFillResult FillMileageTable(int mode, const QString& department, bool withSubordinates, bool reportResult)
{
    TOCMileageFillResult result;
    if (mode < mmFill || mode > mmDelete) return result;
    try {
        const bool filling = mode == mmFill || mode == mmSupplement;
        TWaitBox wait(M(OCMileageText::WaitSearch),
                      M(filling ? OCMileageText::WaitFill : mode == mmZero ? OCMileageText::WaitZero : OCMileageText::WaitDelete));
        if (filling)
            result = FillOrSupplement(mode, department, withSubordinates);
        else
            ZeroOrDelete(mode, department, withSubordinates);
        wait.PopAll();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return result;
    }
    result.Done = true;
    if (!result.Failures.isEmpty()) {
        // A fill with cards left unwritten never reads as a success.
        TProtocolShowArgs protocol;
        protocol.Lines = result.Failures;
        protocol.Caption = M(OCMileageText::FillCaption);
        protocol.Flags = 0x100;
        GetPrompts().ShowProtocolView(protocol);
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                             M(OCMileageText::DoneWithErrors) + QString::number(result.Failures.size()), mbOK, mrOk);
        return result;
    }
    static const char16_t* const kDone[] = {OCMileageText::DoneFill, OCMileageText::DoneZero,
                                            OCMileageText::DoneSupplement, OCMileageText::DoneDelete};
    ShowDone(kDone[mode], reportResult);
    return result;
}

void ChangeCardMileageRow(TDataSet& mileageTable, const TTblInfo& mileageDescription, int mode)
{
    if (mode == mmFill) {
        try {
            const TDescribed nomD("OC_NOM");
    const TTblInfo& nom = nomD;
            const QString codName = nom.FieldNameByAlias(L("COD"));
            TField* rowCod = mileageTable.FindField(codName);
            if (!rowCod) rowCod = FieldOf(mileageTable, mileageDescription, "COD");
            TQuery card;
            card.DatabaseName = nom.Database;
            card.SQL << L("SELECT * FROM ") + Table(nom) << L("WHERE ") + Col(nom, "COD") + L("=:COD");
            card.ParamByName(L("COD")).SetAsInteger(rowCod && !rowCod->IsNull() ? int(FieldAsDouble(*rowCod)) : 0);
            card.Open();
            if (!rowCod || rowCod->IsNull() || card.Eof()) throw Exception(M(OCMileageText::CardNotFound));
            TXTransaction tr(mileageDescription.Database);
            tr.Start();
            WriteMileageRow(card, nom, mileageDescription, mmFill, IsCardInMileagePeriod(card, nom));
            tr.Commit();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return;
    }
    if (mode == mmZero) {
        try {
            if (mileageTable.IsEmpty()) return;
            mileageTable.Edit();
            if (mileageTable.State() != dsEdit) return;
            for (const char* f : kFigures)
                if (TField* field = FieldOf(mileageTable, mileageDescription, f)) field->SetAsFloat(0);
            mileageTable.Post();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            if (mileageTable.State() == dsEdit) mileageTable.Cancel();
        }
        return;
    }
    if (mode == mmDelete) {
        try {
            if (!mileageTable.IsEmpty()) mileageTable.Delete();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
        }
    }
}

void AddMileageRow(TTfCom& form)
{
    TXTable* table = form.Table;
    if (!table || table->IsEmpty()) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), M(OCMileageText::SelectRow), mbOK, mrOk);
        return;
    }
    TWaitBox wait(M(OCMileageText::WaitAdd));
    try {
        const TTblInfo& prob = table->TblInfo();
        TField* id = FieldOf(*table, prob, "ID");
        if (!id) id = &table->FieldByName(L("ID"));
        TQuery selected;
        selected.DatabaseName = prob.Database;
        selected.SQL << L("SELECT * FROM ") + Table(prob) + L(" WHERE ID =:ID");
        selected.ParamByName(L("ID")).SetValue(id->Value());
        selected.Open();
        std::unique_ptr<TQuery> add = OpenQueryByAlias(L("OC_ADD_PROB"));
        // The parameters take the values of the selected row's fields of the same names.
        TParams& params = add->Params();
        for (int i = 0; i < params.Count(); ++i)
            if (TField* f = selected.FindField(params[i].Name)) params[i].SetValue(f->Value());
        {
            TXTransaction tr(add->DatabaseName);
            tr.Start();
            add->ExecSQL();
            tr.Commit();
        }
        selected.Close();
        add.reset();
        RefreshTableForms(L("OC_PROB"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        wait.PopAll();
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), M(OCMileageText::ErrorHead) + ExceptionText(e), mbOK,
                             mrOk);
    }
}

void InputMileage()
{
    try {
        TOCPeriod& per = GetOCPeriod();
        const TDescribed probD("OC_PROB");
    const TTblInfo& prob = probD;
        TQuery q;
        q.DatabaseName = prob.Database;
        q.SQL << L("SELECT COUNT(*) FROM ") + Table(prob) << L(" WHERE ") + PeriodCol(prob) + L("=:PERIOD");
        q.ParamByName(L("PERIOD")).SetAsString(per.CurPeriod);
        q.Open();
        const double count = q.Eof() ? 0 : FieldAsDouble(q.Fields()[0]);
        q.Close();
        if (count > 0) {
            OpenMileageForm(per.CurPeriod);
            return;
        }
        const int answer = OCAskChoice(M(OCMileageText::TableCaption),
                                       M(OCMileageText::NotEnteredHead) + per.PeriodText(1) + M(OCMileageText::NotEnteredTail),
                                       M(OCMileageText::InputItems), 0, 0, M(OCMileageText::ChoiceGroup));
        if (answer == 0) {
            FillMileageTable(mmFill, QString(), true, false);
            OpenMileageForm(per.CurPeriod);
        } else if (answer == 1) {
            OpenMileageForm(per.CurPeriod);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ViewMileage()
{
    QString chosen;
    try {
        chosen = GetOCDialogs().InputPeriod(1);
    } catch (const std::exception&) {
        return;  // a form that cannot be shown counts as Cancel
    }
    if (chosen.isEmpty()) return;
    try {
        OpenMileageForm(chosen);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool OCMileageFormInit(TTfCom& com)
{
    const QString alias = com.Info ? com.Info->TblAlias.trimmed().toUpper() : QString();
    if (alias != L("OC_PROB")) return false;
    const TOCPeriod& per = GetOCPeriod();
    const QString view = IsBlankText(per.ProbegViewPeriod) ? per.CurPeriod : per.ProbegViewPeriod;
    QString key = L("PERIOD");
    bool indexed = false;
    if (com.Table) {
        const TTblInfo& info = com.Table->TblInfo();
        if (const TTblField* f = info.FindField(key)) key = f->FieldName;
        for (int i = 0; i < info.Indexes.Count(); ++i)
            if (info.Indexes.GetItem(i)->Key.section(u';', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                indexed = true;
    }
    if (indexed) {
        TRestrictInfo& r = com.RestrictInfo();
        r.KeyField[0] = key;
        r.KeyVal[0] = view;
        r.NumKeyFields = 1;
        r.NumKeyVals = 1;
    } else {
        // Without an index that begins with the period the rows of other periods are left out
        // one by one.
        com.OnFilterRecord = [key, view](TDataSet& ds, bool& accept) {
            TField* f = ds.FindField(key);
            accept = f && f->AsString().trimmed() == view.trimmed();
        };
    }
    const QString base = com.Caption().isEmpty() ? com.Info->Title : com.Caption();
    com.SetCaption(base + M(OCMileageText::ByDepartments) + QStringLiteral("  ") + per.PeriodText(0, per.ProbegViewPeriod));
    if (per.CurPeriod != view || per.IsClosed(view)) SetViewOnlyTf(com, 0);
    return true;
}
