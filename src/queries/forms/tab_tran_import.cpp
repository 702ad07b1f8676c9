// The translator table's commands that reach another TABTRAN: the import of chosen functions
// through the stored query TABTRAN_VYB, and the comparisons of one function and of the list.

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/table_state.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/forms/get_table_dlg.h"
#include "queries/forms/query_form.h"
#include "queries/forms/tab_tran_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/tab_tran_rows.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QLabel>

#include <exception>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const char16_t* const kImportCaption = u"Импорт функций";
const char16_t* const kStore = u"QUERTRAN.DAT";
const char16_t* const kQuery = u"TABTRAN_VYB";

// The other table as the user names it in "Открыть таблицу"; false when he did not.
bool AskOtherTable(const QString& caption, QString& alias, QString& table)
{
    TFGetTable dialog(caption, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    alias = dialog.FAlias;
    table = dialog.FTable;
    return true;
}

// The IDs of the rows marked in the look-up's grid, in the query's order; none when no row or
// only the current one is marked.
QStringList MarkedIds(TXDBGrid& grid, TDataSet& rows)
{
    TXBookmarkList& marked = grid.SelectedRows();
    if (marked.Count() == 0 || (marked.Count() == 1 && marked.CurrentRowSelected())) return {};
    QStringList ids;
    TWaitBox wait(T(u"Просмотр отобранных строк..."));
    const TBookmark back = rows.GetBookmark();
    rows.DisableControls();
    try {
        for (rows.First(); !rows.Eof() && ids.size() < marked.Count(); rows.Next())
            if (marked.CurrentRowSelected()) ids << rows.FieldByName(QStringLiteral("ID")).AsString().trimmed();
    } catch (...) {
        rows.GotoBookmark(back);
        rows.EnableControls();
        throw;
    }
    rows.GotoBookmark(back);
    rows.EnableControls();
    return ids;
}

}  // namespace

void TabTranImport(TTfCom& com)
{
    if (!com.Table) return;
    QString alias, tableName;
    if (!AskOtherTable(T(kImportCaption), alias, tableName)) return;
    if (!IsTabTranTableName(tableName)) {
        InfoBox(T(kImportCaption), T(u"Для импорта функций можно выбирать\nтолько таблицу с именем TABTRAN"));
        return;
    }
    TQueryMan store;
    store.Path = T(kStore);
    store.Load();
    const TQueryInfo* stored = store.FindQuery(T(kQuery), fqReturnsRows);
    if (!stored) {
        ShowError(T(u"В хранилище запросов QUERTRAN.DAT нет запроса TABTRAN_VYB"));
        return;
    }
    TQueryInfo info(*stored);
    // The look-up offers no editing through a table form here.
    info.TfAlias.clear();
    const TOtherTabTran other(alias, tableName);
    info.DatabaseName = other.Database;
    TQuery rows;
    TQueryLookupForm window(info, rows, QApplication::activeWindow());
    if (!rows.Active() || rows.IsEmpty()) return;
    QStringList ids;
    window.Grid().SetDBOptions(window.Grid().DBOptions() | dgMultiSelect);
    if (auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel1"))) {
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        panel->setText(T(u"Несколько функций можно отметить мышью при нажатой клавише Ctrl"));
    }
    window.OnCloseQuery = [&] {
        try {
            ids = MarkedIds(window.Grid(), rows);
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
        return true;
    };
    if (!window.Execute(QString())) return;
    ImportTabTranRows(*com.Table, rows, ids);
}

void TabTranCompareFunc(TTfCom& com)
{
    if (!com.Table) return;
    QString alias, tableName;
    if (!AskOtherTable(T(u"Сравнить функцию"), alias, tableName)) return;
    CompareTabTran(*com.Table, alias, tableName, false);
}

void TabTranCompareList(TTfCom& com)
{
    if (!com.Table) return;
    QString alias, tableName;
    if (!AskOtherTable(T(u"Сравнить списком"), alias, tableName)) return;
    TSaveArea area(*com.Table);
    area.ClearFilter();
    const int result = CompareTabTran(*com.Table, alias, tableName, true);
    area.Restore();
    if (result != 2)
        InfoBox(ApplicationTitle(), result == 7 ? T(u"Различий не выявлено") : T(u"Сравнение закончено"));
}
