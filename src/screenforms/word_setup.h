#pragma once
// Word templates on this workstation: the version the program's own .docx back end stands
// for, the check of a template's stored version against it, the workstation settings of
// document printing (registry key "Software\Tramin\SQL\WordPrint") and the check that a file
// is a word-processor document. There is no office program to find and no support template
// to install: what its macros did is done by the Word layer itself.

#include <QString>

namespace WordCtl {

// A Word version number and its text.
struct TWordVersionDescr {
    int Number = 0;
    QString Text;
};

}  // namespace WordCtl

// The settings: EngineVersion (0 when missing or unreadable; always written as 2), ShowDialog
// (true when missing or unreadable) and DOT-PATH (with a trailing backslash; the start
// directory when missing or blank; never written by the program).
int GetWordEngineVersion();
void SetWordEngineVersion();
bool GetWordShowDialog();
void SetWordShowDialog(bool show);
QString GetWordDotPath();

// The version the back end counts as: 9 (every later version counts as 9), since it opens
// every document a template may be. It needs no startup folder and no registry key: those
// come back empty, the version text is "2000 (9.0)". Nothing is shown.
int CheckWordSetup(QString& startupFolder, bool show, QString& wordKey, QString& versionText);
int CheckWordSetup();

// Whether a template stored for `templateVersion` (-1 when none is stored) can be filled:
// refused only when it was made for a version above the installed one, with "Шаблон
// документа рассчитан на более новую версию..." when `show` (a visible wait window is hidden
// while the message is up). A stored version that is no number is read as -1 by the caller.
bool CheckTemplateWordVersion(bool show, int templateVersion);

// After logon: records EngineVersion 2 when it is lower; shows nothing.
void UpdateWordSupportTemplate();

// Whether the extension (with or without its point) is that of a document the back end or
// the converter opens: doc, docx, dot, dotx, rtf, odt. A blank or bare "." is not; with
// `show` a refusal is told as "Тип документа <ext> не соответствует документу .docx!".
bool CheckWordDocFile(const QString& extension, bool show);

// The full path of a Word template's file name in the folder of document templates
// ("cfg_p_st"): 1 the file exists, 0 it does not, -1 the folder is not set or missing (`path`
// then left alone). A name with a folder part is the path itself. `folder` receives the
// folder, absolute with a trailing "/", empty when not set.
int ResolveTemplatePath(const QString& name, QString& path, QString* folder = nullptr);

// The versions a new template may be made for, in the order they are offered.
const WordCtl::TWordVersionDescr* WordVersions(int& count);

// The installed version becomes the Word-template seam's at start-up.
void InstallWordSetup();
