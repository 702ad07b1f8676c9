// The inclusion of an advance report: its breakdown read and each row checked against the
// register of the document it names, then the journal lines of the report and of those
// documents found, sorted, decided on with the user or by the mass run, and written in one
// transaction.

#include "modules/settlements/opl_avot.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "documents/oplata_queries.h"
#include "modules/settlements/opl_checks.h"
#include "modules/settlements/oplata_writer.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/mas_ob.h"
#include "taxes/nalog.h"

namespace {

using namespace OplMoney;

namespace Text {
inline constexpr char16_t NoKey[] =
    u"Авансовый отчет не имеет ненулевого уникального ключа.\nТакой документ во взаиморасчетах не участвует";
inline constexpr char16_t NoPartner[] = u"Не указан код партнера по крайней мере\nв одной строке таблицы-расшифровки";
inline constexpr char16_t NoTypeOrNumber[] =
    u"Не указан тип или номер документа по крайней мере\nв одной строке таблицы-расшифровки";
// Starts with a full stop and a line break because it is glued to a warning that ends without
// punctuation. A new text reported through this path should likewise end bare. NotTaking follows
// the same convention.
inline constexpr char16_t GoOn[] = u".\nСтоит продолжать просмотр авансового отчета?";
inline constexpr char16_t StopMass[] = u"Прервать массовое включение в журнал взаиморасчетов";
inline constexpr char16_t SkipReport[] = u"Пропустить этот авансовый отчет, обработку продолжить";
inline constexpr char16_t GoOnBreakdown[] = u"Продолжить просмотр расшифровки авансового отчета";
inline constexpr char16_t MixedKinds[] = u"В расшифровке имеются ссылки на документы,\nимеющие разное отношение к журналу "
                                         u"взаиморасчетов\nили несовместимое с отношением самого отчета";
inline constexpr char16_t FromRow[] = u"Взять реквизиты документа из расшифровки авансового отчета";
inline constexpr char16_t SkipRow[] = u"Пропустить этот документ и продолжить просмотр расшифровки";
inline constexpr char16_t NoDocuments[] =
    u"В расшифровке авансового отчета нет документов,\nдополняющих его по отношению к взаиморасчетам";
inline constexpr char16_t NotTaking[] = u".\nТакой документ во взаиморасчетах не участвует";
}  // namespace Text

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The wait window is optional, so these two wrappers let the inclusion steps report progress and
// hide the window without testing the pointer each time.
void Say(TWaitBox* wait, const QString& text)
{
    if (wait) wait->SetText(text);
}
void Shown(TWaitBox* wait, bool visible)
{
    if (wait) wait->SetVisible(visible);
}

int Tell(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultResult);
}

// The two tests are not opposites. A difference whose Scaled is exactly 50 is neither Above nor
// Below, and a negative one of any size is Below. Comparing with Below therefore also accepts a
// journal total that exceeds the wanted sum, and JournalPass needs a separate test for that
// excess.
bool Above(Currency a) { return a.Scaled > 50; }
bool Below(Currency a) { return a.Scaled < 50; }
bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

Currency Money(TMasOb& places, const char* name)
{
    return MValueToInt(places.GetValue(QLatin1String(name), TMValue(0.0)));
}

// "Tip;Id" for a document with a key, else "Tip;Cod1;Number".
QString KeyText(qint32 tip, qint32 id, qint32 cod1, const QString& number)
{
    // Type 5 with key 12 gives "5;12"; without a key, partner 7 and number 31 give "5;7;31". The
    // partner and number enter just the keyless form, so rows naming one keyed document under
    // different numbers still meet. Callers pass the number trimmed, since the text is compared as
    // it stands.
    return id >= 1 ? QString::number(tip) + u';' + QString::number(id)
                   : QString::number(tip) + u';' + QString::number(cod1) + u';' + number;
}

void Join(QString& list, const QString& id) { list = list.isEmpty() ? id : list + u',' + id; }
QString Joined(std::initializer_list<QString> lists)
{
    // Empty lists are skipped because Join would add a comma for them: "12" joined with an empty
    // list would become "12,", a broken id list for the writer.
    QString all;
    for (const QString& l : lists)
        if (!l.isEmpty()) Join(all, l);
    return all;
}

}  // namespace

// The partner given here can be provisional: IncludeAvansReport replaces it with the report's Cod1
// once the report is loaded, before the journal is searched.
TAvansOplat::TAvansOplat(int kind, int partnerCode) : TOplDoks(kind, odWePay, partnerCode) { AvansReport = true; }

// Returns true when the journal pass wrote something, and false when the report has no key, the
// breakdown was abandoned, a check failed or nothing needed writing. A null mass means that a user
// answers the questions; otherwise the settings in mass do. Higher values of mode bring more
// questions: above 0 about differences found, above 1 the notice that the report is already
// included, above 2 a confirmation before a first inclusion.
bool TAvansOplat::IncludeAvansReport(const TReeInfo& typeInfo, TMasOb& places, TMasOplatOpts* mass, int mode, TWaitBox* wait)
{
    // Anything but a plus counts as a minus, an empty CONTROL included. ReadBreakdown derives from
    // this sign the direction in which the breakdown documents are checked, so it has to be set
    // before that call.
    Sign = typeInfo.CONTROL.trimmed() == u"+" ? QStringLiteral("+") : QStringLiteral("-");
    MainDok = std::make_unique<TOplDok>(false);
    MainDok->LoadFromMasOb(typeInfo, Direction, places);
    TOplDok& d = *MainDok;
    // One partner for the search and the lines: the report's receiver, as it was read.
    PartnerCode = d.Cod1;
    const QString caption = typeInfo.NAME_D + QStringLiteral(" с номером ") + d.NomD.trimmed();
    // The report is found in the journal by its key alone: without one it would match every
    // line of its type that has none.
    if (d.Id < 1) {
        if (!mass) {
            Shown(wait, false);
            Tell(TMsgKind::Warning, caption, T(Text::NoKey), mbOK, mrOk);
        }
        return false;
    }
    if (!ReadBreakdown(mass, mode, wait, caption)) return false;
    // The report's sums are rebuilt from the accepted breakdown documents, replacing those loaded
    // with the report. Rows skipped while reading thus lower the total the journal is measured
    // against: with rows of 100 and 50 and the second skipped, the report counts as 100. This has
    // to come after the breakdown is read and before JournalPass compares totals.
    d.Sum = d.SumV = Currency();
    if (LinkedDoks)
        for (const auto& [key, l] : *LinkedDoks) {
            d.Sum += l->Sum;
            d.SumV += l->SumV;
        }
    try {
        if (!CheckStructure(wait)) return false;
    } catch (const std::exception& e) {
        Shown(wait, false);
        ShowAppException(e);
        return false;
    }
    return JournalPass(mass, mode, wait, caption);
}

bool IncludeAvansReport(const TReeInfo& typeInfo, TMasOb& places, TMasOplatOpts* mass, int mode, TWaitBox* wait)
{
    // The report's kind comes from its type's WHERE_OPL. The zero partner is a placeholder until
    // the report is loaded.
    TAvansOplat report(typeInfo.WHERE_OPL, 0);
    return report.IncludeAvansReport(typeInfo, places, mass, mode, wait);
}

// Fills LinkedDoks and LinkedKind from the breakdown rows. False means the report is to be left
// out: the query was missing, an error occurred, or the reading was abandoned. A breakdown in
// which no row was taken still returns true, and JournalPass deals with the empty list. Since mode
// is a reference, a question answered here changes how much JournalPass asks later.
bool TAvansOplat::ReadBreakdown(TMasOplatOpts* mass, int& mode, TWaitBox* wait, const QString& caption)
{
    TOplDok& d = *MainDok;
    TQueryInfo* info = OpenOplataQuery(QStringLiteral("AVOT_M"), fqReport | fqReturnsRows);
    if (!info) return false;
    const int checkDirection = Sign == u"+" ? odPartnerPays : odWePay;
    // The first two flags make each of these defects reported once per report. With three rows
    // lacking a partner, the first raises the question and the other two reach the result test
    // with an empty text and are skipped silently.
    bool firstPartner = true, firstType = true, abandoned = false;
    Changed = false;
    LinkedDoks = std::make_unique<TOplList<TOplDok>>();
    LinkedKind = 0;
    TQuery q;
    try {
        TQueryMan::PrepareQuery(&q, *info);
        q.ParamByName(QStringLiteral("ids")).SetAsInteger(d.Id);
        q.ParamByName(QStringLiteral("tip")).SetAsInteger(d.Tip);
        q.Open();
        TField& fCod1 = QueryFieldOrFail(q, *info, QStringLiteral("COD1"));
        TField& fSum = QueryFieldOrFail(q, *info, QStringLiteral("SUM_D"));
        TField& fSumV = QueryFieldOrFail(q, *info, QStringLiteral("SUM_V"));
        TField& fType = QueryFieldOrFail(q, *info, QStringLiteral("TYP_D"));
        TField& fNumber = QueryFieldOrFail(q, *info, QStringLiteral("N_DOK"));
        TField& fId = QueryFieldOrFail(q, *info, QStringLiteral("ID_DOC"));
        TField& fDate = QueryFieldOrFail(q, *info, QStringLiteral("DATA_D"));
        TField& fContract = QueryFieldOrFail(q, *info, QStringLiteral("N_DOG_M"));
        TField& fStage = QueryFieldOrFail(q, *info, QStringLiteral("N_ET"));
        // Null columns become zero, so a null partner or type falls into the same defect checks as
        // a zero one.
        const auto whole = [](const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); };
        const auto money = [](const TField& f) { return f.IsNull() ? Currency() : Currency::FromDouble(f.AsFloat()); };
        // Setting abandoned does not leave the loop at once: the continue after it still advances
        // the query, and then this condition ends the reading.
        for (; !q.Eof() && !abandoned; q.Next()) {
            TMasOb rowPlaces;
            TReeInfo rowType;
            const qint32 partner = whole(fCod1), type = whole(fType), id = whole(fId), stage = whole(fStage);
            const QString number = fNumber.AsString().trimmed(), contract = fContract.AsString().trimmed();
            const TMDate date = fDate.IsNull() ? TMDate() : TMDate(fDate.AsDateTime(), false);
            const Currency sum = money(fSum), sumV = money(fSumV);
            QString text;
            int result = 0;
            if (partner == 0) {
                if (firstPartner) text = T(Text::NoPartner);
                firstPartner = false;
            } else if (type == 0 || number.isEmpty()) {
                if (firstType) text = T(Text::NoTypeOrNumber);
                firstType = false;
            } else {
                // Result 0 drops the row, with a question if a text came back. Result 1 means that
                // rowPlaces can be compared with the row and loaded as the document. With other
                // results the text opens the question whether to rely on the breakdown's own
                // details.
                result = CheckDocForJournal(type, number, id, date, rowPlaces, rowType, checkDirection, true, &text);
            }
            if (result == 0) {
                if (text.isEmpty()) continue;
                Shown(wait, false);
                if (!mass) {
                    if (Tell(TMsgKind::Warning, caption, text + T(Text::GoOn), mbYes | mbNo, mrNo) != mrYes) abandoned = true;
                    continue;
                }
                // The answer is the index of the line chosen: 1 skips this report, 2 goes on with
                // the next row, and any other value stops the mass run. Reordering the three texts
                // would therefore change what the answers do.
                const int choice = AskChoice(caption, text, T(Text::StopMass) + u'\n' + T(Text::SkipReport) + u'\n' + T(Text::GoOnBreakdown), 0);
                if (choice == 2) {
                    Shown(wait, true);
                    continue;
                }
                if (choice == 1) {
                    ++mass->SkippedByOperator;
                    Shown(wait, true);
                } else {
                    mass->StopAll = true;
                }
                abandoned = true;
                continue;
            }
            // The kind of the row's document against the report's and the rows' before it.
            const int z = rowType.WHERE_OPL;
            // LinkedKind 0 means no row has been taken yet, and then the row's kind is tested
            // against the report's. Once a row is taken its kind binds the rest: after a row of
            // kind 3, one of kind 4 is refused even if it would suit the report itself. Skipped
            // rows do not bind the kind, because it is set only after the questions.
            if (!(LinkedKind != 0 ? z == LinkedKind : OplKindsCompatible(z, Kind))) {
                Shown(wait, false);
                if (!mass) {
                    Tell(TMsgKind::Warning, caption, T(Text::MixedKinds), mbOK, mrOk);
                } else if (AskChoice(caption, T(Text::MixedKinds), T(Text::StopMass) + u'\n' + T(Text::SkipReport), 0) == 1) {
                    ++mass->SkippedByOperator;
                    Shown(wait, true);
                } else {
                    mass->StopAll = true;
                }
                abandoned = true;
                continue;
            }
            bool fromRegister = result == 1;
            if (result == 1) {
                QString word;
                // The word built here becomes part of the question and of both answers: sums,
                // requisites, or the two joined by "и". If it stays empty, the row agrees with the
                // register and is loaded from there without asking.
                if (Counts(sum - Money(rowPlaces, "SUM@SUM_DN")) || Counts(sumV - Money(rowPlaces, "VAL@SUM_DN_V")))
                    word = QStringLiteral("суммы");
                // Currency code and rate are compared only when either side has a currency sum
                // that counts, so a document without one raises no question about them. The row is
                // measured by the report's currency and rate, since the breakdown query supplies
                // none of its own.
                const bool withCurrency = Counts(sumV) || Counts(Money(rowPlaces, "VAL@SUM_DN_V"));
                if (rowPlaces.GetValue(QStringLiteral("POL@COD1"), TMValue(0)).AsInteger() != partner ||
                    rowPlaces.GetValue(QStringLiteral("DOG@N_DOG_M"), TMValue(QString())).AsString().trimmed() != contract ||
                    rowPlaces.GetValue(QStringLiteral("DOG@N_ET"), TMValue(0)).AsInteger() != stage ||
                    (withCurrency &&
                     (rowPlaces.GetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString())).AsString().trimmed() != d.ValCod.trimmed() ||
                      Counts(Money(rowPlaces, "VAL@VALCURS") - d.Kurs))))
                    word += (word.isEmpty() ? QString() : QStringLiteral(" и ")) + QStringLiteral("реквизиты");
                if (!word.isEmpty()) {
                    int choice = 0;
                    if (mass) {
                        // One mass setting answers two questions. Here 0 takes the data from the
                        // report and 1 from the register; for a document that the register did not
                        // yield, 0 takes the row as written and 1 skips it. A negative value
                        // abandons the report in both places. The option order in both dialogs has
                        // to match this numbering.
                        choice = mass->AvansFromRegister;
                    } else {
                        choice = AskChoice(caption,
                                           rowType.NAME_D + QStringLiteral(" с номером ") + number + QStringLiteral(" имеет разные ") +
                                               word + QStringLiteral(" в авансовом отчете и в реестре"),
                                           QStringLiteral("Взять ") + word + QStringLiteral(" из авансового отчета\nВзять ") + word +
                                               QStringLiteral(" из реестра документов"),
                                           0);
                        // The user has now made a decision about this report, so a mode of 3 drops
                        // to 2 and JournalPass does not ask again whether to include it. A lower
                        // mode rises to 2, so that the outcome is reported.
                        mode = 2;
                    }
                    if (choice < 0) {
                        abandoned = true;
                        continue;
                    }
                    fromRegister = choice == 1;
                }
            } else {
                int choice = 0;
                if (mass) {
                    choice = mass->AvansFromRegister;
                } else {
                    choice = AskChoice(caption, text + CheckSkladPeriod(rowType, date), T(Text::FromRow) + u'\n' + T(Text::SkipRow), 0);
                    mode = 2;
                }
                if (choice < 0) {
                    abandoned = true;
                    continue;
                }
                if (choice == 1) continue;
            }
            // The row is taken.
            LinkedKind = z;
            auto n = std::make_unique<TOplDok>(false);
            if (fromRegister) {
                n->LoadFromMasOb(rowType, odWePay, rowPlaces);
            } else {
                n->Tip = type;
                n->TypeName = rowType.NAME_D;
                n->Id = id;
                n->NomD = number;
                n->DataD = date;
                n->Cod1 = partner;
                n->NDogM = contract;
                n->NEt = stage;
                // The row has no currency or rate of its own, so a document built from it takes
                // over the report's.
                n->ValCod = d.ValCod;
                n->Kurs = d.Kurs;
                n->Sum = sum;
                n->SumV = sumV;
                n->MakeKey();
            }
            // A document of the register is listed under its own key, so that rows naming it
            // with or without its key are one document.
            const QString key = fromRegister && n->Id >= 1 ? n->Key : KeyText(type, id, partner, number);
            n->Key = key;
            // Repeated rows are merged: two rows of 100 and 50 taken from the breakdown for one
            // document leave a single entry of 150, and the second object is discarded.
            // JournalPass relies on one entry per document, since it keeps running totals in it.
            if (TOplDok* listed = LinkedDoks->Find(key)) {
                listed->Sum += sum;
                listed->SumV += sumV;
            } else {
                LinkedDoks->Add(key, std::move(n));
            }
        }
    } catch (const std::exception& e) {
        Shown(wait, false);
        ShowAppException(e);
        abandoned = true;
    }
    // Questions hid the wait window; a mass run gets it back unless the whole run is being
    // stopped.
    if (mass && !mass->StopAll) Shown(wait, true);
    return !abandoned;
}

namespace {

// What the journal holds of the report and its documents.
struct TAvansSurvey {
    // A single differing line clears requisitesAgree for the whole report. While deciding, the
    // flag is also set back to true to mean that the requisites are to be left alone, so after the
    // survey it no longer states just what was found.
    bool inJournal = false, requisitesAgree = true, posted = false;
    // Numbers of lines, not of documents: the report beside a breakdown document, the report
    // beside some other document, and breakdown documents in lines with no main document.
    int tied = 0, foreign = 0, freeOther = 0;  // i, j, k
    Currency total, totalV;
    // Lines with a breakdown document, with another document, with an empty second slot, and
    // of each group those whose third slot is taken.
    QString group1, group2, group3, sub1, sub2, sub3;
};

}  // namespace

// Works in three stages: a survey of the journal lines into s, OwnLines and OtherLines; a decision
// that sets the flags; and the writing, done inside RunOplataInclusion. The survey has to be
// complete before anything is written, because the writing steps work from these images and totals
// and do not read the journal again.
bool TAvansOplat::JournalPass(TMasOplatOpts* mass, int mode, TWaitBox* wait, const QString& caption)
{
    TOplDok& d = *MainDok;
    // The columns of a line are addressed through these slot numbers: x holds the report, y the
    // breakdown document and z a possible third one. The name arrays are indexed by them, so the
    // code below does not depend on which physical slot plays which part.
    const int x = OwnSlot, y = SecondSlot, z = ThirdSlot;
    const int count = LinkedDoks ? LinkedDoks->Count() : 0;
    TAvansSurvey s;
    bool done = false;
    OwnLines.Clear();
    OtherLines.Clear();
    for (int n = 0; n < count; ++n) {
        TOplDok& l = *LinkedDoks->Item(n);
        // The survey adds to these totals and the writing steps continue them, so they have to
        // start from zero.
        l.SumLinked = l.SumVLinked = l.SumForeign = l.SumVForeign = Currency();
    }
    // Each flag switches on one writing step: clean 7, fill 9, tie 10, add 11 and adjust 12. Step
    // 8 depends on requisitesAgree instead. If all stay false and the requisites agree, nothing is
    // written.
    bool clean = false, fill = false, tie = false, add = false, adjust = false;
    try {
        Say(wait, QStringLiteral("Просмотр журнала..."));
        {
            TOplataWriter search(*this);
            search.OpenSearch();
            TQuery& q = search.Query();
            const auto whole = [&](const QString& name) {
                const TField& f = q.FieldByName(name);
                return f.IsNull() ? 0 : f.AsInteger();
            };
            const auto money = [&](const QString& name) { return Currency::FromDouble(q.FieldByName(name).AsFloat()); };
            const auto text = [&](const QString& name) { return q.FieldByName(name).AsString().trimmed(); };
            const auto day = [&](const QString& name) {
                const TField& f = q.FieldByName(name);
                return f.IsNull() ? TMDate() : TMDate(f.AsDateTime(), false);
            };
            for (; !q.Eof(); q.Next()) {
                const qint32 cod1 = whole(NameCod1), tipX = whole(NameTip[x]), tipY = whole(NameTip[y]), tipZ = whole(NameTip[z]);
                const qint32 idY = whole(NameIdX[y]), idZ = whole(NameIdX[z]);
                const QString id = text(NameId);
                // Type and key are enough here because IncludeAvansReport has already refused a
                // report without a key.
                const bool own = tipX == d.Tip && whole(NameIdX[x]) == d.Id;
                TOplDok* doc = nullptr;
                bool inSecond = false, inThird = false;
                for (int n = 0; n < count && !doc; ++n) {
                    TOplDok& l = *LinkedDoks->Item(n);
                    // The number matters only for a document without a key. The second slot must
                    // also agree in partner, while the third is matched without it and only for
                    // breakdown documents of kind 4. Both flags belong to the document at which
                    // the loop stopped, so they have a meaning only together with doc.
                    inSecond = tipY == l.Tip && idY == l.Id && cod1 == l.Cod1 && (l.Id >= 1 || text(NameNom[y]) == l.NomD.trimmed());
                    inThird = LinkedKind == 4 && tipZ == l.Tip && idZ == l.Id && (l.Id >= 1 || text(NameNom[z]) == l.NomD.trimmed());
                    if (inSecond || inThird) doc = &l;
                }
                // True when the third slot holds the report itself or one of its breakdown
                // documents. Such a line holds no outside document there, which lets step 12
                // delete it whole.
                const bool thirdTaken = tipZ != 0 && ((tipZ == d.Tip && idZ == d.Id) ||
                                                      LinkedDoks->Find(KeyText(tipZ, idZ, cod1, text(NameNom[z]))) != nullptr);
                // A document of both kinds counts in a line as far as both its slots hold it.
                const bool bothSlots = doc && inSecond && inThird;
                // Copies what later steps need of the line, since the query is closed by then. The
                // caller adds the amounts still free in the line. The document pointer does not
                // own: MainDok and LinkedDoks have to outlive these images.
                const auto image = [&](TOplDok* owner) {
                    auto line = std::make_unique<TOsnDok>();
                    line->Dok = owner;
                    line->AlsoThird = thirdTaken;
                    line->Tip3 = tipZ;
                    line->Id3 = idZ;
                    line->Nom3 = text(NameNom[z]);
                    line->Sum3 = money(NameSum[z]);
                    line->SumV3 = money(NameSumV[z]);
                    line->Kurs3 = money(NameKurs[z]);
                    line->Data3 = day(NameData[z]);
                    line->Nomp3 = whole(NameNomp[z]);
                    line->DOk = day(NameDOk);
                    line->Kod = text(NameKod);
                    line->NDogM = text(NameNDogM);
                    line->TabN = text(NameTabN);
                    line->NEt = whole(NameNEt);
                    line->Cod1 = cod1;
                    line->LineId = id.toInt();
                    return line;
                };
                if (own) {
                    s.inJournal = true;
                    const Currency sumX = money(NameSum[x]), sumXV = money(NameSumV[x]);
                    s.total += sumX;
                    s.totalV += sumXV;
                    // Tab number, currency and completion date are compared only where the report
                    // has a value, and the rate only if it is not zero, so a blank in the report
                    // is not taken for a change. The completion date also requires the report to
                    // stand in slot osD.
                    if (text(NameNom[x]) != d.NomD.trimmed() || day(NameData[x]) != d.DataD ||
                        (!Blank(d.TabN) && text(NameTabN) != d.TabN.trimmed()) ||
                        (!Blank(d.ValCod) && (text(NameKod) != d.ValCod.trimmed() || (d.Kurs.Scaled != 0 && money(NameKurs[x]) != d.Kurs))) ||
                        (!d.DOk.IsNull() && x == osD && day(NameDOk) != d.DOk))
                        s.requisitesAgree = false;
                    const qint32 nompX = whole(NameNomp[x]);
                    // A line counts against the report when it has an operation number and is not
                    // yet tied to a breakdown document. Lines already tied do not block, whether
                    // or not they have one.
                    if (!(doc && inSecond) && nompX != 0) s.posted = true;
                    if (doc && inSecond) {
                        ++s.tied;
                        Join(s.group1, id);
                        if (thirdTaken) Join(s.sub1, id);
                        if (bothSlots) {
                            // With 100 in the second slot and 80 in the third, only 80 is counted
                            // as tied, and the document still lacks the rest.
                            doc->SumLinked += Min(money(NameSum[y]), money(NameSum[z]));
                            doc->SumVLinked += Min(money(NameSumV[y]), money(NameSumV[z]));
                        } else {
                            doc->SumLinked += money(NameSum[y]);
                            doc->SumVLinked += money(NameSumV[y]);
                        }
                    } else if (tipY != 0) {
                        ++s.foreign;
                        Join(s.group2, id);
                        if (thirdTaken) Join(s.sub2, id);
                    } else {
                        Join(s.group3, id);
                        if (thirdTaken) Join(s.sub3, id);
                        auto line = image(&d);
                        line->OwnNomp = nompX;
                        // A document of both kinds in the third slot bounds what the line
                        // can give.
                        const bool kind4Third = doc && inThird;
                        line->Sum2 = kind4Third ? Min(sumX, line->Sum3) : sumX;
                        line->SumV2 = kind4Third ? Min(sumXV, line->SumV3) : sumXV;
                        line->Kurs2 = money(NameKurs[x]);
                        OwnLines.Add(id, std::move(line));
                    }
                } else if (doc && inSecond) {
                    // A line of another main document is left alone.
                    if (tipX != 0) continue;
                    ++s.freeOther;
                    auto line = image(doc);
                    line->Tip2 = tipY;
                    line->Id2 = idY;
                    line->Nom2 = text(NameNom[y]);
                    line->Sum2 = bothSlots ? Min(money(NameSum[y]), line->Sum3) : money(NameSum[y]);
                    line->SumV2 = bothSlots ? Min(money(NameSumV[y]), line->SumV3) : money(NameSumV[y]);
                    line->Kurs2 = money(NameKurs[y]);
                    line->Data2 = day(NameData[y]);
                    line->Nomp2 = whole(NameNomp[y]);
                    OtherLines.Add(id, std::move(line));
                } else if (doc && inThird) {
                    // Amounts the document has only in a third slot. Step 10 subtracts them before
                    // giving it free lines of the report.
                    doc->SumForeign += money(NameSum[z]);
                    doc->SumVForeign += money(NameSumV[z]);
                }
            }
            q.Close();
        }

        // Deciding.
        const bool listed = count > 0;
        // Worked on Scaled differences: 50 is not covered, 49 is, and -40 is covered without being
        // larger. At -60 the report is both covered and larger, which is why larger is tested
        // apart. The journal then holds too much, and this pass adds or ties no lines.
        const bool covered = Below(d.Sum - s.total) && Below(d.SumV - s.totalV);
        const bool larger = ((d.Sum - s.total).Scaled < -50 || (d.SumV - s.totalV).Scaled < -50) && s.inJournal && listed;
        // Matching totals are not enough: the report may stand in the journal for its full sum
        // while its lines name no breakdown document. Currency amounts are checked only if the
        // report has a currency.
        bool allTied = true;
        for (int n = 0; n < count && allTied; ++n) {
            const TOplDok& l = *LinkedDoks->Item(n);
            if (Above(l.Sum - l.SumLinked) || (!Blank(d.ValCod) && Above(l.SumV - l.SumVLinked))) allTied = false;
        }
        // Nothing is to be added or tied in these cases. A report that is not in the journal can
        // still arrive here as covered, when its own sums are practically zero; that is what the
        // message about zero sums stands for.
        if ((covered && allTied) || !listed || larger) {
            QString message = s.inJournal && listed ? QStringLiteral("Документ") + KindText + QStringLiteral(" уже включен в журнал взаиморасчетов")
                              : listed             ? QStringLiteral("Документ") + KindText + QStringLiteral(" имеет нулевые суммы") + T(Text::NotTaking)
                                                   : T(Text::NoDocuments) + T(Text::NotTaking);
            if (!larger && !s.requisitesAgree && mode > 0 && listed) {
                if (mass) {
                    if (!mass->FixRequisites) {
                        // Marked as agreeing so that step 8 leaves the lines alone, not because
                        // the values match.
                        s.requisitesAgree = true;
                        if (s.inJournal) ++mass->AlreadyDone;
                    }
                } else {
                    message += QStringLiteral(",\nно некоторые его реквизиты, очевидно, были изменены.\n"
                                              "Привести реквизиты документа в журнале в соответствие?");
                    Shown(wait, false);
                    if (Tell(TMsgKind::Confirmation, caption, message, mbYes | mbNo, mrYes) != mrYes) s.requisitesAgree = true;
                }
            } else if (mode > 1 || larger) {
                if (larger)
                    message += QStringLiteral(",\nно на большую общую сумму. Для уменьшения суммы в журнале\n"
                                              "следует исключить и повторно включить документ в журнал");
                if (!mass) {
                    Shown(wait, false);
                    Tell(TMsgKind::Information, caption, message, mbOK, mrOk);
                } else if (s.inJournal && s.requisitesAgree) {
                    ++mass->AlreadyDone;
                }
            }
        } else if (s.inJournal) {
            // Operation numbers hold the report back only if there are also lines with foreign
            // documents or free lines of the breakdown documents. Without either, the remaining
            // steps are allowed. This has to be settled before clean and the other flags are
            // derived from posted.
            if (s.foreign == 0 && s.freeOther == 0) s.posted = false;
            clean = s.foreign > 0 && !s.posted;
            fill = tie = add = adjust = !s.posted;
            if (mass) {
                if (s.posted) ++mass->SkippedPosted;
                else if (!mass->FixBasis) {
                    clean = fill = tie = add = adjust = false;
                    ++mass->AlreadyDone;
                }
            } else if (mode > 0) {
                // The reason cannot stay empty. This branch is entered only if the report is not
                // covered or not fully tied: a covered one therefore fails allTied and gets one of
                // the first three texts, and an uncovered one gets the smaller sum appended.
                QString reason = s.tied == 0        ? QStringLiteral("без документов расшифровки")
                                 : s.foreign > 0    ? QStringLiteral("с другими документами расшифровки")
                                 : !allTied && covered ? QStringLiteral("не со всеми документами расшифровки")
                                                       : QString();
                if (!covered) reason += (reason.isEmpty() ? QString() : QStringLiteral(" и ")) + QStringLiteral("на меньшую общую сумму");
                QString message = QStringLiteral("Документ") + KindText + QStringLiteral(" уже включен в журнал, но\n") + reason;
                Shown(wait, false);
                if (s.posted) {
                    message += QStringLiteral(",\nпричем имеющиеся строки проведены в ЖХО.\nПовторно такой документ включать нельзя");
                    Tell(TMsgKind::Information, caption, message, mbOK, mrOk);
                } else if (Tell(TMsgKind::Confirmation, caption, message + QStringLiteral(".\nБудем подправлять журнал взаиморасчетов?"),
                                mbYes | mbNo, mrYes) != mrYes) {
                    clean = fill = tie = add = adjust = false;
                }
                // A refused or declined report keeps its lines as they are, its requisites too.
                if (!fill) s.requisitesAgree = true;
            }
        } else {
            // tie stays false because a report absent from the journal has no own lines to give
            // away. OwnLines is empty then, so adjust finds nothing to do either.
            fill = add = adjust = true;
            if (mode > 2) {
                if (!mass) {
                    Shown(wait, false);
                    if (Tell(TMsgKind::Confirmation, caption,
                             QStringLiteral("Включить документ") + KindText + QStringLiteral(" в журнал взаиморасчетов?"), mbYes | mbNo,
                             mrYes) != mrYes)
                        fill = add = adjust = false;
                } else if (!mass->FixBasis) {
                    fill = add = adjust = false;
                }
            }
            if (!fill) s.requisitesAgree = true;
        }

        // Spares a transaction when no step has work. A true value does not promise a change,
        // since the steps may still find nothing to write; done records whether one of them did.
        const bool writes = (clean && s.foreign > 0) || !s.requisitesAgree || fill || tie || add || adjust;
        if (writes)
            RunOplataInclusion(*this, [&](TOplataWriter& w) {
                // 7. Lines of the report beside documents not in its breakdown lose the report.
                if (clean && s.foreign > 0) {
                    Say(wait, QStringLiteral("Подчистка неверных строк..."));
                    w.ClearByLists(s.group2, s.sub2);
                    // The lines just cleared no longer hold the report, so they are taken out of
                    // the lists before step 8 joins the groups. Otherwise its requisites would be
                    // written into them again.
                    s.group2.clear();
                    s.sub2.clear();
                    done = true;
                }
                // 8. The report's requisites in its lines.
                if (!s.requisitesAgree) {
                    Say(wait, QStringLiteral("Обновление реквизитов документа..."));
                    const QString all = Joined({s.group1, s.group2, s.group3}), third = Joined({s.sub1, s.sub2, s.sub3});
                    w.RequisitesByLists(all, third);
                    done = true;
                }
                // 9. Free lines of the breakdown documents get the report.
                if (fill && OtherLines.Count() > 0) {
                    Say(wait, QStringLiteral("Заполнение существующих строк"));
                    for (const auto& [key, line] : OtherLines) {
                        TOplDok& l = *line->Dok;
                        // Steps 9, 10 and 11 share SumLinked, each starting from what the one
                        // before left uncovered. If a document lacks 300 and a free line holds
                        // 500, take is 300, part is true, and a further line is inserted for the
                        // remaining 200.
                        const Currency rest = l.Sum - l.SumLinked, restV = l.SumV - l.SumVLinked;
                        if (Below(rest) && Below(restV)) continue;
                        const Currency take = Min(line->Sum2, rest), takeV = Min(line->SumV2, restV);
                        if (!Above(take) && !Above(takeV)) continue;
                        const bool part = Above(line->Sum2 - take) || Above(line->SumV2 - takeV);
                        const bool third = line->Tip3 != 0;
                        // Variants 3 to 5 are for a line taken in part, 1 and 2 for one taken
                        // whole. A partial take with an occupied third slot gives 3. With that
                        // slot empty, a report of kind 4 whose documents are not of kind 3 gives 5
                        // when split and 2 when whole; other combinations give 4 and 1.
                        const int variant = part ? (third ? 3 : (Kind != 4 || LinkedKind == 3) ? 4 : 5)
                                                 : ((Kind != 4 || LinkedKind == 3 || third) ? 1 : 2);
                        w.SetLineBinds(line->Cod1);
                        w.FillLinkedLine(variant, line->LineId, take, takeV);
                        l.SumLinked += take;
                        l.SumVLinked += takeV;
                        if (part) w.InsertRemainder(*line, take, takeV, variant == 3);
                        done = true;
                    }
                    w.EndLoop();
                }
                // 10. Free lines of the report are given to the documents of its partners.
                if (tie && OwnLines.Count() > 0) {
                    Say(wait, QStringLiteral("Заполнение существующих строк"));
                    for (int n = 0; n < count; ++n) {
                        TOplDok& l = *LinkedDoks->Item(n);
                        // A take cut to its line leaves the document wanting: it is visited
                        // again, as long as lines give it something.
                        for (int visits = 0; visits <= OwnLines.Count(); ++visits) {
                            Currency tiedAll, tiedAllV;
                            for (int m = 0; m < count; ++m) {
                                tiedAll += LinkedDoks->Item(m)->SumLinked;
                                tiedAllV += LinkedDoks->Item(m)->SumVLinked;
                            }
                            // What the document still lacks, but never more of the report than
                            // is not tied yet, whatever order the lines came in.
                            Currency rest = Min(l.Sum - l.SumLinked - l.SumForeign, d.Sum - tiedAll);
                            Currency restV = Min(l.SumV - l.SumVLinked - l.SumVForeign, d.SumV - tiedAllV);
                            if (!Above(rest) && !Above(restV)) break;
                            TOsnDok *equalBasis = nullptr, *lastBasis = nullptr, *lastEqual = nullptr, *last = nullptr;
                            for (const auto& [key, line] : OwnLines) {
                                if (line->Used || line->Cod1 != l.Cod1) continue;
                                if (!Above(line->Sum2) && !Above(line->SumV2)) continue;
                                // A document without a basis fits any line. Otherwise the third
                                // slot must hold exactly that basis by type, key and number.
                                const bool basis = l.OsnId == 0 || (line->Tip3 == l.OsnType && line->Id3 == l.OsnId &&
                                                                    line->Nom3.trimmed() == l.OsnNum.trimmed());
                                const bool equal = !Counts(line->Sum2 - rest) && !Counts(line->SumV2 - restV);
                                if (equal && basis && !equalBasis) equalBasis = line.get();
                                if (basis) lastBasis = line.get();
                                if (equal) lastEqual = line.get();
                                last = line.get();
                            }
                            // A line of the right basis wins over one of the right amount. If 300
                            // is wanted, a 400 line with the document's basis is preferred to a
                            // 300 line without it. Among lines equal in both respects the first
                            // found is used, in the other groups the last. For a document without
                            // a basis the last two choices do not come into play.
                            TOsnDok* line = equalBasis ? equalBasis : lastBasis ? lastBasis : lastEqual ? lastEqual : last;
                            if (!line) break;
                            Currency take = rest, takeV = restV;
                            bool cut = false;
                            // Both assignments belong to the condition. A rest of 300 against a
                            // line of 200 gives a take of 200 with cut set, and the next visit
                            // looks for the remaining 100. Each currency is cut separately, so one
                            // amount may fit while the other is cut.
                            if (Above(take - line->Sum2)) take = line->Sum2, cut = true;
                            if (Above(takeV - line->SumV2)) takeV = line->SumV2, cut = true;
                            // One amount may already be overdrawn while the other is still
                            // wanting; the overdrawn one is taken as zero, so the split does not
                            // increase the line.
                            if (take.Scaled < 0) take = Currency();
                            if (takeV.Scaled < 0) takeV = Currency();
                            TOplHead head;
                            const TOplThird third = line->Tip3 == 0                               ? TOplThird::Empty
                                                    : (line->Tip3 == d.Tip && line->Id3 == d.Id) ? TOplThird::Self
                                                                                                 : TOplThird::Other;
                            if (Above(line->Sum2 - take) || Above(line->SumV2 - takeV)) {
                                // The line is split: it keeps the rest of the report, and a new line
                                // holds the report and the document with the take.
                                w.SetLineBinds(line->Cod1, l.NDogM, l.NEt);
                                w.ShortenOwnLine(line->LineId, line->Sum2 - take, line->SumV2 - takeV, third);
                                // The image follows the shortened line, because a later visit or
                                // another document may take from the same line again.
                                line->Sum2 -= take;
                                line->SumV2 -= takeV;
                                if (third != TOplThird::Empty) {
                                    line->Sum3 -= take;
                                    line->SumV3 -= takeV;
                                }
                                if (!Blank(l.NDogM)) {
                                    head.NDogM = l.NDogM;
                                    // For a new part the contract is sought in the document, then
                                    // the line, then the report. If the document names contract A
                                    // without a stage and the line has A with stage 3, stage 3 is
                                    // used; under a different contract the line's stage would mean
                                    // nothing.
                                    head.NEt = l.NEt == 0 && line->NDogM == l.NDogM.trimmed() ? line->NEt : l.NEt;
                                } else if (!Blank(line->NDogM)) {
                                    head.NDogM = line->NDogM;
                                    head.NEt = line->NEt;
                                } else {
                                    head.NDogM = d.NDogM;
                                    head.NEt = d.NEt;
                                }
                                head.TabN = !Blank(d.TabN) ? d.TabN : !Blank(line->TabN) ? line->TabN : l.TabN;
                                head.Kod = !Blank(d.ValCod) ? d.ValCod : !Blank(line->Kod) ? line->Kod : l.ValCod;
                                const TMDate dataOk = x == osD && !d.DOk.IsNull()   ? d.DOk
                                                      : y == osD && !l.DOk.IsNull() ? l.DOk
                                                                                    : line->DOk;
                                w.InsertOwnPart(*line, l, head, third, take, takeV, dataOk, !dataOk.IsNull());
                            } else {
                                // The whole line goes to the document.
                                if (Blank(line->NDogM)) {
                                    head.NDogM = l.NDogM;
                                    head.NEt = l.NEt;
                                } else {
                                    head.NDogM = line->NDogM;
                                    head.NEt = line->NEt == 0 && line->NDogM == l.NDogM.trimmed() ? l.NEt : line->NEt;
                                }
                                head.TabN = !Blank(line->TabN) ? line->TabN : l.TabN;
                                head.Kod = !Blank(line->Kod) ? line->Kod : l.ValCod;
                                const bool withDOk = y == osD && !l.DOk.IsNull();
                                w.PutLinked(line->LineId, l, head, take, takeV, l.DOk, withDOk, LinkedKind == 4 && line->Tip3 == 0);
                                // Keeps the line from being chosen again and from being removed in
                                // step 12. A split line is deliberately not marked: its remainder
                                // can go to another document, and whatever no document takes is
                                // cleared at the end.
                                line->Used = true;
                            }
                            l.SumLinked += take;
                            l.SumVLinked += takeV;
                            done = true;
                            // Only a cut take calls for another line. A take of practically
                            // nothing also ends the visits, because repeating it would make no
                            // progress.
                            if (!cut || (!Above(take) && !Above(takeV))) break;
                        }
                    }
                    w.EndLoop();
                }
                // 11. New lines for what the documents still lack.
                if (add) {
                    Say(wait, QStringLiteral("Добавление новых строк..."));
                    for (int n = 0; n < count; ++n) {
                        TOplDok& l = *LinkedDoks->Item(n);
                        // Whatever steps 9 and 10 could not cover gets one new line per document.
                        // Running this earlier would add lines for amounts that existing lines
                        // could still supply.
                        const Currency rest = l.Sum - l.SumLinked, restV = l.SumV - l.SumVLinked;
                        if (!Above(rest) && !Above(restV)) continue;
                        TOplHead head;
                        if (!Blank(l.NDogM)) {
                            head.NDogM = l.NDogM;
                            head.NEt = l.NEt;
                        } else {
                            head.NDogM = d.NDogM;
                            head.NEt = d.NEt == 0 && d.NDogM.trimmed() == l.NDogM.trimmed() ? l.NEt : d.NEt;
                        }
                        head.TabN = !Blank(d.TabN) ? d.TabN : l.TabN;
                        head.Kod = d.ValCod;
                        const bool linkedDOk = y == osD && !l.DOk.IsNull();
                        const TMDate dataOk = x == osD && !d.DOk.IsNull() ? d.DOk : linkedDOk ? l.DOk : TMDate();
                        w.SetLineBinds(l.Cod1);
                        w.InsertWithLinked(l, head, rest, restV, dataOk, linkedDOk);
                        l.SumLinked += rest;
                        l.SumVLinked += restV;
                        done = true;
                    }
                    w.EndLoop();
                }
                // 12. Free lines of the report that no document took.
                if (adjust) {
                    for (const auto& [key, line] : OwnLines) {
                        if (line->Used) continue;
                        // A line whose third slot is empty or holds the report or its documents
                        // has nothing else worth keeping and is deleted. If an outside document
                        // stands there, only the report's slot is cleared, so that document keeps
                        // its line. This must follow step 10, which may still give these lines
                        // away.
                        if (line->Tip3 == 0 || line->AlsoThird) w.DeleteLine(line->LineId);
                        else w.ClearOwnSlot(line->LineId);
                    }
                    w.EndLoop();
                }
            });
    } catch (const std::exception& e) {
        Shown(wait, false);
        ShowAppException(e);
        // The steps may have set done before the failure, so it is withdrawn: a failed inclusion
        // does not report success.
        done = false;
    }
    // Stands outside the try block, so it is reached after an error as well. A mass run only notes
    // the change for its caller instead of refreshing the open tables after each report; a single
    // inclusion refreshes them at once.
    if (Changed) {
        if (mass) mass->OplataChanged = true;
        else RefreshTableForms(QStringLiteral("OPLATA"));
    }
    return done;
}
