// The decision about a document that leaves the settlements journal and the removal of its
// postings.

#include "modules/settlements/opl_doks.h"

#include "accounting/gx_entry_services.h"
#include "accounting/prov_dok_action.h"
#include "common/choice.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_params.h"
#include "documents/osn_params.h"
#include "platform/base/prompts.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"

namespace {

// Hides the wait window for a question and brings it back when asked.
class TWaitAside {
public:
    // The constructor hides the window at once, but there is no destructor to bring it back: a
    // path that ends without Restore leaves the window hidden. A window that was not visible
    // before is not shown by Restore.
    TWaitAside() : shown_(IsWaitWindowVisible())
    {
        if (shown_) ShowWaitWindow(false);
    }
    void Restore()
    {
        if (shown_) ShowWaitWindow(true);
    }

private:
    bool shown_;
};

int Tell(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultResult);
}

}  // namespace

// The checks run from the cheapest outcome to the questions: document absent, posting cancelled,
// mass exclusion, single exclusion, then deletion from the register. `postings` is also an output:
// IncludeDocument deletes whatever is still listed on return, so a branch where the postings are
// to stay has to empty the list.
int TOplDoks::AskExclusion(bool found, int mode, QStringList& postings, TWaitBox*, const QString& caption,
                           TMasOplatOpts* mass)
{
    if (!found) {
        if (mass) ++mass->AlreadyDone;
        // There is nothing to exclude, so a deletion or a cancelled posting simply goes on (2).
        // For an exclusion the missing document is itself the outcome, so a single run is told and
        // 0 is returned.
        if (mode != -2) return 2;
        if (!mass) {
            TWaitAside aside;
            Tell(TMsgKind::Information, caption, QStringLiteral("Документ") + KindText + QStringLiteral(" не найден в журнале взаиморасчетов"),
                 mbOK, mrOk);
            aside.Restore();
        }
        return 0;
    }
    // The mode is read as bits: 1 lets the operator keep the postings, 2 forbids removing a
    // document that has postings, 8 forbids deleting it from the register. A value of 4 or more
    // also takes away the right to exclude.
    const int m = GetOplatEditMode(Kind);
    const bool allowed = m < 4;
    const int count = int(postings.size());
    // The phrase is glued to "указан", hence its leading letter: one posting gives "указан номер
    // проводки", several give "указаны номера проводок".
    const QString phrase = count == 0 ? QString() : count == 1 ? QStringLiteral(" номер проводки") : QStringLiteral("ы номера проводок");
    const QString word = count == 0 ? QString() : count == 1 ? QStringLiteral("проводку") : QStringLiteral("проводки");

    // With two postings listed the document has to stay after one of them is cancelled, so the
    // answer is 0; with one or none it may leave. No question is asked here.
    if (mode == -3) return count <= 1 && allowed ? 1 : 0;

    if (mode == -2 && mass) {
        // Nobody is asked in a mass run, so the refusal is counted instead. The posting check
        // comes first: a posted document that is barred on both grounds counts as SkippedPosted.
        // The list is left as it is, so the postings go together with the document.
        if (count > 0 && (m & 2)) {
            ++mass->SkippedPosted;
            return 0;
        }
        // The right to exclude is the configuration's, in a mass run as in a single one.
        if (!allowed) {
            ++mass->SkippedByOperator;
            return 0;
        }
        return mass->Exclusion ? 1 : 0;
    }

    if (mode == -2) {
        QString question = QStringLiteral("Удалить документ") + KindText + QStringLiteral(" из журнала взаиморасчетов?");
        if (count > 0 || !allowed) {
            const QString note = QStringLiteral("В журнале взаиморасчетов указан") + phrase;
            // Two refusals share this message: `allowed` tells a ban caused by the postings from a
            // missing right to exclude.
            if ((m & 2) || !allowed) {
                TWaitAside aside;
                Tell(TMsgKind::Information, caption,
                     allowed ? note + QStringLiteral(".\nТакой документ из журнала исключать запрещено")
                             : QStringLiteral("В конфигурации Вам не дано право на исключение\nдокумента") + KindText +
                                   QStringLiteral(" из журнала взаиморасчетов"),
                     mbOK, mrOk);
                aside.Restore();
                return 0;
            }
            // The operator may separate the two removals. Item 0 leaves the list filled, so the
            // postings are deleted too; item 1 empties it; a negative answer is a cancelled choice
            // and keeps the document.
            if (m & 1) {
                TWaitAside aside;
                const int chosen = AskChoice(caption, note,
                                             QStringLiteral("Удалить ") + word + QStringLiteral(" и исключить документ\nТолько исключить, ") +
                                                 word + QStringLiteral(" не удалять"));
                aside.Restore();
                if (chosen < 0) return 0;
                if (chosen == 1) postings.clear();
                return 1;
            }
            // Without bit 1 there is no choice to keep the postings, so the question says that
            // they will be deleted along with the exclusion.
            question = note + QStringLiteral(".\nПри исключении документа проводк") +
                       (count == 1 ? QStringLiteral("а будет удалена.\n") : QStringLiteral("и будут удалены.\n")) + question;
        }
        TWaitAside aside;
        const int answer = Tell(TMsgKind::Confirmation, caption, question, mbYes | mbNo, mrYes);
        aside.Restore();
        return answer == mrYes ? 1 : 0;
    }

    // Deletion of the document from its register (and any other mode).
    QString text = QStringLiteral("Этот документ") + KindText + QStringLiteral(" включен в журнал взаиморасчетов");
    // Bit 8 forbids the deletion even without postings, bit 2 only when there are some. Under bit
    // 8 the text leaves the postings out, as they are not the ground.
    if (count > 0 || (m & 8)) {
        if (!(m & 8)) text += QStringLiteral(",\nпричем в журнале указан") + phrase;
        if ((m & 2) || (m & 8)) {
            text += QStringLiteral(".\nТакой документ удалять запрещено конфигурацией");
            TWaitAside aside;
            Tell(TMsgKind::Information, caption, text, mbOK, mrOk);
            aside.Restore();
            return 0;
        }
    }
    // Zero, also used when the setting or the configuration is not available, means that deletion
    // from the register takes the document out of the journal as well. Another value adds the
    // choice of leaving it there.
    int deleteFromJournal = 0;
    if (TConfigDB* db = GetConfigDB()) {
        if (!db->GetInt(QStringLiteral("kfg_del_fromopl"), deleteFromJournal, 2)) deleteFromJournal = 0;
    }
    TWaitAside aside;
    int answer = 0;
    if (deleteFromJournal != 0) {
        QString items = QStringLiteral("Исключить из журнала и удалить ") + (count > 0 ? word : QStringLiteral("документ"));
        // The middle item appears only when there are postings and bit 1 allows keeping them, so
        // the meaning of index 1 shifts: with it, 1 is "exclude, keep the postings" (3) and 2 is
        // "leave in the journal" (2); without it, 1 is already "leave in the journal".
        const bool keepItem = count > 0 && (m & 1);
        if (keepItem) items += QStringLiteral("\nИсключить, но ") + word + QStringLiteral(" не удалять");
        items += QStringLiteral("\nУдалить из реестра, но в журнале оставить");
        const int chosen = AskChoice(caption, text, items);
        if (chosen == 0) answer = 3;
        else if (keepItem && chosen == 1) {
            postings.clear();
            answer = 3;
        } else if (chosen > 0) {
            // A document that stays in the journal keeps its postings, so the list is emptied
            // although the deletion from the register goes on.
            postings.clear();
            answer = 2;
        }
    } else {
        text += QStringLiteral(".\nПри удалении он будет исключен из журнала");
        bool settled = false;
        if (count > 0 && (m & 1)) {
            const int chosen = AskChoice(caption, text,
                                         QStringLiteral("Удалить ") + word + QStringLiteral(" вместе с документом\nУдалить документ, ") +
                                             word + QStringLiteral(" не удалять"));
            // The choice has already answered the question, a cancelled one included; the flag
            // keeps the plain confirmation below from asking again.
            settled = true;
            if (chosen >= 0) answer = 3;
            if (chosen == 1) postings.clear();
        } else if (count > 0) {
            text += count == 1 ? QStringLiteral(", а проводка удалена") : QStringLiteral(", а проводки удалены");
        }
        if (!settled) answer = Tell(TMsgKind::Information, caption, text, mbOK | mbCancel, mrOk) == mrOk ? 3 : 0;
    }
    // After a refusal the caller's operation does not go on, so the wait window is left hidden.
    if (answer > 0) aside.Restore();
    return answer;
}

// One TDelProv serves the whole loop, with only its number changed from posting to posting. The
// loop ends at the first refusal; what was deleted by then is not brought back, so the journal is
// adjusted to it instead.
bool TOplDoks::DeletePostings(const QStringList& postings, bool alsoThird, TWaitBox* wait, const TPostingRemover& remover)
{
    TWaitBox shown(QStringLiteral("Удаление проводок документа..."));
    (void)wait;
    TDelProv prov(0, MainDok->Tip, 0, MainDok->Id, MainDok->NomD);
    prov.WhereOpl = Kind;
    TTblInfo gxInfo;
    const TPostingRemover remove = remover ? remover : [&gxInfo](TDelProv& p, TWaitBox* w) {
        return ProvDokAction(p, 0, gxInfo, nullptr, w);
    };
    QStringList deleted;
    bool refused = false;
    for (const QString& number : postings) {
        prov.Nom = number.toInt();
        if (remove(prov, &shown) == 2) {
            refused = true;
            break;
        }
        deleted << QString::number(prov.Nom);
        // The document in memory must not keep pointing to a posting that is gone.
        if (MainDok->Nom == prov.Nom) MainDok->Nom = 0;
    }
    DeletedPostings = deleted.join(u',');
    // Two cases end here: nothing was refused, so the marks are left to the caller's removal of
    // the document; or the very first posting was refused, so there is no mark to clear.
    if (!refused || deleted.isEmpty()) return !refused;
    // The document stays in the journal: the marks of the postings that went are cleared.
    const int kind = TblInfo.EffectiveServerKind();
    const auto clear = [&](int slot) {
        TQuery q;
        q.DatabaseName = TblInfo.Database;
        QStringList marks;
        // One parameter for each deleted number: two numbers give ":n0,:n1", bound under the same
        // names below.
        for (int i = 0; i < deleted.size(); ++i) marks << QStringLiteral(":n%1").arg(i);
        q.SQL = QStringList{QStringLiteral("UPDATE ") + SqlIdentifier(TblInfo.PhysicalName, kind, true),
                            QStringLiteral("SET ") + SqlIdentifier(NameNomp[slot], kind) + QStringLiteral("=Null"),
                            QStringLiteral("WHERE ") + SqlIdentifier(NameNomp[slot], kind) + QStringLiteral(" IN (") + marks.join(u',') + u')',
                            QStringLiteral("AND ") + SqlIdentifier(NameTip[slot], kind) + QStringLiteral("=:TipDok")};
        // A document without an identifier is found by its number and partner, as Survey
        // recognises it. The same condition decides which parameters are bound below, so both
        // places have to change together.
        if (MainDok->Id < 1) {
            q.SQL << QStringLiteral("AND ") + SqlIdentifier(NameNom[slot], kind) + QStringLiteral("=:NomDok");
            q.SQL << QStringLiteral("AND ") + SqlIdentifier(NameCod1, kind) + QStringLiteral("=:cd1");
        } else {
            q.SQL << QStringLiteral("AND ") + SqlIdentifier(NameIdX[slot], kind) + QStringLiteral("=:IdDok");
        }
        for (int i = 0; i < deleted.size(); ++i) q.ParamByName(QStringLiteral("n%1").arg(i)).SetAsInteger(deleted[i].toInt());
        q.ParamByName(QStringLiteral("TipDok")).SetAsInteger(MainDok->Tip);
        if (MainDok->Id < 1) {
            q.ParamByName(QStringLiteral("NomDok")).SetAsString(MainDok->NomD);
            q.ParamByName(QStringLiteral("cd1")).SetAsInteger(PartnerCode);
        } else {
            q.ParamByName(QStringLiteral("IdDok")).SetAsInteger(MainDok->Id);
        }
        q.ExecSQL();
        // IncludeDocument reads this flag to decide about refreshing the open tables, even though
        // the removal itself has failed.
        if (q.RowsAffected() > 0) Changed = true;
    };
    clear(OwnSlot);
    if (alsoThird) clear(ThirdSlot);
    // The operator learns which postings went before the refusal.
    TWaitAside aside;
    Tell(TMsgKind::Information, QString::fromUtf16(OsnText::Caption), QStringLiteral("Удалены проводки: ") + DeletedPostings, mbOK, mrOk);
    aside.Restore();
    return false;
}
