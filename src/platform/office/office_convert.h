#pragma once
// Conversion of documents through the office program installed on the computer: old .doc and
// .dot files to .docx, .docx to .pdf, old .xls workbooks to .xlsx. The program runs headless in a process of its own, with
// a private profile in a private working folder, from an argument list; it never sees the
// user's file names (the source is copied in under a fixed name) and never an office program
// already open on the desktop. The result is written beside the source through a temporary
// file, so that no half-written output stays.

#include <QString>

class TOfficeConverter {
public:
    // The office program found on the search path.
    TOfficeConverter();
    // A given program (an empty name: none).
    explicit TOfficeConverter(QString program);

    static QString FindProgram();
    bool Available() const;
    const QString& Program() const { return program_; }
    void SetTimeout(int seconds) { timeout_ = seconds; }
    int Timeout() const { return timeout_; }

    // A .doc or .dot file to a new .docx file beside it (never over the source, nor over a
    // file already there: a free name is taken); the new file's path is returned.
    QString ToDocx(const QString& source) const;
    // A .docx file to .pdf; without a target, beside the source with the extension .pdf.
    QString ToPdf(const QString& source, const QString& target = QString()) const;
    // A workbook (.xls) to .xlsx under the target's name.
    void ToXlsx(const QString& source, const QString& target) const;

private:
    // Runs the conversion of `source` to `format` (the program's filter name) and writes the
    // result to `target`.
    void Convert(const QString& source, const QString& format, const QString& extension, const QString& target) const;

    QString program_;
    int timeout_ = 120;
};
