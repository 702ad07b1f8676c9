#pragma once
// "Новый документ по текущему": a new document made from the current row of a register, from
// a contract stage, from an asset movement or from a place of a document's form naming another
// document; it starts as a copy of the current one (or of its contract) and remembers its
// basis. A request naming a type and number opens that document, or offers to create it.

#include "accounting/doc_types.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TEtapInfo;
class TMasOb;
class TReeCargo;
class TTfCom;
class TTfInfo;
class TTriDok;
class TXTable;

namespace NewDocText {
inline constexpr char16_t Caption[] = u"Новый документ по текущему";
inline constexpr char16_t NoType[] = u"Не задан тип документа";
inline constexpr char16_t StagePrompt[] =
    u"Для создания нового документа на основании этапа договора укажите тип нового документа:";
inline constexpr char16_t StageTail[] = u", этап ";
inline constexpr char16_t Document[] = u"Документ";
inline constexpr char16_t NumberSign[] = u" № ";
inline constexpr char16_t WithNumber[] = u" с номером ";
inline constexpr char16_t NotInRegister[] = u" отсутствует в реестре";
inline constexpr char16_t CreateNew[] = u".\nБудем создавать новый документ?";
inline constexpr char16_t NoBasisNumber[] = u"В массиве общих мест отсутствует номер документа-основания";
}  // namespace NewDocText

// The new document of the current table (its description and register state may be null), or
// the document the request names. `printQuestion`, when not blank, is asked after a save; the
// flag forbids reusing the register's own window. 1 when the opened document was saved.
int NewDocByCurrent(TXTable& table, TTfInfo* info, TReeCargo* cargo, const QString& printQuestion,
                    const QString& caption, TTriDok* request, bool separate);
// The same over a table-form component's table, description and register state.
int NewDocByCurrentTf(TTfCom& com, bool separate, TTriDok* request, const QString& printQuestion,
                      const QStringList* list, int number, const QString& caption);
// The stage's values into the array's places (missing places are skipped).
void ApplyStageParams(const TEtapInfo& stage, TMasOb& array);

// The type question of a new document: what the caller gives, then what the user chose.
struct TNewDocTypeQuestion {
    QObject* Owner = nullptr;
    qint32 BasisType = 0;
    qint32 Proposed = 0;
    // Shown only with the flag; otherwise the proposed type is taken as it is.
    bool Show = false;
    QString Caption;  // empty: the dialog's own
    QString Prompt;   // empty: the dialog's own
    bool NoDirectionQuestion = true;
    // The outcome: the chosen type (0 cancelled), the option ticked, both types' settings.
    qint32 NewType = 0;
    bool Ticked = false;
    TReeInfo NewInfo;
    TReeInfo BasisInfo;
};

// What the windows give the new document; without the step the proposed type is taken
// without asking, the option ticked when it ties the new document to another type.
struct TNewDocTypeSteps {
    std::function<void(TNewDocTypeQuestion& question)> AskType;
};
TNewDocTypeSteps& NewDocTypeSteps();
// The question through the step, or its stand-in (settings read quietly).
void AskNewDocType(TNewDocTypeQuestion& question);
