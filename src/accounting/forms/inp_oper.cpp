/*
 * Enters operations one after another: each button press builds a TGX_Class, loads its lines and
 * runs the posting form modally. The key of the last operation written stays in LastNom,
 * LastProvNum and LastDate, from which the next "again" or "copy" starts. Current() holds the one
 * live window; the constructor sets it, and closing or destruction clears it. InstallInpOper lets
 * the journal open this window and ask for its last operation through the shared services.
 */
#include "accounting/forms/inp_oper.h"

#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_journal_ops.h"
#include "accounting/gx_journal_texts.h"
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/forms/help_topic_forms.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "formula/propis.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_man_messages.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Returned by reference so that the constructor, closeEvent and the destructor can assign the
// pointer.
TFInpOper*& Current()
{
    static TFInpOper* window = nullptr;
    return window;
}

// The window's place is kept with the program's own settings.
QSettings Placement() { return QSettings(QStringLiteral("Tramin"), QStringLiteral("SQL")); }

}  // namespace

TFInpOper::TFInpOper(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FInpOper"));
    setWindowTitle(T(GxJournalText::InpOperCaption));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const char16_t* caption) {
        auto* b = new QPushButton(T(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    ButNew = button("ButNew", GxJournalText::ButNew);
    ButOld = button("ButOld", GxJournalText::ButOld);
    ButCopy = button("ButCopy", GxJournalText::ButCopy);
    ButReestr = button("ButReestr", GxJournalText::ButReestr);
    layout->addLayout(buttons);
    gbInfo = new QGroupBox(T(GxJournalText::LastEntered), this);
    auto* info = new QVBoxLayout(gbInfo);
    lbInfo = new QLabel(T(GxJournalText::NoneEntered), gbInfo);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    info->addWidget(lbInfo);
    layout->addWidget(gbInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    ButHelp = new QPushButton(T(GxJournalText::ButHelp), this);
    ButHelp->setObjectName(QStringLiteral("ButHelp"));
    OkBtn = new QPushButton(T(GxJournalText::OkBtn), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    bottom->addWidget(ButHelp);
    bottom->addWidget(OkBtn);
    layout->addLayout(bottom);
    connect(ButNew, &QPushButton::clicked, this, [this] { OpenOperation(0); });
    connect(ButOld, &QPushButton::clicked, this, [this] { OpenOperation(1); });
    connect(ButCopy, &QPushButton::clicked, this, [this] { OpenOperation(2); });
    connect(ButReestr, &QPushButton::clicked, this, [this] { ButReestrClick(); });
    connect(ButHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QStringLiteral("110")); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { CloseWindow(); });
    // LastNom is still 0 here, so the window starts with ButOld and ButCopy disabled.
    UpdateInfo();
    Current() = this;
}

TFInpOper::~TFInpOper()
{
    // Deletion on close is deferred, so a new window may already be registered when the old one is
    // destroyed. The test keeps the old one from clearing its successor's pointer.
    if (Current() == this) Current() = nullptr;
}

TFInpOper* TFInpOper::Instance() { return Current(); }

TFInpOper* TFInpOper::Show(const QString& formName, bool currency)
{
    // A window already open is only brought forward; it keeps the FormName and Currency it was
    // made with, and the arguments are not used.
    if (TFInpOper* w = Current()) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        frame->show();
        frame->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        return w;
    }
    auto* w = new TFInpOper;
    try {
        w->FormName = formName;
        w->Currency = currency;
        QSettings settings = Placement();
        // A missing setting reads as the null point (0, 0), and the move below is then skipped,
        // leaving the placement to the MDI area. The saved place is applied only to an MDI frame.
        const QPoint at = settings.value(QStringLiteral("InpOper/Pos")).toPoint();
        if (QMdiArea* area = MainWindow().MdiArea()) {
            QMdiSubWindow* sub = area->addSubWindow(w);
            // Set on the frame, which owns the widget once it is added, so closing the frame frees
            // both.
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWindowTitle(w->windowTitle());
            sub->resize(360, 170);
            if (!at.isNull()) sub->move(at);
            sub->show();
        } else {
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->resize(360, 170);
            w->show();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        delete w;
        return nullptr;
    }
    return w;
}

void TFInpOper::CloseWindow()
{
    // QMdiSubWindow passes the close on to its widget, so closeEvent runs on either path.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void TFInpOper::closeEvent(QCloseEvent* event)
{
    QSettings settings = Placement();
    // Inside an MDI area it is the frame that moves, so its position is the one to save.
    QWidget* frame = parentWidget() ? parentWidget() : this;
    settings.setValue(QStringLiteral("InpOper/Pos"), frame->pos());
    // Cleared already here because the object lives on until the event loop deletes it. Otherwise
    // Show could bring forward a window that is closing.
    if (Current() == this) Current() = nullptr;
    QWidget::closeEvent(event);
}

void TFInpOper::UpdateInfo()
{
    // With LastNom at 0 the label keeps the "none entered" text from the constructor.
    if (LastNom != 0) {
        lbInfo->setText(T(GxJournalText::NumberWord) + QString::number(LastNom) + T(GxJournalText::FromWord) +
                        PropisDateFmt(LastDate, QString(), 0));
    }
    ButOld->setEnabled(LastNom != 0);
    ButCopy->setEnabled(LastNom != 0);
}

void TFInpOper::OpenOperation(int kind)
{
    try {
        // The table description is read at the first opening and then reused. The flag drops only
        // after the read succeeds, so a failed read is tried again at the next press.
        if (GxInfoStale) {
            GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), GxInfo);
            GxInfoStale = false;
        }
        TWaitBox wait(T(GxJournalText::OpeningForm));
        TGX_Class op(GxInfo, nullptr);
        // Only kind 1 puts the remembered key into the operation, and this must precede Start.
        // Kinds 0 and 2 start as new operations, and a copy gets its source through the TGxOperKey
        // below.
        if (kind == 1) {
            op.Nom = LastNom;
            op.NomProv = LastProvNum;
            op.Date = LastDate;
        }
        // A result of 3 ends the command with no form shown and the remembered operation
        // unchanged.
        if (op.Start(kind != 1) == 3) return;
        op.IsCurrency = Currency;
        const TTblField* prov = GxInfo.FindField(QStringLiteral("NOM_PROV"));
        TXTable& lines = StartOperationLines(
            op, wait, kind == 0 ? TGxLinesStart::NewLine : kind == 2 ? TGxLinesStart::Copy : TGxLinesStart::JournalLine,
            TGxOperKey{LastNom, LastProvNum, LastDate}, prov ? prov->FieldName : QString());
        wait.SetText(T(GxJournalText::BuildingForm));
        op.AttachToTable(lines, nullptr);
        // The wait text is taken down before the modal form or the message box appears.
        wait.PopAll();
        const auto& show = GxJournalServices().ShowPostingForm;
        if (!show) {
            InfoBox(ApplicationTitle(), T(CommonText::CommandNotAvailable) + FormName);
            return;
        }
        show(op, FormName, false, kind != 1);
        // Only a written operation is remembered. If 15 was the last and a new one is cancelled,
        // "copy" still starts from 15; once a copy is written as 16, the next copy starts from 16.
        if (op.Written) {
            LastNom = op.Nom;
            LastProvNum = op.NomProv;
            LastDate = op.Date;
            // Operations written here show in the open journal windows.
            RefreshOpenGxJournals(0, TMDate(), nullptr, op.Date, op.Nom);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Stands after the handlers so that it runs after an abort or an error too. The early returns
    // skip it, but they change none of the remembered values.
    UpdateInfo();
}

void TFInpOper::ButReestrClick()
{
    const QString alias = Currency ? QStringLiteral("G_X_V") : QStringLiteral("G_X");
    TTfItem* item = GetTfMan()->FindItem(alias);
    if (!item) {
        WarningBox(ApplicationTitle(), TfManMsg::Text(TfManMsg::NoDescription).arg(alias));
        return;
    }
    // The mass entry window gives way only when the journal really opened; otherwise it stays for
    // further entry.
    if (GetTfMan()->ShowForm(nullptr, item, nullptr, false)) CloseWindow();
}

void InstallInpOper()
{
    TGxJournalServices& s = GxJournalServices();
    s.MassEntryOpen = [] { return TFInpOper::Instance() != nullptr; };
    s.ShowMassEntry = [](const QString& formName, bool currency) { TFInpOper::Show(formName, currency); };
    // Both outputs are set in either case: without a window they become 0 and a default date.
    s.MassEntryLast = [](qint32& nom, TMDate& date) {
        TFInpOper* w = TFInpOper::Instance();
        nom = w ? w->LastNom : 0;
        date = w ? w->LastDate : TMDate();
    };
}
