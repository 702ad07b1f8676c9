/*
 * Word templates are made from line-based text descriptions. TTemplateBody turns a description
 * into the XML of a document body and collects its formulas; BuildWordTemplate packs that body
 * into a .docx under a temporary name, reopens it to check the fields and store the formulas as
 * document variables, and then gives it its final name. InstallDefaultWordTemplates creates the
 * folders and records their paths in the configuration before building, whereas
 * AddMissingWordTemplates fills a folder that already exists and leaves the configuration alone.
 * Both keep a template that is already there and return the number built.
 */
#include "fixedassets/default_word_templates.h"

#include "configdb/config_db.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/oc_messages.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


#include <string>
#include <utility>
#include <vector>

namespace {

// The content's own descriptions.
constexpr auto kContent = ":/default";
constexpr auto kWordFolder = "word";
constexpr auto kMainAlias = "TRAMIN";
constexpr auto kAdministrator = "ADMIN";

QString Msg(const char16_t* text) { return OCMessage(text); }

[[noreturn]] void Damaged(const QString& file, int line, const QString& reason)
{
    throw EDefaultInstallation(
        Msg(OCText::InstallContentDamaged).arg(QFileInfo(file).fileName(), QStringLiteral("строка %1: %2").arg(line).arg(reason)));
}

// Quotes are escaped as well because Field puts the result inside an attribute. Going byte by byte
// is sound in UTF-8: no byte of a multi-byte character equals one of these four signs.
std::string Xml(const QString& text)
{
    std::string out;
    for (const char c : text.toStdString()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The body of one template made from its lines, and its document formulas.
class TTemplateBody {
public:
    explicit TTemplateBody(QString file) : file_(std::move(file)) {}

    // Each line is an instruction word, a tab and its content: P for a paragraph, TABLE, ROW and
    // END for a table, FML for a document formula. Meant for one call per object, since body,
    // field count and formulas keep growing.
    void Read(const QString& text)
    {
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            line_ = i + 1;
            QString line = lines[i];
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
            const QString word = line.section(u'\t', 0, 0);
            // Keeps everything after the first tab, further tabs included; FML splits them again
            // into name, formula and description.
            const QString rest = line.section(u'\t', 1);
            if (word == u"P") {
                // A table reaches `body_` only at END, so a paragraph accepted here would land
                // above the table instead of inside it.
                if (table_) Damaged(file_, line_, QStringLiteral("абзац внутри таблицы"));
                body_ += Paragraph(rest);
            } else if (word == u"TABLE") {
                if (table_) Damaged(file_, line_, QStringLiteral("таблица внутри таблицы"));
                if (!rest.startsWith(QStringLiteral("zsql»Table"))) Damaged(file_, line_, QStringLiteral("нет описания таблицы"));
                // The table's description becomes a form field in a paragraph of its own just
                // before the table, and it counts as a field like those in the cells.
                body_ += Paragraph(QStringLiteral("{{") + rest + QStringLiteral("}}"));
                table_ = true;
                columns_ = 0;
                rows_.clear();
            } else if (word == u"ROW") {
                if (!table_) Damaged(file_, line_, QStringLiteral("строка вне таблицы"));
                const QStringList cells = rest.split(u'|');
                // The first row fixes the number of cells. Splitting gives at least one piece even
                // for empty content, so after any row `columns_` is 1 or more.
                if (columns_ == 0) columns_ = int(cells.size());
                if (cells.size() != columns_) Damaged(file_, line_, QStringLiteral("другое число ячеек"));
                std::string row = "<w:tr>";
                // An empty cell still gets an empty paragraph, because a WordprocessingML cell has
                // to contain one.
                for (const QString& cell : cells) row += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>" + Paragraph(cell) + "</w:tc>";
                rows_ += row + "</w:tr>";
            } else if (word == u"END") {
                // Requiring a row also guards the division below, as `columns_` stays 0 until one
                // is read.
                if (!table_ || rows_.empty()) Damaged(file_, line_, QStringLiteral("таблица без строк"));
                // The width is shared evenly in whole twips: 4 columns get 2250 each, 7 get 1285
                // and the remainder is dropped.
                const int width = 9000 / columns_;
                std::string grid = "<w:tblGrid>";
                for (int c = 0; c < columns_; ++c) grid += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
                body_ += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
                         "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
                         "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
                         "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
                         "</w:tblBorders></w:tblPr>" +
                         grid + "</w:tblGrid>" + rows_ + "</w:tbl>";
                table_ = false;
            } else if (word == u"FML") {
                const QStringList f = rest.split(u'\t');
                // Name and formula are required, while a missing description is stored as an empty
                // string. The instruction may stand even between the rows of a table, since it
                // adds nothing to the body.
                if (f.size() < 2 || f[0].trimmed().isEmpty() || f[1].trimmed().isEmpty())
                    Damaged(file_, line_, QStringLiteral("формула документа без имени или текста"));
                formulas_.push_back({f[0], f[1], f.value(2)});
            } else {
                Damaged(file_, line_, QStringLiteral("неизвестная инструкция ") + word);
            }
        }
        // What is missing at the end is told at the last line written.
        line_ = int(lines.size());
        while (line_ > 1 && lines[line_ - 1].trimmed().isEmpty()) --line_;
        // A table without END would otherwise vanish without a word, its rows still waiting in
        // `rows_`.
        if (table_) Damaged(file_, line_, QStringLiteral("таблица не закончена"));
        if (fields_ == 0) Damaged(file_, line_, QStringLiteral("в шаблоне нет ни одного поля"));
    }

    std::string Body() const { return body_; }
    int Fields() const { return fields_; }
    struct TFormula {
        QString Name, Formula, Description;
    };
    const std::vector<TFormula>& Formulas() const { return formulas_; }

private:
    // A paragraph of text runs and form fields.
    std::string Paragraph(const QString& text)
    {
        // Cuts the text into plain runs and fields in double braces. For "N {{zsql»A}} y" the
        // opening is found at 2 and the closing at 10: the run "N ", the field "zsql»A", then the
        // search goes on at 12 and the rest becomes the run " y".
        std::string out = "<w:p>";
        qsizetype at = 0;
        while (at < text.size()) {
            const qsizetype open = text.indexOf(QStringLiteral("{{"), at);
            if (open < 0) {
                out += Run(text.mid(at));
                break;
            }
            const qsizetype close = text.indexOf(QStringLiteral("}}"), open + 2);
            if (close < 0) Damaged(file_, line_, QStringLiteral("поле не закрыто"));
            if (open > at) out += Run(text.mid(at, open - at));
            const QString item = text.mid(open + 2, close - open - 2);
            // Any double braces are taken for a field, so a plain text cannot contain them.
            if (!item.startsWith(QStringLiteral("zsql»"), Qt::CaseInsensitive))
                Damaged(file_, line_, QStringLiteral("поле без описания zsql"));
            out += Field(item);
            at = close + 2;
        }
        return out + "</w:p>";
    }
    static std::string Run(const QString& text)
    {
        // Without the preserve attribute Word would drop blanks at the ends of a run, and text
        // would stick to the field next to it.
        return text.isEmpty() ? std::string() : "<w:r><w:t xml:space=\"preserve\">" + Xml(text) + "</w:t></w:r>";
    }
    std::string Field(const QString& item)
    {
        // Numbering runs through the whole body, tables included, giving zsqlF1, zsqlF2 and so on.
        // The same counter is what BuildWordTemplate compares with the fields it reads back.
        const std::string name = "zsqlF" + std::to_string(++fields_);
        // A legacy text form field: the description sits in the default text of its form data, and
        // the blanks between "separate" and "end" are what the page shows. The begin, separate and
        // end marks must stay in this order.
        return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name +
               "\"/><w:enabled/><w:calcOnExit w:val=\"0\"/><w:textInput><w:default w:val=\"" + Xml(item) +
               "\"/></w:textInput></w:ffData></w:fldChar></w:r>"
               "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
               "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
               "<w:r><w:t>     </w:t></w:r>"
               "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    }

    QString file_;
    // Kept as a member so that Paragraph, called from deep inside Read, can name the line at
    // fault.
    int line_ = 0;
    std::string body_;
    bool table_ = false;
    // Zero means that the current table has no row yet.
    int columns_ = 0;
    std::string rows_;
    int fields_ = 0;
    std::vector<TFormula> formulas_;
};

// Turns the writer's false result into an exception, so that the caller's cleanup runs.
void WriteZip(const QString& path, const TDocxEntries& entries)
{
    if (!WriteDocxPackage(path, entries)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(path));
}

QString ContentFolder(const QString& contentDir)
{
    return QDir(contentDir.isEmpty() ? QLatin1String(kContent) : contentDir).filePath(QLatin1String(kWordFolder));
}

}  // namespace

QStringList DefaultWordTemplateFiles(const QString& contentDir)
{
    // A folder that does not exist gives an empty list, not an error.
    const QDir dir(ContentFolder(contentDir));
    QStringList out;
    for (const QString& name : dir.entryList({QStringLiteral("*.TXT")}, QDir::Files, QDir::Name)) out << dir.filePath(name);
    return out;
}

void BuildWordTemplate(const QString& descriptionFile, const QString& target)
{
    QFile f(descriptionFile);
    if (!f.open(QIODevice::ReadOnly)) throw EDefaultInstallation(Msg(OCText::InstallContentMissing).arg(descriptionFile));
    // The description is parsed completely before any file is touched, so a damaged one leaves an
    // existing target as it was.
    TTemplateBody body(descriptionFile);
    body.Read(QString::fromUtf8(f.readAll()));

    // The working file lies beside the target, so the closing rename stays within one folder. A
    // leftover of an interrupted build is removed first.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    try {
        WriteZip(part, DocxPackage(body.Body()));
        // The back end reads the package as any template is read: every field the description
        // gave is there, and the document formulas go in as its variables.
        TDocxDocument doc;
        doc.Open(part);
        if (int(doc.FormFields().size()) != body.Fields())
            Damaged(descriptionFile, 0, QStringLiteral("поля шаблона не прочитаны"));
        const auto& formulas = body.Formulas();
        for (size_t i = 0; i < formulas.size(); ++i) {
            // Variables are numbered from 1: two formulas give zsqlFml1Name, zsqlFml1Fml and
            // zsqlFml1Descr, the same three with 2, and zsqlFmlCount holding "2". Without formulas
            // no count is written at all.
            const QString n = QStringLiteral("zsqlFml%1").arg(i + 1);
            doc.SetVariable(n + QStringLiteral("Name"), formulas[i].Name);
            doc.SetVariable(n + QStringLiteral("Fml"), formulas[i].Formula);
            doc.SetVariable(n + QStringLiteral("Descr"), formulas[i].Description);
        }
        if (!formulas.empty()) doc.SetVariable(QStringLiteral("zsqlFmlCount"), QString::number(formulas.size()));
        doc.Save();
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename does not replace an existing file, so the target has to go first. The document
    // object ended with the try block above and no longer exists at this point.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(target));
    }
}

int InstallDefaultWordTemplates(const QString& folder, const QString& contentDir)
{
    const QStringList files = DefaultWordTemplateFiles(contentDir);
    // Without descriptions nothing happens: no folder is made and no setting is written.
    if (files.isEmpty()) return 0;
    TConfigDB params;
    params.ValueDatabase = QLatin1String(kMainAlias);
    // The current configuration now points at a local object, so the previous one must be put back
    // on each way out, or the pointer would outlive `params`.
    TConfigDB* previous = SetConfigDB(&params);
    int made = 0;
    try {
        // The path is the operator's own: the administrator's, who is the one operator yet.
        static TDescript place(QStringLiteral("cfg_p_st"), QStringLiteral("Полный путь к директории шаблонов документов"),
                               ckString, true, QString());
        // A description already registered under this name is preferred; the local one is
        // registered only when the search finds none. It is static so that the address handed over
        // stays valid after the function returns.
        TDescript* d = params.FindDescript(place.Name, 0);
        if (!d) {
            params.RegisterDescripts(&place, 1);
            d = &place;
        }
        // The recorded path is absolute, so it does not depend on the directory the program is
        // started from.
        const QString templates = QDir(folder).absoluteFilePath(QLatin1String(kTemplatesFolder));
        if (!QDir().mkpath(templates)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(templates));
        if (!params.WriteValue(*d, templates, QLatin1String(kAdministrator))) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(d->Name));
        // The folder of document texts beside it, given to the administrator when the
        // installation makes the folder (a folder of the site's own stays its choice).
        const QString texts = QDir(folder).absoluteFilePath(QLatin1String(kDocTextsFolder));
        if (!QFileInfo(texts).isDir()) {
            if (!QDir().mkpath(texts)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(texts));
            static TDescript textsPlace(QStringLiteral("cfg_p_rab"), QStringLiteral("Полный путь к директории текстовых документов"),
                                        ckString, true, QString());
            TDescript* t = params.FindDescript(textsPlace.Name, 0);
            if (!t) {
                params.RegisterDescripts(&textsPlace, 1);
                t = &textsPlace;
            }
            if (!params.WriteValue(*t, texts, QLatin1String(kAdministrator)))
                throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(t->Name));
        }
        for (const QString& file : files) {
            // Only the last extension is replaced: "A.B.TXT" gives "A.B.docx".
            // AddMissingWordTemplates must form names the same way, or it would build templates a
            // second time under other names.
            const QString target = QDir(templates).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".docx"));
            if (QFileInfo::exists(target)) continue;
            BuildWordTemplate(file, target);
            ++made;
        }
    } catch (...) {
        SetConfigDB(previous);
        throw;
    }
    SetConfigDB(previous);
    return made;
}

int AddMissingWordTemplates(const QString& folder, const QString& contentDir)
{
    const QString templates = QDir(folder).absoluteFilePath(QLatin1String(kTemplatesFolder));
    // A missing templates folder is left missing and counts as nothing to do.
    if (!QFileInfo(templates).isDir()) return 0;
    int made = 0;
    for (const QString& file : DefaultWordTemplateFiles(contentDir)) {
        const QString target = QDir(templates).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".docx"));
        if (QFileInfo::exists(target)) continue;
        // A failure here passes straight to the caller, and the templates finished before it
        // remain in the folder.
        BuildWordTemplate(file, target);
        ++made;
    }
    return made;
}
