/*
 * Edits how the sum of one side of a posting is broken down by analytic codes, and reports the
 * breakdown's totals to the results row it was opened for. The constructor only builds the
 * widgets; the first show reads the expected sums from the results dataset and opens the grid on
 * the rows of that posting and side. The automatic button replaces those rows with a single one
 * carrying the full sums. Closing goes through closeEvent and FormCloseQuery, which compare the
 * totals and write to the current results row, so the dataset must stay on that row while the
 * dialog is open.
 */
#include "accounting/forms/an_ed_dialog.h"

#include "accounting/anal_info.h"
#include "accounting/corr_ancd.h"
#include "accounting/corr_ancd_texts.h"
#include "accounting/forms/show_analit.h"
#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_refresh.h"
#include "tables/xtransaction.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Called once per dialog, at the end of its first show, even when the grid could not be opened; an
// empty function is skipped.
std::function<void(TfoAnEd&)> OnAnEdOpened;

namespace {

TField* ResultField(TDataSet& results, const char* alias)
{
    // A TXTable knows its columns by alias, so the alias is translated to the physical name. Other
    // datasets, and aliases the description lacks, are tried by the alias itself; callers must
    // expect null.
    if (auto* x = dynamic_cast<TXTable*>(&results))
        if (const TTblField* d = x->TblInfo().FindField(QLatin1String(alias))) return results.FindField(d->FieldName);
    return results.FindField(QLatin1String(alias));
}

Currency ResultSum(TDataSet& results, const char* alias)
{
    TField* f = ResultField(results, alias);
    // A missing or null sum counts as 0. The sums are kept as Currency because they are later
    // compared with ==, which doubles do not bear: 0.10 + 0.20 is not equal to 0.30 there.
    return Currency::FromDouble(f && !f->IsNull() ? f->AsFloat() : 0.0);
}

void SetResult(TDataSet& results, const char* alias, const QVariant& value)
{
    TField* f = ResultField(results, alias);
    if (!f) return;
    // A read-only field is opened for this write and then gets its former setting back. The
    // dataset must already be in edit state, which FormCloseQuery sees to.
    const bool readOnly = f->ReadOnly;
    f->ReadOnly = false;
    if (value.isNull()) f->Clear();
    else f->SetValue(value);
    f->ReadOnly = readOnly;
}

}  // namespace

TfoAnEd::TfoAnEd(bool debit, qint32 nom, const TPlanInfo& account, TDataSet& results, QWidget* parent)
    : QDialog(parent), debit_(debit), nom_(nom), results_(results)
{
    // The kinds are copied out, so the account is not needed after construction. A blank kind
    // means the account does not use that level.
    for (int i = 1; i <= 5; ++i) kinds_[i - 1] = account.Text(AnalCodeField(i)).trimmed();
    setObjectName(QStringLiteral("foAnEd"));
    setWindowTitle(T(CorrAncdText::EdCaption));
    auto* layout = new QVBoxLayout(this);
    TopLabel = new QLabel(T(CorrAncdText::EdTop), this);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    QFont bold = TopLabel->font();
    bold.setBold(true);
    TopLabel->setFont(bold);
    layout->addWidget(TopLabel);
    auto* sums = new QGridLayout;
    auto value = [this](const QString& name) {
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("color: navy"));
        l->setMinimumWidth(140);
        return l;
    };
    auto* label4 = new QLabel(T(CorrAncdText::EdSumV), this);
    label4->setObjectName(QStringLiteral("Label4"));
    laSumv = value(QStringLiteral("laSumv"));
    auto* label2 = new QLabel(T(CorrAncdText::EdSum), this);
    label2->setObjectName(QStringLiteral("Label2"));
    laSum = value(QStringLiteral("laSum"));
    sums->addWidget(label4, 0, 0);
    sums->addWidget(laSumv, 0, 1);
    sums->addWidget(label2, 1, 0);
    sums->addWidget(laSum, 1, 1);
    sums->setColumnStretch(2, 1);
    layout->addLayout(sums);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tfct = new TTfCtl(panel);
    tfct->setObjectName(QStringLiteral("tfct"));
    tfct->SetShowStatusPanel(false);
    panelLayout->addWidget(tfct, 1);
    auto* buttons = new QHBoxLayout;
    gbDbtAuto = new QPushButton(T(CorrAncdText::EdAuto), panel);
    gbDbtAuto->setObjectName(QStringLiteral("gbDbtAuto"));
    // Keeps Enter from pressing this button when it has the focus, since it replaces the whole
    // breakdown.
    gbDbtAuto->setAutoDefault(false);
    bClose = new QPushButton(T(CorrAncdText::EdClose), panel);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    buttons->addWidget(gbDbtAuto);
    buttons->addStretch(1);
    buttons->addWidget(bClose);
    panelLayout->addLayout(buttons);
    layout->addWidget(panel, 1);
    connect(gbDbtAuto, &QPushButton::clicked, this, [this] {
        try {
            // EAbort ends the action silently and other errors are shown; neither may pass out of
            // the slot into Qt's event loop.
            gbAutoClick();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
    connect(bClose, &QPushButton::clicked, this, [this] { close(); });
    resize(640, 330);
}

TfoAnEd::~TfoAnEd() = default;

// Levels run from 1 to 5; one outside that range reads as blank, the same as an unused level.
QString TfoAnEd::Kind(int level) const { return level >= 1 && level <= 5 ? kinds_[level - 1] : QString(); }

void TfoAnEd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window reappears. The flag is set before FormShow runs,
    // so an opening that failed is not tried again.
    if (shown_) return;
    shown_ = true;
    try {
        FormShow();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // After a failed opening the dialog stays visible with an inactive grid, hence the test.
    if (tfct->Active()) tfct->Grid().setFocus();
    if (OnAnEdOpened) OnAnEdOpened(*this);
}

void TfoAnEd::FormShow()
{
    // Taken once: the automatic row and the closing check both use these copies and do not read
    // the results row again.
    sum_ = ResultSum(results_, "S_SUM");
    sumV_ = ResultSum(results_, "S_SUM_V");
    laSum->setText(QString::number(sum_.ToDouble(), 'f', 2));
    laSumv->setText(QString::number(sumV_.ToDouble(), 'f', 2));
    TField* account = ResultField(results_, debit_ ? "V_DBT" : "C_KRT");
    TopLabel->setText(T(CorrAncdText::EdTop) + (debit_ ? T(CorrAncdText::EdByDebit) : T(CorrAncdText::EdByCredit)) +
                      (account ? account->AsString().trimmed() : QString()));
    // Stops without a further message; showEvent swallows the EAbort.
    if (!tfct->OpenAlias(QStringLiteral("G_X_ANCD1"))) throw EAbort();
    tfct->SetShowStatusPanel(false);
    // Titles and hidden columns are settled here, before SetActive at the end opens the grid.
    TTfInfo& info = tfct->TfInfo();
    for (int i = 1; i <= 5; ++i) {
        TTfColumn* column = info.FindColumn(AnalCodeField(i));
        if (!column) continue;
        const QString kind = Kind(i);
        if (kind.isEmpty()) {
            column->Hidden = true;
            continue;
        }
        QString title;
        quint8 align = 1;
        AnalKindColumn(kind, title, align);
        column->ColTitle = title;
        column->Align = align;
    }
    // Limits the grid to one side of one posting: nom_ 125 by debit gives ID = 125 and SIDE = D,
    // by credit SIDE = K.
    TRestrictInfo& r = tfct->RestrictInfo();
    r.NumKeyFields = 2;
    r.KeyField[0] = QStringLiteral("ID");
    r.KeyField[1] = QStringLiteral("SIDE");
    r.NumKeyVals = 2;
    r.KeyVal[0] = QString::number(nom_);
    r.KeyVal[1] = debit_ ? QStringLiteral("D") : QStringLiteral("K");
    tfct->SetActive(true);
}

void TfoAnEd::gbAutoClick()
{
    if (!tfct->Active()) return;
    TXTable& table = tfct->Table();
    // An edit in progress is finished first, because the rows are about to be replaced by separate
    // queries. If the table is still not browsing after that, nothing is done.
    if (table.State() == dsEdit || table.State() == dsInsert) table.CheckBrowseMode();
    if (table.State() != dsBrowse) return;
    // A plain count: a breakdown of any length is recognised as having several rows.
    int count = 0;
    for (table.First(); !table.Eof(); table.Next()) ++count;
    // No question for an empty breakdown or a single row; only several rows are worth a warning
    // before they are lost.
    if (count > 1 &&
        GetPrompts().Message(TMsgKind::Confirmation, T(CorrAncdText::EdAuto), T(CorrAncdText::EdManyRows), mbOK | mbCancel, mrOk) != mrOk)
        return;
    // The breakdown becomes the one row, in one transaction: its rows have no key of their own
    // to be edited by, so they are replaced by the posting and side they belong to.
    const TTblInfo& info = table.TblInfo();
    const int kind = info.EffectiveServerKind();
    // Gives the quoted physical name, or an empty string when the description lacks the alias,
    // which the code below reads as "leave this column out".
    auto name = [&](const QString& alias) -> QString {
        const TTblField* f = info.FindField(alias);
        return f ? SqlIdentifier(f->FieldName, kind) : QString();
    };
    const QString id = name(QStringLiteral("ID")), side = name(QStringLiteral("SIDE"));
    // Both columns limit the DELETE to this posting and side, so the lack of either stops the
    // action before the transaction starts.
    if (id.isEmpty() || side.isEmpty())
        throw Exception(AddTableToMessage(info.Alias, FormatTblString(TblMsg::NoFieldAlias, {id.isEmpty() ? QStringLiteral("ID") : QStringLiteral("SIDE")})));
    // Column names and parameter marks are joined into the INSERT by position, so each column must
    // be added to both lists in the same step.
    QStringList names = {id, side};
    QStringList marks = {QStringLiteral(":id"), QStringLiteral(":side")};
    // The side has to stay second in this list, as the DELETE takes its value from values[1].
    std::vector<std::pair<QString, QVariant>> values = {{QStringLiteral("id"), nom_},
                                                        {QStringLiteral("side"), debit_ ? QStringLiteral("D") : QStringLiteral("K")}};
    for (int j = 1; j <= 5; ++j) {
        const QString column = name(AnalCodeField(j));
        if (column.isEmpty()) continue;
        const QString kindOf = Kind(j);
        // The codes come from the results row. A level without a kind, or with a blank code, is
        // still listed and is stored as NULL.
        const QString value = kindOf.isEmpty() ? QString() : AnalValueFromRow(kindOf, results_);
        names << column;
        marks << QStringLiteral(":c%1").arg(j);
        values.emplace_back(QStringLiteral("c%1").arg(j), value.trimmed().isEmpty() ? QVariant() : QVariant(value));
    }
    // The new row takes the full sums: rows of 1000.00 and 500.00 for a posting of 1500.00 become
    // one row of 1500.00.
    for (const auto& [alias, sum] : {std::pair{QStringLiteral("S_SUM"), sum_}, std::pair{QStringLiteral("S_SUM_V"), sumV_}}) {
        const QString column = name(alias);
        if (column.isEmpty()) continue;
        names << column;
        marks << u':' + alias;
        values.emplace_back(alias, sum.ToDouble());
    }
    const QString tableName = SqlIdentifier(info.PhysicalName, kind, true);
    TXTransaction tx(info.Database);
    tx.Start();
    try {
        TQuery del;
        del.DatabaseName = info.Database;
        del.SQL = QStringList{QStringLiteral("DELETE FROM ") + tableName + QStringLiteral(" WHERE ") + id + QStringLiteral("=:id AND ") + side +
                              QStringLiteral("=:side")};
        del.ParamByName(QStringLiteral("id")).SetValue(nom_);
        del.ParamByName(QStringLiteral("side")).SetValue(values[1].second);
        del.ExecSQL();
        TQuery ins;
        ins.DatabaseName = info.Database;
        ins.SQL = QStringList{QStringLiteral("INSERT INTO ") + tableName + QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") +
                              marks.join(u',') + u')'};
        for (const auto& [param, value] : values) ins.ParamByName(param).SetValue(value);
        ins.ExecSQL();
        tx.Commit();
    } catch (...) {
        // Brings back the deleted rows when the INSERT fails; the error then goes on to the
        // button's handler, which shows it.
        if (tx.InTransaction()) tx.Rollback();
        throw;
    }
    // The rows were changed by separate queries and not through this table, so it has to be read
    // again.
    RefreshAnyDataSet(table);
    table.First();
}

bool TfoAnEd::FormCloseQuery()
{
    Currency total, totalV;
    if (tfct->Active()) {
        TXTable& table = tfct->Table();
        TWaitBox wait(T(CorrAncdText::EdWait));
        // Finishes the row being typed so that its sum enters the totals.
        if (table.State() == dsEdit || table.State() == dsInsert) table.CheckBrowseMode();
        for (table.First(); !table.Eof(); table.Next()) {
            TField* s = ResultField(table, "S_SUM");
            TField* v = ResultField(table, "S_SUM_V");
            total += Currency::FromDouble(s && !s->IsNull() ? s->AsFloat() : 0.0);
            totalV += Currency::FromDouble(v && !v->IsNull() ? v->AsFloat() : 0.0);
        }
    }
    // Both the sum and the currency sum must match. With an expected 1500.00 and rows of 1000.00
    // and 400.00 the user is asked: Cancel keeps the dialog open, OK closes it and stores 1400.00
    // in AN_SUM.
    const bool agree = total == sum_ && totalV == sumV_;
    if (!agree && GetPrompts().Message(TMsgKind::Warning, T(CorrAncdText::EdError), T(CorrAncdText::EdMismatch), mbOK | mbCancel, mrOk) != mrOk)
        return false;
    results_.Edit();
    SetResult(results_, "AN_SUM", total.ToDouble());
    SetResult(results_, "AN_SUMV", totalV.ToDouble());
    // Marked only on agreement; a mismatch the user accepts leaves CORR as it was.
    if (agree) SetResult(results_, "CORR", QStringLiteral("C"));
    results_.Post();
    return true;
}

void TfoAnEd::closeEvent(QCloseEvent* event)
{
    // Stays false when the check throws, so after an error the dialog remains open.
    bool ok = false;
    try {
        ok = FormCloseQuery();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (!ok) {
        event->ignore();
        return;
    }
    event->accept();
    // Calls the base class by name, because this class's own reject() calls close() and would lead
    // back here.
    QDialog::reject();
}

// Esc reaches a QDialog as reject(); turning it into close() makes it pass the same check of
// totals as the close button.
void TfoAnEd::reject() { close(); }
