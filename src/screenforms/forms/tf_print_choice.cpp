/*
 * Works out what a table form, a table control or a report chooser can print, asks when there is
 * more than one answer, and runs the pick. PrintTfStandard reads the component into a TSource and
 * passes an offer to BuildTfPrintChoice, which makes the ordered items without asking anything.
 * The kind of the picked item then selects the branch: printed forms, a report template, a
 * caller's item handed back as a number, or the list itself. The pick is stored in the
 * configuration database under a key made from the alias and serves as the next default.
 * ChooseTableType stands apart from this path.
 */
#include "screenforms/forms/tf_print_choice.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/forms/val_list_lookup_form.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "reports/print_with_filter.h"
#include "reports/report_man.h"
#include "reports/xreport.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/rep_sel_form.h"
#include "screenforms/forms/tf_print_choice_messages.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tt_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>

#include <map>
#include <memory>
#include <vector>

namespace {

// The parameter of a name, declared on first use.
TDescript* LastChoiceDescript(const QString& name)
{
    return DeclaredDescript(name, T(TfPrintText::ParamCaption), ckString, QString());
}

// Looks under the current key first and takes an empty value there as no answer, then tries the
// older key. That key is the prefix and the first 11 characters of the alias, so INVOICELINES1
// gives prt_INVOICELINE. A std::exception while reading counts as no remembered choice, so it
// costs the default and not the print.
QString ReadLastChoice(const QString& alias)
{
    QString value;
    try {
        if (TDescript* d = LastChoiceDescript(TfLastChoiceKey(alias)); d && GetConfigDB()->ReadStr(*d, value) &&
                                                                       !value.isEmpty())
            return value;
        // The key an older program kept the choice under is read, never written.
        const QString old = T(TfPrintText::ParamPrefix) + alias.left(11);
        if (old != TfLastChoiceKey(alias))
            if (TDescript* d = LastChoiceDescript(old); d && GetConfigDB()->ReadStr(*d, value)) return value;
    } catch (const std::exception&) {
    }
    return {};
}

// stored is what ReadLastChoice gave at the start of the print, so repeating a choice writes
// nothing. There is no catch here: a std::exception from the write reaches PrintTfStandard, which
// calls this before it prints and so ends with -1.
void WriteLastChoice(const QString& alias, const QString& value, const QString& stored)
{
    if (value == stored) return;
    if (TDescript* d = LastChoiceDescript(TfLastChoiceKey(alias))) GetConfigDB()->WriteStr(*d, value);
}

// What the three kinds of source have in common. The pointers are borrowed from the component,
// which must outlive the call. Info and Table stay null for a TRepSelForm, which shuts out the
// printed forms and the list item.
struct TSource {
    TTfInfo* Info = nullptr;
    TXTable* Table = nullptr;
    QString Title;
    QString Alias;
    QString NoItemsText;
    QString Templates;
    bool Marked = false;
    TTfWndForm* Window = nullptr;
    TTfCtl* Control = nullptr;
};

}  // namespace

QString TfLastChoiceKey(const QString& tfAlias) { return ConfigParamKey(T(TfPrintText::ParamPrefix), tfAlias); }

// Items and Captions grow together through add, so an index into one is valid for the other and
// for Default. With "List;Act=a*;Memo", HasInfo, mode 1 and no export, the items are List of kind
// 0, Act of kind 4 with code a* and number 1, and Memo of kind 4 with code 2 and number 2.
TTfPrintChoice BuildTfPrintChoice(const TTfPrintOffer& o)
{
    TTfPrintChoice out;
    auto& items = out.Items;
    QStringList& captions = out.Captions;
    int& def = out.Default;
    const int mode = o.Mode;
    const bool exportMode = o.ExportMode;
    const QString& last = o.Last;
    bool defFromMarked = false;
    auto add = [&](quint8 kind, const QString& caption, const QString& code, qint32 number, bool excel) {
        items.push_back(std::make_unique<TAskPrintItem>(kind, code, number, excel));
        captions << caption;
        return int(items.size()) - 1;
    };
    if (mode > 1 && o.HasInfo) {
        add(1, o.FormCaption, {}, 0, false);
        if (o.Marked || o.Filtered) {
            // Marked rows win over the filter when both are present. defFromMarked then keeps the
            // remembered choice from replacing this default, save for a caller's code holding '!'.
            def = add(2, T(TfPrintText::SameFor) + (o.Marked ? T(TfPrintText::Marked) : T(TfPrintText::Filtered)) +
                             T(TfPrintText::Rows),
                      {}, 0, false);
            defFromMarked = true;
        }
    }
    const QStringList entries = o.CallerList.split(u';');
    if (!o.CallerList.isEmpty() && !entries[0].isEmpty() && mode > 0 && o.HasInfo) {
        // The first entry stands for the list itself and carries number 0. In export mode it has
        // kind 4, and that zero later sends it down the same branch as kind 0 and keeps it out of
        // AnyExcel.
        const int i = exportMode ? add(4, entries[0], {}, 0, true) : add(0, entries[0], {}, 0, false);
        if (exportMode && def < 0) def = i;
    }
    for (int j = 1; j < int(entries.size()); ++j) {
        const QString& e = entries[j];
        // An empty entry is passed over but still uses up its number: in "A;;C" the item C has j =
        // 2.
        if (e.isEmpty()) continue;
        const int eq = e.indexOf(u'=');
        const QString caption = eq >= 0 ? e.left(eq) : e;
        const QString code = eq >= 0 ? e.mid(eq + 1) : QString::number(j);
        const int i = add(4, caption, code, j, code.contains(u'*'));
        if (!last.isEmpty() && code == last && (!defFromMarked || code.contains(u'!'))) def = i;
    }
    QStringList seen;
    for (const QString& name : o.Templates.split(u';')) {
        const QString alias = name.trimmed();
        if (alias.isEmpty() || seen.contains(alias, Qt::CaseInsensitive)) continue;
        seen << alias;
        TXRItem* item = GetReportMan() ? GetReportMan()->Find(alias) : nullptr;
        if (!item || item->SourceKind > 1) continue;
        const int i = add(3, item->Caption.isEmpty() ? item->Alias : item->Caption, item->Alias, 0, false);
        out.AnyTemplate = true;
        if (!defFromMarked && !last.isEmpty() && SameText(item->Alias, last)) def = i;
    }
    for (const auto& it : items)
        if (it->FKind == 4 && it->FMarked && it->FNumber > 0) out.AnyExcel = true;
    return out;
}

int PrintTfStandard(QObject* component, int mode, const QString& callerListIn, bool useTypePrinting,
                    const TTfReportSetup& setup, void* userData)
{
    std::unique_ptr<TXReport> report;
    try {
        QString callerList = mode == 7 ? QString() : callerListIn;
        TSource s;
        if (auto* w = dynamic_cast<TTfWndForm*>(component)) {
            s.Window = w;
            s.Info = w->Info();
            s.Table = w->Table();
            s.Title = w->Caption();
            s.Marked = w->InsList() && !w->InsList()->isEmpty();
        } else if (auto* c = dynamic_cast<TTfCtl*>(component)) {
            s.Control = c;
            s.Info = &c->TfInfo();
            s.Table = &c->Table();
            auto* parent = c->window();
            s.Title = parent && !parent->windowTitle().isEmpty() ? parent->windowTitle() : s.Info->Title;
        } else if (auto* r = dynamic_cast<TRepSelForm*>(component)) {
            s.Title = r->windowTitle();
            s.Alias = r->Alias;
            s.NoItemsText = r->NoReportText;
            s.Templates = r->ReportNames;
        } else {
            return -1;
        }
        if (s.Info) {
            s.Alias = s.Info->TfAlias;
            s.NoItemsText = T(TfPrintText::NoTemplates1) + s.Alias + T(TfPrintText::NoTemplates2);
            s.Templates = s.Info->RepTemplates;
        }
        TTTypeInfo* type = nullptr;
        if (s.Table && !s.Table->TblInfo().TableType.trimmed().isEmpty())
            if (TTTypeMan* man = GetTTypeMan())
                if (TTTypeItem* item = man->FindType(s.Table->TblInfo().TableType.trimmed())) type = &item->Info;
        // Beyond 4 in either direction the mode asks for export, which must be read before mode is
        // reduced. So 6 gives export with mode 2, 4 gives mode 0 without export, and a negative
        // mode gives 2 where printed forms or a PrintHook exist and 1 otherwise.
        const bool exportMode = mode < -4 || mode > 4;
        if (mode < 0) mode = (s.Info && !s.Info->PrtForms.trimmed().isEmpty()) || (type && type->PrintHook) ? 2 : 1;
        else mode %= 4;
        const QString formCaption =
            type && !type->PrintCaption.isEmpty() ? type->PrintCaption : T(TfPrintText::PrintedForm);
        const QString last = ReadLastChoice(s.Alias);

        TTfPrintOffer offer;
        offer.HasInfo = s.Info != nullptr;
        offer.Mode = mode;
        offer.ExportMode = exportMode;
        offer.CallerList = callerList;
        offer.FormCaption = formCaption;
        offer.Marked = s.Marked;
        offer.Filtered = s.Table && s.Table->Conds.Filter.HasConditions();
        offer.Templates = s.Templates;
        offer.Last = last;
        TTfPrintChoice choice = BuildTfPrintChoice(offer);
        auto& items = choice.Items;
        const QStringList& captions = choice.Captions;
        const int def = choice.Default;
        const bool anyTemplate = choice.AnyTemplate;
        const bool anyExcel = choice.AnyExcel;
        if (items.empty()) {
            InfoBox(s.Title, s.NoItemsText);
            return -1;
        }
        int chosen = 0;
        bool toExcel = false;
        if (items.size() > 1) {
            const bool longTitle = s.Title.size() > 39;
            const QString caption = longTitle ? T(TfPrintText::PrintCaption) : s.Title;
            const QString prompt = longTitle ? s.Title : QString();
            if ((mode >= 2 || exportMode) && !anyTemplate && !anyExcel) {
                chosen = AskChoice(caption, prompt, captions.join(u'\n'), std::max(def, 0), 0,
                                   T(TfPrintText::WhatToPrint), T(TfPrintText::PrintButton));
            } else {
                std::vector<const TAskPrintItem*> objects;
                for (const auto& it : items) objects.push_back(it.get());
                chosen = AskPrintChoice(caption, prompt, captions.join(u'\n'), toExcel, std::max(def, 0),
                                        T(TfPrintText::Excel), objects, true);
            }
            // Leaving here, before any WriteLastChoice, keeps the remembered choice as it was when
            // the user cancels.
            if (chosen < 0 || chosen >= int(items.size())) return -1;
        }
        const TAskPrintItem& item = *items[size_t(chosen)];
        switch (item.FKind) {
        case 1:
        case 2:
            WriteLastChoice(s.Alias, QString(), last);
            if (useTypePrinting && type && type->PrintHook && s.Info) type->PrintHook(*s.Info, s.Table, item.FKind);
            else if (s.Info && s.Table) PrintFromTableForm(*s.Info, s.Table, 1, item.FKind);
            return 1;
        case 3: {
            WriteLastChoice(s.Alias, item.FText, last);
            report = std::make_unique<TXReport>(component);
            report->SetRepAlias(item.FText);
            report->OutputKind = toExcel ? 1 : 0;
            // Without a setup the report takes the source's title; with one, the caption is left
            // to the setup. When the setup returns false the result is still 2, and the choice is
            // already stored.
            if (!setup) report->Caption = s.Title;
            else if (!setup(userData, *report)) return 2;
            if (type && type->ReportHook) type->ReportHook();
            PrintReportWithFilter(s.Table, report.get());
            return 2;
        }
        case 4:
            if (item.FNumber > 0) {
                WriteLastChoice(s.Alias, item.FText, last);
                // Item 3 comes back as 5, or as 105 when it allows the sheet and the user chose
                // it. The lowest result here is 3, so it can't be confused with 0 to 2.
                return item.FNumber + (item.FMarked && toExcel ? 102 : 2);
            }
            [[fallthrough]];
        default:
            WriteLastChoice(s.Alias, QString(), last);
            if (toExcel) {
                if (TfWndServices().ExportGridToSheet) {
                    if (s.Window) TfWndServices().ExportGridToSheet(s.Window->Grid(), s.Title);
                    else if (s.Control) TfWndServices().ExportGridToSheet(s.Control->Grid(), s.Title);
                }
            } else if (!exportMode) {
                if (s.Window) s.Window->PrintAsList();
                else if (s.Control) s.Control->PrintForm(s.Title);
            }
            return 0;
        }
    } catch (const EAbort&) {
        return -1;
    } catch (const std::exception& e) {
        GetPrompts().SetScreenCursor(crDefault);
        if (!QString::fromUtf8(e.what()).isEmpty()) ShowAppException(e);
        return -1;
    }
}

// Each line is the code, a tab and the description, and the part before the first tab is what
// comes back. code is assigned only after OK, so cancelling or a std::exception before that leaves
// the caller's value as it was.
bool ChooseTableType(QString& code)
{
    try {
        TValListLookupForm form(QApplication::activeWindow());
        form.setWindowTitle(T(TfPrintText::TypeCaption));
        form.AddLine(T(TfPrintText::NoType) + u'\t' + T(TfPrintText::NoTypeText));
        int current = 0;
        if (TTTypeMan* man = GetTTypeMan()) {
            TTTypeCollect& types = man->GetItems();
            for (int i = 0; i < types.Count(); ++i) {
                const TTTypeInfo& t = types.GetItem(i)->Info;
                form.AddLine(t.Name + u'\t' + t.Description);
                if (!code.isEmpty() && t.Name == code) current = form.LineCount() - 1;
            }
        }
        form.SetCurrentLine(current);
        if (form.exec() != QDialog::Accepted) return false;
        QString chosen = form.ChosenLine().section(u'\t', 0, 0);
        if (chosen == T(TfPrintText::NoType)) chosen.clear();
        code = chosen;
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

// Mode -1 lets the form's description and table type decide between 1 and 2, and true allows the
// type's own PrintHook.
void InstallTfPrintChoice()
{
    TfWndServices().PrintStandard = [](TTfWndForm& form, const QString& callerList) {
        PrintTfStandard(&form, -1, callerList, true);
    };
}
