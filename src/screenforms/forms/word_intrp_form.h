#pragma once
// TFWordIntrp: the window "Формирование документа" through which a .docx template is filled
// for a document (or an existing document of a document is opened) and then previewed,
// edited in the desktop's program for .docx and printed. Its first activation runs the
// interpretation; a print mode of the run prints and closes the window by itself.

#include "screenforms/print_interpr.h"
#include "screenforms/word_run.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTimer;
class TAnyParams;
class TEvaluate;
class TEvIdConst;
class TEvIdsBF;
class TMasOb;

class TFWordIntrp : public QDialog {
public:
    TFWordIntrp(int copies, TMasOb* array, TEvaluate* evaluator, TEvIdsBF* ownIds, const QString& caption,
                const QString& templateFile, const QString& outputFile, bool documentFile, bool aliasNames,
                bool printAll, QStringList* markedRows, TEvIdsBF* placeIds, TPrintDocumentEvent onDocument,
                bool printNow, TAnyParams* params, TPrintDoneEvent onDone, bool attachFirst,
                QWidget* parent = nullptr);
    ~TFWordIntrp() override;
    TFWordIntrp(const TFWordIntrp&) = delete;
    TFWordIntrp& operator=(const TFWordIntrp&) = delete;

    // The set-up check failed: the caller must not show the window.
    bool CannotStart() const { return cannotStart_; }
    bool Failed() const { return outcome_.Failed; }
    bool Running() const { return context_ != nullptr; }
    int Errors() const { return outcome_.Errors; }
    // The filled document (blank until the run opened one).
    const QString& WorkingCopy() const { return outcome_.WorkingCopy; }
    // The key field of the marked rows; the array's primary key when not set.
    void SetMarkedKeyField(const QString& field) { markedKeyField_ = field; }

    void ShowOutcome();

    // What the window asks of the desktop; tests put their own in.
    struct TDesktop {
        // Chooses the printer and the copies; false when cancelled.
        std::function<bool(QPrinter& printer, QWidget* parent)> PrintDialog;
        // The printer of the run's print modes (the default printer).
        std::function<void(QPrinter& printer)> DefaultPrinter;
        // Whether the desktop has a program for .docx documents.
        std::function<bool()> HasDocxProgram;
        // Opens the document in that program; false when it did not start.
        std::function<bool(const QString& file)> OpenDocument;
    };
    static TDesktop& Desktop();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormActivate();
    void FormClose();
    void bStopClick();
    void bPreviewClick();
    void bEditClick();
    void bPrintClick();
    // The filled document is there and readable; raises the back end's message.
    void CheckDocument() const;
    // The filled document as it is now, converted to PDF in the run's folder.
    QString MakePdf();
    void PrintSaved(const QString& file, int copies);
    QByteArray Snapshot() const;

    QPushButton* bPrint_;
    QPushButton* bPreview_;
    QPushButton* bEdit_;
    QPushButton* bPageSetup_;
    QPushButton* bStop_;
    QGroupBox* groupBox1_;
    QLabel* lStatus_;
    QLabel* label2_;
    QLabel* label3_;
    QLineEdit* eFileName_;
    QTimer* timer1_;

    QString caption_;
    QString templateFile_;
    QString outputFile_;
    TWIntrpThread* context_ = nullptr;
    bool activated_ = false;
    bool documentFile_;
    bool aliasNames_;
    TMasOb* array_;
    TEvaluate* evaluator_;
    TEvIdsBF* ownIds_;
    TEvIdsBF* placeIds_;
    TEvIdConst* rowConst_ = nullptr;
    bool printAll_;
    bool printNow_;
    QStringList* markedRows_;
    QString markedKeyField_;
    TPrintDocumentEvent onDocument_;
    TPrintDoneEvent onDone_;
    int copies_;
    TAnyParams* params_;
    bool attachFirst_;
    bool cannotStart_ = false;
    bool closed_ = false;
    // A stop confirmed during the run: the window closes when the run has ended.
    bool closeAfterRun_ = false;

    TWordIntrpInputs inputs_;
    TWordIntrpOutcome outcome_;
    // The document as the run left it, to tell a change and to put it back.
    QByteArray saved_;
};

// Prints a PDF file's pages onto the printer at its resolution (at most 300 dpi), `copies`
// times over where the printer cannot make copies itself. A job the printer refuses, or a
// file that cannot be read, raises "Ошибка печати!" with the reason.
void PrintPdfPages(const QString& pdf, QPrinter& printer, int copies);

// The Word-template seam runs this window.
void InstallWordIntrp();
