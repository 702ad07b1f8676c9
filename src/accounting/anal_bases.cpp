// The analytic bases of a typical-operation row and of the split lines made from it.

#include "accounting/anal_bases.h"

#include "accounting/anal_info.h"
#include "accounting/gx_class.h"
#include "common/field_access.h"
#include "platform/base/string_list.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

// Keeps, for each side of a posting, the kinds of analytics its account asks for at each level,
// and writes collected values into a table's row. Reset points a working object at lists and a
// plan holder owned elsewhere, then SetAccount fills the kinds from the chart and Kind reads them
// back. A copy owns its lists and holder instead, and IsCopy decides both what is freed and
// whether Reset acts. One working object and one list of bases are shared by the whole program.
const std::array<QString, 5> OperDocIdFields = {QStringLiteral("ID_D"), QStringLiteral("ID_OSN"), QStringLiteral("ID_A"),
                                                QStringLiteral("ID_B"), QStringLiteral("ID_DOG")};
const std::array<QString, 5> OperDocTypeFields = {QStringLiteral("TIP_D"), QStringLiteral("TIP_O"), QStringLiteral("TIP_A"),
                                                  QStringLiteral("TIP_B"), QStringLiteral("N_DOG_M")};
const std::array<QString, 5> OperDocNumberFields = {QStringLiteral("NOM_D"), QStringLiteral("NOM_O"), QStringLiteral("NOM_A"),
                                                    QStringLiteral("NOM_B"), QStringLiteral("N_ET")};
const std::array<QString, 2> DocAccountPlaces = {QStringLiteral("DOC@V_DBT"), QStringLiteral("DOC@C_KRT")};

TAnalBases::TAnalBases() = default;

// The kinds are copied string by string into new lists, so later changes to the source do not
// reach the copy. The plan holder starts new, and Records, Values, Sum and the formula codes are
// not carried over.
TAnalBases::TAnalBases(const TAnalBases& source)
    : RecordsGiven(true), IsCopy(true), LevelCount(source.LevelCount), AccountKind(source.AccountKind),
      LevelLimit(source.LevelLimit), AnalitMarks(source.AnalitMarks), SumMode(source.SumMode),
      DebitAccount(source.DebitAccount), CreditAccount(source.CreditAccount)
{
    PlanInfo = new TPlanInfo;
    for (int s = 0; s < 2; ++s) {
        Kinds[size_t(s)] = new TStringList;
        if (source.Kinds[size_t(s)])
            for (int i = 0; i < source.Kinds[size_t(s)]->Count(); ++i) Kinds[size_t(s)]->Add(source.Kinds[size_t(s)]->Strings(i));
    }
}

TAnalBases::~TAnalBases()
{
    // Only a copy owns these objects. Places given to a copy is deleted with it, so it must come
    // from new and have no other owner.
    if (!IsCopy) return;
    delete PlanInfo;
    delete Kinds[0];
    delete Kinds[1];
    delete Places;
}

void TAnalBases::Reset(TMasOb* places, TPlanInfo* holder, TMasOb* docPlaces, TReeInfo* docType)
{
    if (IsCopy) return;
    RecordsGiven = false;
    LevelCount = {0, 0};
    // The lists are dropped without being deleted, since a working object does not own them;
    // SetAccount stores no kinds until new ones are attached.
    Kinds = {nullptr, nullptr};
    AnalitMarks.clear();
    SumMode.clear();
    DebitAccount.clear();
    CreditAccount.clear();
    Sum = 0;
    Records[0].Clear();
    Records[1].Clear();
    CodeFlags = {};
    for (auto& side : FormulaCodes)
        for (QString& code : side) code.clear();
    Values.Clear();
    Places = places;
    PlanInfo = holder;
    DocPlaces = docPlaces;
    DocType = docType;
    RowBasesList().Clear();
}

void TAnalBases::SetAccount(const QString& account, int side)
{
    const size_t s = size_t(side);
    LevelCount[s] = 0;
    TStringList* kinds = Kinds[s];
    const auto put = [kinds](int i, const QString& text) {
        if (!kinds) return;
        while (kinds->Count() <= i) kinds->Add(QString());
        kinds->Put(i, text);
    };
    TPlanInfo own;
    // Without an attached holder the row is loaded into a local one, which is gone on return.
    TPlanInfo& holder = PlanInfo ? *PlanInfo : own;
    if (account.trimmed().isEmpty() || !holder.Load(account)) {
        for (int i = 0; i < LevelLimit; ++i) put(i, QString());
    } else {
        AccountKind[s] = holder.Text(QStringLiteral("PR_AKTIV")).trimmed().toInt();
        for (int level = 1; level <= LevelLimit; ++level) {
            const QString kind = holder.Text(AnalCodeField(level));
            put(level - 1, kind);
            // The count is the deepest level with a kind, not the number of kinds: with levels 1
            // and 3 filled and 2 blank it becomes 3.
            if (!kind.trimmed().isEmpty()) LevelCount[s] = level;
        }
    }
    if (IsCopy) (side == 1 ? DebitAccount : CreditAccount) = account;
}

void TAnalBases::StoreValues(TXTable* lines) const
{
    if (!lines) return;
    for (int i = 0; i < Values.Count(); ++i) {
        const TMO_Values& v = *Values.Items(i);
        const TTblField* desc = lines->TblInfo().FindFieldByArrayElement(v.Name);
        // Values whose name matches no array element of the table, or whose element has no open
        // field, are passed over.
        if (desc && desc->Field) SetFieldValue(*desc->Field, v.Value, true);
    }
}

QString TAnalBases::Kind(int side, int level) const
{
    const TStringList* kinds = Kinds[size_t(side)];
    // Levels count from 1 and list positions from 0; a level outside the list gives an empty
    // string.
    return kinds && level >= 1 && level <= kinds->Count() ? kinds->Strings(level - 1) : QString();
}

TAnalBases& CurRowBases()
{
    static TAnalBases bases;
    return bases;
}

TTList<TAnalBases>& RowBasesList()
{
    static TTList<TAnalBases> list;
    return list;
}
