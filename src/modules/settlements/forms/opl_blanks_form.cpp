/*
 * Runs a modal look-up over the journal's free lines and hands the chosen rows back as maps from
 * upper-case field name to value. One TQuery local to ShowOplataBlanks serves the window, the
 * partners button and the final collection of rows, so switching partners closes and reopens it in
 * place under the open window. The TOplDoks passed in carries the partner switch and the captions
 * between the steps. InstallSettlements registers the function as the blanks window and installs
 * the journal and the control.
 */
#include "modules/settlements/forms/opl_blanks_form.h"
#include "modules/settlements/forms/opl_data_windows.h"

#include "common/app_exception.h"
#include "modules/settlements/forms/opl_mass_form.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/forms/query_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr char16_t kSeveral[] = u"Несколько документов можно отметить мышью при нажатой клавише Ctrl";

// The parameters go in after PrepareQuery and before Open. The caller sets AllPartners first, so
// that the reopened rows match the caption drawn afterwards.
void Reopen(TOplDoks& set, TQueryInfo& query, TQuery& rows)
{
    rows.Close();
    TQueryMan::PrepareQuery(&rows, query);
    set.SetBlanksParams(rows);
    rows.Open();
}

// The caption, the partners button, and the marking of rows only where there are rows.
void UpdateCaption(TOplDoks& set, TQueryLookupForm& window, TQuery& rows, QPushButton* partners)
{
    if (QWidget* top = window.window(); top && top != &window) top->setWindowTitle(set.BlanksCaption());
    partners->setText(set.BlanksButtonCaption());
    partners->setToolTip(set.BlanksButtonHint());
    // An empty result loses multi-selection and the Ctrl hint; both return when a switch of
    // partners brings rows.
    const bool empty = rows.IsEmpty();
    TDBGridOptions options = window.Grid().DBOptions();
    options = empty ? options & ~TDBGridOptions(dgMultiSelect) : options | TDBGridOptions(dgMultiSelect);
    window.Grid().SetDBOptions(options);
    if (QLabel* panel = window.StatusBar()->findChild<QLabel*>(QStringLiteral("Panel1"))) {
        panel->setText(empty ? QString() : QString::fromUtf16(kSeveral));
        // The hint is longer than the panel the window gives it.
        panel->setFixedWidth(qMax(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()) + 12));
    }
}

// Fields whose names differ only in case share one key, and the later one's value stays.
QVariantMap CurrentRow(TQuery& rows)
{
    QVariantMap values;
    for (int i = 0; i < rows.Fields().Count(); ++i) values.insert(rows.Fields()[i].FieldName().toUpper(), rows.Fields()[i].Value());
    return values;
}

}  // namespace

// Returns -1 after an error, mrCancel when the user leaves, and mrOk otherwise. Rows are appended
// to chosen, which is not cleared here; mrOk over an empty result adds nothing.
int ShowOplataBlanks(TOplDoks& set, TQueryInfo& query, std::vector<QVariantMap>& chosen)
{
    TQuery rows;
    rows.DatabaseName = query.DatabaseName;
    try {
        Reopen(set, query, rows);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return -1;
    }
    TQueryLookupForm window(query, rows, QApplication::activeWindow());
    if (!rows.Active()) return -1;
    auto* partners = window.findChild<QPushButton*>(QStringLiteral("RxSpeedButton2"));
    if (!partners) return -1;
    partners->show();
    bool aborted = false;
    QObject::connect(partners, &QPushButton::clicked, &window, [&] {
        try {
            set.AllPartners = !set.AllPartners;
            Reopen(set, query, rows);
            // The reopened rows have new fields: their amounts take the columns' formats again.
            ApplyColumnFormats(window.View());
            // The marks are bookmarks into the result just closed, so they are dropped before the
            // new rows can be marked.
            window.Grid().SelectedRows().Clear();
            UpdateCaption(set, window, rows, partners);
        } catch (const std::exception& e) {
            ShowAppException(e);
            aborted = true;
            if (QDialog* dialog = qobject_cast<QDialog*>(window.window())) dialog->reject();
        }
    });
    set.BlankCaption = window.Caption();
    UpdateCaption(set, window, rows, partners);
    // Execute gets only the part of the caption after the window's own: with a BlankCaption of 10
    // characters, the text from the 11th on.
    const bool ok = window.Execute(set.BlanksCaption().mid(set.BlankCaption.size()));
    if (aborted) return -1;
    if (!ok) return mrCancel;
    TXBookmarkList& marked = window.Grid().SelectedRows();
    if (marked.Count() > 0) {
        // Marked rows are collected in the query's order, not in the order of marking; without
        // marks the current row is taken.
        for (rows.First(); !rows.Eof(); rows.Next())
            if (marked.Contains(rows.GetBookmark())) chosen.push_back(CurrentRow(rows));
    } else if (!rows.IsEmpty()) {
        chosen.push_back(CurrentRow(rows));
    }
    return mrOk;
}

void InstallSettlements()
{
    SetBlanksWindow(&ShowOplataBlanks);
    InstallOplataJournal();
    InstallSettlementsControl();
}
