/*
 * Shows a book's current row in its screen form and lets fields of that form take their values
 * from a grid on it. SprCallScrForm builds the form once, keeps it in the window's cargo and
 * points cargo->ScrFormArray at the form's places while it is shown. GridLookup and GridCheck
 * reach the linked grid through that pointer and step aside when it is null. BindLinkedGridFields
 * and ConnectLinkedField change a field's marks and actions so that typing and look-up arrive at
 * those two. InstallSprScrForms hands all this to the books through their step tables.
 */
#include "platform/base/utf16_text.h"
#include "refbooks/forms/spr_scrform_form.h"
#include "refbooks/forms/kladr_import_form.h"

#include "common/app_exception.h"
#include "common/forms/form_view_mode.h"
#include "common/forms/help_topic_forms.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "queries/forms/page_help.h"
#include "refbooks/partner_card.h"
#include "refbooks/spr_dok.h"
#include "refbooks/spr_form_messages.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_lookups.h"
#include "refbooks/spr_row_rules.h"
#include "refbooks/spr_scrform.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/fi_controls.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_table_setup.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include <memory>
#include <optional>

namespace {

bool SameAlias(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Null when the data set's owner is not a table-form component.
TTfCom* ComOf(TDataSet* data) { return dynamic_cast<TTfCom*>(TableOwner(data)); }

// The help topics of the document-type form: the form itself and its pages.
struct THelpRow {
    const char16_t* page;
    qint32 topic;
};
// The row with the empty page stands for the form as a whole. An asterisk is part of the page text
// and is passed to the help list with it.
constexpr THelpRow kSprDokHelp[] = {
    {u"", 150},          {u"Нумерация", 152}, {u"Проводки", 153}, {u"Таблицы*", 154}, {u"Взаиморасчеты", 155},
    {u"Касса*", 156},    {u"Реестр", 157},    {u"Почта", 158},    {u"УСА", 159},
};

// The row's screen form a window keeps between its openings.
struct TKeptScrForm {
    std::unique_ptr<TMasOb> Places;
    std::unique_ptr<TFormInterpr> Interpreter;
    ~TKeptScrForm()
    {
        // The interpreter was built on a raw pointer to Places, so it has to go first.
        Interpreter.reset();
        Places.reset();
    }
};

// The grids of the form that shows the array, in creation order.
QList<TMasGrid*> GridsOf(TMasOb& array)
{
    // findChildren searches the whole widget tree, so grids nested in pages are found too.
    auto* form = dynamic_cast<QWidget*>(array.Form);
    return form ? form->findChildren<TMasGrid*>() : QList<TMasGrid*>();
}

// The grid's data set stands where it stood and shows again however the look-up left it.
class TGridPosition {
public:
    // The array position and the bookmark are taken before any search moves the grid, so the
    // object must be created ahead of the first move. With a closed data set just the array
    // position is kept.
    TGridPosition(TMasGrid& grid, TMasOb& array) : array_(array), pos_(array.GetPos())
    {
        data_ = grid.GridDataSet();
        if (!data_ || !data_->Active()) return;
        mark_ = data_->GetBookmark();
        data_->DisableControls();
        disabled_ = true;
    }
    ~TGridPosition()
    {
        if (data_ && data_->Active()) {
            // An exception leaving a destructor would end the program, so a failed return to the
            // bookmark stops here.
            try {
                if (mark_) data_->GotoBookmark(*mark_);
            } catch (const std::exception&) {
                // A row deleted meanwhile: the grid stays where the search left it.
            }
        }
        // Pairs the one DisableControls of the constructor, even if the data set was closed
        // meanwhile. It comes after the bookmark, so the grid does not show the moves in between.
        if (disabled_ && data_) data_->EnableControls();
        array_.SetPos(pos_);
    }
    TGridPosition(const TGridPosition&) = delete;
    TGridPosition& operator=(const TGridPosition&) = delete;

private:
    TMasOb& array_;
    int pos_;
    TDataSet* data_ = nullptr;
    std::optional<TBookmark> mark_;
    bool disabled_ = false;
};

// The first grid over the field's reference book (shown and open when asked).
TMasGrid* LinkedGrid(TMasOb& array, const TTblField& desc, bool active)
{
    // The form alias must match exactly, letter case included. With `active` set, closed grids are
    // passed over and the search goes on to the next one.
    for (TMasGrid* grid : GridsOf(array))
        if (grid->TfAlias() == desc.LookupForm && (!active || (grid->Active() && grid->GridDataSet()))) return grid;
    return nullptr;
}

TSprCargo* CargoOfField(TField& field, TXTable*& table, TTblField*& desc)
{
    // The outputs are filled step by step: a field outside a TXTable leaves both null, and table
    // and desc may be set even when the result is null.
    table = dynamic_cast<TXTable*>(field.DataSet());
    desc = table ? table->TblInfo().FindFieldByName(field.FieldName()) : nullptr;
    TTfCom* com = table ? ComOf(table) : nullptr;
    return com ? TTfSPR::Cargo(*com) : nullptr;
}

// F7 on a linked field: the grid's rows in a look-up window of their own; the chosen row
// fills the field and its link group. False when no open grid is linked to the field.
bool GridLookup(TTfSPR&, TField& field)
{
    TXTable* table = nullptr;
    TTblField* desc = nullptr;
    TSprCargo* cargo = CargoOfField(field, table, desc);
    if (!cargo || !cargo->ScrFormArray || !desc || desc->LookupForm.isEmpty()) return false;
    TMasOb& array = *cargo->ScrFormArray;
    TMasGrid* grid = LinkedGrid(array, *desc, true);
    if (!grid) return false;
    bool chosen = false;
    {
        auto info = std::make_unique<TTfInfo>();
        // The window and its table work on a copy of the description, so the grid's own is not
        // handed to them.
        info->Assign(grid->TfInfo());
        // Declared before the rows and the window, hence destroyed after them: the grid returns to
        // its row when the look-up's own objects are gone.
        TGridPosition keep(*grid, array);
        auto rows = std::make_unique<TXTable>();
        std::unique_ptr<TTfLookupWindow> window;
        try {
            TDataSet& source = *grid->GridDataSet();
            // Moves the grid's own data set, which is why `keep` had to be made first.
            source.First();
            rows->SetTblAlias(info->TblAlias.isEmpty() ? grid->Table().TblAlias() : info->TblAlias);
            ApplyTfInfo(*rows, *info);
            rows->SetUseTempCargo(true);
            rows->Open();
            // Into the empty copy: appending is its update as well, straight into its file.
            rows->BatchMoveFrom(source, batAppend, 0);
            rows->First();
            window = MakeTfLookupWindow(nullptr, *info);
            // Caught just below as "nothing chosen", without a message.
            if (!window) Abort();
            window->Init(*rows, *info, nullptr);
            // The grid's rows are chosen from, not edited here.
            if (auto* form = qobject_cast<QWidget*>(window->Form())) {
                auto* edit = form->findChild<QPushButton*>(QStringLiteral("EditBtn"));
                auto* help = form->findChild<QPushButton*>(QStringLiteral("HelpBtn"));
                // Help takes over the place of the hidden edit button, and only when both exist,
                // so no gap is left in the row of buttons.
                if (edit && help) {
                    help->setGeometry(edit->geometry());
                    edit->hide();
                }
            }
            chosen = window->ShowModal();
            // The window goes before the fields are filled; the chosen row is read from `rows`,
            // which is still open and standing on it.
            window.reset();
            if (chosen) FillLinkedFields(*table, *desc, *rows);
        } catch (const EAbort&) {
            chosen = false;
        } catch (const std::exception& e) {
            ShowAppException(e);
            chosen = false;
        }
        // The window is still set here only if an exception came before its reset above.
        if (window) window->CloseUnshown();
        window.reset();
        if (rows->Active()) rows->Close();
    }
    // A cancelled choice and a failure already shown both end in a quiet abort, so true means that
    // a row was chosen and its fields filled.
    if (!chosen) Abort();
    return true;
}

// A linked field typed on the open form: taken from the grid's row that holds it; a value the
// grid lacks is asked about for a partner's account and refused for any other grid.
void GridCheck(TTfSPR&, TSprCargo& cargo, TField& field)
{
    // Works out a refusal text while the grid is being searched and raises it only after the grid
    // is back on its row. An empty refusal means the value is accepted.
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    TTblField* desc = table ? table->TblInfo().FindFieldByName(field.FieldName()) : nullptr;
    if (!table || !desc || !cargo.ScrFormArray || desc->LookupForm.isEmpty()) return;
    TMasOb& array = *cargo.ScrFormArray;
    // The first grid of the book is taken, open or not; if that one is closed, the next line ends
    // the check.
    TMasGrid* grid = LinkedGrid(array, *desc, false);
    if (!grid || !grid->GridDataSet() || !grid->GridDataSet()->Active()) return;
    // Null and blanks both become an empty string, which is not searched for and not refused.
    const QString value = field.IsNull() ? QString() : field.AsString().trimmed();
    QString message = T(SprFormMsg::ValueHead) + value + T(SprFormMsg::NotInTable);
    message += QStringLiteral(" \"") + grid->TfInfo().Title + QLatin1Char('"');
    QString refusal;
    {
        TGridPosition keep(*grid, array);
        TDataSet& rows = *grid->GridDataSet();
        bool found = false;
        try {
            // An error of the search itself becomes the refusal text, so it too is raised after
            // the position is restored.
            found = !value.isEmpty() && rows.Locate(desc->LinkField, Variant(value));
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        if (refusal.isEmpty()) {
            if (found) {
                // Copies the whole link group from the found row, so this has to happen while the
                // grid still stands on it.
                FillLinkedFields(*table, *desc, rows);
            } else if (value.isEmpty()) {
                // A blank value names no row.
            } else if (SameAlias(table->TblAlias(), "PL_TR") && SameAlias(grid->TfAlias(), "DOP_ACC")) {
                message += T(SprFormMsg::AcceptInput);
                // The question is asked only when the grid has rows. With an empty grid the typed
                // account is accepted without one.
                const bool hasRows = !(rows.Bof() && rows.Eof());
                if (hasRows &&
                    GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), message, mbYes | mbNo, mrYes) != mrYes)
                    refusal = QStringLiteral("\x01");
            } else {
                refusal = message;
            }
        }
    }
    // This one-character text marks a question the user has just answered with a refusal: the edit
    // is aborted without a second message. Any other text is raised as an error.
    if (refusal == QLatin1String("\x01")) Abort();
    if (!refusal.isEmpty()) throw Exception(refusal);
}

// A linked field's edit on the form writes through the table's checks, so the book's grid
// check hears a typed value, and its F7 goes to the table's look-up, which reaches the book's
// component. A place with actions of its own keeps them.
void ConnectLinkedField(TMasOb& array, const TTblField& desc)
{
    // The form's places name a table field by this prefix and the field's name, not its alias.
    TMesto* place = array.FindMesto(QStringLiteral("_FIELDS@") + desc.FieldName);
    auto* edit = place ? dynamic_cast<TMasEdit*>(place->Control) : nullptr;
    if (!edit || edit->IsReadOnly()) return;
    const TStandardFieldActions& standard = StandardFieldActions();
    // An action whose Proc is blank counts as none. The standard action is assigned first and the
    // edit connected after it.
    if (!place->Valid || place->Valid->Proc.trimmed().isEmpty()) {
        place->Valid = standard.MasEditValid;
        edit->ConnectValidation();
    }
    if (!place->Spr || place->Spr->Proc.trimmed().isEmpty()) {
        place->Spr = standard.MasEditSpr;
        edit->ConnectLookup();
    }
}

// F1 on a row's form: the topic of the page around the focused control.
void InstallHelpKey(QWidget* form, TSprCargo& cargo)
{
    // The shortcut is a child of the form and goes with it. The closure holds the cargo by
    // reference, so the cargo must outlive the form.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), form);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, form, [form, &cargo] {
        TTfSPR* spr = GetTfSPR();
        if (!spr) return;
        QWidget* focus = QApplication::focusWidget();
        // Focus inside the form picks the page around the control; focus elsewhere, or none, falls
        // back to the topic of the form.
        if (focus && form->isAncestorOf(focus)) spr->ControlHelpHook(cargo, focus);
        else spr->FormHelpHook(cargo, form);
        // The hooks above write the context that is read here, so the order matters. A topic of 0
        // opens nothing.
        if (const qint32 topic = WindowHelpContext(form); topic != 0) ShowHelpTopic(form, QString::number(topic));
    });
}

// RS1's marks, put back after the form.
struct TFieldMarks {
    // Holds exactly what BindLinkedGridFields changes in a description: handler marks 0 and 2 and
    // the look-up type. A default-made object has no field and restores nothing, so Restore can be
    // called unconditionally.
    TTblField* Field = nullptr;
    bool Validate = false, Lookup = false;
    quint8 LinkKind = 0;
    TFieldMarks() = default;
    explicit TFieldMarks(TTblField* f) : Field(f)
    {
        if (!f) return;
        Validate = f->HandlerMarks[0];
        Lookup = f->HandlerMarks[2];
        LinkKind = f->LookupType;
    }
    void Restore() const
    {
        if (!Field) return;
        Field->HandlerMarks[0] = Validate;
        Field->HandlerMarks[2] = Lookup;
        Field->LookupType = LinkKind;
    }
};

// The partner card's window over its table.
int ShowPartnerCardForm(TXTable& table, TTfInfo& info, TSaveCod1& save, bool readOnly)
{
    // Declared before the interpreter that points to it, and so destroyed after it.
    TMasOb places;
    places.LoadSmart(&table, 0);
    TFormInterpr interpreter(&places, false);
    if (!interpreter.LoadForm(info.ScrForm)) throw Exception(T(SprFormMsg::CannotOpenCard));
    TInterpForm* form = interpreter.GetForm();
    if (readOnly) SetFormInterprViewMode(form, T(u"Просмотр"));
    // Done takes the result of PartnerCardStore; without places it is left as it came.
    interpreter.OnSave = [&save](TFISaveInfo& s) {
        if (s.Places) s.Done = PartnerCardStore(save, *s.Places);
    };
    // The argument tells whether the table already has a row in edit or insert.
    return interpreter.Show(table.State() == dsEdit || table.State() == dsInsert);
}

}  // namespace

TSprScrFormSteps& SprScrFormSteps()
{
    static TSprScrFormSteps steps;
    return steps;
}

void TTfSPR::FormHelpHook(TSprCargo& cargo, QWidget* form)
{
    // A null control asks for the topic of the whole form, not of one of its pages.
    if (help_ && form) help_->ApplyContext(form, cargo.ScrFormName, nullptr);
}

void TTfSPR::ControlHelpHook(TSprCargo& cargo, QWidget* control)
{
    if (help_ && control) help_->ApplyContext(control->window(), cargo.ScrFormName, control);
}

void RegisterSprDokHelp(const QString& formName)
{
    if (!formName.isEmpty() && formName != QLatin1String("SPR_DOK")) return;
    TTfSPR* spr = GetTfSPR();
    if (!spr) return;
    // The list may already have been made by the window steps; a second one would drop the topics
    // in it.
    if (!spr->HelpTopics()) spr->SetHelpTopics(std::make_shared<TPageHelpList>());
    TPageHelpList& list = *spr->HelpTopics();
    if (list.FindContext(QStringLiteral("SPR_DOK")) != 0) return;  // registered once
    for (const THelpRow& row : kSprDokHelp) list.Add(QStringLiteral("SPR_DOK"), row.topic, T(row.page));
}

TSprCargo* BindLinkedGridFields(TTfSPR& spr, TTfCom& com, TTblField& field, TMasOb& array)
{
    Q_UNUSED(spr);
    TSprCargo* cargo = TTfSPR::Cargo(com);
    // Every matching grid is visited, yet repeats only set the same values again. A cargo is made
    // at the first match, so a form without such a grid leaves the window without a new one.
    for (TMasGrid* grid : GridsOf(array)) {
        if (grid->TfAlias() != field.LookupForm) continue;
        if (!cargo) cargo = &TTfSPR::MakeCargo(com);
        cargo->ScrFormArray = &array;
        field.HandlerMarks[0] = field.HandlerMarks[2] = true;
        // An existing OnValidate is kept. The new one asks for the handler object at each call, so
        // it does not hold a pointer to it.
        if (field.Field && !field.Field->OnValidate)
            field.Field->OnValidate = [](TField& f) {
                if (TTfSPR* s = GetTfSPR()) s->DoFieldValidate(f);
            };
        field.LookupType = 4;
    }
    return cargo;
}

// Opens the row's form in this order: look-up mark of the key off, cargo and form found or built,
// RS1 linked, form shown, a pending edit cancelled unless the result is 1. The marks and
// ScrFormArray are put back after the try block, so an error or an abort passes through the same
// clean-up.
void SprCallScrForm(TTfSPR& spr, TTfCom& com)
{
    TXTable* table = com.Table;
    TTfInfo* info = com.Info;
    if (!table || !info) return;
    TTblField* key = SprKeyField(*table);
    // Remembered because the key's look-up is switched off while the form is open.
    const bool keyLookup = key && key->HandlerMarks[2];
    TFieldMarks rs1;
    std::shared_ptr<TKeptScrForm> made;
    TSprCargo* cargo = nullptr;
    try {
        TWaitBox wait(T(SprFormMsg::OpeningForm));
        if (key) key->HandlerMarks[2] = false;
        if (info->ScrForm.trimmed().isEmpty()) throw Exception(T(SprFormMsg::NoScreenForm) + info->TfAlias);
        if (table->State() != dsInsert && table->IsEmpty()) table->Append();
        cargo = &TTfSPR::MakeCargo(com);
        auto kept = std::static_pointer_cast<TKeptScrForm>(cargo->KeptScrForm);
        // A new row counts as changed at once, a row in edit only after something was altered:
        // edit state with nothing typed gives false.
        const bool changed = table->State() == dsInsert || (table->State() == dsEdit && table->Modified());
        // The form kept from an earlier opening is used again; its linked grids are refilled for
        // the current row if that step is installed, and its change mark is set to match the row.
        if (kept && kept->Interpreter && kept->Interpreter->GetForm()) {
            TInterpForm* form = kept->Interpreter->GetForm();
            if (auto& refresh = SprScrFormSteps().RefreshScreenForm) refresh(*form->Places);
            if (changed) form->SetModified(true);
            else form->Places->Changed = 0;
        } else {
            // Stored in the cargo only after the form has loaded. If loading fails, nothing
            // half-built is kept and the next opening starts afresh.
            made = std::make_shared<TKeptScrForm>();
            made->Places = std::make_unique<TMasOb>();
            made->Places->LoadSmart(table, 0);
            made->Interpreter = std::make_unique<TFormInterpr>(made->Places.get(), false);
            if (!made->Interpreter->LoadForm(info->ScrForm) || !made->Interpreter->GetForm())
                throw Exception(T(SprFormMsg::CannotOpenForm) + info->ScrForm);
            cargo->KeptScrForm = made;
            kept = made;
            // Runs once for each form built, not at each opening.
            if (cargo->ScrFormBuilt) cargo->ScrFormBuilt(*made->Places);
            // F1 is connected only when the help list knows this form's name; the hooks later look
            // topics up by the ScrFormName set here.
            if (TPageHelpList* help = spr.HelpTopics(); help && help->FindContext(info->ScrForm) != 0) {
                cargo->ScrFormName = info->ScrForm;
                InstallHelpKey(kept->Interpreter->GetForm(), *cargo);
            }
        }
        TInterpForm* form = kept->Interpreter->GetForm();
        // The partner's account is chosen from and checked against the partner's accounts.
        if (SameAlias(table->TblAlias(), "PL_TR"))
            if (TTblField* f = table->TblInfo().FindField(QStringLiteral("RS1"))) {
                // The marks must be saved before the binding overwrites them. As they are restored
                // at the end, the binding is repeated at every opening.
                rs1 = TFieldMarks(f);
                if (f->LookupType != 0 && !f->LookupForm.isEmpty()) {
                    BindLinkedGridFields(spr, com, *f, *form->Places);
                    ConnectLinkedField(*form->Places, *f);
                }
            }
        // Set for every book, not just PL_TR: without it GridLookup and GridCheck find no array
        // and do nothing.
        cargo->ScrFormArray = form->Places.get();
        // The wait window has to be gone before the form comes up.
        wait.PopAll();
        const int result = kept->Interpreter->Show(changed);
        // Also removes the row appended above to an empty table when the form is left without
        // saving.
        if (result != 1 && (table->State() == dsEdit || table->State() == dsInsert)) table->Cancel();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (key) key->HandlerMarks[2] = keyLookup;
    rs1.Restore();
    // The cargo outlives this call, so the pointer is cleared; look-ups and checks made outside
    // the form then do not go to its grids.
    if (cargo) cargo->ScrFormArray = nullptr;
}

void InstallSprScrForms()
{
    // Fills the step tables through which the books call these windows.
    TSprSteps& s = SprSteps();
    s.CallScrForm = [](TTfSPR& spr, TTfCom& com) { SprCallScrForm(spr, com); };
    s.ScrFormFieldCompare = [](TTfSPR& spr, TSprCargo& cargo, TField& field) { GridCheck(spr, cargo, field); };
    TSprLookupSteps& l = SprLookupSteps();
    l.GridLookup = [](TTfSPR& spr, TField& field) { return GridLookup(spr, field); };
    l.ChooseField = [](const TTblInfo& info, const QString& current) { return SelectTblField(info, current); };
    SprDokSteps().ChooseForm = [](const QString& caption, const QStringList& aliases, int current) {
        return ChooseTfLine(nullptr, caption, aliases, current);
    };
    PartnerCardSteps().ShowCard = ShowPartnerCardForm;
    InstallSprDokSteps();
    InstallSprLookups();
    InstallKladrImportForm();
    // The empty name stands for the document-type form. GetTfSPR must already return an object
    // here, or no topics are added.
    RegisterSprDokHelp(QString());
}
