#pragma once
// Deleting documents from a register with everything derived from them: the refusals, the
// deletion lock "DEL_DOK", the operation in the journal, the links, the goods section and the
// subordinate tables, the text files. One document is one transaction of the register's
// database: every question is asked and every table resolved before it opens, the text files
// are deleted and the open forms refreshed after its commit, and a failure anywhere in it
// leaves the document whole.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TMasOb;
class TTblInfo;
class TTfCom;
class TTfREE;
class TWaitBox;
class TXTable;
struct TReeInfo;

// The record handed to the book handlers.
struct TBookDelInfo {
    std::unique_ptr<TDataSet> BookRows;
    QString Note1, Note2, Note3;
    TMasOb* DocPlaces = nullptr;
    TReeInfo* TypeSettings = nullptr;
    std::unique_ptr<TTblInfo> BookTable;
    TBookDelInfo();
    ~TBookDelInfo();
};

// The functions through which a module keeping the purchase and sales books takes part; empty
// unless such a module fills them. The answer 2 stops the deletion.
struct TBookDeleteHandlers {
    std::function<int(TXTable& table, TWaitBox* wait, TBookDelInfo& info)> CheckBook;
    std::function<int(TXTable& table, TWaitBox* wait, TBookDelInfo& info)> DeleteBook;
    std::function<int(qint32 id, TReeInfo settings)> CheckBookById;
    std::function<int(qint32 id, TReeInfo settings)> DeleteBookById;
};
TBookDeleteHandlers& BookDeleteHandlers();

// One statement of a document's clearing: its table's database, the text, the values bound to
// its parameters in order, what the wait window says, and the alias whose open forms are
// refreshed after the commit.
struct TClearStatement {
    QString Database;
    QString Sql;
    QVariantList Values;
    QString Wait;
    QString Refresh;
};

// The subsystems the deletion consults that are not built yet; each empty step answers "go
// on" (true) or does nothing.
struct TRegisterDeleteSeams {
    // The settlements control in its deletion mode.
    std::function<bool(TMasOb& places, TWaitBox* wait)> OplataControl;
    // The payment marks a paying document set in payroll rows: the statements that clear them
    // are added to the plan, which runs in the deletion's transaction.
    std::function<bool(TXTable& table, TWaitBox* wait, std::vector<TClearStatement>& plan)> ClearPaymentMarks;
    // The work-order check of the lines about to go (the condition over the lines' table, its
    // parameters bound to `values` in order), asked before the transaction; the statements
    // clearing what refers to the document are added to the plan.
    std::function<bool(TXTable& table, const TTblInfo& lines, const QString& condition, const QVariantList& values,
                       TWaitBox* wait, std::vector<TClearStatement>& plan)>
        DeleteNaradDocument;
    // The numbering form consulted for a deleted number.
    std::function<bool(const QString& number, TMasOb& places, TReeInfo& info)> CheckDocNumberForm;
    // The document's links to other documents, as master or as slave.
    std::function<void(const QString& id, const QString& type)> DeleteDocLinks;
    // The documents that still stand on the document as their master, one label a line
    // (type, number, date); while there is one the document is not deleted, so that no
    // document is left naming a basis that is gone.
    std::function<QStringList(qint32 id, qint32 type)> Dependants;
    // The key texts of the marked rows of the register's window and their key field's name;
    // null when it keeps none.
    std::function<QStringList*(TTfCom& com, QString& keyName)> Marks;
};
TRegisterDeleteSeams& RegisterDeleteSeams();

// Called with each question's text before it is asked (tests check that no transaction is
// open then).
std::function<void(const QString& text)>& RegisterDeleteQuestionHook();

class TRegisterDeletion;

// Deletes the document of the table's current row with everything derived from it, the row
// included, in one transaction of a posting-scheme owner "BD" (the table's BeforeDelete event
// is not run). `info` is reloaded when it belongs to another type. Raises the refusal, or
// the silent abort when the user cancelled or was told.
void DeleteRegisterDocument(TTfREE* ree, TXTable& table, TReeInfo& info, TWaitBox* wait);

// Deletes the marked documents (marks given) or the rows of the table that meet its filter,
// each in its own transaction, until the stop request is confirmed; a deleted document's mark
// is removed. The failures go into the protocol; the count of documents deleted.
int DeleteRegisterDocuments(TTfREE* ree, TXTable& table, QStringList* marks, const QString& keyName, bool filtered,
                            TWaitBox& wait,
                            QStringList& protocol);

// The register's BeforeDelete: the document's derived rows go in the transaction of the row's
// own deletion, which the owner "BD" commits when the table reports the row gone.
void RegisterBeforeDelete(TTfREE& ree, TDataSet& table);
// The register's delete command.
void RegisterMinusRecord(TTfREE& ree, TTfCom& com);

// Start-up: the register's deletion steps.
void InstallRegisterDeletion();
