// The inclusion of one document into the settlements journal: its lines and its accompanying
// documents' lines found by one search, sorted into tied, foreign, own free and empty lines,
// the decision asked of the user or taken from a mass run, and the journal written in one
// transaction. The same run removes a document from the journal or tells whether it is there.

#include "modules/settlements/opl_doks.h"
#include "modules/settlements/oplata_writer.h"

#include "accounting/doc_types.h"
#include "commondb/commondb_seams.h"
#include "common/app_exception.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"

namespace {

using namespace OplMoney;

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
QString Joined(std::initializer_list<QString> lists)
{
    QString all;
    for (const QString& l : lists)
        if (!l.isEmpty()) Join(all, l);
    return all;
}

// What the search found for the document and what the decision made of it.
struct TSurvey {
    bool found = false, requisitesInLine = true, posted = false;
    bool fully = false, larger = false, tiesComplete = true, offerFree = false;
    int tiedCount = 0, foreignCount = 0, otherFreeCount = 0;
    Currency total, totalV;
    // Own lists of tied, foreign and free lines, the same for the third slot, and empty lines.
    QString tied, foreign, free, tied3, foreign3, free3, empty;
    QStringList postings;
};

}  // namespace

bool TOplDoks::IncludeDocument(const TReeInfo& type, TWaitBox* wait, int mode, TMasOplatOpts* mass)
{
    if (!CheckStructure(wait)) return false;
    // The accompanying documents' steps and the choice of free documents are not here yet: such
    // a document is left as it stands.
    if (LinkedDoks && LinkedDoks->Count() > 0) return false;
    Say(wait, QStringLiteral("Просмотр журнала..."));
    Changed = false;
    TOplDok& d = *MainDok;
    const QString caption = d.TypeName + QStringLiteral(" с номером ") + d.NomD.trimmed();
    const int x = OwnSlot, y = SecondSlot, z = ThirdSlot;
    TSurvey s;
    OwnLines.Clear();
    d.SumLinked = d.SumVLinked = d.SumForeign = d.SumVForeign = d.SumFree = d.SumVFree = Currency();
    {
        TOplataWriter search(*this);
        search.OpenSearch();
        TQuery& q = search.Query();
        const auto whole = [&](const QString& name) { return q.FieldByName(name).IsNull() ? 0 : q.FieldByName(name).AsInteger(); };
        const auto money = [&](const QString& name) { return Currency::FromDouble(q.FieldByName(name).AsFloat()); };
        const auto text = [&](const QString& name) { return q.FieldByName(name).AsString(); };
        const auto day = [&](const QString& name) {
            const TField& f = q.FieldByName(name);
            return f.IsNull() ? TMDate() : TMDate(f.AsDateTime(), false);
        };
        for (; !q.Eof(); q.Next()) {
            const qint32 cod1 = whole(NameCod1), tipX = whole(NameTip[x]), tipY = whole(NameTip[y]), tipZ = whole(NameTip[z]);
            const QString id = text(NameId).trimmed();
            const bool own = tipX == d.Tip && whole(NameIdX[x]) == d.Id &&
                             (d.Id > 0 || (text(NameNom[x]) == d.NomD && cod1 == PartnerCode));
            if (!own) continue;
            s.found = true;
            const bool alsoThird = tipZ == d.Tip && whole(NameIdX[z]) == d.Id && (d.Id >= 1 || text(NameNom[z]) == d.NomD);
            const Currency sum = money(NameSum[x]), sumV = money(NameSumV[x]);
            s.total += sum;
            s.totalV += sumV;
            // Numbers as the journal keeps them: padded on some servers.
            if (text(NameNom[x]).trimmed() != d.NomD.trimmed() || cod1 != PartnerCode || day(NameData[x]) != d.DataD ||
                (!d.NDogM.isEmpty() && text(NameNDogM) != d.NDogM) || (d.NEt != 0 && whole(NameNEt) != d.NEt) ||
                (!d.TabN.isEmpty() && text(NameTabN) != d.TabN) ||
                (!d.ValCod.isEmpty() && (text(NameKod) != d.ValCod || (!IsZero(d.Kurs) && money(NameKurs[x]) != d.Kurs))) ||
                (x == osD && !d.DOk.IsNull() && day(NameDOk) != d.DOk))
                s.requisitesInLine = false;
            const qint32 nompX = whole(NameNomp[x]);
            const auto note = [&](qint32 n) {
                const QString t = QString::number(n);
                if (!s.postings.contains(t)) s.postings << t;
            };
            if (nompX != 0) {
                if (mode < 0) note(nompX);
                else s.posted = true;  // no accompanying documents here
            }
            if (alsoThird && whole(NameNomp[z]) != 0) {
                if (mode < 0) note(whole(NameNomp[z]));
                s.posted = true;
            }
            if (tipY != 0) {
                ++s.foreignCount;
                Join(s.foreign, id);
                if (alsoThird) Join(s.foreign3, id);
                d.SumForeign += sum;
                d.SumVForeign += sumV;
                continue;
            }
            Join(s.free, id);
            if (alsoThird) Join(s.free3, id);
            else if (tipZ == 0) Join(s.empty, id);
            auto line = std::make_unique<TOsnDok>();
            line->Dok = &d;
            line->OwnNomp = nompX;
            line->Sum2 = sum;
            line->SumV2 = sumV;
            line->Kurs2 = money(NameKurs[x]);
            line->AlsoThird = alsoThird;
            line->Tip3 = tipZ;
            line->Id3 = whole(NameIdX[z]);
            line->Nom3 = text(NameNom[z]);
            line->Sum3 = money(NameSum[z]);
            line->SumV3 = money(NameSumV[z]);
            line->Kurs3 = money(NameKurs[z]);
            line->Data3 = day(NameData[z]);
            line->Nomp3 = whole(NameNomp[z]);
            line->DOk = day(NameDOk);
            line->Kod = text(NameKod);
            line->NDogM = text(NameNDogM);
            line->NEt = whole(NameNEt);
            line->TabN = text(NameTabN);
            line->Cod1 = cod1;
            line->LineId = id.toInt();
            d.SumFree += sum;
            d.SumVFree += sumV;
            OwnLines.Add(id, std::move(line));
        }
        q.Close();
    }
    // Measures.
    s.fully = (d.Sum - s.total).Scaled < 50 && (d.SumV - s.totalV).Scaled < 50;
    s.larger = s.found && ((d.Sum - s.total).Scaled < -50 || (d.SumV - s.totalV).Scaled < -50);
    s.offerFree = s.foreignCount == 0 && type.VOZM_GUR >= 1;

    bool result = false, remove = false, cleanUp = false, settle = false;
    if (mode == -4) return s.found;
    if (mode < 0) {
        const int answer = AskExclusion(s.found, mode, s.postings, wait, caption, mass);
        remove = answer & 1;
        result = answer & 2;
    } else if ((s.fully && s.tiesComplete && !(s.found && s.offerFree)) || s.larger) {
        QString message = QStringLiteral("Документ") + KindText +
                          (s.found ? QStringLiteral(" уже включен в журнал взаиморасчетов")
                                   : QStringLiteral(" имеет нулевые суммы.\nТакой документ во взаиморасчетах не участвует"));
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
        // The choice of free documents is not here yet: such a document is left as it stands.
        if (s.offerFree) return false;
        settle = true;
        if (mode >= 3) {
            if (!mass) {
                Hide(wait);
                if (Tell(TMsgKind::Confirmation, caption,
                         QStringLiteral("Включить документ") + KindText + QStringLiteral(" в журнал взаиморасчетов?"), mbYes | mbNo,
                         mrYes) != mrYes)
                    settle = false, s.requisitesInLine = true;
            } else if (!mass->FixBasis) {
                settle = false, s.requisitesInLine = true;
            }
        }
    } else {
        if (s.foreignCount == 0) s.posted = false;
        cleanUp = s.foreignCount > 0 && !s.posted;
        settle = !(s.posted && s.fully);
        if (mass) {
            if (!settle) ++mass->SkippedPosted;
            else if (!mass->FixBasis) {
                cleanUp = settle = false;
                ++mass->AlreadyDone;
            }
        } else if (mode >= 1) {
            QString reason;
            if (!s.fully) reason = reason.isEmpty() ? QStringLiteral("на меньшую общую сумму") : reason + QStringLiteral(" и на меньшую общую сумму");
            if (s.posted) {
                if (s.tiedCount == 0 && s.foreignCount == 0)
                    reason = (s.fully ? QString() : QStringLiteral("на меньшую сумму и ")) + QStringLiteral("не увязан со своимим основаниями");
                reason += QStringLiteral(",\nпричем имеющиеся строки проведены в ЖХО");
            }
            const QString ending = !settle    ? QStringLiteral(".\nИспользуйте процедуру увязки документов")
                                   : s.posted ? QStringLiteral(".\nБудем добавлять строку на остаток суммы?")
                                              : QStringLiteral(".\nБудем подправлять журнал взаиморасчетов?");
            const QString message = QStringLiteral("Документ") + KindText + QStringLiteral(" уже включен в журнал, но\n") + reason + ending;
            Hide(wait);
            if (settle) {
                if (Tell(TMsgKind::Confirmation, caption, message, mbYes | mbNo, mrYes) != mrYes) cleanUp = settle = false;
            } else {
                Tell(TMsgKind::Information, caption, message, mbOK, mrOk);
            }
            // Asked first, acted on after: a declined or refused document keeps its lines as
            // they are, its requisites too.
            if (!settle) s.requisitesInLine = true;
        }
    }

    // The postings of a removed document go first, each in its own transactions.
    if (remove && !s.postings.isEmpty()) {
        bool postedThird = false;
        for (const auto& [key, line] : OwnLines)
            if (line->AlsoThird && line->Nomp3 != 0) postedThird = true;
        if (!DeletePostings(s.postings, postedThird, wait)) {
            remove = false;
            result = false;
        }
    }
    const bool writes = remove || (cleanUp && s.foreignCount > 0) || !s.requisitesInLine || settle;
    if (writes) {
        try {
            RunOplataInclusion(*this, [&](TOplataWriter& w) {
                if (remove) {
                    Say(wait, QStringLiteral("Удаление документа из журнала взаиморасчетов..."));
                    if (wait) wait->SetVisible(true);
                    if (const QString gone = Joined({s.free3, s.empty}); !gone.isEmpty()) w.DeleteByList(gone);
                    result = true;
                }
                if ((cleanUp && s.foreignCount > 0) || remove) {
                    QString all = Joined({s.tied, s.foreign, s.free}), third = Joined({s.tied3, s.foreign3, s.free3});
                    if (!remove) {
                        Say(wait, QStringLiteral("Подчистка неверных строк..."));
                        all = s.foreign;
                        third = s.foreign3;
                    }
                    if (!third.isEmpty()) w.ClearByList(third, true);
                    if (!all.isEmpty() && all != third) w.ClearByList(all, false);
                    s.foreign.clear();
                    s.foreign3.clear();
                    d.SumForeign = d.SumVForeign = Currency();
                    result = true;
                }
                if (!s.requisitesInLine) {
                    Say(wait, QStringLiteral("Обновление реквизитов документа..."));
                    const QString all = Joined({s.tied, s.foreign, s.free}), third = Joined({s.tied3, s.foreign3, s.free3});
                    if (!third.isEmpty()) w.RequisitesByList(third, true);
                    if (!all.isEmpty() && all != third) w.RequisitesByList(all, false);
                    result = true;
                }
                Currency rest = d.Sum - d.SumLinked - d.SumForeign, restV = d.SumV - d.SumVLinked - d.SumVForeign;
                if (!settle) return;
                for (const auto& [key, line] : OwnLines) {
                    if (line->Used) continue;
                    const Currency g = Min(line->Sum2, rest), h = Min(line->SumV2, restV);
                    if (!Above(g) && !Above(h)) {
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
                if (Above(rest) || Above(restV)) {
                    Say(wait, QStringLiteral("Добавление новых строк..."));
                    w.InsertAlone(rest, restV);
                    d.SumFree += rest;
                    d.SumVFree += restV;
                    result = true;
                }
            });
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    }
    if (Changed) {
        if (mass) mass->OplataChanged = true;
        else RefreshTableForms(QStringLiteral("OPLATA"));
    }
    return result;
}
