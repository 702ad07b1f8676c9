// The month's verbs that reach the program's windows and database: a table form's window, and
// queries on the main database.
#include "support/month_verbs.h"

#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QWidget>

// An item without a window, or with a window of another class, gives null just as an unknown alias
// does, so OpenFromMenu can poll this until the form is really there.
TTfWndForm* OpenTableFormWindow(const QString& alias)
{
    TTfItem* item = GetTfMan()->FindItem(alias);
    return item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
}

QString Scalar(const QString& sql)
{
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
    // Eof is tested first because a field can be read only on a row; a NULL in the first column
    // reads as empty, like no row.
    if (q->Eof() || q->Fields()[0].IsNull()) return {};
    return q->Fields()[0].AsString().trimmed();
}

double Number(const QString& sql)
{
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
    // An SQL SUM over no rows still returns one row holding NULL, which counts as 0 here.
    if (q->Eof() || q->Fields()[0].IsNull()) return 0;
    return q->Fields()[0].AsFloat();
}

TTfWndForm* OpenFromMenu(QWidget* mainWindow, const QString& group, const QString& entry, const QString& tfAlias)
{
    if (!ClickMenu(mainWindow, group, entry)) {
        ADD_FAILURE() << "no menu entry " << group.toStdString() << " / " << entry.toStdString();
        return nullptr;
    }
    if (!WaitFor([&] { return OpenTableFormWindow(tfAlias) != nullptr; })) {
        ADD_FAILURE() << "the window " << tfAlias.toStdString() << " did not open";
        return nullptr;
    }
    TTfWndForm* window = OpenTableFormWindow(tfAlias);
    // Keys go to the focus widget of the active top-level window, so that window is activated
    // before the grid takes the focus.
    QApplication::setActiveWindow(window->window());
    window->Grid().setFocus();
    return window;
}

QStringList RowsText(const QString& sql, QChar separator)
{
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
    QStringList rows;
    for (; !q->Eof(); q->Next()) {
        QStringList columns;
        // An empty column keeps its place: "a", "" and "b" give "a||b" with the default separator.
        for (int i = 0; i < q->Fields().Count(); ++i) columns << q->Fields()[i].AsString().trimmed();
        rows << columns.join(separator);
    }
    return rows;
}
