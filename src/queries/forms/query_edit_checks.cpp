// The query editor and the database: the server's check of the query, its test run, the
// field list rebuilt from a run, and the stored procedures of the chosen database.

#include "queries/forms/query_edit_form.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/session.h"
#include "queries/forms/db_login_dlg.h"
#include "platform/db/query.h"
#include "queries/forms/query_param_forms.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/query_proc_params.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The program's own exceptions carry their text as a QString; the text of other exceptions is read
// as UTF-8.
QString MessageOf(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromUtf8(e.what());
}

// The screen cursor while the server works, put back however the step ends.
class TCursorScope {
public:
    // Scopes do not nest: the destructor sets the default cursor, not the one before it, so the
    // end of an inner scope would also end the outer one's hourglass.
    TCursorScope() { GetPrompts().SetScreenCursor(crHourGlass); }
    ~TCursorScope() { GetPrompts().SetScreenCursor(crDefault); }
};

// The name the editor's connection goes by. The stored procedure helpers are given this name, not
// the TDatabase object.
constexpr char16_t kWizardDatabase[] = u"QUERY_WIZARD_DB";

}  // namespace

TfrmQueryEdit::LoginIsCanceled::LoginIsCanceled(TfrmQueryEdit* editor)
    : Exception(T(QueryMsg::LoginCanceled)), Editor(editor)
{
}

// Returns the editor's one connection, made at first use and set to the alias now chosen. It is
// not opened here; the caller does that. A change of alias closes it first, while a difference in
// letter case alone, as "Sales" and "SALES", keeps it open.
TDatabase& TfrmQueryEdit::WizardDatabase()
{
    const QString alias = cbDBAlias->currentText();
    if (!dbDatabase) {
        dbDatabase = std::make_unique<TDatabase>(nullptr);
        dbDatabase->DatabaseName = T(kWizardDatabase);
        dbDatabase->OnLogin = [this](TDatabase&, QStringList& login) { DatabaseLogin(login); };
    }
    if (dbDatabase->AliasName.compare(alias, Qt::CaseInsensitive) != 0) {
        dbDatabase->Close();
        dbDatabase->AliasName = alias;
    }
    // An alias that keeps no password of its own asks for the logon.
    QStringList params;
    // Parameters that cannot be read count as none, so the password is empty and the logon is
    // asked for.
    try {
        Session().GetAliasParams(alias, params);
    } catch (const std::exception&) {
        params.clear();
    }
    dbDatabase->LoginPrompt = ParamValue(params, QStringLiteral("PASSWORD")).isEmpty();
    return *dbDatabase;
}

// The list works both ways: its user name fills the dialog, and on acceptance it is replaced as a
// whole by the two entries typed in.
void TfrmQueryEdit::DatabaseLogin(QStringList& login)
{
    TfrmDBLogin dialog(this);
    dialog.edUserName->setText(ParamValue(login, QStringLiteral("USER NAME")));
    if (dialog.exec() != QDialog::Accepted) {
        GetPrompts().SetScreenCursor(crDefault);
        // The login event has no return value, so cancelling is reported by an exception.
        // CreateStoredProc catches it apart from other errors.
        throw LoginIsCanceled(this);
    }
    login = QStringList{QStringLiteral("USER NAME=") + dialog.edUserName->text(),
                        QStringLiteral("PASSWORD=") + dialog.TakePassword()};
}

// Loads the description into qrTest afresh and prepares it on the server, noting in FTestGivesRows
// whether it returns rows. On false the user has already been told, or an EAbort asked for
// silence, so callers just stop.
bool TfrmQueryEdit::PrepareTestQuery()
{
    if (!qrTest) qrTest = std::make_unique<TQuery>();
    try {
        // The query is closed and unprepared before its text changes, so nothing of the last run
        // is carried into this one.
        if (qrTest->Active()) qrTest->Close();
        qrTest->Unprepare();
        TQueryMan::PrepareQuery(qrTest.get(), *FInfo);
        FTestGivesRows = PrepareOnServer(*qrTest);
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(Exception(T(QueryMsg::SqlErrorPrefix) + MessageOf(e)));
        return false;
    }
}

void TfrmQueryEdit::TestQuery()
{
    bool prepared;
    {
        // The scope ends before the question below, so the user does not answer it under an
        // hourglass.
        TCursorScope wait;
        prepared = PrepareTestQuery();
    }
    if (!prepared) return;
    SyncMacroParams(*FInfo);
    // Comments are taken out so that the check below sees the first real word: a SELECT under a
    // leading comment line still counts as one. Other statements, such as UPDATE or WITH, are
    // asked about first, even if they return rows.
    qrTest->SQL = QStringList{StripSqlComments(qrTest->SQL.join(u'\n'))};
    const QString text = qrTest->SQL.join(u'\n').trimmed().toUpper();
    if (!text.startsWith(QStringLiteral("SELECT ")) &&
        GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::TestCaption), T(QueryMsg::AskRunTest), mbYes | mbNo, mrYes) !=
            mrYes)
        return;
    TCursorScope wait;
    try {
        // The choice rests on what the server said at preparation, not on the SELECT check above.
        if (FTestGivesRows) {
            qrTest->Open();
            try {
                TfrmTestQuery window(this, *qrTest);
                window.exec();
                // This comes after the window has closed, because it prepares qrTest again and so
                // closes the rows the window was showing.
                RefreshFieldList();
            } catch (const std::exception&) {
                // The rows were shown as far as they could be; the cursor goes back below.
            }
            return;
        }
        // A statement without rows changes the data: the user sees how many rows and keeps them
        // only by saying so.
        RunStatementInTransaction(*qrTest, [](int rows) {
            GetPrompts().Message(TMsgKind::Information, T(QueryMsg::TestCaption),
                                 T(QueryMsg::TestDoneBegin) + QString::number(rows) + T(QueryMsg::TestDoneEnd), mbOK, mrOk);
            // The answer goes back to RunStatementInTransaction; anything but Yes counts as not
            // keeping the changes.
            return GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::TestCaption), T(QueryMsg::AskKeepTestChanges),
                                        mbYes | mbNo, mrNo) == mrYes;
        });
    } catch (const EAbort&) {
    } catch (const EDatabaseError& e) {
        GetPrompts().Message(TMsgKind::Warning, T(QueryMsg::TestFailedCaption), e.Message(), mbOK, mrOk);
    }
}

// Rebuilds the description's fields from a freshly prepared query and refills the lists that show
// them. It does nothing when the query is not marked as returning rows or cannot be prepared.
void TfrmQueryEdit::RefreshFieldList()
{
    if (!rbReturnsRows->isChecked() || !PrepareTestQuery()) return;
    const QString selectedField = cbFields->currentIndex() >= 0 ? cbFields->currentText() : QString();
    // The former value is put back at the end, not simply false, so a call made inside another
    // update does not end that update early.
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    // Let go before the fields are rebuilt, so that the editor does not hold on to a field of the
    // old list.
    FCurField = nullptr;
    lbFieldList->clear();
    edFieldDesc->clear();
    edFieldDesc->setEnabled(false);
    bool refreshed = false;
    try {
        RefreshQueryFields(*FInfo, *qrTest);
        refreshed = true;
    } catch (const EDatabaseError&) {
        // The marks are as they were; the list shows them again.
    } catch (...) {
        // On an unexpected error the emptied list is filled and the flag restored before the
        // exception goes on, so the form stays usable.
        FillFieldList();
        FUpdating = wasUpdating;
        throw;
    }
    FillFieldList();
    FillColumnFields();
    // The field chosen before is preferred, then the alias of the selected column. If that name is
    // no longer in the list, findText gives -1 and nothing is selected.
    const QString reselect = !selectedField.isEmpty() ? selectedField
                             : SelectedColumn()       ? SelectedColumn()->FieldAlias
                                                      : QString();
    cbFields->setCurrentIndex(cbFields->findText(reselect));
    FUpdating = wasUpdating;
    // Only a successful rebuild marks the query as changed; after a database error there is
    // nothing new to save.
    if (refreshed) MarkChanged();
    UpdatePages();
}

// Allows the choice of query type only where the database has stored procedures. At opening the
// type is left as loaded and no message appears; later, a chosen stored procedure is reported and
// the type goes back to a simple query.
void TfrmQueryEdit::CheckStoredProcSupport(bool atOpening)
{
    auto* kind = findChild<QGroupBox*>(QStringLiteral("rgQueryType"));
    const QString alias = cbDBAlias->currentText();
    if (DatabaseSupportsStoredProcs(alias)) {
        kind->setEnabled(true);
        return;
    }
    if (!atOpening) {
        if (rbStoredProc->isChecked())
            GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption),
                                 T(QueryMsg::NoProcSupportBegin) + alias + T(QueryMsg::NoProcSupportEnd), mbOK, mrOk);
        rbSimpleQuery->setChecked(true);
        SetQueryType(0);
    }
    kind->setEnabled(false);
}

void TfrmQueryEdit::FillStoredProcList()
{
    WizardDatabase().Open();
    // The names are read before the box is cleared, so a failed read throws with the old list
    // still in place.
    const QStringList names = ReadStoredProcedureNames(T(kWizardDatabase));
    const QString typed = cbStoredProcName->currentText();
    const QSignalBlocker block(cbStoredProcName);
    cbStoredProcName->clear();
    cbStoredProcName->addItems(names);
    // Qt may select the first item when an empty box is filled, which would overwrite the typed
    // text. The selection is dropped and the text put back, with signals blocked meanwhile.
    cbStoredProcName->setCurrentIndex(-1);
    cbStoredProcName->setEditText(typed);
}

void TfrmQueryEdit::CreateStoredProc()
{
    const auto error = [](const QString& text) {
        GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption), text, mbOK, mrOk);
    };
    if (memSQLText->toPlainText().trimmed().isEmpty()) return error(T(QueryMsg::NoSqlText));
    const QString name = cbStoredProcName->currentText().trimmed();
    if (name.isEmpty()) return error(T(QueryMsg::NoProcName));
    TCursorScope wait;
    try {
        // The list is read afresh: a name the database holds is never replaced, and a list
        // that cannot be read refuses the creation with its reason.
        FillStoredProcList();
        // MatchFixedString ignores letter case, so "calc" is refused when the database holds
        // "CALC".
        if (cbStoredProcName->findText(name, Qt::MatchFixedString) >= 0)
            return error(T(QueryMsg::ProcExistsBegin) + name + T(QueryMsg::ProcExistsEnd));
        const QString sent = CreateStoredProcedure(T(kWizardDatabase), name, memSQLText->toPlainText());
        // The text sent can differ from the text typed; the editor then shows what the server was
        // given.
        if (sent != memSQLText->toPlainText()) memSQLText->setPlainText(sent);
        GetPrompts().Message(TMsgKind::Information, T(QueryMsg::ProcCreatedCaption), T(QueryMsg::ProcCreated), mbOK, mrOk);
    } catch (const LoginIsCanceled& e) {
        // Returning here skips the second reading of the list, which would open the connection and
        // ask for the logon again.
        ShowAppException(e);
        return;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        GetPrompts().Message(TMsgKind::Warning, T(QueryMsg::ProcCreateFailed), MessageOf(e), mbOK, mrOk);
    }
    // Read again so that the new procedure appears in the list. This also runs after a failed
    // creation.
    try {
        FillStoredProcList();
    } catch (const std::exception&) {
        // The list stays as it was read before.
    }
}
