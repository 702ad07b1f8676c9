/*
 * Shows the analytic rows of one journal line on a debit and a credit page, each a table control
 * over its own query. The constructor copies the accounts' analytic kinds and builds the pages,
 * then FormCreate opens the queries, titles the code columns and hooks cursor moves. showEvent
 * finishes what needs a visible window: the Esc command, the first status text and the focus. From
 * then on each move of the cursor goes through RowChanged to StatusText, which decodes the code
 * under it and keeps the last result. The journal is held by reference, though the shown code
 * reads it only while preparing.
 */
#include "accounting/forms/show_analit.h"

#include "accounting/anal_decode.h"
#include "accounting/anal_info.h"
#include "accounting/doc_types.h"
#include "accounting/gx_journal_texts.h"
#include "common/app_exception.h"
#include "platform/base/prompts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Called last in showEvent, when the Esc command, status texts and focus are already set; an empty
// function is skipped.
std::function<void(TFShowAnalit&)> OnShowAnalitOpened;

namespace {

// A title cut into lines of at most `width` characters at blanks, joined by ";".
QString WrapTitle(const QString& text, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 counts the joining blank. With width 12, "Вид на складе" gives "Вид на" (6), then
        // 6 + 1 + 6 = 13 is too long, so the result is "Вид на;складе". A single word longer than
        // the width is not cut and gets a line to itself.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(u';');
}

// Empty text is not a number here, so an empty kind is not taken for a register type.
bool AllDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// Column titles and alignment (1 left, 2 right, 3 centred) of an analytic kind.
void AnalKindColumn(const QString& kind, QString& title, quint8& align)
{
    // Left is the default; only the partner kind and numeric described kinds change it to right.
    align = 1;
    if (kind == u"пар") {
        title = T(GxJournalText::Partner);
        align = 2;
    } else if (kind == u"таб") {
        title = T(GxJournalText::TabN);
    } else if (kind == u"дог") {
        title = T(GxJournalText::Contract);
    } else if (kind == u"отд") {
        // A numeric kind is a register type. toInt gives 0 for "0", "000" and numbers too large
        // for an int, so those go to the last branch instead.
        title = T(GxJournalText::Department);
    } else if (AllDigits(kind) && kind.toInt() != 0) {
        qint32 type = kind.toInt();
        TReeInfo info;
        // Cleared first, so a type that GetReeInfo does not find leaves an empty title and not the
        // caller's old text.
        title.clear();
        if (GetReeInfo(type, 0, info)) {
            QString name = info.NAME_D;
            // A remark in brackets is dropped before wrapping: "Склады (основные)" becomes
            // "Склады".
            if (const qsizetype at = name.indexOf(u'('); at >= 0) name = name.left(at);
            title = WrapTitle(name.trimmed(), 12);
        }
    } else {
        QString form, name;
        bool numeric = false;
        if (GetAccountAnalDesc(kind, title, form, numeric, name, false)) {
            align = numeric ? 2 : 1;
        } else {
            // An undescribed kind is shown as itself in angle brackets, for example "<xyz>", which
            // overwrites whatever the failed call left in title.
            title = u'<' + kind + u'>';
        }
    }
}

TFShowAnalit::TFShowAnalit(qint32 lineId, TDataSet& journal, const TPlanInfo& credit, const TPlanInfo& debit,
                           const QString& tfAlias)
    : QDialog(nullptr), lineId_(lineId), journal_(journal)
{
    setObjectName(QStringLiteral("FShowAnalit"));
    setWindowTitle(T(GxJournalText::AnalitTitle));
    // The parameters come credit first, but kinds_ keeps debit at index 0 and credit at 1;
    // LevelKind and FormCreate rely on that order. Levels count from 1, array places from 0.
    for (int level = 1; level <= 5; ++level) {
        kinds_[0][level - 1] = debit.Text(AnalCodeField(level)).trimmed();
        kinds_[1][level - 1] = credit.Text(AnalCodeField(level)).trimmed();
    }
    auto* layout = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(pcPages, 1);
    // Each page stacks the "no analytics" label at index 0 and the table control at index 1.
    // FormCreate switches between them by these numbers, so the order of the addWidget calls
    // matters.
    auto page = [this](const QString& name, TTfCtl*& control, QLabel*& label) {
        auto* w = new QWidget(pcPages);
        w->setObjectName(name);
        auto* stack = new QStackedLayout(w);
        label = new QLabel(T(GxJournalText::NoAccountAnalit), w);
        label->setAlignment(Qt::AlignCenter);
        control = new TTfCtl(w);
        stack->addWidget(label);
        stack->addWidget(control);
        return w;
    };
    QLabel* debLabel = nullptr;
    QLabel* kredLabel = nullptr;  // shown while the side has no analytics
    tsDebet = page(QStringLiteral("tsDebet"), tfcDeb, debLabel);
    tsKredit = page(QStringLiteral("tsKredit"), tfcKred, kredLabel);
    tfcDeb->setObjectName(QStringLiteral("tfcDeb"));
    tfcKred->setObjectName(QStringLiteral("tfcKred"));
    pcPages->addTab(tsDebet, T(GxJournalText::Debet));
    pcPages->addTab(tsKredit, T(GxJournalText::Kredit));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bClose = new QPushButton(T(GxJournalText::Close), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    connect(bClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    buttons->addWidget(bClose);
    layout->addLayout(buttons);
    resize(720, 420);
    // A failed preparation does not stop the window from being made: EAbort passes silently, other
    // errors are shown, and in both cases preparing_ stays true for the caller to test.
    try {
        FormCreate(tfAlias);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Defined here because the unique_ptr members need the complete TQuery, which the header only
// declares.
TFShowAnalit::~TFShowAnalit() = default;

QString TFShowAnalit::LevelKind(bool debit, int level) const
{
    return level >= 1 && level <= 5 ? kinds_[debit ? 0 : 1][level - 1] : QString();
}

void TFShowAnalit::FormCreate(const QString& tfAlias)
{
    // Finds a journal value by its alias: through the table description when the journal is a
    // TXTable, else by a field named like the alias. An absent field gives empty text, so the tab
    // captions never fail for lack of one.
    auto text = [this](const char* alias) -> QString {
        if (auto* x = dynamic_cast<TXTable*>(&journal_))
            if (const TTblField* d = x->TblInfo().FindField(QLatin1String(alias)))
                if (TField* f = journal_.FindField(d->FieldName)) return f->AsString().trimmed();
        TField* f = journal_.FindField(QLatin1String(alias));
        return f ? f->AsString().trimmed() : QString();
    };
    pcPages->setTabText(0, T(GxJournalText::Debet) + QStringLiteral(" '") + text("V_DBT") + u'\'');
    pcPages->setTabText(1, T(GxJournalText::Kredit) + QStringLiteral(" '") + text("C_KRT") + u'\'');

    TTblInfo ancd;
    if (!GetTblMan()->GetTblInfo(QStringLiteral("G_X_ANCD"), ancd))
        throw Exception(QStringLiteral("G_X_ANCD"));
    const TTblField* id = ancd.FindField(QStringLiteral("ID"));
    const TTblField* side = ancd.FindField(QStringLiteral("SIDE"));
    if (!id || !side) throw Exception(QStringLiteral("G_X_ANCD: ID, SIDE"));
    const int kind = ancd.EffectiveServerKind();
    const QString sql = QStringLiteral("SELECT * FROM ") + SqlIdentifier(ancd.PhysicalName, kind, true) +
                        QStringLiteral(" WHERE ") + SqlIdentifier(id->FieldName, kind) + QStringLiteral("=:p0 AND ") +
                        SqlIdentifier(side->FieldName, kind) + QStringLiteral("=:p1");

    // The first level alone decides whether a side has analytics; a side whose first kind is empty
    // gets no query and shows its label.
    const bool shown[2] = {!kinds_[0][0].isEmpty(), !kinds_[1][0].isEmpty()};
    TTfCtl* controls[2] = {tfcDeb, tfcKred};
    std::unique_ptr<TQuery>* queries[2] = {&debQuery_, &kredQuery_};
    for (int s = 0; s < 2; ++s) {
        TTfCtl& control = *controls[s];
        // The cast holds because the constructor gave the control's parent page a QStackedLayout.
        auto* stack = static_cast<QStackedLayout*>(control.parentWidget()->layout());
        if (!shown[s]) {
            stack->setCurrentIndex(0);
            continue;
        }
        auto& q = *queries[s];
        q = std::make_unique<TQuery>();
        q->DatabaseName = ancd.Database;
        q->SQL = QStringList{sql};
        q->ParamByName(QStringLiteral("p0")).SetValue(lineId_);
        q->ParamByName(QStringLiteral("p1")).SetValue(s == 0 ? QStringLiteral("D") : QStringLiteral("K"));
        // A form that does not open ends the whole preparation quietly, so a failure on the debit
        // side leaves the credit side unprepared too.
        if (!control.OpenAlias(tfAlias)) throw EAbort();
        TTfInfo& info = control.TfInfo();
        // Columns are matched to levels by position: the form's first five columns must be the
        // codes of levels 1 to 5. A level without a kind is hidden, the others take the title and
        // alignment of their kind.
        for (int j = 1; j <= 5 && j <= info.Columns.Count(); ++j) {
            TTfColumn& column = *info.Columns.GetItem(j - 1);
            const QString k = kinds_[s][j - 1];
            if (k.isEmpty()) {
                column.Hidden = true;
                continue;
            }
            QString title;
            quint8 align = 1;
            AnalKindColumn(k, title, align);
            column.ColTitle = title;
            column.Align = align;
        }
        for (const auto& column : info.Columns) column->ReadOnly = true;
        control.SourceDataSet = q.get();
        control.SetActive(true);
        // Esc is switched off here with the other commands, but showEvent turns it on again with
        // its own action.
        for (const auto& cmd : TfCtlCommands()) {
            const QString key = QString::fromLatin1(cmd.Key ? cmd.Key : "");
            for (const char* hidden : {"F3", "F4", "F7", "Ctrl+I", "Ctrl+N", "Ctrl+S", "Esc"})
                if (key == QLatin1String(hidden))
                    if (QAction* a = control.Command(cmd.Number)) a->setVisible(false), a->setEnabled(false);
        }
        if (QStatusBar* bar = control.StatusBar()) {
            auto* name = new QLabel(bar);
            // RowChanged finds the label by this object name, so the two must stay the same.
            name->setObjectName(QStringLiteral("AnalitName"));
            name->setMinimumWidth(415);
            bar->addWidget(name);
        }
        TTfCtl* c = &control;
        // The status text depends on the cell, so both a change of row and a change of column
        // refresh it.
        control.SetOnRowChanged([this, c](TTfCtl&) { RowChanged(*c); });
        control.OnColEnter = [this, c](TTfCtl&) { RowChanged(*c); };
        stack->setCurrentIndex(1);
    }
    if (!shown[0]) pcPages->setCurrentIndex(1);
    // Reached only when no step above has thrown.
    preparing_ = false;
}

void TFShowAnalit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (TTfCtl* control : {tfcDeb, tfcKred}) {
        for (const auto& cmd : TfCtlCommands()) {
            if (!cmd.Key || qstrcmp(cmd.Key, "Esc") != 0) continue;
            if (QAction* esc = control->Command(cmd.Number)) {
                esc->setVisible(true);
                esc->setEnabled(true);
                esc->setText(T(GxJournalText::CloseForm));
                // The command's own handlers are removed before closing is attached. This also
                // keeps a second showing of the window from connecting the action twice. Esc ends
                // with mrOk, while the button ends with mrCancel.
                QObject::disconnect(esc, &QAction::triggered, nullptr, nullptr);
                connect(esc, &QAction::triggered, this, [this] { done(mrOk); });
            }
        }
        if (control->Active()) RowChanged(*control);
    }
    TTfCtl* active = pcPages->currentIndex() == 0 ? tfcDeb : tfcKred;
    if (active->Active()) active->Grid().setFocus();
    if (OnShowAnalitOpened) OnShowAnalitOpened(*this);
}

QString TFShowAnalit::StatusText(TTfCtl& control) const
{
    if (!control.Active()) return {};
    TField* field = control.Grid().SelectedField();
    if (!field) return {};
    QString alias = field->FieldName();
    if (auto* x = dynamic_cast<TXTable*>(field->DataSet()))
        for (const auto& d : x->TblInfo().Fields)
            if (d->FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0) alias = d->Alias;
    // Only the code columns have a status text; the prefix "ANAL_CODE" is exactly the 9 characters
    // compared.
    if (!alias.left(9).toUpper().startsWith(QLatin1String("ANAL_CODE"))) return {};
    const int level = IsAnalCodeField(alias.toUpper());
    const QString kind = LevelKind(&control == tfcDeb, level);
    if (kind.isEmpty()) return {};
    QString code = field->AsString();
    // One remembered result spares a new decoding when neighbouring rows hold the same code of the
    // same kind. The empty initial lastKind_ cannot match, as an empty kind has already returned.
    if (kind == lastKind_ && code == lastCode_) return lastName_;
    QString name;
    // DecodeAnalCode gets code itself, so the text as read is kept apart to serve as the key of
    // the remembered name. If decoding throws, the earlier result stays as it was.
    const QString asRead = code;
    DecodeAnalCode(code, kind, true, name, true);
    lastKind_ = kind;
    lastCode_ = asRead;
    lastName_ = name;
    const_cast<TFShowAnalit*>(this)->Decoded++;
    return name;
}

void TFShowAnalit::RowChanged(TTfCtl& control)
{
    if (!control.Active() || !control.StatusBar()) return;
    auto* label = control.StatusBar()->findChild<QLabel*>(QStringLiteral("AnalitName"));
    if (!label) return;
    try {
        label->setText(StatusText(control));
    } catch (const std::exception&) {
        // A code that cannot be decoded blanks the label; no error box interrupts moving through
        // the grid.
        label->clear();
    }
}
