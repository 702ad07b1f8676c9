#include "documents/ree_handlers.h"

#include "accounting/doc_types.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/string_list.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_buttons.h"
#include "tables/xtable.h"

#include <array>

TReeHandlerSteps& ReeHandlerSteps()
{
    static TReeHandlerSteps steps;
    return steps;
}

// ---- the cargo

TReeCargo::TReeCargo(const TReeInfo& info)
    : TReeCargo(info.TIP, info.SKL_OTN, info.USA_OTN, info.FORMAT, info.TFPERIOD, info.TFORMS, info.AUTO_G_X,
                info.EDITREG)
{
    Background = info.CTHREAD == u"+";
}

TReeCargo::TReeCargo(qint32 docType, qint32 sklOtn, qint32 usaOtn, const QString& format, const QString& tfPeriod,
                     const QString& tForms, const QString& autoGX, const QString& periodKind)
    : DocType(docType), SklOtn(sklOtn), UsaOtn(usaOtn), Format(format), TfPeriod(tfPeriod), TForms(tForms),
      AutoGX(autoGX), PeriodKind(periodKind)
{
    SortMode = tfPeriod;
}

// The base stops the loader and gives the table its hooks back.
TReeCargo::~TReeCargo() = default;

// ---- the handler object

TTfREE::TTfREE() : buttons_(std::make_unique<TTfButList>()), printHooks_(std::make_unique<TStringList>()) {}

TTfREE::~TTfREE()
{
    TStringList& hooks = *printHooks_;
    for (int i = 0; i < hooks.Count(); ++i) delete static_cast<TReePrintHook*>(hooks.Objects(i));
    hooks.Clear();
}

TReePrintHook* TTfREE::FindPrintHook(const QString& tfAlias) const
{
    const TStringList& hooks = *printHooks_;
    for (int i = 0; i < hooks.Count(); ++i) {
        if (hooks[i].compare(tfAlias, Qt::CaseInsensitive) != 0) continue;
        auto* hook = static_cast<TReePrintHook*>(hooks.Objects(i));
        // A hook without its handler or switched off is passed over.
        if (hook && hook->Active()) return hook;
    }
    return nullptr;
}

void TTfREE::AddPrintHook(const QString& tfAlias, std::unique_ptr<TReePrintHook> hook)
{
    printHooks_->AddObject(tfAlias, hook.release());
}

TReeCargo* TTfREE::Cargo(const TTfCom& com) { return dynamic_cast<TReeCargo*>(com.TempCargo); }

void TTfREE::DoInit(TTfCom& com)
{
    if (auto& step = ReeHandlerSteps().Init) step(*this, com);
}
void TTfREE::DoFormCreate(TTfCom& com)
{
    if (auto& step = ReeHandlerSteps().FormCreate) step(*this, com);
}

void TTfREE::DoFormCloseQuery(TTfCom& com, bool& canClose)
{
    canClose = true;
    // A register window in the main window's area: every window a button of it opened may
    // refuse.
    if (com.Form && !com.Form->IsLookup()) TfFormCloseQuery(*buttons_, com, canClose);
    TReeCargo* cargo = Cargo(com);
    if (!cargo || !canClose) return;
    // The cargo may go only once its loader is gone.
    cargo->StopReader(true);
    if (!cargo->HasPeriod() || !cargo->HasTempCopy()) return;
    // A register opened from a look-up window over its table hands its period to the
    // register of that look-up window.
    auto* owner = dynamic_cast<TTfCom*>(TableOwner(com.Table));
    if (!owner || owner == &com || !owner->Form || !owner->Form->IsLookup()) return;
    TReeCargo* other = Cargo(*owner);
    if (!other || other == cargo || !other->HasPeriod() || !other->HasTempCopy()) return;
    other->PeriodBeg = cargo->PeriodBeg;
    other->PeriodEnd = cargo->PeriodEnd;
    other->DateBeg = cargo->DateBeg;
    other->DateEnd = cargo->DateEnd;
    if (auto& step = ReeHandlerSteps().ShiftPeriod) step(*this, *owner, *other);
}

void TTfREE::DoFormClose(TTfCom& com) { TfFormClose(*buttons_, com); }

void TTfREE::DoDestroy(TTfCom& com) { FreeCargo(com); }

void TTfREE::FreeCargo(TTfCom& com)
{
    // Only a cargo of the registers is freed here; a set-up cancelled before it made one
    // leaves nothing.
    TReeCargo* cargo = Cargo(com);
    if (!cargo) return;
    com.TempCargo = nullptr;
    delete cargo;
}

void TTfREE::DoBeforeEdit(TDataSet& table)
{
    if (auto& step = ReeHandlerSteps().BeforeEdit) step(*this, table);
}
void TTfREE::DoBeforePost(TDataSet& table)
{
    if (auto& step = ReeHandlerSteps().BeforePost) step(*this, table);
}
void TTfREE::DoBeforeDelete(TDataSet& table)
{
    if (auto& step = ReeHandlerSteps().BeforeDelete) step(*this, table);
}
void TTfREE::DoNewRecord(TDataSet& table)
{
    if (auto& step = ReeHandlerSteps().NewRecord) step(*this, table);
}
void TTfREE::DoFieldValidate(TField& field)
{
    if (auto& step = ReeHandlerSteps().FieldValidate) step(*this, field);
}
void TTfREE::DoFieldChange(TField& field)
{
    if (auto& step = ReeHandlerSteps().FieldChange) step(*this, field);
}
void TTfREE::DoCallLookup(TField& field)
{
    if (auto& step = ReeHandlerSteps().CallLookup) step(*this, field);
}
void TTfREE::DoCallScrForm(TTfCom& com)
{
    if (auto& step = ReeHandlerSteps().CallScrForm) step(*this, com);
}
void TTfREE::DoBeforeEditCell(TTfCom& com)
{
    if (auto& step = ReeHandlerSteps().BeforeEditCell) step(*this, com);
}
void TTfREE::DoPrintClick(TTfCom& com)
{
    if (auto& step = ReeHandlerSteps().PrintClick) {
        step(*this, com);
        return;
    }
    // Until the register prints its own way, its print button gives the standard report.
    if (com.Form) com.Form->PrintStandard();
}
void TTfREE::DoCustButtonClick(TTfCom& com, const QString& buttonId)
{
    if (auto& step = ReeHandlerSteps().CustButtonClick) step(*this, com, buttonId);
}
void TTfREE::DoPlusRecord(TTfCom& com)
{
    if (auto& step = ReeHandlerSteps().PlusRecord) {
        step(*this, com);
        return;
    }
    // Until documents are added through their screen forms, the button adds a row as in any
    // table form.
    if (com.Table) com.Table->Append();
}
void TTfREE::DoMinusRecord(TTfCom& com, TMRMode& result)
{
    if (auto& step = ReeHandlerSteps().MinusRecord) step(*this, com, result);
}

// ---- start-up and exit

namespace {

struct TReeState {
    std::unique_ptr<TTfREE> ree;
    std::unique_ptr<TTfCom> com;
    QStringList prefixes;
};

TReeState& State()
{
    static TReeState state;
    return state;
}

// The records live as long as the program: the parameter database keeps the ones it is given.
std::array<TDescript, kReeParamCount>& OwnParams()
{
    static std::array<TDescript, kReeParamCount> records = {
        TDescript(QStringLiteral("cfg_nomcolor"), QStringLiteral("Цвет для выделения непроведенных документов"),
                  ckString, true, QString()),
        TDescript(QStringLiteral("cfg_ProvColor"), QStringLiteral("Выделять цветом проведенные (0) или нет (1)"),
                  ckInteger, true, QStringLiteral("1")),
        TDescript(QStringLiteral("cfg_EditExecut"), QStringLiteral("Можно корректировать исполненные приказы"),
                  ckInteger, true, QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_subcolor"), QStringLiteral("Цвет для выделения частично исполненных"), ckString,
                  true, QString()),
    };
    return records;
}

}  // namespace

TDescript& ReeParam(TReeParam which)
{
    TDescript& own = OwnParams()[size_t(which)];
    TConfigDB* db = GetConfigDB();
    if (!db) return own;
    // A key the package's definitions register keeps their record; the others ours, once.
    if (TDescript* known = db->FindDescript(own.Name, 1)) return *known;
    db->RegisterDescripts(&own, 1);
    return own;
}

const QStringList& ReePlacePrefixes() { return State().prefixes; }

void InitReeHandlers()
{
    TReeState& s = State();
    if (s.ree) return;
    s.ree = std::make_unique<TTfREE>();
    s.prefixes = {QStringLiteral("DOCUM@"), QStringLiteral("DEP@"),  QStringLiteral("DOKA@"), QStringLiteral("DOKB@"),
                  QStringLiteral("PRIX@"),  QStringLiteral("RASX@"), QStringLiteral("SNAR@")};
}

void RegisterReeTfCom()
{
    TReeState& s = State();
    if (s.com || !s.ree) return;
    // The handlers find the object when they run: a window left open at exit outlives it.
    // A permanent component registers with the table-form manager as it is made.
    auto com = std::make_unique<TTfCom>();
    com->SetMultiForm(true);
    com->TblType = QLatin1String(kReeTableType);
    com->OnInit = [](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoInit(c); };
    com->OnFormCreate = [](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoFormCreate(c); };
    com->OnFormCloseQuery = [](TTfCom& c, bool& canClose) { if (TTfREE* ree = GetTfREE()) ree->DoFormCloseQuery(c, canClose); };
    com->OnFormClose = [](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoFormClose(c); };
    com->OnDestroy = [](TTfCom& c) { TTfREE::FreeCargo(c); };
    com->BeforeEdit = [](TDataSet& t) { if (TTfREE* ree = GetTfREE()) ree->DoBeforeEdit(t); };
    com->BeforePost = [](TDataSet& t) { if (TTfREE* ree = GetTfREE()) ree->DoBeforePost(t); };
    com->BeforeDelete = [](TDataSet& t) { if (TTfREE* ree = GetTfREE()) ree->DoBeforeDelete(t); };
    com->OnNewRecord = [](TDataSet& t) { if (TTfREE* ree = GetTfREE()) ree->DoNewRecord(t); };
    com->OnFieldValidate = [](TField& f) { if (TTfREE* ree = GetTfREE()) ree->DoFieldValidate(f); };
    com->OnFieldChange = [](TField& f) { if (TTfREE* ree = GetTfREE()) ree->DoFieldChange(f); };
    com->OnCallLookup = [](TField& f) { if (TTfREE* ree = GetTfREE()) ree->DoCallLookup(f); };
    com->SetOnCallScrForm([](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoCallScrForm(c); });
    com->BeforeEditCell = [](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoBeforeEditCell(c); };
    com->OnPrintClick = [](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoPrintClick(c); };
    com->OnCustButtonClick = [](TTfCom& c, const QString& id) { if (TTfREE* ree = GetTfREE()) ree->DoCustButtonClick(c, id); };
    com->OnPlusRecord = [](TTfCom& c) { if (TTfREE* ree = GetTfREE()) ree->DoPlusRecord(c); };
    com->OnMinusRecord = [](TTfCom& c, TMRMode& res) { if (TTfREE* ree = GetTfREE()) ree->DoMinusRecord(c, res); };
    if (auto& menu = ReeHandlerSteps().BuildSettlementMenu) menu(*com);
    s.com = std::move(com);
    if (auto& scripts = ReeHandlerSteps().RegisterScriptClass) scripts();
}

void DoneReeHandlers()
{
    TReeState& s = State();
    // The component unregisters itself; its handlers need the object, so it goes first.
    s.com.reset();
    s.prefixes.clear();
    s.ree.reset();
}

TTfREE* GetTfREE() { return State().ree.get(); }
TTfCom* ReeTfCom() { return State().com.get(); }
