#pragma once
// The Word templates of the default configuration, kept as text descriptions (one file per
// template in the content's word folder) and made into .docx files in the installation's
// templates folder, which the configuration parameter cfg_p_st names.
//
// A description is UTF-8 text, one instruction per line, the fields separated by tabs; "#"
// starts a comment line:
//   P <text>            a paragraph; "{{item}}" in the text is a form field whose default text
//                       is the item (the template markup, "zsql»Fml»label»formula»options")
//   TABLE <item>        a table: the paragraph of its table item, then its rows
//   ROW <cell>|<cell>   a row of the table; cells hold text and "{{item}}" fields as paragraphs do
//   END                 the end of the table
//   FML <label> <formula> <description>
//                       a document formula, computed once before the fields are filled

#include <QString>
#include <QStringList>

// The folder of the templates inside an installation.
inline constexpr auto kTemplatesFolder = "templates";
// The folder of document texts (cfg_p_rab) of a new installation.
inline constexpr auto kDocTextsFolder = "texts";

// The descriptions of the content (the program's own when empty): their file names.
QStringList DefaultWordTemplateFiles(const QString& contentDir = {});

// Makes the .docx file of one description as `target`, written beside it under a temporary
// name and renamed. A damaged description raises EDefaultInstallation with its file and
// line; the target is then left as it was.
void BuildWordTemplate(const QString& descriptionFile, const QString& target);

// Makes every template of the content in the templates folder of a new installation in
// `folder` and names that folder in the administrator's cfg_p_st of the main database. A
// template already there stays as it is; returns how many were made.
int InstallDefaultWordTemplates(const QString& folder, const QString& contentDir = {});

// An earlier installation's templates folder gets the templates shipped since: each description
// whose .docx file the folder lacks is made there; a file the folder holds stays the
// installation's own, and an installation without the folder is left as it is. Returns how
// many were made.
int AddMissingWordTemplates(const QString& folder, const QString& contentDir = {});
