/*
 * Keeps the table rows that tie documents to their text files in step with the files in the
 * configured folder. Work on the table begins with OpenDescript, which supplies the quoted names
 * for the SQL; a TDocKey then picks the document's rows, and writes run through InTransaction,
 * which refreshes the table forms afterwards. The variants taking a TMasOb read that key from its
 * DOC@ places and pass on to the plain functions. The PRIZ_D mark tells that several rows name one
 * file, so adding and deleting rows must keep it current. An existing file in the folder has to
 * pass LiesInside before it is deleted or renamed.
 */
#include "documents/doc_texts.h"

#include "documents/doc_texts_messages.h"

#include "accounting/doc_types.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "commondb/commondb_seams.h"
#include "commondb/lookup_tables.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/office/office_messages.h"
#include "platform/os/shell_open.h"
#include "tables/tbl_info.h"
#include "tables/xtransaction.h"
#include "tableforms/mas_ob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>

namespace {

QString T(const char16_t* text) { return DocTextsMessage(text); }

// Stands in for a blank parameter in FolderOf and ResolveDocPath; deleting and renaming use it
// directly.
const QString kFolderParam = QStringLiteral("cfg_p_rab");
// A file name is bound as a text of this length, so that both servers fold it as the column.
constexpr int kNameLength = 250;

// The physical names of DESCRIPT, from its description, checked and quoted.
struct TDescriptSql {
    // Goes to the query and the transaction as a database name, not into SQL text, so it is not
    // quoted.
    QString Database;
    QString Table;
    // Already quoted for the server, so these can be joined into SQL text. File names and key
    // values must go through parameters instead.
    QString Name, Typ, Dok, Alis, Priz, Id;

    // The rows of the document.
    QString Own() const
    {
        // A row with a NULL id belongs to the document whatever id is asked for: type 5, number
        // 12, id NULL matches both id 7 and id 9. The text has no outer parentheses, so a caller
        // that negates it must add them.
        return QStringLiteral("%1 = :TYP AND %2 = :DOK AND (%3 = :ID OR %3 IS NULL)").arg(Typ, Dok, Id);
    }
    QString NameIs(const QString& param) const
    {
        // Case is ignored, so "Act.doc" and "ACT.DOC" are one file to the register. The parameter
        // name is given by the caller because one statement may compare several names, as
        // DeleteDocTextRows does with N0, N1 and so on.
        return QStringLiteral("UPPER(%1) = UPPER(CAST(:%2 AS VARCHAR(%3)))").arg(Name, param).arg(kNameLength);
    }
};

// Type 0 or a blank number means that no document is named; the id takes no part in that test.
struct TDocKey {
    int Type = 0;
    QString Number;
    int Id = 0;
    bool IsDocument() const { return Type != 0 && !Number.trimmed().isEmpty(); }
};

// Opens the table once, so that it exists and matches its description; its errors pass.
TDescriptSql OpenDescript()
{
    TCheckTable check(QString::fromUtf16(kDocTextsAlias), true);
    check.Check();
    // A reference into the local check object, so everything needed later is copied into the
    // result before the return.
    const TTblInfo& info = check.Description;
    const int kind = info.EffectiveServerKind();
    TDescriptSql s;
    s.Database = info.Database;
    s.Table = SqlIdentifier(info.PhysicalName.trimmed(), kind, true);
    const auto field = [&](const char* alias) { return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), kind); };
    s.Name = field("NAME_D");
    s.Typ = field("TYP_D");
    s.Dok = field("N_DOK");
    s.Alis = field("ALIS_D");
    s.Priz = field("PRIZ_D");
    s.Id = field("ID_D");
    return s;
}

// The statement must already hold :TYP, :DOK and :ID. Both the Own condition and the INSERT of
// SaveDocText use these names.
void BindKey(TQuery& q, const TDocKey& key)
{
    q.ParamByName(QStringLiteral("TYP")).SetAsInteger(key.Type);
    q.ParamByName(QStringLiteral("DOK")).SetAsString(key.Number);
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(key.Id);
}

// The callback runs after the SQL text is complete and before Open, so it can find its parameters
// by name.
int CountRows(const TDescriptSql& s, const QString& where, const std::function<void(TQuery&)>& bind)
{
    TQuery q;
    q.DatabaseName = s.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + s.Table << QStringLiteral("WHERE ") + where;
    bind(q);
    q.Open();
    const int n = q.Eof() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    return n;
}

// Counts over all documents; a result above 1 is what makes a file shared.
int RowsOfName(const TDescriptSql& s, const QString& name)
{
    return CountRows(s, s.NameIs(QStringLiteral("NAME")),
                     [&](TQuery& q) { q.ParamByName(QStringLiteral("NAME")).SetAsString(name); });
}

// Above zero when the name is already attached to this document, which lets SaveDocText skip it.
int OwnRowsOfName(const TDescriptSql& s, const TDocKey& key, const QString& name)
{
    return CountRows(s, s.NameIs(QStringLiteral("NAME")) + QStringLiteral(" AND ") + s.Own(), [&](TQuery& q) {
        q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        BindKey(q, key);
    });
}

// The parentheses make NOT cover the whole Own condition rather than its first comparison. For
// type 5, number 12, id 7, a row with id 9 counts as another document's, while one with a NULL id
// does not.
int OtherRowsOfName(const TDescriptSql& s, const TDocKey& key, const QString& name)
{
    return CountRows(s, s.NameIs(QStringLiteral("NAME")) + QStringLiteral(" AND NOT (") + s.Own() + u')',
                     [&](TQuery& q) {
                         q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
                         BindKey(q, key);
                     });
}

// Every row of the file gets the mark that the number of rows naming it calls for.
void MarkRowsOfName(const TDescriptSql& s, const QString& name)
{
    // The count has to follow the insert or delete it reacts to. Two rows left give '+' on both,
    // one row left gives NULL.
    const bool shared = RowsOfName(s, name) > 1;
    TQuery q;
    q.DatabaseName = s.Database;
    q.SQL << QStringLiteral("UPDATE ") + s.Table
          << QStringLiteral("SET ") + s.Priz + (shared ? QStringLiteral(" = '+'") : QStringLiteral(" = NULL"))
          << QStringLiteral("WHERE ") + s.NameIs(QStringLiteral("NAME"));
    q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
    q.ExecSQL();
}

// The type's name comes from its settings; type 0, a failed look-up and a blank name all end in
// the default title, so a missing setting does not stop the saving of a text.
QString TitleOf(int type, const QString& number)
{
    QString name;
    if (type != 0) {
        try {
            qint32 code = type;
            TReeInfo info;
            if (GetReeInfo(code, riQuiet, info)) name = TrimRight(info.NAME_D);
        } catch (const Exception&) {
            // A type whose settings cannot be had is titled as a document.
        }
    }
    if (name.trimmed().isEmpty()) name = T(DocTextsText::DefaultTitle);
    return name + T(DocTextsText::NumberSign) + number;
}

// A name the register may hold: not blank and without control characters.
void CheckName(const QString& name)
{
    bool bad = name.trimmed().isEmpty();
    // A tab or line break inside the name is enough to refuse it.
    for (const QChar c : name) bad = bad || c.category() == QChar::Other_Control;
    if (bad) throw Exception(DocTextsMessage(DocTextsText::BadName, name));
}

// A name of a file right in the folder: no folder part of its own, no "." or "..".
bool IsPlainName(const QString& name)
{
    // Both separators are refused on every platform, so "sub\a.doc" is not plain even where a
    // backslash may be part of a file name.
    return !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") && name != QLatin1String("..");
}

// Differs from IsPlainName on "." and "..", which have no separator and so count here as having no
// folder part.
bool HasFolderPart(const QString& name) { return name.contains(u'/') || name.contains(u'\\'); }

// A name that only the program's current folder would give a meaning: a folder part that is
// no full path, or "." and "..".
bool IsRelativeWithFolder(const QString& name) { return !IsPlainName(name) && !QFileInfo(name).isAbsolute(); }

// The folder of the parameter, absolute, with a trailing "/"; empty when not set.
QString FolderOf(const QString& param)
{
    // Existence is not checked here; callers test isDir themselves.
    QString value;
    GetConfigDB()->GetStr(param.trimmed().isEmpty() ? kFolderParam : param, value, 3);
    value = value.trimmed();
    if (value.isEmpty()) return {};
    // Cleaning folds "." and ".." steps, so "/srv/x/../docs/" becomes "/srv/docs" and gets its one
    // slash back below. Callers rely on that slash when they append a file name.
    QString folder = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// Whether the existing file or link at `path` ends, links followed, right inside the folder.
bool LiesInside(const QString& path, const QString& folder)
{
    // Both sides are compared in canonical form, so a folder that is itself reached through a link
    // still matches its own files.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) return false;
    const QFileInfo file(path);
    const QString target = file.canonicalFilePath();
    // A link whose target is gone leads nowhere inside.
    if (target.isEmpty()) return false;
    // Only the direct parent counts: with the folder "/docs", a link to "/docs/sub/a.doc" is
    // refused.
    return QFileInfo(target).absolutePath() == canonicalFolder;
}

// A place the array lacks leaves its default, so without a type or number the key fails
// IsDocument, which the callers test before they touch rows.
TDocKey KeyOf(TMasOb& array)
{
    TDocKey key;
    if (TMesto* type = array.FindMesto(QStringLiteral("DOC@TYP_D"))) key.Type = type->AsInteger();
    if (TMesto* id = array.FindMesto(QStringLiteral("DOC@ID"))) key.Id = id->AsInteger();
    if (TMesto* number = array.FindMesto(QStringLiteral("DOC@NOM_D"))) key.Number = number->Value.AsText();
    return key;
}

// Runs the writes of one call in its own transaction unless the caller holds one; an error
// rolls the own one back and reaches the caller.
void InTransaction(const TDescriptSql& s, const std::function<void()>& writes)
{
    TXTransaction transaction(s.Database);
    try {
        transaction.Start();
        writes();
        transaction.Commit();
    } catch (...) {
        // Start itself may have failed, and then there is nothing to roll back.
        if (transaction.IsStarted()) transaction.Rollback();
        throw;
    }
    // Reached only after the commit succeeded; an error leaves by the rethrow above without a
    // refresh.
    RefreshTableForms(QString::fromUtf16(kDocTextsAlias));
}

// Anything but Yes, such as closing the box, counts as a refusal.
bool AskYes(const QString& caption, const QString& text, int defaultResult)
{
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, mbYes | mbNo, defaultResult) == mrYes;
}

bool OpensAsText(const QString& path)
{
    static const QStringList kinds = {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("rtf"),
                                      QStringLiteral("odt"), QStringLiteral("txt")};
    // Only the part after the last dot decides, in any case: "Act.DOCX" passes, "act.doc.exe" does
    // not.
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

// The desktop's program for the file's type.
void OpenInDesktopProgram(const QString& path)
{
    if (ShellOpen(path)) return;
    // A missing program for docx gets the office message; other types get the general one about
    // the association.
    if (QFileInfo(path).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0)
        throw Exception(OfficeMessage(OfficeText::NoProgram));
    throw Exception(T(DocTextsText::NoAssociation));
}

}  // namespace

void SaveDocText(int type, const QString& number, int id, const QStringList& names)
{
    // All names are checked before the table is opened, so one bad name leaves no part of the list
    // saved.
    for (const QString& name : names) {
        CheckName(name);
        // A file elsewhere is attached under its full path; such a one is never deleted for the
        // document.
        if (IsRelativeWithFolder(name)) throw Exception(DocTextsMessage(DocTextsText::Outside, name));
    }
    const QString title = TitleOf(type, number);
    const TDescriptSql s = OpenDescript();
    const TDocKey key{type, number, id};
    InTransaction(s, [&] {
        QStringList marked;
        for (const QString& name : names) {
            // Asked inside the transaction, after the earlier inserts, so a name given twice in
            // the list gets one row.
            if (OwnRowsOfName(s, key, name) > 0) continue;
            // Counted before the insert, so one existing row is enough here, whereas
            // MarkRowsOfName counts afterwards and needs two.
            const bool shared = RowsOfName(s, name) > 0;
            TQuery q;
            q.DatabaseName = s.Database;
            q.SQL << QStringLiteral("INSERT INTO ") + s.Table
                  << QStringLiteral("(%1, %2, %3, %4, %5, %6)").arg(s.Name, s.Typ, s.Dok, s.Alis, s.Priz, s.Id)
                  << (shared ? QStringLiteral("VALUES (:NAME, :TYP, :DOK, :ALIS, '+', :ID)")
                             : QStringLiteral("VALUES (:NAME, :TYP, :DOK, :ALIS, NULL, :ID)"));
            q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
            q.ParamByName(QStringLiteral("ALIS")).SetAsString(title);
            BindKey(q, key);
            q.ExecSQL();
            if (shared) marked << name;
        }
        // The new row already has its '+'; this pass brings the older rows up to it. A file with
        // one unmarked row ends with two rows, both marked.
        for (const QString& name : marked) MarkRowsOfName(s, name);
    });
}

// An array that names no document is passed over without an error.
void SaveDocTextOfMasOb(TMasOb& array, const QString& name)
{
    const TDocKey key = KeyOf(array);
    if (!key.IsDocument()) return;
    SaveDocText(key.Type, key.Number, key.Id, {name});
}

void DeleteDocTextRows(int type, const QString& number, int id, const QStringList& names)
{
    // Opened before the test for an empty list, so trouble with the table reaches the caller even
    // when there is nothing to delete.
    const TDescriptSql s = OpenDescript();
    // An empty list would leave "AND ()" in the statement, which is not valid SQL.
    if (names.isEmpty()) return;
    const TDocKey key{type, number, id};
    InTransaction(s, [&] {
        QStringList conditions;
        // Each name gets its own parameter; two names give a condition on :N0 OR one on :N1, bound
        // below by the same index.
        for (qsizetype i = 0; i < names.size(); ++i) conditions << s.NameIs(QStringLiteral("N%1").arg(i));
        TQuery q;
        q.DatabaseName = s.Database;
        q.SQL << QStringLiteral("DELETE FROM ") + s.Table
              << QStringLiteral("WHERE ") + s.Own() + QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + u')';
        for (qsizetype i = 0; i < names.size(); ++i) q.ParamByName(QStringLiteral("N%1").arg(i)).SetAsString(names[i]);
        BindKey(q, key);
        q.ExecSQL();
        // Only a drop to one row changes the mark: with two or more left '+' still holds, and with
        // none there is nothing to mark.
        for (const QString& name : names)
            if (RowsOfName(s, name) == 1) MarkRowsOfName(s, name);
    });
}

// Deletes the document's rows for this name and leaves the file on disk.
void DocTextKeyOfMasOb(TMasOb& array, const QString& name)
{
    const TDocKey key = KeyOf(array);
    if (!key.IsDocument()) return;
    DeleteDocTextRows(key.Type, key.Number, key.Id, {name});
}

// Files go first and rows last, and only names whose file needs no further work lose their row.
// Problems with single files are gathered and shown together, so one failure does not stop the
// others.
void DeleteDocTexts(int type, const QString& number, int id, const QStringList& names, bool ask)
{
    TDescriptSql s;
    try {
        s = OpenDescript();
    } catch (const EAbort&) {
        return;
    } catch (const Exception& e) {
        // Without the table no one can tell which files other documents still use.
        ShowError(e.Message());
        return;
    }
    if (names.isEmpty()) return;
    if (ask && !AskYes(T(DocTextsText::DeleteCaption), T(DocTextsText::AskDeleteTexts), mrYes)) return;

    const TDocKey key{type, number, id};
    QString folder;
    QStringList problems;
    bool folderRead = false;
    QStringList removed;
    for (const QString& name : names) {
        if (name.trimmed().isEmpty()) continue;
        // The folder is read once, at the first name that is not blank. A folder that is set but
        // missing therefore ends the call before any file is deleted.
        if (!folderRead) {
            folderRead = true;
            folder = FolderOf(kFolderParam);
            if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
                ShowError(T(DocTextsText::BadFolder) + folder);
                return;
            }
        }
        const QString path = folder + name;
        if (folder.isEmpty() || !IsPlainName(name) || QFileInfo(name).isAbsolute()) {
            problems << DocTextsMessage(DocTextsText::Outside, name);
            continue;
        }
        const QFileInfo file(path);
        // exists() follows links and is false for one whose target is gone. The isSymLink test
        // still catches such a link, and LiesInside then reports it as outside.
        const bool exists = file.exists() || file.isSymLink();
        if (exists && !LiesInside(path, folder)) {
            problems << DocTextsMessage(DocTextsText::Outside, name);
            continue;
        }
        bool remove = true;
        // A file that other documents use is kept when no questions are allowed; otherwise a
        // second question, with No as its default, decides.
        if (exists && key.IsDocument() && OtherRowsOfName(s, key, name) > 0)
            remove = ask && AskYes(T(DocTextsText::DeleteCaption),
                                   T(DocTextsText::SharedHead) + name + T(DocTextsText::SharedTail), mrNo);
        // On failure the row stays, so the register still names the file that is still there.
        if (remove && exists && !QFile::remove(path)) {
            problems << DocTextsMessage(DocTextsText::CannotDelete, path);
            continue;
        }
        // Also reached when the file was already gone or was kept for other documents: this
        // document's row is dropped in both cases.
        removed << name;
    }
    if (!problems.isEmpty()) ShowError(problems.join(u'\n'));
    if (!removed.isEmpty() && key.IsDocument()) DeleteDocTextRows(type, number, id, removed);
}

void DeleteDocTextsOfMasOb(TMasOb& array, bool ask)
{
    const TDocKey key = KeyOf(array);
    QStringList names;
    // The walk moves the array's current position, so it is remembered here and put back
    // afterwards.
    const int saved = array.GetPos();
    array.First(QString());
    while (TMesto* place = array.Next(QString()))
        if (place->FieldName.compare(QLatin1String("NAME_D"), Qt::CaseInsensitive) == 0 && !place->Value.IsBlank())
            names << place->Value.AsText();
    array.SetPos(saved);
    DeleteDocTexts(key.Type, key.Number, key.Id, names, ask);
}

bool IsDocTextShared(int type, const QString& number, int id, const QString& name)
{
    const TDescriptSql s = OpenDescript();
    const TDocKey key{type, number, id};
    // Without a document there are no own rows to leave out, so any row naming the file counts.
    return (key.IsDocument() ? OtherRowsOfName(s, key, name) : RowsOfName(s, name)) > 0;
}

bool IsDocTextSharedOfMasOb(TMasOb& array, const QString& name)
{
    const TDocKey key = KeyOf(array);
    // Unlike the plain version, an array without a document answers false here without asking the
    // table.
    if (!key.IsDocument()) return false;
    return IsDocTextShared(key.Type, key.Number, key.Id, name);
}

// Returns -1 when the folder is not set or missing, with path left as it was, 0 when the file does
// not exist and 1 when it does. A name with a folder part is taken as it stands and does not need
// the folder.
int ResolveDocPath(const QString& name, QString& path, const QString& param, QString* folder)
{
    const QString code = param.trimmed().isEmpty() ? kFolderParam : param;
    // The caller gets the folder as configured, with a closing slash but not made absolute, unlike
    // the path built through FolderOf.
    if (folder) {
        QString value;
        GetConfigDB()->GetStr(code, value, 3);
        value = value.trimmed();
        *folder = value.isEmpty() || value.endsWith(u'/') ? value : value + u'/';
    }
    QString resolved = name;
    if (!HasFolderPart(name)) {
        const QString base = FolderOf(code);
        if (base.isEmpty() || !QFileInfo(base).isDir()) return -1;
        resolved = base + name;
    }
    path = resolved;
    return QFileInfo::exists(resolved) ? 1 : 0;
}

// Only the register changes; DeleteDocTextFile is the function that removes the file.
void DetachDocText(TMasOb& array, const QString& name)
{
    if (name.trimmed().isEmpty()) return;
    DocTextKeyOfMasOb(array, name);
}

bool DocFileTakenElsewhere(TMasOb& array, const QString& name)
{
    if (name.trimmed().isEmpty()) return false;
    return IsDocTextSharedOfMasOb(array, name);
}

// Accepts a plain name or a full path that leads to the folder of texts, and throws for anything
// else. The result is -1, 0 or 1 as in ResolveDocPath; path and plain are set only for 0 and 1.
int ResolveDocTextInside(const QString& name, QString& path, QString* plain)
{
    const QString trimmed = name.trimmed();
    CheckName(trimmed);
    const QString folder = FolderOf(kFolderParam);
    QString bare;
    if (IsPlainName(trimmed)) {
        bare = trimmed;
    } else if (QFileInfo(trimmed).isAbsolute()) {
        const QFileInfo file(QDir::cleanPath(trimmed));
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) return -1;
        // Given the same closing slash as FolderOf, so that equal folders compare equal as text.
        QString own = file.absolutePath();
        if (!own.endsWith(u'/')) own += u'/';
        const QString canonicalOwn = QFileInfo(own).canonicalFilePath();
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // Different spellings are still accepted when both lead to one real folder, for example
        // through a link. The test for empty keeps two folders that cannot be resolved from
        // passing as equal.
        if (own != folder && (canonicalOwn.isEmpty() || canonicalOwn != canonicalFolder))
            throw Exception(DocTextsMessage(DocTextsText::Outside, trimmed));
        bare = file.fileName();
        if (!IsPlainName(bare) || bare.isEmpty()) throw Exception(DocTextsMessage(DocTextsText::Outside, trimmed));
    } else {
        throw Exception(DocTextsMessage(DocTextsText::Outside, trimmed));
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return -1;
    // Rebuilt from the configured folder and the bare name, so a full path given in another
    // spelling comes out in one form.
    const QString resolved = folder + bare;
    const QFileInfo file(resolved);
    const bool exists = file.exists() || file.isSymLink();
    if (exists && !LiesInside(resolved, folder)) throw Exception(DocTextsMessage(DocTextsText::Outside, trimmed));
    path = resolved;
    if (plain) *plain = bare;
    return file.exists() ? 1 : 0;
}

void DeleteDocTextFile(const QString& name)
{
    QString path;
    const int state = ResolveDocTextInside(name, path);
    if (state < 0) throw Exception(T(DocTextsText::BadFolder) + FolderOf(kFolderParam));
    // A file that is already gone counts as deleted. The register is not touched here.
    if (state == 0 && !QFileInfo(path).isSymLink()) return;
    if (!QFile::remove(path)) throw Exception(DocTextsMessage(DocTextsText::CannotDelete, path));
}

// The file is renamed first and the rows follow; if the rows cannot be changed, the file gets its
// old name back and the error goes on to the caller.
QString RenameDocText(const QString& name, const QString& newStem)
{
    QString path, plain;
    const int state = ResolveDocTextInside(name, path, &plain);
    if (state < 0) throw Exception(T(DocTextsText::BadFolder) + FolderOf(kFolderParam));
    // The type of the file cannot be changed: "letter.doc" with the new stem "act 7" becomes "act
    // 7.doc".
    const QString suffix = QFileInfo(plain).suffix();
    const QString stem = newStem.trimmed();
    const QString target = suffix.isEmpty() ? stem : stem + u'.' + suffix;
    CheckName(target);
    if (!IsPlainName(target)) throw Exception(DocTextsMessage(DocTextsText::Outside, target));
    const QString targetPath = QFileInfo(path).absolutePath() + u'/' + target;
    // Where the file system ignores case, "Act.doc" already exists as "act.doc" itself, so a
    // change of case alone must skip the test for a taken name.
    const bool onlyCase = targetPath.compare(path, Qt::CaseInsensitive) == 0;
    if (state == 0 || (!onlyCase && QFileInfo::exists(targetPath)) || !QFile::rename(path, targetPath))
        throw Exception(T(DocTextsText::CannotRename));
    try {
        const TDescriptSql s = OpenDescript();
        InTransaction(s, [&] {
            TQuery q;
            q.DatabaseName = s.Database;
            // The condition holds no document key, so the rows of every document that shares the
            // file follow the new name.
            q.SQL << QStringLiteral("UPDATE ") + s.Table << QStringLiteral("SET ") + s.Name + QStringLiteral(" = :NEW")
                  << QStringLiteral("WHERE ") + s.NameIs(QStringLiteral("OLD"));
            q.ParamByName(QStringLiteral("NEW")).SetAsString(target);
            q.ParamByName(QStringLiteral("OLD")).SetAsString(plain);
            q.ExecSQL();
        });
    } catch (...) {
        // The rows still name the old file: it keeps that name.
        QFile::rename(targetPath, path);
        throw;
    }
    return target;
}

bool CreateDocFileIfMissing(const QString& path, bool ask)
{
    if (QFileInfo::exists(path)) return true;
    if (ask && !AskYes(T(DocTextsText::CreateCaption), T(DocTextsText::CreateHead) + path + T(DocTextsText::CreateTail), mrYes))
        return false;
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the test above, so its content is
    // not cut to nothing; the return below then reports that the file is there.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    return QFileInfo::exists(path);
}

void EditDocumentFile(const QString& name, bool fullPath)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw Exception(T(DocTextsText::NoFolder));
    CheckName(trimmed);
    QString path = trimmed;
    int state = 0;
    if (fullPath) {
        // A full path skips the folder of texts and the refusal of relative folder parts.
        state = QFileInfo::exists(path) ? 1 : 0;
    } else {
        if (IsRelativeWithFolder(trimmed)) throw Exception(DocTextsMessage(DocTextsText::Outside, trimmed));
        state = ResolveDocPath(trimmed, path);
        if (state < 0) throw Exception(T(DocTextsText::NoFolder));
    }
    // Checked before the question about creating, so no empty file of a refused type is made.
    if (!OpensAsText(path)) {
        const QString suffix = QFileInfo(path).suffix();
        throw Exception(DocTextsMessage(DocTextsText::ForbiddenType, suffix.isEmpty() ? QFileInfo(path).fileName() : suffix));
    }
    if (state == 0) {
        if (!AskYes(T(DocTextsText::EditCaption), T(DocTextsText::EditHead) + path + T(DocTextsText::EditTail), mrYes)) return;
        // The user has just agreed above, so the creation must not ask again.
        if (!CreateDocFileIfMissing(path, false)) throw Exception(T(DocTextsText::CannotCreate) + path);
    }

    int kind = 0;
    GetConfigDB()->GetInt(QStringLiteral("cfg_editor"), kind, 3);
    // With this setting the program from cfg_edit is tried first, started in the file's own
    // folder. If it is not set or does not start, a warning is shown and the desktop's program
    // opens the file instead.
    if (kind == 3) {
        QString program;
        GetConfigDB()->GetStr(QStringLiteral("cfg_edit"), program, 3);
        program = program.trimmed();
        if (program.isEmpty()) {
            ShowWarning(T(DocTextsText::NoEditorPath));
        } else if (QProcess::startDetached(program, {QFileInfo(path).absoluteFilePath()}, QFileInfo(path).absolutePath())) {
            return;
        } else {
            ShowWarning(T(DocTextsText::EditorFailed));
        }
    }
    OpenInDesktopProgram(path);
}
