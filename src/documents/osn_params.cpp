/*
 * Measures how much of each basis document is already settled, lets the user choose the remaining
 * or the whole sum, and confirms the document type. CheckOsnSettlements resolves the journal's
 * column names, ReadOplataRows fetches the matching rows, and Settled picks the part of each that
 * goes into the basis's TOsnCoeff. The transfer of sums takes these amounts as input, so the check
 * comes before it. ConfirmDocType and ShowRequisitesSource work through callbacks kept in one
 * static record.
 */
#include "documents/osn_params.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <cstdlib>

namespace {

// The ids bound in one statement at most: the servers' limits on parameters stay far off.
constexpr int kIdsPerQuery = 500;

// One OPLATA row of a basis: its id and the four amounts.
struct TOplataRow {
    QString id;
    Currency basis, own, basisCur, ownCur;
};

// The amount of the row that settles the basis: the new kind's, unless it covers more than
// the basis's own amount, which is then taken; either with its sign.
Currency Settled(Currency basis, Currency own)
{
    // Against a basis amount of 100, an own amount of 40 gives 40 and one of 150 gives 100. Sizes
    // are compared without sign, so -150 against -100 gives -100.
    return std::llabs(own.Scaled) > std::llabs(basis.Scaled) ? basis : own;
}

// The names must come in the order id, type, basis sum, new sum, basis currency sum, new currency
// sum, as CheckOsnSettlements builds them.
std::vector<TOplataRow> ReadOplataRows(const TTblInfo& info, const QStringList& names, const TOsnParams& params)
{
    const int kind = info.EffectiveServerKind();
    QStringList f;
    for (const QString& n : names) f << SqlIdentifier(n, kind);
    const QString& idB = f[0];
    const QString& tipB = f[1];
    const QString& sumB = f[2];
    const QString& sumN = f[3];
    const QString& sumBV = f[4];
    const QString& sumNV = f[5];
    // The ids are the program's own numbers; a text that is none can match no row.
    std::vector<int> ids;
    for (int i = 0; i < params.Ids.Count(); ++i) {
        bool ok = false;
        const int id = params.Ids.Text(i).trimmed().toInt(&ok);
        if (ok) ids.push_back(id);
    }
    std::vector<TOplataRow> rows;
    // 1200 ids make three statements, of 500, 500 and 200, each numbering its parameters from I0.
    // Without a numeric id no statement runs and the result is empty.
    for (size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
        const size_t to = std::min(ids.size(), from + kIdsPerQuery);
        QStringList marks;
        for (size_t i = from; i < to; ++i) marks << QStringLiteral(":I%1").arg(i - from);
        TQuery q;
        q.DatabaseName = info.Database;
        // AND binds tighter than OR, so a row matches when both sums or both currency sums are
        // filled and nonzero; the outer brackets keep that choice under the type and id
        // conditions.
        q.SQL << QStringLiteral("SELECT ") + idB + u',' + sumB + u',' + sumN + u',' + sumBV + u',' + sumNV
              << QStringLiteral("FROM ") + SqlIdentifier(info.PhysicalName.trimmed(), kind, true)
              << QStringLiteral("WHERE ") + tipB + QStringLiteral("=:TIP")
              << QStringLiteral("AND ") + idB + QStringLiteral(" IN (") + marks.join(u',') + u')'
              << QStringLiteral("AND (") + sumB + QStringLiteral(" IS NOT NULL AND ") + sumB + QStringLiteral("<>0")
              << QStringLiteral(" AND ") + sumN + QStringLiteral(" IS NOT NULL AND ") + sumN + QStringLiteral("<>0")
              << QStringLiteral("  OR ") + sumBV + QStringLiteral(" IS NOT NULL AND ") + sumBV + QStringLiteral("<>0")
              << QStringLiteral(" AND ") + sumNV + QStringLiteral(" IS NOT NULL AND ") + sumNV + QStringLiteral("<>0)");
        q.ParamByName(QStringLiteral("TIP")).SetAsInteger(params.BasisType);
        for (size_t i = from; i < to; ++i) q.ParamByName(QStringLiteral("I%1").arg(i - from)).SetAsInteger(ids[i]);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const auto amount = [&](int column) { return Currency::FromDouble(q.Fields()[column].AsFloat()); };
            // The id becomes plain decimal text again because the caller finds its basis by exact
            // text comparison.
            rows.push_back({QString::number(q.Fields()[0].AsInteger()), amount(1), amount(2), amount(3), amount(4)});
        }
        q.Close();
    }
    return rows;
}

}  // namespace

bool OsnAmountCounts(double amount) { return std::llabs(Currency::FromDouble(amount).Scaled) > kOsnZeroScaled; }

const QStringList& SettlementKindSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("_D"), QStringLiteral("_F"), QStringLiteral("_OT")};
    return suffixes;
}

QString SettlementKindSuffix(int kind)
{
    // The empty text for other kinds is what makes CheckOsnSettlements refuse them.
    return kind >= 1 && kind <= SettlementKindSuffixes().size() ? SettlementKindSuffixes()[kind - 1] : QString();
}

bool TOplInfo::Differs(const TOplInfo& a, const TOplInfo& b)
{
    // Date, Kod and the sums are not compared, so records differing just in these count as equal.
    return a.BasisType != b.BasisType || a.BasisId != b.BasisId || a.Number != b.Number || a.Cod1 != b.Cod1 ||
           a.Control != b.Control;
}

void TOplInfo::AddSums(TOplInfo& target, const TOplInfo& source)
{
    const auto add = [](double a, double b) { return (Currency::FromDouble(a) + Currency::FromDouble(b)).ToDouble(); };
    target.Sum = add(target.Sum, source.Sum);
    target.CurSum = add(target.CurSum, source.CurSum);
    target.Sum2 = add(target.Sum2, source.Sum2);
    target.CurSum2 = add(target.CurSum2, source.CurSum2);
}

void TOsnParams::Clear()
{
    // The destructor runs this too. The basis type, table alias and link kind keep their values,
    // so a reused object needs them set anew.
    AktVzmMode = 0;
    Ids.Clear();
    Numbers.Clear();
}

// The cast is unchecked: whatever is put into Basis has to be a TOsnParams or null.
TOsnParams* TOsnParams::Of(const TMasOb& array) { return static_cast<TOsnParams*>(array.Basis); }

bool CheckOsnSettlements(TOsnParams& params, int newKind, int basisKind)
{
    // An installation that does not describe the settlements journal keeps no settlements:
    // nothing of the bases can be settled yet, and the document is made for the whole sum.
    if (!GetTblMan()->FindItem(QString::fromUtf16(kOplataAlias))) return false;
    TWaitBox wait(T(OsnText::Viewing));
    bool stop = false;
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QString::fromUtf16(kOplataAlias), info);
        const QString b = SettlementKindSuffix(basisKind);
        const QString n = SettlementKindSuffix(newKind);
        QStringList names;
        for (const QString& alias : {QStringLiteral("ID") + b, QStringLiteral("TIP") + b, QStringLiteral("SUM") + b,
                                     QStringLiteral("SUM") + n, QStringLiteral("SUM") + b + QStringLiteral("_V"),
                                     QStringLiteral("SUM") + n + QStringLiteral("_V")}) {
            // A kind outside 1 to 3 ends like a missing column, with fewer than six names and the
            // warning; beyond that point newKind - 1 is a valid index into Already.
            const TTblField* field = b.isEmpty() || n.isEmpty() ? nullptr : info.FindField(alias);
            if (!field) break;
            names << field->FieldName;
        }
        if (names.size() != 6) {
            wait.PopAll();
            WarningBox(T(OsnText::Caption), T(OsnText::BadOplata));
            return true;
        }
        const std::vector<TOplataRow> rows = ReadOplataRows(info, names, params);
        if (!rows.empty()) {
            const QString message = T(params.Ids.Count() > 1 ? OsnText::SomeBases : OsnText::OneBasis) +
                                    T(OsnText::Already[newKind - 1]);
            HideWaitWindow();
            // 0 is the remaining sum, the first of the items. The second leaves the coefficients
            // untouched and the document goes on for the whole sum; a negative answer stops it.
            const int choice = AskChoice(T(OsnText::Caption), message, T(OsnText::Items), 0, OsnText::HelpContext);
            if (choice < 0) {
                stop = true;
            } else if (choice == 0) {
                ShowWaitWindow(true);
                for (const TOplataRow& row : rows) {
                    const int i = params.Ids.IndexOf(row.id);
                    if (i < 0) continue;
                    TOsnCoeff* coeff = params.Ids.Object(i);
                    // Only a basis with a settled row gets an object here; the transfer takes one
                    // without it over unreduced.
                    if (!coeff) {
                        params.Ids.SetObject(i, std::make_unique<TOsnCoeff>());
                        coeff = params.Ids.Object(i);
                    }
                    // Rows of one basis add up: 30 and 50 settled on 100 make 80. They are added
                    // to what the object already holds, so a repeated check needs fresh entries in
                    // Ids.
                    coeff->SettledSum = (Currency::FromDouble(coeff->SettledSum) + Settled(row.basis, row.own)).ToDouble();
                    coeff->SettledCurSum =
                        (Currency::FromDouble(coeff->SettledCurSum) + Settled(row.basisCur, row.ownCur)).ToDouble();
                }
            }
        }
    } catch (const EAbort&) {
        stop = true;
    } catch (const std::exception& e) {
        // A journal that cannot be read proves nothing about the bases: making the document for
        // the whole sum could settle a paid basis twice.
        wait.PopAll();
        ShowAppException(e);
        stop = true;
    }
    GetPrompts().ProcessMessages();
    return stop;
}

void ConfirmDocType(quint8 linkKind, qint32 basisType, qint32 newType)
{
    const TOsnParamsSteps& steps = OsnParamsSteps();
    if (!steps.LinkTypeMode) return;
    const std::optional<int> mode = steps.LinkTypeMode(linkKind);
    // No link type or mode 0 means no check. In mode 1 a link error is put to the user and any
    // answer but yes aborts; in other modes it is thrown.
    if (!mode || *mode == 0 || !steps.LoadDocLink) return;
    const QString error = steps.LoadDocLink(basisType, newType, linkKind);
    if (error.isEmpty()) return;
    if (*mode != 1) throw Exception(error);
    if (ShowMsgBox(error + T(OsnText::SureOfType), ApplicationTitle(), QStringLiteral("YN")) != mrYes) Abort();
}

quint8 ShowRequisitesSource(const TReeInfo& type, TMasOb& array)
{
    const auto& dialog = OsnParamsSteps().RequisitesDialog;
    if (!dialog) {
        InfoBox(ApplicationTitle(), T(OsnText::NotYet) + T(OsnText::RequisitesSource));
        return 2;
    }
    return dialog(type, array, TOsnParams::Of(array));
}

void ReadOsnDocument(TOplInfo& info, TDataSet& dataSet)
{
    // The first six columns are read by position, so the query behind the dataset has to keep
    // their order.
    const auto column = [&](int i) -> TField& { return dataSet.Fields()[i]; };
    info.BasisType = column(0).AsInteger();
    info.BasisId = column(1).AsInteger();
    info.Number = column(2).AsString();
    info.Date = TMDate(TMValue(&column(3)));
    info.Sum = column(4).AsFloat();
    info.CurSum = column(5).AsFloat();
    // A named field the dataset lacks gives an empty text or 0, not an error. Sum2 and CurSum2
    // stay as they were.
    const auto text = [&](const char* name) {
        TField* f = dataSet.FindField(QLatin1String(name));
        return f ? f->AsString() : QString();
    };
    const auto integer = [&](const char* name) {
        TField* f = dataSet.FindField(QLatin1String(name));
        return f ? f->AsInteger() : 0;
    };
    info.Cod1 = integer("COD1");
    info.Control = text("CONTROL");
    info.Kod = text("KOD");
}

TOsnParamsSteps& OsnParamsSteps()
{
    // Steps are installed by assigning through the returned reference; an unassigned one tests
    // false in the functions above.
    static TOsnParamsSteps steps;
    return steps;
}
