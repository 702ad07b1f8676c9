// The free lines of the settlements journal offered for the simultaneous inclusion of a
// document, and the taking of the lines the operator chose.

#include "modules/settlements/opl_doks.h"

#include "accounting/doc_types.h"
#include "documents/oplata_queries.h"
#include "platform/base/date_time.h"
#include "platform/base/prompts.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_man.h"

namespace {

// Holds the one window callable that all TOplDoks objects share. SetBlanksWindow fills it, and
// while it is empty ChooseBlanks gives -1.
TBlanksWindow& Window()
{
    static TBlanksWindow window;
    return window;
}

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

QVariant Cell(const QVariantMap& row, const char* name) { return row.value(QLatin1String(name)); }
qint32 Whole(const QVariantMap& row, const char* name) { return Cell(row, name).toInt(); }
QString Text(const QVariantMap& row, const char* name) { return Cell(row, name).toString(); }
Currency Money(const QVariantMap& row, const char* name) { return Currency::FromDouble(Cell(row, name).toDouble()); }

// A null, missing or unreadable date becomes the empty TMDate, so a row without its third document
// or its D_OK passes through without an error.
TMDate Day(const QVariantMap& row, const char* name)
{
    const QVariant v = Cell(row, name);
    if (v.isNull() || !v.isValid()) return TMDate();
    const QDate d = v.toDate();
    return d.isValid() ? TMDate(FromQDate(d), false) : TMDate();
}

}  // namespace

// Kinds 1 and 4 share one query. For a kind outside 1 to 4 the name is empty, which ChooseBlanks
// takes as "no choice possible" (-1).
QString BlanksQueryName(int kind)
{
    if (kind == 1 || kind == 4) return QStringLiteral("BLANK_CHETS");
    if (kind == 2) return QStringLiteral("BLANK_PLATS");
    if (kind == 3) return QStringLiteral("BLANK_GRUZS");
    return QString();
}

// Hands back the callable that was in force, so that a caller who replaces it for a while can put
// it back.
TBlanksWindow SetBlanksWindow(TBlanksWindow window)
{
    TBlanksWindow previous = std::move(Window());
    Window() = std::move(window);
    return previous;
}

// Both parameters are optional: a query without CTR or CD1 is left as it is. Code 0 in CD1 stands
// for all partners.
void TOplDoks::SetBlanksParams(TQuery& query) const
{
    if (TParam* p = query.Params().FindParam(QStringLiteral("CTR"))) p->SetAsString(ControlSign());
    if (TParam* p = query.Params().FindParam(QStringLiteral("CD1"))) p->SetAsInteger(AllPartners ? 0 : PartnerCode);
}

QString TOplDoks::BlanksCaption() const
{
    return AllPartners ? BlankCaption + QStringLiteral(" по всем партнерам")
                       : BlankCaption + QStringLiteral(" по партнеру ") + QString::number(PartnerCode);
}

// Names the state the button leads to, so it is the reverse of BlanksCaption: with all partners
// shown it offers one partner.
QString TOplDoks::BlanksButtonCaption() const { return AllPartners ? QStringLiteral("Один партнер") : QStringLiteral("Все партнеры"); }

QString TOplDoks::BlanksButtonHint() const
{
    return AllPartners ? QStringLiteral("Показать свободные документы одного партнера")
                       : QStringLiteral("Показать свободные документы по всем партнерам");
}

// Gives -1 when no choice could be made, 0 when nothing was taken, otherwise the number of lines
// taken. The message is put together in two halves, the beginning here or in TakeBlanks and the
// common ending below, so a new beginning must read on into that ending.
int TOplDoks::ChooseBlanks(QString& message, TWaitBox*)
{
    // The query is opened once and kept in the object; later calls reuse it, so Kind decides its
    // name only at the first opening.
    if (!BlankQuery) {
        const QString name = BlanksQueryName(Kind);
        if (name.isEmpty()) return -1;
        BlankQuery = OpenOplataQuery(name, fqReport | fqReturnsRows);
        if (!BlankQuery) return -1;
    }
    if (!Window()) return -1;
    std::vector<QVariantMap> chosen;
    const int result = Window()(*this, *BlankQuery, chosen);
    if (result == -1) return -1;
    int count = -1;
    if (result == mrOk) count = TakeBlanks(chosen, message);
    else if (result == mrCancel) {
        message = QStringLiteral("Не произведен выбор документов");
        count = 0;
    }
    message += QStringLiteral(" для одновременного включения в журнал");
    return count;
}

// Turns the chosen rows into documents (LinkedDoks) and journal lines (OtherLines). The message
// starts as the "none fits" text and stays so when rows are taken, so the caller must go by the
// count.
int TOplDoks::TakeBlanks(const std::vector<QVariantMap>& rows, QString& message)
{
    message = QStringLiteral("Нет ни одного документа, подходящего");
    int count = 0;
    qint32 lastType = 0;
    TReeInfo type;
    bool typeRead = false;
    for (const QVariantMap& row : rows) {
        const QString nom2 = Text(row, "NOM_2");
        const qint32 tip2 = Whole(row, "TIP_2");
        if (tip2 == 0 || Blank(nom2)) continue;
        // The type settings are kept over a run of rows of one type. lastType starts at 0, which
        // no row reaching this point has, so the first row reads them.
        if (tip2 != lastType) {
            qint32 code = tip2;
            typeRead = GetReeInfo(code, riQuiet, type);
            lastType = tip2;
        }
        const int kind = typeRead ? type.WHERE_OPL : 0;
        // Until LinkedKind is set, a row need only be compatible with Kind; afterwards it must
        // have exactly that kind. If the first row is accepted with kind 2, a later row of kind 3
        // refuses the whole choice, the rows already taken included.
        const bool fits = typeRead && (LinkedKind != 0 ? kind == LinkedKind : OplKindsCompatible(kind, Kind));
        if (!fits) {
            message = QStringLiteral("Выбранные документы не подходят");
            LinkedKind = 0;
            // The slots follow the reset kind, so that no later statement uses the old ones.
            SetSlots();
            // The lines in OtherLines point at linked documents, so the two lists are emptied
            // together.
            ClearLinked();
            OtherLines.Clear();
            return 0;
        }
        // The first fitting row fixes the kind for the rest. The slots must be set at once, since
        // SecondSlot is consulted below for the same row.
        if (LinkedKind == 0) {
            LinkedKind = kind;
            SetSlots();
        }
        // Serves only to work out the key; its fields have to be filled before MakeKey.
        TOplDok probe(true);
        probe.Tip = tip2;
        probe.Id = Whole(row, "ID_2");
        probe.Cod1 = Whole(row, "COD1");
        probe.NomD = nom2;
        probe.MakeKey();
        if (!LinkedDoks) LinkedDoks = std::make_unique<TOplList<TOplDok>>();
        TOplDok* dok = LinkedDoks->Find(probe.Key);
        // Rows with the same key make one document: the first gives its details, later ones only
        // add their sums. Two rows of 100 and 50 give one document with Sum 150, but two lines and
        // a count of 2.
        if (!dok) {
            auto d = std::make_unique<TOplDok>(true);
            d->Key = probe.Key;
            d->Tip = tip2;
            d->TypeName = type.NAME_D;
            d->Id = probe.Id;
            d->NomD = nom2;
            d->DataD = Day(row, "DATA_2");
            d->Cod1 = probe.Cod1;
            d->NDogM = Text(row, "N_DOG_M");
            d->NEt = Whole(row, "N_ET");
            d->TabN = Text(row, "TAB_N");
            d->ValCod = Text(row, "KOD");
            d->Kurs = Money(row, "KURS_2");
            d->Sum = Money(row, "SUM_2");
            d->SumV = Money(row, "SUMV_2");
            if (SecondSlot == osD) d->DOk = Day(row, "D_OK");
            dok = LinkedDoks->Add(probe.Key, std::move(d));
        } else {
            dok->Sum += Money(row, "SUM_2");
            dok->SumV += Money(row, "SUMV_2");
        }
        ++count;
        auto line = std::make_unique<TOsnDok>();
        // A plain pointer: the document belongs to LinkedDoks and must outlive the line.
        line->Dok = dok;
        line->Tip2 = tip2;
        line->Id2 = probe.Id;
        line->Nom2 = nom2;
        line->Sum2 = Money(row, "SUM_2");
        line->SumV2 = Money(row, "SUMV_2");
        line->Kurs2 = Money(row, "KURS_2");
        line->Data2 = Day(row, "DATA_2");
        line->Nomp2 = Whole(row, "NOMP_2");
        line->Tip3 = Whole(row, "TIP_3");
        line->Id3 = Whole(row, "ID_3");
        line->Nom3 = Text(row, "NOM_3");
        line->Sum3 = Money(row, "SUM_3");
        line->SumV3 = Money(row, "SUMV_3");
        line->Kurs3 = Money(row, "KURS_3");
        line->Data3 = Day(row, "DATA_3");
        line->Nomp3 = Whole(row, "NOMP_3");
        line->DOk = Day(row, "D_OK");
        line->Kod = Text(row, "KOD");
        line->NDogM = Text(row, "N_DOG_M");
        line->NEt = Whole(row, "N_ET");
        line->TabN = Text(row, "TAB_N");
        line->Cod1 = probe.Cod1;
        line->LineId = Whole(row, "ID");
        // Taken before the call, because inside one argument list the line could be moved away
        // before its LineId is read.
        const QString lineKey = QString::number(line->LineId);
        OtherLines.Add(lineKey, std::move(line));
    }
    return count;
}
