// The inclusion of one document into the settlements journal: its lines and its accompanying
// documents' lines found by one search, sorted into tied, foreign, own free and empty lines,
// the decision asked of the user or taken from a mass run, and the journal written in one
// transaction. The same run removes a document from the journal or tells whether it is there.

#include "modules/settlements/opl_doks.h"
#include "modules/settlements/oplata_writer.h"

#include "accounting/doc_types.h"
#include "commondb/commondb_seams.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"

namespace {

using namespace OplMoney;

// The wait window is optional in this module: Say and Hide do nothing when the pointer is null.
void Say(TWaitBox* wait, const QString& text)
{
    if (wait) wait->SetText(text);
}

void Hide(TWaitBox* wait)
{
    if (wait) wait->HideWaitBox();
}

int Tell(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultResult);
}

// Above 0.005.
bool Above(Currency a) { return a.Scaled > 50; }

void Join(QString& list, const QString& id) { list = list.isEmpty() ? id : list + u',' + id; }
// Empty lists are skipped so that no stray comma gets into the result: "3,5", "" and "9" give
// "3,5,9".
QString Joined(std::initializer_list<QString> lists)
{
    QString all;
    for (const QString& l : lists)
        if (!l.isEmpty()) Join(all, l);
    return all;
}

// What the search found for the document and what the decision made of it.
struct TSurvey {
    // `requisitesInLine` also works as a switch: while it is false, IncludeDocument rewrites the
    // requisites of the lines found. `posted` has two uses: in an inclusion it says that posted
    // lines must not be moved, in a removal that the third slot carries a posting too.
    bool found = false, requisitesInLine = true, posted = false;
    // Set by Measure from the sums that Survey collected, so they are stale after a new Survey
    // until Measure has run again.
    bool fully = false, larger = false, tiesComplete = true, offerFree = false;
    int tiedCount = 0, foreignCount = 0, otherFreeCount = 0;
    Currency total, totalV;
    // Own lists of tied, foreign and free lines, the same for the third slot, and empty lines.
    QString tied, foreign, free, tied3, foreign3, free3, empty;
    // Filled in the negative modes only; an inclusion needs just the `posted` flag.
    QStringList postings;
};

// The list may exist and still be empty, so both are checked.
bool Linked(const TOplDoks& m) { return m.LinkedDoks && m.LinkedDoks->Count() > 0; }
bool SameText(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }
bool Filled(const QString& s) { return !s.trimmed().isEmpty(); }

// Reads the document's lines and its accompanying documents' lines and sorts them. With
// `keepChosen` the free lines of accompanying documents are those the operator picked: the
// lines found are sorted again under the slots of the picked kind, the picked ones stay.
void Survey(TOplDoks& m, int mode, TSurvey& s, bool keepChosen)
{
    TOplDok& d = *m.MainDok;
    const int x = m.OwnSlot, y = m.SecondSlot, z = m.ThirdSlot;
    s = TSurvey();
    m.OwnLines.Clear();
    if (!keepChosen) m.OtherLines.Clear();
    // The sums are accumulated line by line below, and the survey can run twice in one inclusion;
    // without the reset the second run would count the lines double.
    d.SumLinked = d.SumVLinked = d.SumForeign = d.SumVForeign = d.SumFree = d.SumVFree = Currency();
    if (m.LinkedDoks)
        for (const auto& [key, l] : *m.LinkedDoks) l->SumLinked = l->SumVLinked = l->SumForeign = l->SumVForeign = Currency();
    TOplataWriter search(m);
    search.OpenSearch();
    TQuery& q = search.Query();
    // A null field reads as 0, and type 0 is what marks a slot as empty in the tests below.
    const auto whole = [&](const QString& name) { return q.FieldByName(name).IsNull() ? 0 : q.FieldByName(name).AsInteger(); };
    const auto money = [&](const QString& name) { return Currency::FromDouble(q.FieldByName(name).AsFloat()); };
    const auto text = [&](const QString& name) { return q.FieldByName(name).AsString(); };
    const auto day = [&](const QString& name) {
        const TField& f = q.FieldByName(name);
        return f.IsNull() ? TMDate() : TMDate(f.AsDateTime(), false);
    };
    const auto note = [&](qint32 n) {
        const QString t = QString::number(n);
        // One posting may cover several lines of the document; it is listed once, so that it is
        // deleted once.
        if (!s.postings.contains(t)) s.postings << t;
    };
    for (; !q.Eof(); q.Next()) {
        const qint32 cod1 = whole(m.NameCod1), tipX = whole(m.NameTip[x]), tipY = whole(m.NameTip[y]), tipZ = whole(m.NameTip[z]);
        const QString id = text(m.NameId).trimmed();
        // Numbers as the journal keeps them: padded on some servers.
        const bool own = tipX == d.Tip && whole(m.NameIdX[x]) == d.Id &&
                         (d.Id > 0 || (SameText(text(m.NameNom[x]), d.NomD) && cod1 == m.PartnerCode));
        TOplDok* linked = nullptr;
        // Accompanying documents are looked for in the second slot alone, which is why the slots
        // must suit LinkedKind before the survey.
        if (Linked(m) && tipY != 0)
            for (const auto& [key, l] : *m.LinkedDoks)
                if (l->Tip == tipY && whole(m.NameIdX[y]) == l->Id &&
                    (l->Id > 0 || (SameText(text(m.NameNom[y]), l->NomD) && cod1 == l->Cod1))) {
                    linked = l.get();
                    break;
                }
        // The search may return more lines than are wanted; a line that belongs neither to the
        // document nor to an accompanying one is passed over.
        if (!own && !linked) continue;
        const Currency sumY = money(m.NameSum[y]), sumVY = money(m.NameSumV[y]);
        // The line as a record: its third slot and its requisites.
        const auto record = [&](TOplDok* dok) {
            // Only the third slot and the shared requisites are filled here. The caller sets the
            // "2" fields, and they differ: the second slot for a line of an accompanying document,
            // the document's own slot for its own free line.
            auto line = std::make_unique<TOsnDok>();
            line->Dok = dok;
            line->Tip3 = tipZ;
            line->Id3 = whole(m.NameIdX[z]);
            line->Nom3 = text(m.NameNom[z]);
            line->Sum3 = money(m.NameSum[z]);
            line->SumV3 = money(m.NameSumV[z]);
            line->Kurs3 = money(m.NameKurs[z]);
            line->Data3 = day(m.NameData[z]);
            line->Nomp3 = whole(m.NameNomp[z]);
            line->DOk = day(m.NameDOk);
            line->Kod = text(m.NameKod);
            line->NDogM = text(m.NameNDogM);
            line->NEt = whole(m.NameNEt);
            line->TabN = text(m.NameTabN);
            line->Cod1 = cod1;
            line->LineId = id.toInt();
            return line;
        };
        if (!own) {
            // The own slot is taken by another document, so this amount of the accompanying
            // document is already spent; Share subtracts it later.
            if (tipX != 0) {
                linked->SumForeign += sumY;
                linked->SumVForeign += sumVY;
            } else if (!keepChosen) {
                ++s.otherFreeCount;
                auto line = record(linked);
                line->Tip2 = tipY;
                line->Id2 = whole(m.NameIdX[y]);
                line->Nom2 = text(m.NameNom[y]);
                line->Data2 = day(m.NameData[y]);
                line->Sum2 = sumY;
                line->SumV2 = sumVY;
                line->Kurs2 = money(m.NameKurs[y]);
                line->Nomp2 = whole(m.NameNomp[y]);
                m.OtherLines.Add(id, std::move(line));
            }
            continue;
        }
        s.found = true;
        // The document can stand in both its own and the third slot of one line. Such a line has
        // to be changed or deleted in both places, hence the separate lists with the "3".
        const bool alsoThird = tipZ == d.Tip && whole(m.NameIdX[z]) == d.Id && (d.Id >= 1 || SameText(text(m.NameNom[z]), d.NomD));
        const Currency sum = money(m.NameSum[x]), sumV = money(m.NameSumV[x]);
        s.total += sum;
        s.totalV += sumV;
        // Number, partner and date must agree. The other requisites are compared only when the
        // document has them, so a blank one does not call for a rewrite; the rate counts only
        // along with a currency, the closing date only when the document is in the demand slot.
        if (!SameText(text(m.NameNom[x]), d.NomD) || cod1 != m.PartnerCode || day(m.NameData[x]) != d.DataD ||
            (Filled(d.NDogM) && !SameText(text(m.NameNDogM), d.NDogM)) || (d.NEt != 0 && whole(m.NameNEt) != d.NEt) ||
            (Filled(d.TabN) && !SameText(text(m.NameTabN), d.TabN)) ||
            (Filled(d.ValCod) && (!SameText(text(m.NameKod), d.ValCod) || (!IsZero(d.Kurs) && money(m.NameKurs[x]) != d.Kurs))) ||
            (x == osD && !d.DOk.IsNull() && day(m.NameDOk) != d.DOk))
            s.requisitesInLine = false;
        // Lines tied with an accompanying document are the document's settlements, posted
        // or not; posted lines elsewhere are not to be moved.
        const qint32 nompX = whole(m.NameNomp[x]), nompZ = whole(m.NameNomp[z]);
        if (nompX != 0) {
            if (mode < 0) note(nompX);
            else if (!linked) s.posted = true;
        }
        // In a removal `posted` is passed to DeletePostings as `alsoThird`, so that the marks in
        // the third slot are cleared too.
        if (alsoThird && nompZ != 0) {
            if (mode < 0) {
                note(nompZ);
                s.posted = true;
            } else if (!linked) {
                s.posted = true;
            }
        }
        // Both sides are counted, each from its own slot: the amounts of the two documents on one
        // line may differ.
        if (linked) {
            ++s.tiedCount;
            Join(s.tied, id);
            if (alsoThird) Join(s.tied3, id);
            linked->SumLinked += sumY;
            linked->SumVLinked += sumVY;
            d.SumLinked += sum;
            d.SumVLinked += sumV;
        } else if (tipY != 0) {
            ++s.foreignCount;
            Join(s.foreign, id);
            if (alsoThird) Join(s.foreign3, id);
            d.SumForeign += sum;
            d.SumVForeign += sumV;
        } else {
            // A free line goes further by its third slot: `free3` when the document itself is
            // there, `empty` when nothing is. With another document there it is in `free` alone,
            // as the line must outlive this document.
            Join(s.free, id);
            if (alsoThird) Join(s.free3, id);
            else if (tipZ == 0) Join(s.empty, id);
            auto line = record(&d);
            line->OwnNomp = nompX;
            // The amounts of the own slot are kept in the "2" fields, since the second slot is
            // empty; the tying and settling steps compare and reduce them there.
            line->Sum2 = sum;
            line->SumV2 = sumV;
            line->Kurs2 = money(m.NameKurs[x]);
            line->AlsoThird = alsoThird;
            d.SumFree += sum;
            d.SumVFree += sumV;
            m.OwnLines.Add(id, std::move(line));
        }
    }
    q.Close();
    // The free lines found were not counted in this run, so the number is taken from the picked
    // ones.
    if (keepChosen) s.otherFreeCount = m.OtherLines.Count();
}

void Measure(const TOplDoks& m, const TReeInfo& type, TSurvey& s)
{
    const TOplDok& d = *m.MainDok;
    // Differences below 0.005 do not matter: 100.0000 against 99.9960 leaves 40, less than 50, and
    // counts as full. A document with zero amounts that is not in the journal is also full, which
    // is how IncludeDocument comes to its message about zero sums.
    s.fully = (d.Sum - s.total).Scaled < 50 && (d.SumV - s.totalV).Scaled < 50;
    s.larger = s.found && ((d.Sum - s.total).Scaled < -50 || (d.SumV - s.totalV).Scaled < -50);
    s.tiesComplete = true;
    // The ties are incomplete only when both sides have something left: an untied amount of the
    // document and an accompanying document not yet used up. The foreign amount of the latter
    // matters only if the document has a currency.
    if (Linked(m) && (Above(d.Sum - d.SumLinked) || Above(d.SumV - d.SumVLinked)))
        for (const auto& [key, l] : *m.LinkedDoks)
            if (Above(l->Sum - l->SumLinked - l->SumForeign) || (Above(l->SumV - l->SumVLinked - l->SumVForeign) && Filled(d.ValCod))) {
                s.tiesComplete = false;
                break;
            }
    // The offer is for a document with no accompanying documents, given or found in its lines, and
    // of a type that allows it.
    s.offerFree = !Linked(m) && s.foreignCount == 0 && type.VOZM_GUR >= 1;
}

// What an accompanying document still lacks in the journal, no more than the document's rest.
std::pair<Currency, Currency> Share(const TOplDok& l, Currency w, Currency f)
{
    // For example an accompanying document of 500 with 200 tied and 100 foreign lacks 200; with a
    // rest of 150 the share is 150. The result may be zero or negative, so callers test it with
    // Above before using it.
    return {Min(l.Sum - l.SumLinked - l.SumForeign, w), Min(l.SumV - l.SumVLinked - l.SumVForeign, f)};
}

// The requisites of a line that gets an accompanying document: the line's own first.
TOplHead LineFirst(const TOsnDok& line, const TOplDok& l)
{
    TOplHead h;
    h.NDogM = Filled(line.NDogM) ? line.NDogM : l.NDogM;
    // NEt belongs to NDogM and is not mixed between contracts: the accompanying document's NEt is
    // taken when the line has no NDogM, or when both have the same NDogM and the line's NEt is 0.
    h.NEt = (!Filled(line.NDogM) || (line.NEt == 0 && SameText(line.NDogM, l.NDogM))) ? l.NEt : line.NEt;
    h.TabN = Filled(line.TabN) ? line.TabN : l.TabN;
    h.Kod = Filled(line.Kod) ? line.Kod : l.ValCod;
    return h;
}

// The requisites of a new line of the document with an accompanying document: the document's first.
TOplHead DocumentFirst(const TOplDok& d, const TOplDok& l)
{
    TOplHead h;
    if (Filled(d.NDogM)) {
        h.NDogM = d.NDogM;
        // With "A-1" and NEt 0 in the document, an accompanying "A-1" with NEt 2 gives 2, while an
        // accompanying "B-7" gives 0, because its NEt belongs to another NDogM.
        h.NEt = d.NEt != 0 ? d.NEt : SameText(d.NDogM, l.NDogM) ? l.NEt : 0;
    } else {
        h.NDogM = l.NDogM;
        h.NEt = l.NEt;
    }
    h.TabN = Filled(d.TabN) ? d.TabN : l.TabN;
    h.Kod = Filled(d.ValCod) ? d.ValCod : l.ValCod;
    return h;
}

// The requisites of the part of an own line given to an accompanying document: the
// document's, then the line's, then the accompanying document's.
TOplHead ThreeLevels(const TOplDok& d, const TOsnDok& line, const TOplDok& l)
{
    // Starts from the line's requisites and lets the document override them, so a blank requisite
    // of the document falls through to the line and then to the accompanying document.
    TOplHead h = LineFirst(line, l);
    if (Filled(d.NDogM)) {
        h.NDogM = d.NDogM;
        // A zero NEt of the document is filled from the line if NDogM agrees, otherwise from the
        // accompanying document if that one agrees. If neither agrees, the zero stays.
        if (d.NEt == 0 && SameText(d.NDogM, line.NDogM)) h.NEt = line.NEt;
        else if (d.NEt != 0 || !SameText(d.NDogM, l.NDogM)) h.NEt = d.NEt;
        else h.NEt = l.NEt;
    }
    h.TabN = Filled(d.TabN) ? d.TabN : Filled(line.TabN) ? line.TabN : l.TabN;
    h.Kod = Filled(d.ValCod) ? d.ValCod : Filled(line.Kod) ? line.Kod : l.ValCod;
    return h;
}

// The offer to pick free documents of the journal for a document that names none: the
// operator's answer (1 the second item), the number of lines picked, or below 0 when nothing
// is to be written. Skip and stop of a mass run count there.
int OfferFreeDocuments(TOplDoks& m, const TSurvey& s, TWaitBox* wait, const QString& caption, TMasOplatOpts* mass)
{
    const QString first = QStringLiteral("Выбрать свободные документы по журналу");
    QString message, second;
    // The second item depends on what is left to do without picking. It starts with a line break
    // because AskChoice takes its items as one text, an item to a line.
    if (s.found) {
        message = QStringLiteral("Документ") + m.KindText + QStringLiteral(" включен в журнал без документов-оснований");
        second = QStringLiteral("\nТолько исправить реквизиты документа");
        if (!s.requisitesInLine) message += QStringLiteral(" и с другими реквизитами");
        else if (s.fully) second.clear();
        else message += QStringLiteral(" и на меньшую сумму");
    } else {
        message = QStringLiteral("В документе") + m.KindText + QStringLiteral(" нет ссылок на документы для одновременного включения в журнал");
        second = QStringLiteral("\nВключить без сопутствующих документов");
    }
    int preset = 0;
    for (;;) {
        Hide(wait);
        int answer;
        if (second.isEmpty()) {
            if (!mass) answer = Tell(TMsgKind::Confirmation, caption, message + u'\n' + first + u'?', mbOK | mbCancel, mrOk) == mrOk ? 0 : -1;
            else answer = mass->ChooseFree ? 0 : -1;
        } else if (!mass) {
            answer = AskChoice(caption, message, first + second, preset);
        } else {
            // A mass run answers from its options instead of asking: picking comes before the
            // second item, and with neither option set the document is left as it is.
            answer = mass->ChooseFree ? 0 : mass->FixRequisites ? 1 : -1;
        }
        if (answer != 0) return answer;
        const int chosen = m.ChooseBlanks(message, wait);
        // Only 0, nothing taken, keeps the loop going; `message` then holds the reason and heads
        // the next question. A positive count or -1 ends the offer.
        if (chosen != 0) return chosen;
        preset = 1;
        // A single run simply asks again. A mass run would answer itself the same way and open the
        // window anew without end, so the operator gets two more items here: skip this document or
        // stop the run.
        if (!mass) continue;
        const int picked = AskChoice(caption, message,
                                     first + second +
                                         QStringLiteral("\nНе включаем этот документ в журнал взаиморасчетов\n"
                                                        "Вообще прекращаем массовое включение документов"),
                                     0);
        if (picked == 0) continue;
        if (!second.isEmpty() && picked == 1) return 1;
        // The index of "skip" depends on the second item: 2 with it, 1 without it. Any other
        // answer, a cancelled choice included, stops the whole run.
        if (picked == (second.isEmpty() ? 1 : 2)) ++mass->SkippedByOperator;
        else mass->StopAll = true;
        return -1;
    }
}

}  // namespace

// Works in four stages: the survey of the journal, the decision kept in a few flags, the deletion
// of postings, and the writing in one transaction. The questions are asked before the transaction
// opens, so no lock waits for the operator. The accompanying documents have to be added to the set
// before the call, as the slots depend on their kind.
bool TOplDoks::IncludeDocument(const TReeInfo& type, TWaitBox* wait, int mode, TMasOplatOpts* mass)
{
    // Comes first because the survey reads the journal through the physical names and slots set
    // here.
    if (!CheckStructure(wait)) return false;
    Say(wait, QStringLiteral("Просмотр журнала..."));
    Changed = false;
    TOplDok& d = *MainDok;
    const QString caption = d.TypeName + QStringLiteral(" с номером ") + d.NomD.trimmed();
    TSurvey s;
    Survey(*this, mode, s, false);
    Measure(*this, type, s);

    // The flags choose the writing steps: `cleanUp` clears the foreign lines, `fill` puts the
    // document into free lines of accompanying documents, `tie` puts those into the document's
    // free lines, `add` makes new lines for both, `settle` brings the remaining free lines to the
    // amount left over.
    bool result = false, remove = false, cleanUp = false, fill = false, tie = false, add = false, settle = false;
    const auto noAction = [&] {
        cleanUp = fill = tie = add = settle = false;
        // Asked first, acted on after: a declined or refused document keeps its lines as
        // they are, its requisites too.
        s.requisitesInLine = true;
    };
    // A mere check ends here, before a question is shown or a line written.
    if (mode == -4) return s.found;
    if (mode < 0) {
        // The two bits are separate: 2 lets the caller's operation go on while the document stays
        // in the journal, 1 removes it, and 3 does both.
        const int answer = AskExclusion(s.found, mode, s.postings, wait, caption, mass);
        remove = answer & 1;
        result = answer & 2;
        // A document that is leaving, or was refused, does not get its requisites rewritten.
        s.requisitesInLine = true;
    } else if ((s.fully && s.tiesComplete && !(s.found && s.offerFree)) || s.larger) {
        QString message = QStringLiteral("Документ") + KindText +
                          (s.found ? QStringLiteral(" уже включен в журнал взаиморасчетов")
                                   : QStringLiteral(" имеет нулевые суммы.\nТакой документ во взаиморасчетах не участвует"));
        // Only modes from 1 up ask. In mode 0 the flag stays false and the requisites are
        // rewritten without a question; a refusal, or a mass run without FixRequisites, sets it to
        // true and so drops the rewrite.
        if (!s.larger && !s.requisitesInLine && mode >= 1) {
            if (!mass) {
                message += QStringLiteral(",\nно некоторые его реквизиты, очевидно, были изменены.\n"
                                          "Привести реквизиты документа в журнале в соответствие?");
                Hide(wait);
                if (Tell(TMsgKind::Confirmation, caption, message, mbYes | mbNo, mrYes) != mrYes) s.requisitesInLine = true;
            } else if (!mass->FixRequisites) {
                s.requisitesInLine = true;
                if (s.found) ++mass->AlreadyDone;
            }
        } else if (mode >= 2 || s.larger) {
            if (s.larger)
                message += QStringLiteral(",\nно на большую общую сумму. Для уменьшения суммы в журнале\n"
                                          "следует исключить и повторно включить документ в журнал");
            if (!mass) {
                Hide(wait);
                Tell(TMsgKind::Information, caption, message, mbOK, mrOk);
            } else if (s.found && s.requisitesInLine) {
                ++mass->AlreadyDone;
            }
        }
    } else if (!s.found || (s.offerFree && !s.posted)) {
        fill = add = settle = true;
        if (s.offerFree) {
            const int kindBefore = LinkedKind;
            const int end = OfferFreeDocuments(*this, s, wait, caption, mass);
            // A declined offer leaves the journal alone; answer 1 and a positive number of picked
            // lines both go on to the writing.
            if (end < 0) {
                noAction();
            } else {
                if (wait) wait->SetVisible(true);
                // The picked documents bring their own slots: the lines are sorted again
                // under them, so that none is written by the slots of no accompanying kind.
                if (LinkedKind != kindBefore) {
                    Survey(*this, mode, s, true);
                    Measure(*this, type, s);
                }
            }
        } else if (mode >= 3) {
            if (!mass) {
                Hide(wait);
                if (Tell(TMsgKind::Confirmation, caption,
                         QStringLiteral("Включить документ") + KindText + QStringLiteral(" в журнал взаиморасчетов?"), mbYes | mbNo,
                         mrYes) != mrYes)
                    noAction();
            } else if (!mass->FixBasis) {
                noAction();
            }
        }
    } else {
        // Posted lines stand in the way only if something would be moved: with no foreign lines
        // and no free lines of accompanying documents, the mark is dropped and the ordinary steps
        // are allowed.
        if (s.foreignCount == 0 && (!Linked(*this) || s.otherFreeCount == 0)) s.posted = false;
        cleanUp = s.foreignCount > 0 && !s.posted;
        fill = tie = add = !s.posted;
        // With posted lines the other steps are off, and only a line for the missing amount can
        // still be added. If the amount is full as well, there is nothing left to do.
        settle = !(s.posted && s.fully);
        // A mass run counts its outcome instead of asking: a posted and full document is skipped,
        // and without FixBasis the lines are left as they are.
        if (mass) {
            if (!settle) ++mass->SkippedPosted;
            else if (!mass->FixBasis) {
                cleanUp = fill = tie = add = settle = false;
                ++mass->AlreadyDone;
            }
        } else if (mode >= 1) {
            QString reason;
            if (Linked(*this)) {
                if (s.tiedCount == 0) reason = QStringLiteral("без документов-оснований");
                else if (s.foreignCount > 0) reason = QStringLiteral("с другими основаниями");
                else if (!s.tiesComplete && s.fully) reason = QStringLiteral("не со всеми основаниями");
            }
            if (!s.fully) reason = reason.isEmpty() ? QStringLiteral("на меньшую общую сумму") : reason + QStringLiteral(" и на меньшую общую сумму");
            if (s.posted) {
                // Posted lines without any second document get a wording of their own, which
                // replaces the reason put together above.
                if (s.tiedCount == 0 && s.foreignCount == 0)
                    reason = (s.fully ? QString() : QStringLiteral("на меньшую сумму и ")) + QStringLiteral("не увязан со своимим основаниями");
                reason += QStringLiteral(",\nпричем имеющиеся строки проведены в ЖХО");
            }
            const QString ending = !settle    ? QStringLiteral(".\nИспользуйте процедуру увязки документов")
                                   : s.posted ? QStringLiteral(".\nБудем добавлять строку на остаток суммы?")
                                              : QStringLiteral(".\nБудем подправлять журнал взаиморасчетов?");
            const QString message = QStringLiteral("Документ") + KindText + QStringLiteral(" уже включен в журнал, но\n") + reason + ending;
            Hide(wait);
            // A question makes sense only if something can be written; otherwise the operator is
            // just told and the flags are cleared.
            if (settle) {
                if (Tell(TMsgKind::Confirmation, caption, message, mbYes | mbNo, mrYes) != mrYes) noAction();
            } else {
                Tell(TMsgKind::Information, caption, message, mbOK, mrOk);
                noAction();
            }
        }
    }

    // The postings of a removed document go first, each in its own transactions.
    if (remove && !s.postings.isEmpty()) {
        // After a refusal the document stays in the journal and the caller's operation does not go
        // on. With `remove` off and the other steps unset, the transaction is not even opened.
        if (!DeletePostings(s.postings, s.posted, wait, PostingRemover)) {
            remove = false;
            result = false;
        }
    }
    // Skips the transaction when no step has anything to do, for instance after a declined
    // question.
    const bool writes = remove || (cleanUp && s.foreignCount > 0) || !s.requisitesInLine || fill || tie || add || settle;
    if (writes) {
        try {
            RunOplataInclusion(*this, [&](TOplataWriter& w) {
                const int x = OwnSlot, y = SecondSlot;
                if (remove) {
                    Say(wait, QStringLiteral("Удаление документа из журнала взаиморасчетов..."));
                    if (wait) wait->SetVisible(true);
                    // These lines hold no other document: the second slot is empty, and the third
                    // is empty or holds this same document. They are deleted outright; a line
                    // shared with another document is only cleared of this one below.
                    if (const QString gone = Joined({s.free3, s.empty}); !gone.isEmpty()) w.DeleteByList(gone);
                    result = true;
                }
                if ((cleanUp && s.foreignCount > 0) || remove) {
                    QString all = Joined({s.tied, s.foreign, s.free}), third = Joined({s.tied3, s.foreign3, s.free3});
                    if (!remove) {
                        Say(wait, QStringLiteral("Подчистка неверных строк..."));
                        // A clean-up touches the foreign lines alone; the tied and free lines are
                        // still needed by the steps that follow.
                        all = s.foreign;
                        third = s.foreign3;
                    }
                    w.ClearByLists(all, third);
                    // The cleared lines no longer carry the document: emptying the lists keeps the
                    // requisites step off them, and zeroing the sums returns their amount to the
                    // rest. A document of 100 with 30 in foreign lines then has 30 more to place.
                    s.foreign.clear();
                    s.foreign3.clear();
                    d.SumForeign = d.SumVForeign = Currency();
                    result = true;
                }
                if (!s.requisitesInLine) {
                    Say(wait, QStringLiteral("Обновление реквизитов документа..."));
                    const QString all = Joined({s.tied, s.foreign, s.free}), third = Joined({s.tied3, s.foreign3, s.free3});
                    w.RequisitesByLists(all, third);
                    result = true;
                }
                // The amount still without an accompanying document. The own free lines are not
                // subtracted, because their amounts are laid out anew: 1000 with 400 tied and 100
                // foreign leaves 500, whatever the free lines hold. This has to follow the
                // clean-up, which changes SumForeign.
                Currency rest = d.Sum - d.SumLinked - d.SumForeign, restV = d.SumV - d.SumVLinked - d.SumVForeign;
                // Keeps the totals of both documents and the rest in step with what was written.
                // Share reads them for the next portion, so a write without this bookkeeping would
                // place the same amount twice.
                const auto placed = [&](TOplDok& l, Currency g, Currency h) {
                    l.SumLinked += g;
                    l.SumVLinked += h;
                    d.SumLinked += g;
                    d.SumVLinked += h;
                    rest -= g;
                    restV -= h;
                };
                // The free lines of accompanying documents take the document first.
                if (fill && OtherLines.Count() > 0 && (Above(rest) || Above(restV))) {
                    Say(wait, QStringLiteral("Заполнение существующих строк"));
                    for (const auto& [key, line] : OtherLines) {
                        if (!Above(rest) && !Above(restV)) break;
                        const Currency g = Min(line->Sum2, rest), h = Min(line->SumV2, restV);
                        if (!Above(g) && !Above(h)) continue;
                        // The line is larger than what the document can still give: with a line of
                        // 500 and a rest of 300 the line takes 300, and the remainder goes to a
                        // new line, so that the accompanying document keeps its full amount.
                        const bool part = Above(line->Sum2 - g) || Above(line->SumV2 - h);
                        const bool intoThird = Kind == 4 && LinkedKind != 3 && line->Tip3 == 0;
                        // Variants 1 and 2 take the line whole, 3 to 5 take a part of it. 2 and 5
                        // are for kind 4 with an empty third slot, 3 for a part when the third
                        // slot is occupied.
                        const int variant = !part ? (intoThird ? 2 : 1) : line->Tip3 != 0 ? 3 : intoThird ? 5 : 4;
                        w.FillLinkedLine(variant, line->LineId, g, h);
                        placed(*line->Dok, g, h);
                        if (part) w.InsertRemainder(*line, g, h, line->Tip3 != 0);
                    }
                    w.EndLoop();
                    result = true;
                }
                // The document's own free lines take its accompanying documents.
                if (tie && Linked(*this) && OwnLines.Count() > 0) {
                    Say(wait, QStringLiteral("Заполнение существующих строк"));
                    for (const auto& [lkey, lp] : *LinkedDoks) {
                        TOplDok& l = *lp;
                        // Repeats while the line found was smaller than the share. With a share of
                        // 300 and equally suitable own lines of 200 and 150, the last one, 150, is
                        // taken whole; the second round puts the other 150 on the line of 200,
                        // which keeps 50.
                        for (bool again = true; again;) {
                            again = false;
                            auto [g, h] = Share(l, rest, restV);
                            if (!Above(g) && !Above(h)) break;
                            // The first line of the right amount and basis; failing that the
                            // last of the basis, the last of the amount, the last of all.
                            TOsnDok *line = nullptr, *lastMatch = nullptr, *lastExact = nullptr, *last = nullptr;
                            for (const auto& [key, o] : OwnLines) {
                                if (o->Used) continue;
                                // The basis of the accompanying document is compared with the
                                // line's third slot. A document without a basis identifier suits
                                // any line.
                                const bool match =
                                    l.OsnId < 1 || (l.OsnType == o->Tip3 && l.OsnId == o->Id3 && SameText(l.OsnNum, o->Nom3));
                                const bool exact = IsZero(o->Sum2 - g) && IsZero(o->SumV2 - h);
                                if (match && exact) {
                                    line = o.get();
                                    break;
                                }
                                if (match) lastMatch = o.get();
                                if (exact) lastExact = o.get();
                                last = o.get();
                            }
                            if (!line) line = lastMatch ? lastMatch : lastExact ? lastExact : last;
                            if (!line) break;
                            // A line cannot give more than it holds. The portion is cut to the
                            // line, and `again` sends the uncovered part to another one.
                            if (Above(g - line->Sum2)) {
                                g = line->Sum2;
                                again = true;
                            }
                            if (Above(h - line->SumV2)) {
                                h = line->SumV2;
                                again = true;
                            }
                            // A line emptied in one currency and not the other gives nothing more.
                            if (!Above(g) && !Above(h)) break;
                            // Only a part of the line is needed: it is shortened and the part goes
                            // to a new line with the accompanying document. The record in memory
                            // is reduced too, so the next portion sees what is really left on it.
                            if (Above(line->Sum2 - g) || Above(line->SumV2 - h)) {
                                const TOplThird third = line->AlsoThird ? TOplThird::Self
                                                        : line->Tip3 != 0 ? TOplThird::Other
                                                                          : TOplThird::Empty;
                                w.ShortenOwnLine(line->LineId, line->Sum2 - g, line->SumV2 - h, third);
                                line->Sum2 -= g;
                                line->SumV2 -= h;
                                // An occupied third slot shares the amount of the line, so it
                                // shrinks by the same portion.
                                if (third != TOplThird::Empty) {
                                    line->Sum3 -= g;
                                    line->SumV3 -= h;
                                }
                                // The closing date belongs to the demand: whichever of the two
                                // documents is in the demand slot sets it, and without such a date
                                // the line keeps its own.
                                TMDate closing = line->DOk;
                                if (x == osD && !d.DOk.IsNull()) closing = d.DOk;
                                else if (y == osD && !l.DOk.IsNull()) closing = l.DOk;
                                w.InsertOwnPart(*line, l, ThreeLevels(d, *line, l), third, g, h, closing, !closing.IsNull());
                                placed(l, g, h);
                                d.SumFree -= g;
                                d.SumVFree -= h;
                            } else {
                                // The line is taken whole. The document is charged with the line's
                                // own amounts, not with `g` and `h`, from which they may differ by
                                // up to 0.005; so the line leaves the free sum without a trace,
                                // and `placed` is not used here.
                                const bool withDOk = y == osD && !l.DOk.IsNull();
                                w.PutLinked(line->LineId, l, LineFirst(*line, l), g, h, l.DOk, withDOk,
                                            LinkedKind == 4 && line->Tip3 == 0);
                                // Takes the line out of further picking and out of the settling
                                // step, which would otherwise cut or delete it.
                                line->Used = true;
                                l.SumLinked += g;
                                l.SumVLinked += h;
                                d.SumLinked += line->Sum2;
                                d.SumVLinked += line->SumV2;
                                d.SumFree -= line->Sum2;
                                d.SumVFree -= line->SumV2;
                                rest -= line->Sum2;
                                restV -= line->SumV2;
                            }
                        }
                    }
                    w.EndLoop();
                    result = true;
                }
                // What the accompanying documents still lack goes into new lines with them.
                if (add && Linked(*this) && (Above(rest) || Above(restV))) {
                    Say(wait, QStringLiteral("Добавление новых строк..."));
                    for (const auto& [lkey, lp] : *LinkedDoks) {
                        const auto [g, h] = Share(*lp, rest, restV);
                        if (!Above(g) && !Above(h)) continue;
                        const bool linkedDOk = y == osD && !lp->DOk.IsNull();
                        // The document's own closing date comes first if it is a demand, then that
                        // of the accompanying demand; otherwise the date is null.
                        const TMDate closing = x == osD && !d.DOk.IsNull() ? d.DOk : linkedDOk ? lp->DOk : TMDate();
                        w.InsertWithLinked(*lp, DocumentFirst(d, *lp), g, h, closing, linkedDOk);
                        placed(*lp, g, h);
                    }
                    w.EndLoop();
                    result = true;
                }
                // A removal and a mere rewrite of requisites end here; going on would put the
                // document back with its rest.
                if (!settle) return;
                for (const auto& [key, line] : OwnLines) {
                    if (line->Used) continue;
                    // The rest is handed to the unused free lines in their order. With a rest of
                    // 150 and lines of 100 and 80, the first stays as it is and the second is cut
                    // to 50; with a rest of 100 the second gets nothing and goes.
                    const Currency g = Min(line->Sum2, rest), h = Min(line->SumV2, restV);
                    if (!Above(g) && !Above(h)) {
                        // A line that holds nothing but this document is deleted. If the third
                        // slot belongs to another document, only the own slot is cleared and that
                        // document keeps its line.
                        if (line->AlsoThird || line->Tip3 == 0) w.DeleteLine(line->LineId);
                        else w.ClearOwnSlot(line->LineId);
                        result = true;
                    } else if (Above(line->Sum2 - g) || Above(line->SumV2 - h)) {
                        w.AdjustOwnLine(line->LineId, g, h, line->AlsoThird);
                        result = true;
                    }
                    d.SumFree -= (line->Sum2 - g);
                    d.SumVFree -= (line->SumV2 - h);
                    rest -= g;
                    restV -= h;
                }
                w.EndLoop();
                // The amount that neither accompanying documents nor existing free lines have
                // taken gets one new line of the document alone.
                if (Above(rest) || Above(restV)) {
                    Say(wait, QStringLiteral("Добавление новых строк..."));
                    w.InsertAlone(rest, restV);
                    d.SumFree += rest;
                    d.SumVFree += restV;
                    result = true;
                }
            });
        } catch (const std::exception& e) {
            // The error is shown here and not passed on; the early return also leaves out the
            // refresh of the open tables.
            ShowAppException(e);
            return false;
        }
    }
    // Changed can also come from DeletePostings, so this runs after a refused removal too. A mass
    // run only notes the change for its caller instead of refreshing after each document.
    if (Changed) {
        if (mass) mass->OplataChanged = true;
        else RefreshTableForms(QStringLiteral("OPLATA"));
    }
    return result;
}
