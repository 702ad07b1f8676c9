/*
 * Carries one document print from the data row to the window side's print machinery. Both entry
 * points guard the description's names, run the shared Print and turn every standard exception
 * into false; an EAbort stays silent, other errors are shown. One mode value travels through the
 * steps: the type's automatic-print mark may change it, then a hook may, and the printer gets what
 * is left. Work that needs windows goes through installed steps, and without them the print gives
 * false.
 */
#include "documents/doc_print.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/list_choice.h"
#include "documents/doc_texts.h"
#include "documents/ree_form_names.h"
#include "documents/ree_handlers.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "platform/base/utf16_text.h"
#include "tableforms/mesto.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/word_setup.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The three names of the description, put back however the call ends.
struct TSavedNames {
    // Held by reference, so the description must outlive the guard. Print hands the same
    // description to ResolveDocFormNames; without the restore, names chosen for one document would
    // still be there for the next print.
    TTfInfo& info;
    QString scr, prt, rep;
    explicit TSavedNames(TTfInfo& i) : info(i), scr(i.ScrForm), prt(i.PrtForms), rep(i.RepTemplates) {}
    ~TSavedNames()
    {
        info.ScrForm = scr;
        info.PrtForms = prt;
        info.RepTemplates = rep;
    }
};

// Opens a stored text in the Word window as it is: the document itself, no interpretation.
bool OpenStoredText(const QString& name, int copies, const QString& title, TMasOb& array)
{
    // EAbort ends the print without a message, while the two path errors below reach the user
    // through ShowAppException.
    if (!CheckWordDocFile(QFileInfo(name).suffix(), false)) throw EAbort();
    QString path;
    const int found = ResolveDocPath(name, path);
    if (found == -1) throw Exception(T(DocPrintText::NoPath));
    if (found != 1) throw Exception(T(DocPrintText::NoFile));
    const TWordTemplateSeam& seam = WordTemplateSeam();
    if (!seam.Run) return false;
    TEvaluate evaluator;
    TWordTemplateRun run;
    run.copies = copies;
    // The run only borrows the array and the local evaluator, so neither pointer may be used after
    // Run returns.
    run.array = &array;
    run.evaluator = &evaluator;
    run.formName = title;
    run.templateFile = path;
    run.documentFile = true;
    return seam.Run(run);
}

// Without both DOC@TYP_D and DOC@NOM_D in the array the type stays 0 and copies 1: stored texts
// are not looked for and the work starts at the print hooks.
bool Print(TTfInfo& info, TDataSet& dataSet, TMasOb& array, int mode)
{
    int copies = 1;
    qint32 type = 0;
    TReeInfo ri;
    bool typeRead = false;
    if (TMesto* typ = array.FindMesto(QStringLiteral("DOC@TYP_D")); typ && array.FindMesto(QStringLiteral("DOC@NOM_D"))) {
        type = typ->Value.AsInteger();
        if (type != 0) {
            // The call gets a copy, so type keeps the array's value for the error text below. A
            // failed read is replaced by a fresh record, so nothing half-filled is used.
            qint32 code = type;
            typeRead = GetReeInfo(code, riQuiet, ri);
            if (!typeRead) ri = TReeInfo();
        }
        const bool keepsTexts = ri.ISTEXT == u"+";
        copies = std::max(ri.COPIES, 1);
        const bool autoPrint = ri.AUTO_PRINT == T(DocPrintText::AutoPrintMark);
        QStringList texts;
        bool hasTextPlace = false;
        array.First(QString());
        while (TMesto* place = array.Next(QString())) {
            if (place->BaseName.compare(QStringLiteral("NAME_D"), Qt::CaseInsensitive) != 0) continue;
            // Set even for a blank place: the questions below need to tell a document whose text
            // is not written yet from one that has no place for a text.
            hasTextPlace = true;
            const QString v = place->Value.AsString().trimmed();
            if (!v.isEmpty()) texts << v;
        }
        // Mass printing never opens stored texts: a refusal ends the print, consent goes on to the
        // hooks and forms with mode still 2.
        if (mode == 2) {
            if (keepsTexts && hasTextPlace &&
                GetPrompts().Message(TMsgKind::Confirmation, T(DocPrintText::MassCaption), T(DocPrintText::MassQuestion),
                                     mbYes | mbNo, mrYes) != mrYes)
                return false;
        } else if (texts.isEmpty()) {
            if (keepsTexts && hasTextPlace &&
                GetPrompts().Message(TMsgKind::Confirmation, T(DocPrintText::StoredCaption),
                                     T(DocPrintText::NoStoredQuestion), mbYes | mbNo, mrNo) != mrYes)
                return false;
            // Mode 0 is left alone here, so the print machinery can still ask which documents to
            // print.
            if (mode == 1 && autoPrint) mode = 3;
        } else {
            mode = autoPrint ? 3 : 1;
            texts << T(DocPrintText::OtherDocument);
            int chosen = 0;
            // With one stored text the list holds two entries, so automatic mode takes entry 0
            // without asking. Two texts make three entries, and the user chooses even in automatic
            // mode.
            if (!(mode == 3 && texts.size() <= 2)) {
                chosen = SelectFromList(texts, T(DocPrintText::ChoosePrompt), 0);
                if (chosen < 0) return false;
            }
            // The last entry is the "other document" line; choosing it falls through to the hooks
            // and printed forms.
            if (chosen < texts.size() - 1) return OpenStoredText(texts[chosen], copies, info.Title, array);
        }
    }

    if (TTfREE* ree = GetTfREE()) {
        TStringList& hooks = ree->PrintHooks();
        for (int i = 0; i < hooks.Count(); ++i) {
            if (hooks[i].compare(info.TfAlias, Qt::CaseInsensitive) != 0) continue;
            auto* hook = static_cast<TReePrintHook*>(hooks.Objects(i));
            // The enabled byte belongs to the print button; a document print asks only for a handler.
            if (!hook || !hook->Handler) break;
            hook->TfInfo = &info;
            hook->Table = dynamic_cast<TXTable*>(&dataSet);
            // Cleared before each call because the hook object stays in the register's list and
            // could still carry the previous print's answer.
            hook->Handled = 0;
            hook->DocMode = quint8(mode);
            hook->Handler(*hook);
            if (hook->Handled) return true;
            mode = hook->DocMode;
            break;
        }
    }

    int fromRegister = 0;
    if (type != 0 && typeRead) fromRegister = ResolveDocFormNames(info, ri.NAME_SD, ri.NAME_REP, ri.NAME_R);
    if (info.PrtForms.trimmed().isEmpty()) {
        QString text = T(DocPrintText::NoPrtForm);
        if (type != 0) text += T(DocPrintText::NorType) + QString::number(type) + u',';
        text += (type != 0 || fromRegister == 1 ? T(DocPrintText::NorForm) : T(DocPrintText::InForm)) + info.TfAlias;
        if (fromRegister == 1) text += T(DocPrintText::NorRegister) + ri.NAME_R;
        throw Exception(text);
    }
    const auto& printer = DocPrintSteps().PrintForms;
    if (!printer) return false;
    return printer(info, &dataSet, copies, mode);
}

}  // namespace

TDocPrintSteps& DocPrintSteps()
{
    static TDocPrintSteps steps;
    return steps;
}

bool PrintDocument(TTfInfo& info, TDataSet& dataSet, int mode)
{
    TSavedNames saved(info);
    try {
        TMasOb array;
        // For a data set that is no TXTable the array stays empty, so the print relies on the
        // description's own forms.
        if (auto* table = dynamic_cast<TXTable*>(&dataSet)) array.BuildAndLoad(table->TblInfo(), table);
        return Print(info, dataSet, array, mode);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool PrintDocumentOf(TTfInfo& info, TDataSet& dataSet, TMasOb& array, int mode)
{
    TSavedNames saved(info);
    try {
        return Print(info, dataSet, array, mode);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
