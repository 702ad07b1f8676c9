#pragma once
// What the store needs of the running program: the version number written into new
// stores, whether the current user is an administrator (offered to create a missing
// store), and the application title that captions its messages. The logon registers the
// user's kind when it is built; until then the user counts as an ordinary one.

#include <QString>

#include <functional>

// The program's one version text, "major.minor" (the logon component's VerReg): set once at
// start-up, replaced only by the version check. New stores take their version byte from it and
// the parameter database checks its tables against it.
QString ProgramVersionText();
void SetProgramVersionText(const QString& text);
// "major.minor" as major * 256 + minor (minor 0 to 255), blanks around either number allowed
// and any text after the minor's digits ignored, so "11.85-1 (31.01.2008)" is 11.85; 0 for a
// text that is not a version.
int ParseProgramVersion(const QString& text);

// User kinds of the user administration.
enum TUserKind : int { ukAdministrator = 1, ukOrdinary = 2, ukBarred = 3 };
int CurrentUserKind();
void SetCurrentUserKindProvider(std::function<int()> provider);
inline constexpr char16_t kAdminOnlyCommand[] = u"Команда доступна только администратору";
// Raises kAdminOnlyCommand when the registered user is not an administrator. Before the logon
// component registers the user's kind only the program's own set-up runs (the installation
// builder), and it passes.
void RequireAdministratorRight();
// While one lives, the program's own set-up (the installation builder, the parameter
// database's own descriptions) passes RequireAdministratorRight whoever is logged on.
// Whether one lives now.
bool InProgramSetUp();
class TProgramSetUp {
public:
    TProgramSetUp();
    ~TProgramSetUp();
    TProgramSetUp(const TProgramSetUp&) = delete;
    TProgramSetUp& operator=(const TProgramSetUp&) = delete;
};

