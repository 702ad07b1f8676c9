#pragma once
// Analytic kinds: the cached description of the kind last asked for (a KOD_ANCD row with its
// reference-book form), the kind as the journal's editors need it, the choice of a code of a
// kind, and the names of the analytic code columns.

#include "accounting/anal_kind_info.h"
#include "tables/tbl_info.h"
#include "tableforms/tf_info.h"

#include <QObject>
#include <QString>

#include <memory>

class TTblInfo;
class TTfInfo;

// The result of testing a code against the reference book of its kind.
enum class TAnalCheck { Valid, Invalid, NotChecked };

// The reference books of the built-in kinds ("пар", "таб", "дог", "с/с", "отд", "шпз" and
// the document types), filled by the units that own them. Unfilled, a check answers
// NotChecked and a choice chooses nothing.
class TAnalRefServices {
public:
    virtual ~TAnalRefServices() = default;
    // Tests the code (in/out: the stored form the book gives back); `name` receives the
    // object's name (the partner's PYR3, the person's FAMALIO, NAZ_S_S, D_NAME, SOD_RD).
    virtual TAnalCheck Check(const QString& kind, QString& code, bool quiet, QString& name);
    // Lets the user choose an object; true with its code.
    virtual bool Choose(const QString& kind, QString& code, bool currency);
};
TAnalRefServices& AnalRefServices();
// Installs the services (null: the unfilled ones); returns those installed before.
TAnalRefServices* SetAnalRefServices(TAnalRefServices* services);

// The description of the analytic kind last asked for: one global instance.
class TAnalInfo {
public:
    enum Flags : int { Found = 1, FormLoaded = 2, TableLoaded = 4, Failed = 8 };

    TAnalInfo();
    ~TAnalInfo();

    // 0 when the kind is not described, 8 when an error stopped the reading, otherwise the
    // flags above. Without quiet the problems are shown.
    int Get(const QString& kind, bool quiet);
    // Forgets the kind held: the next Get reads KOD_ANCD again.
    void Reset();
    // Forgets the descriptions of KOD_ANCD, the form and its table as well: a new logon's
    // stores may describe them otherwise.
    void ForgetAll();

    QString Ancd;
    QString Name;
    QString FormAlias;
    QString ShortName;
    QString FullName;
    int AnFlags = 0;
    // The form and its table: valid with flags 2 and 4.
    TTfInfo Form;
    TTblInfo FormTable;
    // Reads of KOD_ANCD made so far, for the cache's tests.
    int Queries = 0;

private:
    void ReadKodAncdInfo();
    void ShowHeldProblem() const;

    bool haveKodAncd_ = false;
    TTblInfo kodAncd_;
    QString fAncd_, fName_, fForm_, fShort_, fFull_;
    QString heldFormAlias_;
    QString heldTableAlias_;
};
TAnalInfo& GetAnalInfo();


bool GetAccountAnalDesc(const QString& kind, QString& title, QString& formAlias, bool& numericKey,
                        QString& name, bool needTable);
// The kind's description written into the journal's kind record (code, name, column title,
// form alias; a number key right-aligned); the record is untouched when the kind is unknown.
bool FillAccountAnalDesc(const QString& kind, TAncdInfo& info, bool needTable);
// Lets the user choose an object of the kind; true with its code in stored form.
bool ChooseAnalCode(QString& code, const QString& kind, bool currency, QObject* owner = nullptr);

// "ANAL_CODE" for 1, "ANAL_CODE" + n otherwise.
QString AnalCodeField(int n);
// 1 for "ANAL_CODE", the tenth character's digit, or 0; callers check the prefix first.
int IsAnalCodeField(const QString& name);

// The stored form of a code of a key field that is not a text: trimmed and padded on the
// left with blanks to 12.
QString PaddedAnalCode(const QString& code);
// The field of the kind's form's first column in its table, or null.
const TTblField* AnalKeyField(const TAnalInfo& info);
// Whether the kind is a document type (a text of digits).
bool IsDocumentKind(const QString& kind);

// The KOD_ANCD table form's behaviour, registered once at start-up.
void RegisterKodAncdCom();
