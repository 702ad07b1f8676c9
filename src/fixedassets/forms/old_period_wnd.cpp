/*
 * Lists the periods of GetOCPeriod() in a modal dialog and hands the chosen key back to the caller
 * through Period. The caller sets Tag, Period and CanDelete before showing it, since the first
 * show event fills the grid by them and later ones do not refill it. Every listed row carries its
 * period key in a hidden column, from which both choosing and deleting read it. Deleting asks
 * first, then removes the period's rows from a summary table and leaves the dialog open.
 */
#include "fixedassets/forms/old_period_wnd.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "fixedassets/forms/old_period_texts.h"
#include "fixedassets/oc_period.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString Text(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kKeyColumn = 3;
}  // namespace

TOldPeriodWnd::TOldPeriodWnd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OldPeriodWnd"));
    setWindowTitle(Text(OldPeriodText::Caption));
    resize(358, 448);

    PeriodGrid = new QTableWidget(1, 4, this);
    PeriodGrid->setObjectName(QStringLiteral("PeriodGrid"));
    PeriodGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PeriodGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PeriodGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PeriodGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PeriodGrid->verticalHeader()->hide();
    PeriodGrid->verticalHeader()->setDefaultSectionSize(18 + 4);
    QFont bold = PeriodGrid->font();
    bold.setBold(true);
    PeriodGrid->setFont(bold);
    connect(PeriodGrid, &QTableWidget::cellDoubleClicked, this, [this] { OkButtonClick(); });

    OKButton = new QPushButton(Text(OldPeriodText::Choose), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setEnabled(false);
    connect(OKButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    CancelButton = new QPushButton(Text(OldPeriodText::Cancel), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    ClearBtn = new QPushButton(Text(OldPeriodText::Delete), this);
    ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    // Without this QDialog would make the delete button the default one while it has the focus,
    // and Enter would press it instead of OKButton.
    ClearBtn->setAutoDefault(false);
    connect(ClearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });

    auto* buttons = new QFrame(this);
    buttons->setFrameShape(QFrame::Panel);
    buttons->setFrameShadow(QFrame::Sunken);
    buttons->setFixedHeight(41);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    row->addStretch();
    row->addWidget(ClearBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PeriodGrid);
    layout->addWidget(buttons);
}

int TOldPeriodWnd::ShowModal()
{
    const int result = exec();
    // Esc and the close box make exec return 0 and CancelButton gives 2; both come out as 2.
    return result == 1 ? 1 : 2;
}

void TOldPeriodWnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event also arrives when the dialog is restored after being minimised; the flag keeps
    // that from refilling the grid and moving the selection.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TOldPeriodWnd::FormShow()
{
    PeriodGrid->setHorizontalHeaderLabels(
        {Text(OldPeriodText::PeriodHeader), QString(), Text(OldPeriodText::CalcHeader), QString()});
    const TOCPeriod& per = GetOCPeriod();
    // The summaries are kept for closed periods only; every closed entry is listed, also one
    // that follows a period left open.
    const bool closedOnly = Tag == 2 || Tag == 3;
    // The pointers refer into per.Periods, which must not change while this method runs.
    std::vector<const TOCPeriodEntry*> listed;
    for (const TOCPeriodEntry& entry : per.Periods)
        if (!closedOnly || entry.Info->Closed) listed.push_back(&entry);
    // With no periods at all the grid keeps its one blank row and OKButton stays disabled.
    if (!per.Periods.empty()) {
        OKButton->setEnabled(true);
        PeriodGrid->setRowCount(int(listed.size()));
    }
    const int widths[] = {150, 90, 110};
    for (int c = 0; c < 3; ++c) PeriodGrid->setColumnWidth(c, widths[c]);
    PeriodGrid->setColumnHidden(kKeyColumn, true);

    int select = -1;
    for (int r = 0; r < int(listed.size()); ++r) {
        const TOCPeriodEntry& entry = *listed[size_t(r)];
        const QString cells[] = {per.PeriodText(0, entry.Period),
                                 Text(entry.Info->Closed ? OldPeriodText::Closed : OldPeriodText::Open),
                                 entry.Info->DateCalc, entry.Period};
        for (int c = 0; c < 4; ++c) PeriodGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Picks the first row whose key is not below the preset Period, comparing as text: with
        // rows 202401 and 202403 and a preset of 202402 it is 202403. An empty preset gives the
        // first row, and one past the end falls to the last row below.
        if (select < 0 && entry.Period >= Period) select = r;
    }
    if (select < 0) select = PeriodGrid->rowCount() - 1;
    if (select >= 0) PeriodGrid->setCurrentCell(select, 0);

    ClearBtn->setVisible(closedOnly && CanDelete);
    if (Tag == 4) OKButton->setVisible(false);
    PeriodGrid->setFocus();
}

void TOldPeriodWnd::OkButtonClick()
{
    const int r = PeriodGrid->currentRow();
    // The key is read from the hidden column; without such a cell Period keeps the caller's value.
    if (r >= 0)
        if (const QTableWidgetItem* key = PeriodGrid->item(r, kKeyColumn)) Period = key->text();
    done(1);
}

void TOldPeriodWnd::ClearBtnClick()
{
    const int r = PeriodGrid->currentRow();
    const QTableWidgetItem* keyItem = r >= 0 ? PeriodGrid->item(r, kKeyColumn) : nullptr;
    // The conditions that show the button are tested again here, so the deletion does not rest on
    // its visibility.
    if (!keyItem || !(Tag == 2 || Tag == 3) || !CanDelete) return;
    const QString key = keyItem->text();
    const QString name = GetOCPeriod().PeriodText(0, key);
    const QString question = Text(OldPeriodText::AskDeletePrefix) + name +
                             Text(Tag == 2 ? OldPeriodText::FromAmortSummary : OldPeriodText::FromTurnoverSummary);
    if (GetPrompts().Message(TMsgKind::Confirmation, Text(OldPeriodText::DeleteCaption), question, mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    TWaitBox wait(Text(OldPeriodText::Deleting));
    try {
        TTblInfo info;
        // The question and the table follow the same Tag: 2 is OC_ASVOD, 3 is OC_SVVED.
        GetTblMan()->ReadTblInfo(Tag == 2 ? QStringLiteral("OC_ASVOD") : QStringLiteral("OC_SVVED"), info);
        const int kind = info.EffectiveServerKind();
        TQuery del;
        del.DatabaseName = info.Database;
        // Table and column names come from the table's description and are written for the kind of
        // server, while the key is passed as a parameter. The rows of that one period are what the
        // statement removes.
        del.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
                << QStringLiteral("WHERE ") + SqlIdentifier(info.FieldNameByAlias(QStringLiteral("PERIOD")), kind) +
                       QStringLiteral("=:PERIOD");
        del.ParamByName(QStringLiteral("PERIOD")).SetAsString(key);
        del.ExecSQL();
    } catch (const std::exception&) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), Text(OldPeriodText::DeleteFailed), mbOK, mrOk);
    }
}
