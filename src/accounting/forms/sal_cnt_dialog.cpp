/*
 * Shows the balances and turnovers of a debit and a credit account around one date, with a second
 * box for their analytic codes. CalcSalRemainders() has the figures counted first and opens the
 * dialog only if that succeeds. The constructor builds both boxes with one routine that walks five
 * rows, taking captions, figures and widget names by the same row index. InstallSalRemainders()
 * makes the function available through the journal services.
 */
#include "accounting/forms/sal_cnt_dialog.h"

#include "accounting/gx_journal.h"
#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Row names of the figures, in the dialog's order, with the caption label of each row.
struct TRow {
    // Object name of the row's caption label; its first five characters, "lCapt", are cut off and
    // replaced when the analytic box is built.
    const char* caption;
    // The middle part of the figures' object names.
    const char* stem;
};
// The order must match PairOf() and the captions array in the constructor, as all three are
// indexed by the same row number.
constexpr TRow kRows[] = {{"lCaptSalBegSv", "SalBeg"},
                          {"lCaptObNP", "ObNP"},
                          {"lCaptSalNowSv", "SalNow"},
                          {"lCaptObNow", "ObNow"},
                          {"lCaptSalZavtraSv", "SalZavtra"}};

const TSalPair& PairOf(const TSalFigures& f, int row)
{
    switch (row) {
    case 0: return f.Beg;
    case 1: return f.ObNP;
    case 2: return f.SalNow;
    case 3: return f.ObNow;
    default: return f.SalZavtra;
    }
}

// Rows 0, 2 and 4 are balances, rows 1 and 3 are turnovers; the netting and the naming of the
// figures both depend on this alternation.
bool IsBalanceRow(int row) { return row % 2 == 0; }

}  // namespace

QString TFSalCnt::Figure(Currency value) { return FormatFloat(QStringLiteral("#,##0.00"), value.ToDouble()); }

QLabel* TFSalCnt::Add(QWidget* box, const char* name, const QString& text, bool figure)
{
    auto* l = new QLabel(text, box);
    l->setObjectName(QString::fromLatin1(name));
    if (figure) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Reserves room for a nine-digit amount, so columns keep their width even when a figure is
        // short or blank.
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000 000 000.00")) + 6);
    }
    return l;
}

TFSalCnt::TFSalCnt(const TSalRemainders& r, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSalCnt"));
    setWindowTitle(QStringLiteral("Сальдовые остатки") + QStringLiteral(" на ") + r.Date.AsText());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const TMDate& d = r.Date;
    // For the 15th in a period starting on the 1st, the rows read: balance on the 1st, turnovers
    // before the 15th, balance on the 15th, turnovers for the 15th, balance on the 16th.
    const QString captions[5] = {QStringLiteral("Сальдо на ") + r.PeriodStart.AsText() + u':',
                                 QStringLiteral("Обороты до ") + d.AsText() + u':',
                                 QStringLiteral("Сальдо на ") + d.AsText() + u':',
                                 QStringLiteral("Обороты за ") + d.AsText() + u':',
                                 QStringLiteral("Сальдо на ") + (d + 1).AsText() + u':'};

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 4, 6, 6);
    main->setSpacing(4);

    // One box: its caption column, then the debit and credit figures of column 1 and 2.
    const auto fill = [&](QGroupBox* box, bool analytic) {
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(1);
        const QString prefix = analytic ? QStringLiteral("lAn") : QStringLiteral("l");
        int top = 0;
        if (analytic) {
            grid->addWidget(Add(box, "lPoAnalCod", QStringLiteral("По аналитическому коду:"), false), 0, 0);
            for (int i = 0; i < 2; ++i) {
                // Index 0 is the debit account and 1 the credit account. An account without an
                // analytic kind gets an empty title over its two columns.
                const TSalAccount& a = r.Accounts[size_t(i)];
                QLabel* title = Add(box, i == 0 ? "lAnalitDb" : "lAnalitKr", a.Kind.isEmpty() ? QString() : a.CodeTitle, false);
                title->setAlignment(Qt::AlignCenter);
                title->setWordWrap(true);
                grid->addWidget(title, 0, 1 + 2 * i, 1, 2);
            }
            // top is the grid row of the first figures: one heading row here, two in the accounts
            // box.
            top = 1;
        } else {
            grid->addWidget(Add(box, "Label1", QStringLiteral("Счет:"), false), 0, 1, Qt::AlignRight);
            grid->addWidget(Add(box, "lDbt", r.Accounts[0].Blank ? QString::fromUtf16(SalCntText::Blank) : r.Accounts[0].Account.trimmed(), false), 0, 2);
            grid->addWidget(Add(box, "Label2", QStringLiteral("Счет:"), false), 0, 3, Qt::AlignRight);
            grid->addWidget(Add(box, "lKrt", r.Accounts[1].Blank ? QString::fromUtf16(SalCntText::Blank) : r.Accounts[1].Account.trimmed(), false), 0, 4);
            const char* heads[4] = {"lDb", "lKr", "lDb2", "lKr2"};
            for (int c = 0; c < 4; ++c) {
                QLabel* h = Add(box, heads[c], c % 2 == 0 ? QStringLiteral("Дебет") : QStringLiteral("Кредит"), false);
                h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->addWidget(h, 1, 1 + c);
            }
            top = 2;
        }
        for (int row = 0; row < 5; ++row) {
            // "lCaptSalBegSv" stays as it is in the accounts box and becomes "lCaptAnSalBegSv" in
            // the analytic one.
            const QString caption = (analytic ? QStringLiteral("lCaptAn") : QStringLiteral("lCapt")) +
                                    QString::fromLatin1(kRows[row].caption).mid(5);
            grid->addWidget(Add(box, caption.toLatin1().constData(), captions[row], false), top + row, 0);
            for (int i = 0; i < 2; ++i) {
                const TSalAccount& a = r.Accounts[size_t(i)];
                // Figures that do not apply stay as empty labels rather than zeros, so the grid
                // keeps its shape.
                const bool shown = analytic ? !a.Kind.isEmpty() : !a.Blank;
                const TSalPair& p = PairOf(analytic ? a.Anal : a.Figures, row);
                QString db, kr;
                if (shown) {
                    // Balances are netted to one side, except for an expanded account in the
                    // accounts box, which shows both. Debit 100 against credit 130 gives -30,
                    // shown as 30.00 under credit with debit left empty. Turnovers are not netted.
                    if (IsBalanceRow(row) && (analytic || !a.Expanded)) {
                        // One figure: the debit side for a debit (or zero) balance, else the credit.
                        const Currency x = p.Db - p.Kr;
                        if (x < Currency()) kr = Figure(-x);
                        else db = Figure(x);
                    } else {
                        db = Figure(p.Db);
                        kr = Figure(p.Kr);
                    }
                }
                const QString stem = QString::fromLatin1(kRows[row].stem);
                const QString n = QString::number(i + 1);
                // Turnover names put the side in the middle and balance names put it at the end:
                // for the first account row 1 gives "lObDbNP1" and row 0 "lSalBegDb1". The mid(2)
                // drops the "Ob" of the stem.
                const QString dbName = row % 2 == 1 ? prefix + QStringLiteral("ObDb") + stem.mid(2) + n : prefix + stem + QStringLiteral("Db") + n;
                const QString krName = row % 2 == 1 ? prefix + QStringLiteral("ObKr") + stem.mid(2) + n : prefix + stem + QStringLiteral("Kr") + n;
                // Account 0 fills columns 1 and 2, account 1 columns 3 and 4. The temporary byte
                // array lives until the call ends, and Add() copies the name into a QString.
                grid->addWidget(Add(box, dbName.toLatin1().constData(), db, true), top + row, 1 + 2 * i);
                grid->addWidget(Add(box, krName.toLatin1().constData(), kr, true), top + row, 2 + 2 * i);
            }
        }
        grid->setColumnStretch(0, 1);
    };

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    fill(GroupBox1, false);
    main->addWidget(GroupBox1);
    gbAnalit = new QGroupBox(this);
    gbAnalit->setObjectName(QStringLiteral("gbAnalit"));
    fill(gbAnalit, true);
    main->addWidget(gbAnalit);
    // The box is filled in either case, but the layout ignores it while hidden, so this has to
    // come before sizeHint() is read.
    gbAnalit->setVisible(r.ShowAnalit());

    bClose = new QPushButton(QStringLiteral("Закрыть"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    bClose->setAutoDefault(true);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bClose);
    buttons->addStretch(1);
    main->addLayout(buttons);

    // The designed 545 × 151, 300 high with the analytic box, or larger where the font needs it.
    const QSize hint = sizeHint();
    setFixedSize(std::max(545, hint.width()), std::max(r.ShowAnalit() ? 300 : 151, hint.height()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred in the free area of the screen, but not left of or above 0, so the caption stays
        // in view if the dialog is larger than that area.
        move(std::max(0, area.x() + (area.width() - width()) / 2), std::max(0, area.y() + (area.height() - height()) / 2));
    }
    bClose->setFocus();
}

void CalcSalRemainders(TDataSet& journal, const TMDate& date, const QString& debit, const QString& credit)
{
    try {
        TSalRemainders figures;
        // No dialog opens when the count reports failure.
        if (!CountSalRemainders(journal, date, debit, credit, figures)) return;
        auto dialog = std::make_unique<TFSalCnt>(figures, QApplication::activeWindow());
        dialog->exec();
        // Lets pending events, such as repaints of the windows underneath, run before control
        // returns to the caller.
        QApplication::processEvents();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // An EAbort is caught before this and ends the action silently; other standard exceptions
        // are shown to the user.
        ShowAppException(e);
    }
}

// Stores a plain function pointer, so the journal can open the dialog without depending on this
// window class.
void InstallSalRemainders() { GxJournalServices().CalcSalRemainders = &CalcSalRemainders; }
