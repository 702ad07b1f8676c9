// The checks of accounts against the chart, of debit/credit pairs against the allowed
// correspondences, of typical-operation numbers, and the account placeholders.

#include "accounting/account_checks.h"

#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "commondb/lookup_tables.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr char16_t kPlanCh[] = u"PLAN_CH";
constexpr char16_t kKorCh[] = u"KOR_CH";
constexpr char16_t kKorChSpr[] = u"KOR_CH_SPR";
constexpr char16_t kAccountNotFound[] = u"Счет '%1' не найден в плане счетов.\nБудем заносить?";
constexpr char16_t kAccountMissing[] = u"Счет '%1' не найден в плане счетов!";
constexpr char16_t kAccountCaption[] = u"Проверка счета";
constexpr char16_t kKorChAsk[] = u"Такая корреспонденция не найдена.\nПринять ввод?";
constexpr char16_t kKorChRefuse[] = u"Такая корреспонденция не найдена. Исправьте!";
constexpr char16_t kKorChCaption[] = u"Проверка корреспонденции счетов";
constexpr char16_t kNoOperation[] = u"Такой операции не существует";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

int ControlLevel()
{
    const std::optional<QStringList> texts = ReadParamTexts({CfgLevelParam()});
    if (!texts || texts->isEmpty()) return QString::fromUtf16(CfgLevel::Default).toInt();
    bool ok = false;
    const int level = texts->first().trimmed().toInt(&ok);
    return ok ? level : 0;
}

// The rows of the chart by account, read from the table manager's shared look-up table of
// PLAN_CH. The manager reads that table afresh each time it is taken, which would cost a
// query per typed account; the index stands in for it for a moment (kChartIndexMs) under an
// unchanged dictionary. An account the index lacks always takes the table again, so an
// account added meanwhile (in the chart's window or on another workstation) is found.
constexpr qint64 kChartIndexMs = 1000;

struct TChartIndex {
    bool Valid = false;
    quint64 Serial = ~quint64(0);
    QElapsedTimer Age;
    QHash<QString, QVector<QVariant>> Rows;
    QHash<QString, int> Columns;  // field alias in upper case -> column of the rows
};

TChartIndex& ChartIndex()
{
    static TChartIndex index;
    return index;
}

bool ChartIndexCurrent()
{
    const TChartIndex& index = ChartIndex();
    return index.Valid && index.Serial == GetTblMan()->ChangeSerial() && index.Age.elapsed() < kChartIndexMs;
}

void BuildChartIndex(TXTable& chart)
{
    TChartIndex& index = ChartIndex();
    index.Valid = false;
    index.Rows.clear();
    index.Columns.clear();
    const TTblInfo& info = chart.TblInfo();
    TField& key = chart.FieldByName(info.FieldNameByAlias(QStringLiteral("CH")));
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        if (const TField* field = chart.FindField(f->FieldName))
            index.Columns.insert(f->Alias.toUpper(), chart.Fields().IndexOf(field));
    }
    const int count = chart.Fields().Count();
    for (chart.First(); !chart.Eof(); chart.Next()) {
        QVector<QVariant> values(count);
        for (int i = 0; i < count; ++i) values[i] = chart.Fields()[i].Value();
        index.Rows.insert(key.AsString(), values);
    }
    index.Serial = GetTblMan()->ChangeSerial();
    index.Age.start();
    index.Valid = true;
}

// The row of the account, exactly as given (no trimming, case counts); null when absent.
// `fresh` reads the chart again whatever the index holds.
const QVector<QVariant>* FindAccount(const QString& account, bool fresh = false)
{
    TChartIndex& index = ChartIndex();
    if (!fresh && ChartIndexCurrent()) {
        auto it = index.Rows.constFind(account);
        if (it != index.Rows.constEnd()) return &*it;
    }
    TLookupTable lookup{Text(kPlanCh)};
    BuildChartIndex(*lookup.Table);
    auto it = index.Rows.constFind(account);
    return it == index.Rows.constEnd() ? nullptr : &*it;
}

bool AccountInChart(const QString& account, bool fresh = false) { return FindAccount(account, fresh) != nullptr; }

// The KOR_CH description and its count statement, kept until the dictionary changes.
struct TKorChState {
    quint64 Serial = ~quint64(0);
    int DebitSize = 0;
    int CreditSize = 0;
    std::unique_ptr<TQuery> Count;
};

TKorChState& KorChState()
{
    // Never freed: the kept statement must not outlive the session at program exit.
    static TKorChState* state = new TKorChState;
    return *state;
}

TKorChState& CurrentKorCh()
{
    TKorChState& s = KorChState();
    TTblMan* man = GetTblMan();
    if (s.Count && s.Serial == man->ChangeSerial()) return s;
    s.Count.reset();
    TTblInfo info;
    man->ReadTblInfo(Text(kKorCh), info);
    const TTblField* debit = info.FindField(QStringLiteral("V_DBT"));
    if (!debit) RaiseNoFieldAlias(Text(kKorCh), QStringLiteral("V_DBT"));
    const TTblField* credit = info.FindField(QStringLiteral("C_KRT"));
    if (!credit) RaiseNoFieldAlias(Text(kKorCh), QStringLiteral("C_KRT"));
    const int kind = info.EffectiveServerKind();
    const QString d = SqlIdentifier(debit->FieldName, kind);
    const QString c = SqlIdentifier(credit->FieldName, kind);
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = info.Database;
    // The pair as given or padded to its columns, written out as the four pairs of the two
    // forms: each is one look-up of the index, where an OR over one column would make SQLite
    // build a temporary table of its values on every run.
    auto pair = [&](const char* debitParam, const char* creditParam) {
        return d + QStringLiteral("=:") + QLatin1String(debitParam) + QStringLiteral(" AND ") + c +
               QStringLiteral("=:") + QLatin1String(creditParam);
    };
    q->SQL = QStringList{QStringLiteral("SELECT COUNT(") + d + QStringLiteral(") FROM ") +
                             SqlIdentifier(info.PhysicalName, kind, true),
                         QStringLiteral("WHERE ") + pair("vdbt0", "ckrt0"), QStringLiteral("   OR ") + pair("vdbt0", "ckrt1"),
                         QStringLiteral("   OR ") + pair("vdbt1", "ckrt0"), QStringLiteral("   OR ") + pair("vdbt1", "ckrt1")};
    s.DebitSize = debit->Length;
    s.CreditSize = credit->Length;
    s.Count = std::move(q);
    s.Serial = man->ChangeSerial();
    return s;
}

QString FitToColumn(const QString& value, int size)
{
    return size > 0 ? PadStr(value, size).left(size) : value;
}

bool TooLong(const QString& value, int size) { return size > 0 && value.size() > size; }

bool PairInKorCh(const QString& debit, const QString& credit)
{
    TKorChState& s = CurrentKorCh();
    TQuery& q = *s.Count;
    try {
        if (!q.Prepared()) q.Prepare();
        // A value longer than its column equals no row; the server may refuse to bind it, so
        // its place takes the cut value, which the padded form already compares.
        const QString debitFit = FitToColumn(debit, s.DebitSize);
        const QString creditFit = FitToColumn(credit, s.CreditSize);
        q.ParamByName(QStringLiteral("vdbt0")).SetAsString(TooLong(debit, s.DebitSize) ? debitFit : debit);
        q.ParamByName(QStringLiteral("vdbt1")).SetAsString(debitFit);
        q.ParamByName(QStringLiteral("ckrt0")).SetAsString(TooLong(credit, s.CreditSize) ? creditFit : credit);
        q.ParamByName(QStringLiteral("ckrt1")).SetAsString(creditFit);
        q.Open();
        TField& count = q.Fields()[0];
        const qint64 n = count.IsNull() ? 0 : count.Value().toLongLong();
        q.Close();
        return n != 0;
    } catch (...) {
        // A statement that failed is made again on the next call.
        s.Count.reset();
        throw;
    }
}

TKorChAnswers* g_answers = nullptr;
QHash<QString, bool>& AnswerTable()
{
    static QHash<QString, bool> answers;
    return answers;
}

QString PairKey(const QString& debit, const QString& credit) { return debit + QChar(0) + credit; }

}  // namespace

const TParamDef& CfgLevelParam()
{
    static const TParamDef def{Text(CfgLevel::Code), Text(CfgLevel::Caption), CfgLevel::Kind, false,
                               Text(CfgLevel::Default)};
    return def;
}

TKorChAnswers::TKorChAnswers() : previous_(g_answers)
{
    if (!previous_) AnswerTable().clear();
    g_answers = this;
}

TKorChAnswers::~TKorChAnswers()
{
    g_answers = previous_;
    if (!previous_) AnswerTable().clear();
}

QString AccountMissingText(const QString& account) { return Text(kAccountMissing).arg(account); }

QString FirstAccountNotInChart(const QStringList& accounts)
{
    if (accounts.isEmpty()) return {};
    // The description as the dictionary holds it, without a copy of its own.
    const std::shared_ptr<const TTblInfo> shared = GetTblMan()->SharedTblInfo(Text(kPlanCh));
    const TTblInfo& info = *shared;
    const TTblField* ch = info.FindField(QStringLiteral("CH"));
    if (!ch) RaiseNoFieldAlias(Text(kPlanCh), QStringLiteral("CH"));
    const int kind = info.EffectiveServerKind();
    const QString head = QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, kind, true) +
                         QStringLiteral(" WHERE ") + SqlIdentifier(ch->FieldName, kind);
    // SQLite: the accounts asked a run at a time through the connection's kept statement of
    // the text (the journal's write asks it for every operation), with none of a data set's
    // fields and rows. Each account's count is the one its own statement gives; the first of
    // the run that counts no row is named, as the engine takes the run's conditions in order.
    if (TDatabase* db = GetTblMan()->GetDatabase(info.Database); db && db->ServerKind() == skLocal) {
        constexpr qsizetype kRun = 32;
        // The texts of the runs of each length, made once for the chart's count.
        static QString textsHead;
        static std::vector<QString> texts;
        if (textsHead != head) {
            textsHead = head;
            texts.assign(size_t(kRun), QString());
        }
        bool kept = true;
        for (qsizetype from = 0; from < accounts.size() && kept; from += kRun) {
            const qsizetype n = std::min(kRun, accounts.size() - from);
            QString& sql = texts[size_t(n - 1)];
            if (sql.isEmpty()) {
                sql = QStringLiteral("SELECT CASE");
                for (qsizetype i = 0; i < n; ++i)
                    sql += QStringLiteral(" WHEN (") + head + QStringLiteral("=?) <= 0 THEN ") + QString::number(i + 1);
                sql += QStringLiteral(" ELSE 0 END");
            }
            std::vector<QVariant> binds;
            binds.reserve(size_t(n));
            for (qsizetype i = 0; i < n; ++i) binds.emplace_back(accounts[from + i]);
            QVariant first;
            kept = db->ReadKept(sql, binds, sql, first);
            if (kept && first.toLongLong() > 0) return accounts[from + first.toLongLong() - 1];
        }
        if (kept) return {};
    }
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{head + QStringLiteral("=:ch")};
    for (const QString& account : accounts) {
        q.ParamByName(QStringLiteral("ch")).SetAsString(account);
        q.Open();
        const bool there = !q.Eof() && q.Fields()[0].Value().toLongLong() > 0;
        q.Close();
        if (!there) return account;
    }
    return {};
}

QString ChooseAccount()
{
    TXTable table;
    if (!GetTfMan()->Lookup(nullptr, table, nullptr, nullptr, Text(kPlanCh))) return {};
    return table.FieldByAlias(QStringLiteral("CH")).AsString();
}

bool CheckAccount(const QString& account)
{
    if (AccountInChart(account)) return true;
    TTfInfo info;
    bool loaded = false;
    try {
        GetTfMan()->LoadInfo(Text(kPlanCh), info);
        loaded = true;
    } catch (...) {
        // Without the chart's form the account cannot be offered for adding.
    }
    if (!loaded) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Text(kAccountMissing).arg(account), mbOK, mrOk);
        return false;
    }
    if (ShowMsgBox(Text(kAccountNotFound).arg(account), Text(kAccountCaption), QStringLiteral("YN"), 1) != mrYes)
        return false;
    // The chart's window, run modally until the user closes it.
    GetTfManWindows().ShowFormOf(nullptr, Text(kPlanCh), true);
    return AccountInChart(account, true);
}

bool GetAccountInfo(const QString& account, TParams& params)
{
    const QVector<QVariant>* row = FindAccount(account);
    if (!row) return false;
    // Every name is checked before any parameter changes; one that is no field alias raises
    // the table's own error.
    const TChartIndex& index = ChartIndex();
    std::vector<int> columns;
    for (int i = 0; i < params.Count(); ++i) {
        // The columns are kept by their names in upper case, which a name mostly is already.
        auto it = index.Columns.constFind(params[i].Name);
        if (it == index.Columns.constEnd()) it = index.Columns.constFind(params[i].Name.toUpper());
        if (it == index.Columns.constEnd()) {
            TLookupTable lookup{Text(kPlanCh)};
            lookup.Table->FieldByAlias(params[i].Name);
        }
        columns.push_back(it == index.Columns.constEnd() ? -1 : *it);
    }
    const QVector<QVariant> values = *row;
    for (int i = 0; i < params.Count(); ++i) params[i].SetValue(values.value(columns[size_t(i)]));
    return true;
}

bool CheckKorCh(const QString& debit, const QString& credit)
{
    const int level = ControlLevel();
    if (level != 1 && level != 2) return true;
    const QString key = PairKey(debit, credit);
    if (g_answers) {
        auto it = AnswerTable().constFind(key);
        if (it != AnswerTable().constEnd()) return *it;
    }
    bool result = PairInKorCh(debit, credit);
    if (!result) {
        if (level == 1) {
            result = ShowMsgBox(Text(kKorChAsk), Text(kKorChCaption), QStringLiteral("YN"), 2) == mrYes;
        } else {
            GetPrompts().Message(TMsgKind::Information, Text(kKorChCaption), Text(kKorChRefuse), mbOK, mrOk);
        }
    }
    if (g_answers) AnswerTable().insert(key, result);
    return result;
}

bool CheckProvAccounts(const QString& account, const QString& debit, const QString& credit)
{
    if (account.trimmed().isEmpty()) return true;
    if (!CheckAccount(account)) return false;
    if (!debit.trimmed().isEmpty() && !credit.trimmed().isEmpty()) return CheckKorCh(debit, credit);
    return true;
}

bool ListKorChOpers(TParams* params)
{
    TXTable table;
    table.SetTblAlias(Text(kKorCh));
    const TTblInfo& info = table.TblInfo();
    const TTblField* debit = info.FindField(QStringLiteral("V_DBT"));
    const TTblField* credit = info.FindField(QStringLiteral("C_KRT"));
    if (debit && credit) {
        const QString d = debit->FieldName;
        const QString c = credit->FieldName;
        // Only rows with a concrete debit and a concrete credit.
        table.SetOnFilterRecord([d, c](TDataSet& ds, bool& accept) {
            TField* fd = ds.FindField(d);
            TField* fc = ds.FindField(c);
            auto concrete = [](TField* f) {
                return f && !f->IsNull() && f->AsString() != QStringLiteral("*");
            };
            accept = concrete(fd) && concrete(fc);
        });
        table.SetXFiltered(true);
    }
    if (!GetTfMan()->Lookup(nullptr, table, nullptr, nullptr, Text(kKorChSpr))) return false;
    if (params) {
        std::vector<TField*> fields;
        for (int i = 0; i < params->Count(); ++i) fields.push_back(&table.FieldByAlias((*params)[i].Name));
        for (int i = 0; i < params->Count(); ++i) (*params)[i].SetValue(fields[size_t(i)]->Value());
    }
    return true;
}

bool CheckOper(QString& number)
{
    if (number.trimmed().isEmpty()) return true;
    TTblInfo info;
    GetTblMan()->ReadTblInfo(Text(kKorCh), info);
    const TTblField* opers = info.FindField(QStringLiteral("OPERS"));
    if (!opers) RaiseNoFieldAlias(Text(kKorCh), QStringLiteral("OPERS"));
    QString code = number.trimmed();
    bool digits = !code.isEmpty();
    for (QChar ch : code) digits = digits && ch.isDigit();
    if (digits && opers->Length > code.size()) code = QString(opers->Length - code.size(), u' ') + code;
    number = code;
    // No OPERS is longer than its column (and a server may refuse to bind such a value).
    if (opers->Length > 0 && code.size() > opers->Length) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Text(kNoOperation), mbOK, mrOk);
        return false;
    }
    const int kind = info.EffectiveServerKind();
    const QString f = SqlIdentifier(opers->FieldName, kind);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName, kind, true),
                        QStringLiteral("WHERE ") + f + QStringLiteral("=:opers")};
    q.ParamByName(QStringLiteral("opers")).SetAsString(code);
    q.Open();
    const bool found = !q.IsEmpty();
    q.Close();
    if (!found) GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Text(kNoOperation), mbOK, mrOk);
    return found;
}

int AccountMaskKind(const QString& mask)
{
    const QString t = mask.trimmed().toUpper();
    if (t == u"*") return 1;
    if (t == u"*Д" || t == u"*D") return 2;
    if (t == u"*К" || t == u"*C") return 3;
    return 0;
}

QString ResolveAccountMask(const QString& mask, const QString& debit, const QString& credit, bool debitSide)
{
    switch (AccountMaskKind(mask)) {
    case 1: return debitSide ? debit : credit;
    case 2: return debit;
    case 3: return credit;
    default: return mask;
    }
}
