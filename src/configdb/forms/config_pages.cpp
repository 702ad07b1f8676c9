// The controls of the "Конфигурация" pages "Начальная установка", "Уровень контроля" and
// "Авторизация", with the handlers that mark them changed and the rules between them.

#include "configdb/config_dialog_messages.h"
#include "configdb/config_lookups.h"
#include "configdb/forms/config_bindings.h"
#include "configdb/forms/config_form.h"
#include "configdb/forms/config_list_pages.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/detail_date.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

using namespace ConfigPageText;

// Captions are UTF-16 literals that may hold Windows line breaks; "A\r\nB" becomes "A\nB", so no
// carriage return reaches a label or a button.
QString Text(const char16_t* text) { return QString::fromUtf16(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The object name is how other code finds a control, for example FillPeriodList with "gcbMonth"
// and ApplyPageRules with "geEditor". Changing a name here without changing it there makes
// findChild return null, and the rule is then skipped without a message. The widget comes back
// with its own type, so the call can wrap `new`.
template <class T>
T* Named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A check box whose accepted change counts as the user's.
TGetCheckBox* Check(TFKConfig& form, QWidget* parent, const char* name, const char16_t* caption)
{
    auto* box = Named(new TGetCheckBox(Text(caption), parent), name);
    box->OnValid = [&form](QWidget*, TValidInfo&) { form.SetModified(); };
    return box;
}

// `items` is one string with "|" between the buttons: "A|B|C" gives three, with indexes 0 to 2.
// With `counts` false no handler is installed, either because the caller sets its own OnValid, as
// for the editor, or because the group alone is not to mark the form.
TGetRadioGroup* Radios(TFKConfig& form, QWidget* parent, const char* name, const char16_t* caption,
                       const char16_t* items, bool counts = true)
{
    auto* group = Named(new TGetRadioGroup(parent), name);
    group->setTitle(Text(caption));
    group->SetItems(Text(items).split(u'|'));
    if (counts) group->OnValid = [&form](QWidget*, TValidInfo&) { form.SetModified(); };
    return group;
}

// The range is set before the spin edit counts its changes as the user's.
QSpinBox* Spin(TFKConfig& form, QWidget* parent, const char* name, int low = -5, int high = 5)
{
    auto* spin = Named(new QSpinBox(parent), name);
    // A new spin box holds 0, so a range of 1997 to 2100 moves it to 1997 at once and emits
    // valueChanged. No handler is connected yet, so building the page does not count as a change.
    spin->setRange(low, high);
    QObject::connect(spin, &QSpinBox::valueChanged, &form, [&form, spin] {
        // The signal is emitted for values set by code as well; while the form fills its pages,
        // Loading keeps them from being marked.
        if (form.Loading) return;
        SetControlMark(spin, true);
        form.SetModified();
    });
    return spin;
}

// The check box `rule` enables the others while it is (or is not) checked.
void Enables(TGetCheckBox* rule, std::vector<TGetCheckBox*> others, bool whenChecked)
{
    auto apply = [rule, others, whenChecked](bool checked) {
        for (TGetCheckBox* o : others) o->setEnabled(checked == whenChecked);
    };
    // toggled comes also when code sets the box, so the dependent boxes follow when stored values
    // are loaded, not just when the user clicks.
    QObject::connect(rule, &QCheckBox::toggled, rule, apply);
    // toggled comes only on a change, so the initial state has to be applied by hand. A new box is
    // unchecked, so the two dependants of fillRec begin disabled.
    apply(rule->isChecked());
}

// An edit whose accepted change counts as the user's, checked against its reference book
// where it has one; F7 chooses from it.
TGetEdit* Edit(TFKConfig& form, QWidget* parent, const char* name, int type, std::optional<TConfigRef> ref = {})
{
    auto* edit = Named(new TGetEdit(parent), name);
    edit->SetType(type);
    // A refusal returns before SetModified, so a rejected code does not mark the form. `ref` is
    // copied into the handler because the argument is gone by the time it runs.
    edit->OnValid = [&form, ref](TGetEdit* sender, TValidInfo& res) {
        if (ref) {
            QString code = res.Value.AsString();
            // The slot is looked up at each validation rather than kept, so it may be installed
            // after the page is built.
            const TConfigRefSlot& slot = ConfigLookups().Ref(*ref);
            // Without the reference book the typed code is taken as it is.
            if (!code.trimmed().isEmpty() && slot.Check) {
                QString name;
                if (!slot.Check(code, &name)) {
                    res.Apply = false;
                    return;
                }
                // An integer edit gets a number rather than text: "12" becomes 12.
                res.Value = sender->GetType() == gtInt ? TMValue(code.toInt()) : TMValue(code);
                // The partner's code brings its name along: the name found by the check overwrites
                // "gePredpr", which is marked modified by hand, since the user did not type there.
                if (*ref == TConfigRef::Partner)
                    if (auto* predpr = form.findChild<TGetEdit*>(QStringLiteral("gePredpr"))) {
                        predpr->SetValue(TMValue(name));
                        predpr->SetModified(true);
                    }
            }
        }
        form.SetModified();
    };
    if (ref) {
        edit->SetOnF7([ref](TGetEdit* sender, TF7Info& res) {
            const TConfigRefSlot& slot = ConfigLookups().Ref(*ref);
            // F7 without a reference book has nothing to choose from and warns, while a typed code
            // is still accepted.
            if (!slot.Choose) {
                ShowWarning(Text(NoRefBook));
                return;
            }
            QString code;
            if (!slot.Choose(code)) return;
            res.Value = sender->GetType() == gtInt ? TMValue(code.toInt()) : TMValue(code);
            res.Apply = true;
        });
    }
    return edit;
}

// An "&" letter in the caption leads to the control as the label's buddy. The layout moves the
// control from its page into the new row widget; findChild on the form still reaches it, because
// it searches all levels.
QWidget* Labelled(QWidget* parent, const char16_t* caption, QWidget* control)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(Text(caption), row);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return row;
}

void BuildInitPage(TFKConfig& form)
{
    QWidget* page = form.tsInit;
    auto* self = Edit(form, page, "geSelf", gtInt, TConfigRef::Partner);
    // Alt+F7 opens the partner's card; its code comes back.
    self->F7Keys.Alt.SetHint(Text(PartnerCard));
    self->F7Keys.Alt.SetEnabled(true);
    self->SetOnF7Keys([](TGetEdit* sender, TF7Info& res) {
        if (res.KeyVariant != sfAltF7) return;
        const auto& card = ConfigLookups().PartnerCard;
        if (!card) {
            ShowWarning(Text(NoRefBook));
            return;
        }
        int code = sender->Value().AsInteger();
        if (!card(code)) return;
        res.Value = TMValue(code);
        res.Apply = true;
    });
    auto* predpr = Edit(form, page, "gePredpr", gtChar);
    // The group does not count by itself: its handler is set further down, once the month list
    // that it rebuilds exists.
    auto* otP = Radios(form, page, "grgOt_P", OtP, OtPItems, false);
    auto* periodBox = Named(new QGroupBox(Text(PeriodBox), page), "gbPeriod");
    auto* month = Named(new TGetComboBox(periodBox), "gcbMonth");
    month->OnValid = [&form](QWidget*, TValidInfo&) { form.SetModified(); };
    auto* year = Spin(form, periodBox, "rseYear", 1997, 2100);
    auto* periodLayout = new QHBoxLayout(periodBox);
    // The month as wide as its longest name, the year beside it.
    periodLayout->addWidget(month);
    periodLayout->addWidget(year);
    periodLayout->addStretch(1);
    // A new period size rebuilds the list: months to their quarter, quarters to their first month.
    otP->OnValid = [&form, month](QWidget*, TValidInfo& res) {
        const bool quarterly = res.Value.AsInteger() == 1;
        // A list of four entries is a list of quarters. When the list already suits the chosen
        // size, nothing is rebuilt and the form is not marked.
        if (quarterly == (month->count() == 4)) return;
        // Read before FillPeriodList, which clears the selection.
        const int old = month->GetItemIndex();
        form.FillPeriodList(quarterly);
        // Month index 4 becomes 4 / 3 = 1, the second quarter; going back gives 1 * 3 = 3, the
        // first month of that quarter, so the exact month is not restored. With nothing selected
        // (-1) the new list also stays unselected.
        if (old >= 0) month->SetItemIndexSilently(quarterly ? old / 3 : old * 3);
        // The index was set silently, so the change is recorded by hand on both the list and the
        // form.
        month->SetModified(true);
        form.SetModified();
    };
    auto* top = new QHBoxLayout;
    top->addWidget(otP);
    top->addWidget(periodBox, 1);

    auto* movie = Named(new QGroupBox(Text(MovieBox), page), "MovieBox");
    auto* movieLayout = new QVBoxLayout(movie);
    for (const auto& [name, caption] : {std::pair{"IsNds", IsNds}, {"IsVal", IsVal}, {"IsValRub", IsValRub}})
        movieLayout->addWidget(Check(form, movie, name, caption));
    auto* kurs = new QHBoxLayout;
    kurs->addWidget(Check(form, movie, "cbUseKurs1", UseKurs1));
    kurs->addWidget(Check(form, movie, "cbUseKurs2", UseKurs2));
    movieLayout->addLayout(kurs);

    auto* divGtd = Check(form, page, "gcbDivByGTD", DivByGTD);
    auto* divRows = Check(form, page, "gcbDivByRows", DivByRows);
    // Splitting by rows leaves nothing to split by declaration.
    QObject::connect(divRows, &QCheckBox::toggled, divGtd, [divGtd](bool rows) { divGtd->setEnabled(!rows); });

    // The controls made above take their place on the page from the order of these calls, not from
    // the order in which they were created.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Labelled(page, SelfCode, self));
    layout->addWidget(Labelled(page, Predpr, predpr));
    layout->addLayout(top);
    layout->addWidget(Labelled(page, SbNal, Edit(form, page, "geSbNal", gtChar, TConfigRef::TaxKind)));
    layout->addWidget(Radios(form, page, "grgUch_Pol", UchPol, UchPolItems));
    layout->addWidget(Check(form, page, "gcbPodNal", PodNal));
    layout->addWidget(Check(form, page, "gcbNpBack", NpBack));
    layout->addWidget(Labelled(page, Rubli, Edit(form, page, "geRubli", gtChar, TConfigRef::Currency)));
    layout->addWidget(movie);
    layout->addWidget(Labelled(page, Nxoz, Edit(form, page, "geNxoz", gtInt)));
    layout->addWidget(Labelled(page, DefNal, Edit(form, page, "geDefNal", gtChar, TConfigRef::TaxScheme)));
    auto* valRow = new QHBoxLayout;
    valRow->addWidget(Labelled(page, ValGX, Edit(form, page, "geValGX", gtChar, TConfigRef::Currency)), 1);
    valRow->addWidget(Check(form, page, "gcbValGXDok", ValGXDok));
    layout->addLayout(valRow);
    layout->addWidget(divGtd);
    layout->addWidget(divRows);
    layout->addWidget(Check(form, page, "gcbCheckOldPeriod", CheckOldPeriod));
    layout->addStretch();
}

// A folder edit: a folder that is missing must be accepted by the user; the text keeps a
// trailing separator. F7 chooses a folder from the one typed.
TGetEdit* FolderEdit(TFKConfig& form, QWidget* parent, const char* name)
{
    auto* edit = Named(new TGetEdit(parent), name);
    edit->SetType(gtChar);
    edit->OnValid = [&form](TGetEdit*, TValidInfo& res) {
        const QString text = res.Value.AsString().trimmed();
        // An empty folder is allowed and skips the check.
        if (!text.isEmpty()) {
            if (!CheckFolderExists(text, true)) {
                res.Apply = false;
                return;
            }
            // The F7 handler below finishes its result the same way, so a typed and a chosen
            // folder are stored in the same form.
            res.Value = TMValue(IncludeTrailingBackslash(text));
        }
        form.SetModified();
    };
    edit->SetOnF7([](TGetEdit* sender, TF7Info& res) {
        QString start = sender->Value().AsString().trimmed();
        // One trailing "/" or "\" is cut, undoing the separator kept in the edit: "docs/" starts
        // the choice at "docs".
        if (start.endsWith(u'/') || start.endsWith(u'\\')) start.chop(1);
        const QString chosen = SelectFolder(start);
        if (chosen.isEmpty()) return;
        res.Value = TMValue(IncludeTrailingBackslash(chosen));
        res.Apply = true;
    });
    return edit;
}

// A file edit: a file that is missing must be accepted by the user; F7 opens the file choice.
TGetEdit* FileEdit(TFKConfig& form, QWidget* parent, const char* name, const char16_t* title, const char16_t* filter,
                   const char* suffix)
{
    auto* edit = Named(new TGetEdit(parent), name);
    edit->SetType(gtChar);
    edit->OnValid = [&form](TGetEdit*, TValidInfo& res) {
        const QString text = res.Value.AsString().trimmed();
        // A blank skips the check. The text is trimmed for the check alone; res.Value stays as it
        // was entered, unlike in FolderEdit.
        if (!text.isEmpty() && !CheckFileExists(text, true)) {
            res.Apply = false;
            return;
        }
        form.SetModified();
    };
    // `title`, `filter` and `suffix` are captured as bare pointers, so they must point to text
    // that outlives the edit, such as the constants and literals passed here. The chooser is
    // fetched at each F7, so a replaced one takes effect at once.
    edit->SetOnF7([&form, title, filter, suffix](TGetEdit*, TF7Info& res) {
        const QString chosen = ConfigFileChooser()(&form, Text(title), Text(filter), QLatin1String(suffix));
        if (chosen.isEmpty()) return;
        res.Value = TMValue(chosen);
        res.Apply = true;
    });
    return edit;
}

void BuildPrintPage(TFKConfig& form)
{
    QWidget* page = form.tsEditor;
    auto* editor = Radios(form, page, "grgEditor", Editor, EditorItems, false);
    auto* lEditor = Named(new QLabel(Text(EditorProgram), page), "lEditor");
    auto* geEditor = FileEdit(form, page, "geEditor", EditorDialog, EditorFilter, "exe");
    // The program's name matters only for another editor.
    auto showProgram = [lEditor, geEditor](int type) {
        // Index 3 is the fourth item of the group. ApplyPageRules tests the same number, so both
        // have to change together if the items are reordered.
        lEditor->setVisible(type == 3);
        geEditor->setVisible(type == 3);
    };
    editor->OnValid = [&form, showProgram, geEditor](QWidget*, TValidInfo& res) {
        // The program's edit is shown first and then given the focus, so the user can type the
        // path at once.
        showProgram(res.Value.AsInteger());
        if (res.Value.AsInteger() == 3) geEditor->setFocus();
        form.SetModified();
    };
    auto* books = Named(new QGroupBox(Text(BooksBox), page), "gbBooks");
    auto* booksLayout = new QHBoxLayout(books);
    booksLayout->addWidget(new QLabel(Text(BooksAvans), books), 1);
    auto* avans = Named(new TGetEdit(books), "gedBooksAvans");
    avans->SetType(gtDate);
    avans->OnValid = [&form](TGetEdit*, TValidInfo&) { form.SetModified(); };
    // The calendar opens just below the edit, on its date when it has one.
    avans->SetOnF7([](TGetEdit* sender, TF7Info& res) {
        TDetailDate choice;
        // The date choice is placed in screen coordinates, so the edit's lower left corner is
        // converted from its own.
        const QPoint below = sender->mapToGlobal(QPoint(0, sender->height()));
        choice.Left = below.x();
        choice.Top = below.y();
        const TMDate current(sender->Value());
        // With a blank date StartDate keeps its default.
        if (!current.IsNull()) choice.StartDate = current.DayNumber();
        // A result other than 1 is taken as no choice, and `res` stays untouched.
        if (SelectDate(&choice) != 1) return;
        res.Value = TMValue(TMDate(TDateTime(choice.ResultDate), false));
        res.Apply = true;
    });
    booksLayout->addWidget(avans);
    auto* word = Named(new TGetButton(Text(WordSupport), page), "gbWordSupport");
    word->OnClick = [](TGetButton*) {
        // WordSupport may be unset; the button then warns instead of doing nothing.
        if (ConfigLookups().WordSupport) ConfigLookups().WordSupport();
        else ShowWarning(Text(NoRefBook));
    };
    auto* layout = new QVBoxLayout(page);
    // A caption over its edit, its "&" letter leading to it.
    auto above = [&](const char16_t* caption, QWidget* edit, QLabel* label = nullptr) {
        // Passing a ready label lets the caller keep hold of it: showProgram has to hide lEditor
        // together with its edit.
        if (!label) label = new QLabel(Text(caption), page);
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
    };
    layout->addWidget(editor);
    above(TxtPath, FolderEdit(form, page, "geTxtPath"));
    above(EditorProgram, geEditor, lEditor);
    above(PSt, FolderEdit(form, page, "geP_St"));
    layout->addWidget(books);
    layout->addWidget(Radios(form, page, "rgPeriodNDS", PeriodNDS, PeriodNDSItems));
    layout->addWidget(word, 0, Qt::AlignLeft);
    layout->addStretch();
    // The program's row starts hidden; index 0 gives the same result here as any other index
    // except 3.
    showProgram(0);
}

void BuildDefaultsPage(TFKConfig& form)
{
    auto* accounts = Named(new QGroupBox(Text(AccountsBox), form.tsChets), "gbAccounts");
    auto* grid = new QFormLayout(accounts);
    const std::pair<const char*, const char16_t*> rows[] = {
        {"geChtKassa", ChtKassa}, {"geChtPotch", ChtPotch}, {"geChtZarp", ChtZarp}};
    for (const auto& [name, caption] : rows) grid->addRow(Text(caption), Edit(form, accounts, name, gtChar, TConfigRef::Account));
    // The page already has a vertical layout, which this call relies on; the box goes in at index
    // 0, above whatever is there.
    qobject_cast<QVBoxLayout*>(form.tsChets->layout())->insertWidget(0, accounts);
}

// Gives a page its vertical layout. It is for pages that have none yet: Qt refuses a second layout
// on the same widget, and tsInterface, tsChets and tsAutor, which arrive with one, are extended
// instead.
QVBoxLayout* Column(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    return layout;
}

void BuildDialogPage(TFKConfig& form)
{
    auto* spr = Column(form.tsSprMol);
    spr->addWidget(Radios(form, form.tsSprMol, "grgSprMol", SprMolGroup, SprMolItems));
    spr->addWidget(Radios(form, form.tsSprMol, "grgSprAgent", SprAgentGroup, SprAgentItems));
    auto* gp = new QHBoxLayout;
    auto* autoGp = Check(form, form.tsSprMol, "gchAutoGP_GO", u"");
    auto* gpLabel = new QLabel(Text(AutoGP_GO), form.tsSprMol);
    gpLabel->setBuddy(autoGp);
    gp->addWidget(autoGp);
    gp->addWidget(gpLabel, 1);
    spr->addLayout(gp);
    spr->addStretch();

    auto* dog = Column(form.tsSprDog);
    dog->addWidget(Radios(form, form.tsSprDog, "grgValRubDog", ValRubDog, ValRubDogItems));
    dog->addWidget(Check(form, form.tsSprDog, "gcbCod1Dog", Cod1Dog));
    dog->addStretch();

    auto* nums = Column(form.tsNumDocs);
    nums->addWidget(Radios(form, form.tsNumDocs, "grgDocNums", DocNums, DocNumsItems));
    auto* unique = new QHBoxLayout;
    unique->addWidget(new QLabel(Text(UniqueNums), form.tsNumDocs));
    unique->addWidget(Check(form, form.tsNumDocs, "cbSPRNOMAllow", SPRNOMAllow));
    unique->addWidget(Check(form, form.tsNumDocs, "cbPLTRAllow", PLTRAllow));
    unique->addStretch();
    nums->addLayout(unique);
    nums->addStretch();

    auto* mail = Column(form.tsEMail);
    mail->addWidget(new QLabel(Text(MailHeader), form.tsEMail));
    mail->addWidget(Check(form, form.tsEMail, "FormMode", FormMode));
    mail->addWidget(Check(form, form.tsEMail, "Mastmplt", Mastmplt));
    mail->addWidget(Check(form, form.tsEMail, "MassMail", MassMail));
    // This stretch has to remain the last item: TMailPage inserts the mail client's row just
    // before it.
    mail->addStretch();

    auto* confirm = Named(new QGroupBox(Text(ConfirmGroup), form.tsWarnings), "gbConfirm");
    auto* confirmLayout = new QVBoxLayout(confirm);
    for (const auto& [name, caption] : {std::pair{"gcbCloseTf", CloseTf}, {"gcbCloseSForm", CloseSForm},
                                        {"gcbTerminate", Terminate}, {"gcbAutoNums", AutoNums}, {"gcbFullLoad", FullLoad}})
        confirmLayout->addWidget(Check(form, confirm, name, caption));
    Column(form.tsWarnings)->addWidget(confirm);

    auto* forms = Column(form.tsTForms);
    forms->addWidget(Radios(form, form.tsTForms, "grgFirstRec", FirstRec, FirstRecItems));
    auto* tree = Radios(form, form.tsTForms, "grgCacheTree", CacheTree, CacheTreeItems);
    forms->addWidget(tree);
    auto* codeFilter = Named(new QWidget(form.tsTForms), "pnCodeFilter");
    auto* filterLayout = new QVBoxLayout(codeFilter);
    filterLayout->addWidget(new QLabel(Text(CodeFilter), codeFilter));
    filterLayout->addWidget(Check(form, codeFilter, "gcbCodeFilter1", CodeFilter1));
    filterLayout->addWidget(Check(form, codeFilter, "gcbCodeFilter2", CodeFilter2));
    // The panel starts hidden, but its boxes exist and can be found by name.
    codeFilter->hide();
    forms->addWidget(codeFilter);
    forms->addStretch();

    auto* ree = Column(form.tsReeCache);
    ree->addWidget(new QLabel(Text(CacheDupeHeader), form.tsReeCache));
    ree->addWidget(Radios(form, form.tsReeCache, "grgCacheDupe", CacheDupe, CacheDupeItems));
    ree->addStretch();

    auto* bank = Column(form.tsBankClient);
    // Not made through Check, because its handler does more than mark the form.
    auto* useCommon = Named(new TGetCheckBox(Text(UseP_St), form.tsBankClient), "cbUseP_St");
    auto* bankCli = FolderEdit(form, form.tsBankClient, "geBankCli");
    // The common template folder serves the bank client: its own folder is emptied.
    useCommon->OnValid = [&form, bankCli](QWidget*, TValidInfo& res) {
        form.SetModified();
        const bool common = res.Value.AsBool();
        // Ticking empties the bank client's folder and locks it; unticking unlocks it but does not
        // bring the old folder back.
        if (common) {
            bankCli->SetValue(TMValue(QString()));
            bankCli->SetModified(false);
        }
        bankCli->setEnabled(!common);
    };
    bank->addWidget(useCommon);
    auto* bankLabel = new QLabel(Text(BankCli), form.tsBankClient);
    bankLabel->setBuddy(bankCli);
    bank->addWidget(bankLabel);
    bank->addWidget(bankCli);
    bank->addStretch();

    auto* notesRow = new QHBoxLayout;
    auto* notes = FileEdit(form, form.tsInterface, "geNotes", NotesDialog, NotesFilter, "txt");
    auto* notesLabel = new QLabel(Text(Notes), form.tsInterface);
    notesLabel->setBuddy(notes);
    notesRow->addWidget(notesLabel);
    notesRow->addWidget(notes, 1);
    qobject_cast<QVBoxLayout*>(form.tsInterface->layout())->addLayout(notesRow);
}

void BuildControlPage(TFKConfig& form)
{
    // For all operators.
    QWidget* all = form.tsUchetAll;
    auto* okr = Named(new QGroupBox(Text(OkrBox), all), "gbOkr");
    auto* okrLayout = new QVBoxLayout(okr);
    const std::pair<const char*, const char16_t*> spins[] = {{"rseOkr_B", OkrB}, {"rseOkr_Nd", OkrNd}, {"rseOkr_Ns", OkrNs}};
    for (const auto& [name, caption] : spins) {
        auto* row = new QHBoxLayout;
        // These take the default range of Spin, -5 to 5.
        row->addWidget(Spin(form, okr, name));
        row->addWidget(new QLabel(Text(caption), okr), 1);
        okrLayout->addLayout(row);
    }
    auto* warn = Named(new QGroupBox(Text(DatesWarn), all), "gbDatesWarn");
    auto* warnLayout = new QHBoxLayout(warn);
    // A table of the two sides, each with its heading and three buttons as object name and
    // caption, so the loop below builds both alike.
    const struct {
        const char16_t* caption;
        std::array<std::pair<const char*, const char16_t*>, 3> buttons;
    } sides[] = {
        {DatesBefore, {{{"rbBegWarn", BegWarn}, {"rbBegStop", BegStop}, {"rbBegHide", BegHide}}}},
        {DatesAfter, {{{"rbEndWarn", EndWarn}, {"rbEndStop", EndStop}, {"rbEndNo", EndNo}}}},
    };
    for (const auto& side : sides) {
        // Each side is a panel of its own, so its three buttons exclude one another.
        auto* panel = new QWidget(warn);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(Text(side.caption), panel));
        for (const auto& [name, caption] : side.buttons) {
            auto* b = Named(new QRadioButton(Text(caption), panel), name);
            // clicked comes from the user's action and not from setChecked, so filling the page
            // does not mark it.
            QObject::connect(b, &QRadioButton::clicked, &form, [&form, warn] {
                if (form.Loading) return;
                // The mark is put on the box around both sides, so a click on either side marks
                // them together.
                SetControlMark(warn, true);
                form.SetModified();
            });
            column->addWidget(b);
        }
        warnLayout->addWidget(panel);
    }
    auto* provRow = new QHBoxLayout;
    provRow->addWidget(Radios(form, all, "grgEditProv", EditProv, EditProvItems));
    provRow->addWidget(Radios(form, all, "grgLevelProv", LevelProv, LevelProvItems));
    auto* del = new QLabel(Text(DelHeader), all);
    auto* delRow = new QHBoxLayout;
    for (const auto& [name, caption] : {std::pair{"gcbDelProv", DelProv}, {"gcbDelBook", DelBook}, {"gcbDelOpl", DelOpl}})
        delRow->addWidget(Check(form, all, name, caption));
    auto* aktVzm = Check(form, all, "gcbCheckAktVzm", CheckAktVzm);
    auto* allLayout = new QVBoxLayout(all);
    allLayout->addWidget(okr);
    allLayout->addWidget(warn);
    allLayout->addLayout(provRow);
    allLayout->addWidget(del);
    allLayout->addLayout(delRow);
    allLayout->addWidget(aktVzm);
    allLayout->addWidget(Check(form, all, "gcbNoDeletePD", NoDeletePD));
    allLayout->addWidget(Check(form, all, "gcbFillKodDolg", FillKodDolg));
    allLayout->addWidget(Check(form, all, "cbOtdStart", OtdStart));
    allLayout->addStretch();
    // The act of mutual offset is checked only where its table has a save event.
    const auto& hasEvent = ConfigLookups().HasSaveEvent;
    // Where HasSaveEvent is not set the box is hidden too. It is still created, so a lookup by
    // name finds it.
    aktVzm->setVisible(hasEvent && hasEvent(QStringLiteral("AKT_VZM")));

    // For the current operator.
    QWidget* oper = form.tsUchetOper;
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(Radios(form, oper, "grgDateFill", DateFill, DateFillItems));
    colourRow->addWidget(Radios(form, oper, "grgProvColor", ProvColor, ProvColorItems));
    auto* fillBox = new QGroupBox(Text(FillRecBox), oper);
    auto* fillRec = Check(form, fillBox, "gcbFillRec", FillRec);
    auto* fillAnals = Check(form, fillBox, "gcbFillRecAnals", FillRecAnals);
    auto* fillDialog = Check(form, fillBox, "gcbFillRecDialog", FillRecDialog);
    auto* fillLayout = new QVBoxLayout(fillBox);
    for (QWidget* w : {static_cast<QWidget*>(fillRec), static_cast<QWidget*>(fillAnals), static_cast<QWidget*>(fillDialog)})
        fillLayout->addWidget(w);
    // fillAnals and fillDialog can be changed while fillRec is checked.
    Enables(fillRec, {fillAnals, fillDialog}, true);
    auto* boBox = new QGroupBox(Text(BOBox), oper);
    auto* boPartner = Check(form, boBox, "gcb_BO_RestrPartner", BOPartner);
    auto* boYear = Check(form, boBox, "gcb_BO_RestrictYear", BOYear);
    auto* boUser = Check(form, boBox, "gcb_BO_UserDefined", BOUser);
    auto* boLayout = new QVBoxLayout(boBox);
    for (QWidget* w : {static_cast<QWidget*>(boPartner), static_cast<QWidget*>(boYear), static_cast<QWidget*>(boUser)})
        boLayout->addWidget(w);
    // The reverse case: checking boUser disables boPartner and boYear, unchecking it enables them.
    Enables(boUser, {boPartner, boYear}, false);
    auto* editBox = new QGroupBox(Text(EditDataBox), oper);
    auto* editLayout = new QVBoxLayout(editBox);
    editLayout->addWidget(Check(form, editBox, "gcbEditDataF", EditDataF));
    editLayout->addWidget(Check(form, editBox, "gcbPrikazExec", PrikazExec));
    auto* chetDate = Radios(form, oper, "grgChetDate", ChetDate, ChetDateItems);
    // Hidden but built: the group keeps its place in the layout and its name for lookups.
    chetDate->hide();
    auto* operLayout = new QVBoxLayout(oper);
    operLayout->addLayout(colourRow);
    operLayout->addWidget(fillBox);
    operLayout->addWidget(boBox);
    operLayout->addWidget(editBox);
    operLayout->addWidget(chetDate);
    operLayout->addStretch();
}

void BuildAuthorPage(TFKConfig& form)
{
    QWidget* page = form.tsAutor;
    // The question takes two lines, more than a group's title shows.
    auto* where = new QGroupBox(page);
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(Named(new QLabel(Text(OplatEdit), where), "lbOplatEdit"));
    auto* modes = new QHBoxLayout;
    // Changing only these two does not count as a change; their own marks still write them.
    modes->addWidget(Radios(form, where, "grgOplatEdit1", OplatEdit1, OplatEdit1Items, false));
    modes->addWidget(Radios(form, where, "grgOplatEdit2", OplatEdit2, OplatEdit2Items, false));
    whereLayout->addLayout(modes);
    whereLayout->addWidget(new QLabel(Text(WhereOpl), where));
    auto* boxes = new QHBoxLayout;
    for (const auto& [name, caption] : {std::pair{"gcbWhereOpl1", WhereOpl1}, {"gcbWhereOpl2", WhereOpl2}, {"gcbWhereOpl3", WhereOpl3}})
        boxes->addWidget(Check(form, where, name, caption));
    whereLayout->addLayout(boxes);
    // Like tsChets, this page comes with its own vertical layout; index 1 puts the box after the
    // layout's first item.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    layout->insertWidget(1, where);
    form.gcbAutor->OnValid = [&form](QWidget*, TValidInfo&) { form.SetModified(); };
}

}  // namespace

// Returns a reference to one shared function object, so assigning to it replaces the file choice
// for all FileEdit controls. The default one is set on the first call.
TConfigFileChooser& ConfigFileChooser()
{
    static TConfigFileChooser chooser = [](QWidget* parent, const QString& title, const QString& filter,
                                           const QString& suffix) {
        QFileDialog dialog(parent, title, QString(), filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A name typed without an extension gets this one: with "txt", "notes" becomes
        // "notes.txt".
        dialog.setDefaultSuffix(suffix);
        dialog.setOption(QFileDialog::ReadOnly, false);
        // Cancelling gives an empty string, which FileEdit takes as no choice.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    return chooser;
}

// Leaves the new list with nothing selected; the caller sets the index. The number of entries
// matters to the handler of "grgOt_P", which takes four entries for quarters.
void TFKConfig::FillPeriodList(bool quarterly)
{
    auto* month = findChild<TGetComboBox*>(QStringLiteral("gcbMonth"));
    if (!month) return;
    month->clear();
    month->addItems(Text(quarterly ? Quarters : Months).split(u'|'));
    month->SetItemIndexSilently(-1);
}

// Repeats, from the controls' present values, the rules that BuildDialogPage and BuildPrintPage
// apply on a user's change. Those sit in OnValid handlers, so this function lets the enabled and
// visible states be brought into line after values were set by code.
void ApplyPageRules(TFKConfig& form, TConfigGroup group)
{
    if (group == TConfigGroup::Dialog) {
        auto* common = form.findChild<TGetCheckBox*>(QStringLiteral("cbUseP_St"));
        // If the check box is missing, the folder stays enabled.
        if (QWidget* bankCli = form.findChild<QWidget*>(QStringLiteral("geBankCli")))
            bankCli->setEnabled(!(common && common->isChecked()));
        // Applying the Dialog rules also takes the user to the tsSprMol tab.
        form.grb->setCurrentWidget(form.tsSprMol);
        return;
    }
    if (group != TConfigGroup::Print) return;
    auto* editor = form.findChild<TGetRadioGroup*>(QStringLiteral("grgEditor"));
    const bool other = editor && editor->GetItemIndex() == 3;
    for (const char* name : {"lEditor", "geEditor"})
        if (QWidget* w = form.findChild<QWidget*>(QLatin1String(name))) w->setVisible(other);
}

// BuildListPages comes last: TMailPage inserts its row into the layout of tsEMail, which
// BuildDialogPage creates. Run earlier, it would find no layout and leave the mail client's row
// out of the page.
void BuildConfigPages(TFKConfig& form)
{
    BuildInitPage(form);
    BuildControlPage(form);
    BuildDefaultsPage(form);
    BuildPrintPage(form);
    BuildDialogPage(form);
    BuildAuthorPage(form);
    BuildListPages(form);
}
