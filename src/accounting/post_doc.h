#pragma once
// Posting documents of a register into the journal. PostDocByOper forms and writes the
// operation of one document by its typical operation, in the plain or the currency journal;
// the caller's mark step runs inside the write's own transaction, so the document carries the
// operation's number exactly when the journal holds the operation. PostDocsBatch posts the
// marked or the filtered documents of a register one by one, each under the lock "PROV_DOK",
// after the questions of the dialog "Проводка документов".

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TDataSet;
class TGX_Class;
class TMasOb;
class TTblInfo;
class TWaitBox;
class TMValue;
class TXTable;

// Flags of PostDocByOper.
enum TPostDocFlags : quint8 {
    pdCurrency = 1,       // the currency journal whatever the document's currency
    pdChooseOper = 2,     // the typical operation is asked first; no advance-report filling
    pdWriteDirectly = 4,  // written without showing the posting's form
};

// The caller's marks of the document, written with the operation: run inside the journal
// write's transaction with the operation's number and reference line. A mark that raises rolls
// the whole write back.
using TDocMarkStep = std::function<void(TGX_Class& op, qint32 nom, qint32 nomProv)>;

// The number of the operation written, or 0. `code` (may be null) is the typical operation
// in and out; `doc` (may be null) the document's common places; `title` the caption of the
// posting form's error boxes.
qint32 PostDocByOper(const TTblInfo& journal, TWaitBox* wait, QString* code, quint8 flags, TMasOb* doc,
                     const QString& title, const TDocMarkStep& mark = {});

// The document's common places for its posting, bound to the register's table and loaded from
// its current row: the places of the table's fields together with the document places of its
// table type, so that a sum the register does not keep (SUM@SUM_DN, which the journal's sum
// takes) is completed from the one it keeps.
void BuildDocPlaces(TMasOb& places, TXTable& table);

// After the register's row was written by a statement (its posting mark): the record shows what
// the table now holds. A register kept in a local copy takes the written field values into the
// copy alone, since the server holds them already.
void ShowWrittenRow(TXTable& table, const std::vector<std::pair<QString, TMValue>>& written);

// 7 when there is no code to choose (null), 1 confirmed (the code set to the choice), 2
// cancelled or failed.
int ChooseOperForDoc(const QString& title, QString* code, TWaitBox* wait);
// The dialog of ChooseOperForDoc: its caption, the description, the code in and out; true on
// OK. Without a window installed the code stands as given.
using TChooseOperRunner = std::function<bool(const QString& caption, const QString& description, QString& code)>;
TChooseOperRunner SetChooseOperRunner(TChooseOperRunner runner);
// The dialog's explanation for the title.
QString ChooseOperDescription(const QString& title);

// What the dialog "Проводка документов" shows and gives back.
struct TProvDoksChoice {
    // Shown.
    qint32 DocType = 0;
    bool CodeFixed = false;   // the type names its own typical operation (N_XOZ)
    bool FormFixed = false;   // the type's AUTO_G_X writes directly ("б", "в" or "бв")
    bool AdvanceReport = false;  // FORMAT "AVOT_M": the advance-report panel shown
    bool BeforeKeepDisabled = false;  // cfg_dates_warn forbids dates before the period
    bool AfterKeepDisabled = false;   // ... after it
    // Shown and given back.
    QString Code;
    bool ShowForm = true;
    bool Currency = false;
    int BeforeRule = 1;  // 0 skip the document, 1 the period's first day, 2 the document's date
    int AfterRule = 1;   // 0 skip, 1 the period's last day, 2 the document's date
    int AvotMode = 16;   // the advance-report mode word (ways 0-2, 4, 8, 16)
};
// The dialog; true on OK. Without a window installed the choice stands as given.
using TProvDoksRunner = std::function<bool(TProvDoksChoice& choice)>;
TProvDoksRunner SetProvDoksRunner(TProvDoksRunner runner);

// Posts the documents of the register's dataset: the marked ones (the keys of `marks` in the
// key field `keyName`) when there are marks, else every record the dataset shows. Each posted
// mark is taken out of `marks`.
void PostDocsBatch(const TTblInfo& journal, TDataSet& docs, QStringList* marks, const QString& keyName);

// The texts of the batch that callers and tests compare.
namespace PostDocText {
inline constexpr char16_t Caption[] = u"Проводка документа";
inline constexpr char16_t GoOn[] = u"Будем продолжать проводку документов?";
inline constexpr char16_t StopAsk[] = u"Вы действительно хотите прервать обработку?\n";
inline constexpr char16_t MarkFailed[] = u"Не удалось отметить проводку\n";
inline constexpr char16_t OtherDatabase[] = u"Реестр и журнал хозяйственных операций находятся в разных базах данных";
}  // namespace PostDocText
