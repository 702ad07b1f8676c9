/*
 * Turns a ";" list of form aliases into the one alias to print. SelectPrintForm reads the mode
 * from the key, fetches the last choice from the configuration store, marks each alias against the
 * catalogue and lets the prompts ask; the answer is then written back under a key. A list without
 * ";" skips all of this. The Word questions go through replaceable steps, which count as "no Word"
 * and "no designer open" while nothing is installed in them.
 */
#include "screenforms/print_forms_list.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/token_list.h"
#include "config/config_base.h"
#include "platform/base/utf16_text.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_forms_messages.h"
#include "tables/xtable.h"

#include <optional>

namespace {

// The last choice under a key: read without creating anything; whether the key's collection
// existed.
struct TLastChoice {
    QString Alias;
    // Decides under which key the new choice is written: the caller's when its collection was
    // there, else the table form of the chosen form.
    bool Existed = false;
};

// Any failure on the way leaves the alias empty, which the caller takes as nothing to preselect.
// The part and the collection are closed before the store that holds them.
TLastChoice ReadLastChoice(const QString& key)
{
    TLastChoice last;
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), false, QString())) return last;
    const int part = store.OpenPart(-1, T(kLastPrintFormPart), false);
    if (part > 0) {
        const int coll = store.OpenCollection(part, key, false);
        if (coll > 0) {
            last.Existed = true;
            store.ReadString(coll, 0, last.Alias);
            store.CloseCollection(coll);
        }
        store.ClosePart(part);
    }
    store.Close();
    return last;
}

// A store, part or collection that does not open drops the choice without a message; only an
// exception reaches the user, through the caller.
void WriteLastChoice(const QString& key, const QString& alias)
{
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), true, QString())) return;
    const int part = store.OpenPart(-1, T(kLastPrintFormPart), true);
    if (part > 0) {
        const int coll = store.OpenCollection(part, key, true);
        if (coll > 0) {
            store.WriteString(coll, 0, alias);
            store.CloseCollection(coll);
        }
        store.ClosePart(part);
    }
    store.Close();
}

}  // namespace

QStringList PrintFormTokens(const QString& list)
{
    QStringList tokens;
    if (list.trimmed().isEmpty()) return tokens;
    // The body runs at least once, so a blank list has to leave before the loop or it would yield
    // a token.
    for (int position = 1; position > 0;) tokens << NextToken(list, position);
    return tokens;
}

// One instance for the whole program, built at the first call; the reference lets the designer's
// side install its step.
TPrintFormWordSteps& PrintFormWordSteps()
{
    static TPrintFormWordSteps steps;
    return steps;
}

int InstalledWordVersion()
{
    const auto& step = WordTemplateSeam().InstalledWordVersion;
    return step ? step() : 0;
}

bool WordDesignerOpen()
{
    const auto& step = PrintFormWordSteps().DesignerOpen;
    return step && step();
}

bool WordTemplateTooNew(int installedVersion, int templateVersion)
{
    // Installed 14 and template 15 is too new; 15 and 15 is not, nor is 0 and 15. A negative
    // template version never is.
    return installedVersion > 0 && templateVersion >= 0 && installedVersion < templateVersion;
}

TPrintFormMark PrintFormMark(const TWMan::TItem& item, int installedVersion)
{
    const auto* printed = dynamic_cast<const TPWMan::TPWItem*>(&item);
    if (!printed || printed->TemplateFile.trimmed().isEmpty()) return pfmNone;
    return WordTemplateTooNew(installedVersion, printed->WordVersion) ? pfmTooNew : pfmWord;
}

void ReadPrintFormCatalogue(TWMan::TItemList& list) { GetPWMan().ListItems(list, QString(), false); }

QString SelectPrintForm(const QString& list, QString& key)
{
    // The "+" goes before the other marks are looked at, so "+*A" gives the e-mail wording and
    // also preselects A.
    const bool mail = key.startsWith(u'+');
    if (mail) key.remove(0, 1);
    // A single alias is returned without a question, a look into the catalogue or a change of the
    // remembered choice; an empty list gives an empty result.
    if (!list.contains(u';')) return list.trimmed();

    TPrintFormChoiceArgs args;
    args.caption = T(mail ? PrintFormsText::MailCaption : PrintFormsText::PrintCaption);
    args.prompt = T(mail ? PrintFormsText::MailPrompt : PrintFormsText::PrintPrompt);
    if (key == u"LOOK_BAL") {
        args.caption = T(PrintFormsText::BalanceCaption);
        args.width = 440;
        args.height = 320;
    }
    const bool fixedChoice = key.startsWith(u'*');
    QString preselected;
    TLastChoice last;
    if (fixedChoice) {
        preselected = key.mid(1);
    } else if (!key.trimmed().isEmpty()) {
        last = ReadLastChoice(key);
        preselected = last.Alias;
    }

    TWMan::TItemList catalogue;
    ReadPrintFormCatalogue(catalogue);
    const int word = InstalledWordVersion();
    for (const QString& token : PrintFormTokens(list)) {
        TPrintFormChoiceArgs::Row row;
        row.alias = token;
        const int i = catalogue.IndexOf(token);
        if (i < 0) {
            row.image = 1;
            row.name = T(PrintFormsText::Missing);
        } else {
            row.name = catalogue[i]->Caption;
            const TPrintFormMark mark = PrintFormMark(*catalogue[i], word);
            // Images: -1 page layout, 0 Word template, 1 missing from the catalogue, 2 too new.
            // pfmTooNew is 1 itself, so it must be mapped to 2 and not passed on as it is.
            row.image = mark == pfmNone ? -1 : mark == pfmWord ? 0 : 2;
        }
        // The size before push_back is the index of the row about to be added. With a repeated
        // alias the first row stays selected.
        if (args.selected < 0 && !preselected.isEmpty() && token == preselected) args.selected = int(args.rows.size());
        args.rows.push_back(row);
    }
    // A remembered form that has left the catalogue is still listed but not preselected.
    if (args.selected >= 0 && args.rows[size_t(args.selected)].image == 1) args.selected = -1;

    const int chosen = GetPrompts().ChoosePrintForm(args);
    if (chosen < 0 || chosen >= int(args.rows.size())) return {};
    const TPrintFormChoiceArgs::Row& row = args.rows[size_t(chosen)];
    if (row.image == 1) return {};
    // Images 0 and 2 are both Word templates; a page layout (-1) may be printed while the designer
    // is open.
    if (row.image >= 0 && WordDesignerOpen()) {
        GetPrompts().Message(TMsgKind::Information, T(PrintFormsText::PrintCaption), T(PrintFormsText::CloseWordDesigner),
                             mbOK, mrOk);
        return {};
    }
    const QString result = row.alias;
    if (fixedChoice) return result;
    // Kept because the next line may replace the key by the chosen form's table form.
    const QString callerKey = key;
    if (const int i = catalogue.IndexOf(result); i >= 0) key = catalogue[i]->TfAlias.trimmed();
    // A blank key remembers nothing, whatever table form the chosen form names.
    if (callerKey.trimmed().isEmpty() || key.trimmed().isEmpty()) return result;
    try {
        WriteLastChoice(last.Existed ? callerKey : key, result);
    } catch (const std::exception& e) {
        // A failed write is shown, but the choice itself still holds.
        ShowAppException(e);
    }
    return result;
}
