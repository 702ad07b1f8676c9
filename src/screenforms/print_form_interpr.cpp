/*
 * Loads a stored printed form and runs it, either as a designed form laid out in pages or as a
 * Word template passed on through a seam of installable functions. Loading takes the item's
 * caption, aliases and parameters, and only a designed form goes on to ReadForm, which binds the
 * data function, takes the page set-up and builds the controls in two passes over the same bytes.
 * Printing then branches on whether a template file is set. One evaluator, with a set of place
 * names and a set of the form's own names, serves both kinds. Load and Print turn failures into
 * messages and a result value.
 */
#include "screenforms/print_form_interpr.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/print/display_list.h"
#include "screenforms/form_storage.h"
#include "screenforms/fw_stream.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "screenforms/page_proc.h"
#include "screenforms/print_form_interpr_messages.h"
#include "screenforms/word_messages.h"
#include "screenforms/print_forms_list.h"
#include "tableforms/mas_ob.h"

#include <QBuffer>

namespace {

QString Msg(const char16_t* text) { return PrintFormMessage(text); }

// The page set-up block of the form element.
constexpr uint16_t kPageSetupProp = MakePropCode(37, ptBytes);

}  // namespace

TWordTemplateSeam& WordTemplateSeam()
{
    static TWordTemplateSeam seam;
    return seam;
}

// Without an array an empty set stands in for the places, so placeIds_ is set either way. The
// evaluator takes over both released sets; placeIds_ and ownIds_ are plain pointers for later use
// and must not be deleted here. The factory merely stores the host pointer, so it can be given
// this object while it is still being constructed.
TPrintFormInterpr::TPrintFormInterpr(TMasOb* array, bool reserved, bool wordOnly)
    : array_(array), reserved_(reserved), wordOnly_(wordOnly), evaluator_(std::make_unique<TEvaluate>()), controls_(this)
{
    std::unique_ptr<TEvIdsBF> places = array_ ? MasObToEvIds(*array_, true, 0, false, false, false)
                                              : std::make_unique<TEvIdsBF>(QString(), QString());
    placeIds_ = places.get();
    evaluator_->AddIds(places.release(), true, true);
    auto own = std::make_unique<TEvIdsBF>(QString(), QString());
    ownIds_ = own.get();
    evaluator_->AddIds(own.release(), true, true);
    evaluator_->SetUseTabTran(true);
}

TPrintFormInterpr::~TPrintFormInterpr() = default;

bool TPrintFormInterpr::Load(const QString& alias, const QString& text)
{
    loadText_ = text;
    alias_ = alias;
    try {
        return LoadItem(alias);
    } catch (const EAbort&) {
        // An abort ends loading without a message; the other handlers show one and fall through to
        // the same false.
        return false;
    } catch (const EFWException&) {
        // A damaged stream says what it met; the user learns that the form does not open.
        ShowError(Msg(PrintFormText::OpenError));
    } catch (const Exception& e) {
        ShowError(e.Message());
    } catch (...) {
        ShowError(Msg(PrintFormText::OpenError));
    }
    return false;
}

bool TPrintFormInterpr::LoadItem(const QString& alias)
{
    TPWMan::TPWItem item;
    GetPWMan().LoadItem(item, alias);
    caption_ = formName_ = item.Caption;
    if (array_) array_->FormAlias = item.TfAlias;
    templateFile_ = item.TemplateFile.trimmed();
    wordVersion_ = item.WordVersion;
    // Thrown rather than shown here, so that Load displays the message and answers false.
    if (wordOnly_ && templateFile_.isEmpty()) throw Exception(Msg(PrintFormText::WordOnly));
    if (!templateFile_.isEmpty()) {
        if (WordTemplateTooNew(InstalledWordVersion(), wordVersion_)) {
            // The wait window is taken down while the error is shown and put back only if it was
            // visible before.
            const bool waiting = IsWaitWindowVisible();
            if (waiting) ShowWaitWindow(false);
            ShowError(Msg(WordText::TemplateTooNew));
            if (waiting) ShowWaitWindow(true);
            return false;
        }
    }
    aliasNames_ = item.NewGoodsSection;
    params_.Assign(item.Params);
    // A Word form is complete at this point: its stored controls are not read and the data
    // function is not bound. The parameters must therefore be assigned above this return.
    if (!templateFile_.isEmpty()) return true;
    return ReadForm(item.Controls.Bytes());
}

bool TPrintFormInterpr::ReadForm(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadForm(buffer);
}

bool TPrintFormInterpr::ReadForm(QIODevice& device)
{
    TFWStreamR stream(device);
    return ReadForm(stream);
}

bool TPrintFormInterpr::ReadForm(TFWStreamR& stream)
{
    if (array_) {
        // Binding comes before the first read, so a failure here leaves the stream and the present
        // controls untouched.
        try {
            dataFunction_.Bind(*array_, printArrays_);
        } catch (const EAbort&) {
            return false;
        } catch (const std::exception& e) {
            ShowError(ExceptionText(e));
            return false;
        }
    }
    stream.OpenGroup(true);
    const TPropHeader form = stream.ReadElement();
    printer_.Title = Msg(PrintFormText::JobTitle) + (caption_.trimmed().isEmpty() ? form.Name : caption_);
    TFWObjectReader& props = *stream.ObjectReader();
    for (TPropValue value = props.ReadProp(); !value.IsEnd(); value = props.ReadProp())
        if (value.Code == kPageSetupProp) ReadPrinterSettings(printer_, value.Value.toByteArray(), false);
    props.SkipProps();
    stream.CloseGroup();
    ReadControls(stream);
    // Sorting waits until the properties are in. It touches top-level controls only, as a grid's
    // section controls have left the list by now.
    SortControls();
    return true;
}

// The second pass seeks back to the start, so the device must allow seeking. created_ links the
// passes by control name and is emptied at the end, because it holds plain pointers to controls
// owned elsewhere.
void TPrintFormInterpr::ReadControls(TFWStreamR& stream)
{
    const qint64 start = stream.Position();
    created_.clear();
    while (controls_.Count() > 0) controls_.Delete(controls_.Count() - 1);
    // First pass: the controls are made by class, their properties passed over.
    if (stream.OpenGroup(false)) CreateGroup(stream, nullptr, 1);
    // Second pass: each control takes its properties in stream order.
    stream.Seek(start);
    if (stream.OpenGroup(false)) PropsGroup(stream, 1);
    created_.clear();
}

// Reads one group: its parent entries up to an empty one, then elements until the group closes.
// Each element is a header, properties, a parent number and perhaps a child group, which recurses.
// Only a grid takes its children in; those of any other control stay in the top-level list.
void TPrintFormInterpr::CreateGroup(TFWStreamR& stream, TPFICtl* container, int depth)
{
    if (depth > kFWMaxNesting) throw Exception(Msg(PrintFormText::OpenError));
    TParentsProps entries;
    for (TParentProp entry = stream.ReadParent(); !entry.IsEmpty(); entry = stream.ReadParent()) entries.Add(entry);
    auto* grid = dynamic_cast<TPFICtlGrid*>(container);
    while (!stream.CloseGroup()) {
        const TPropHeader header = stream.ReadElement();
        // Names must be unique over all levels, since PropsGroup finds controls by name alone. The
        // size is tested before the insert, so control 10000 is still accepted and the next one
        // raises.
        if (header.Name.trimmed().isEmpty() || created_.size() >= kMaxControls || created_.contains(header.Name))
            throw Exception(Msg(PrintFormText::OpenError));
        TCreateCtl* made = CreateWizCtlByClass(controls_, header.ClassName, header.Name);
        auto* ctl = dynamic_cast<TPFICtl*>(made);
        if (!ctl) throw Exception(Msg(PrintFormText::OpenError));
        created_.insert(header.Name, ctl);
        ctl->Created();
        stream.ObjectReader()->SkipProps();
        const int32_t parent = stream.ObjectReader()->ReadInt();
        // The parent number indexes this group's entries, -1 meaning none. With three entries 0 to
        // 2 are known; 3 or -2 brings a warning and the control stays at top level.
        const bool known = parent >= 0 && parent < entries.Count();
        if (parent != -1 && !known)
            ShowWarning(Msg(PrintFormText::BadParentHead) + header.Name + Msg(PrintFormText::BadParentTail));
        if (grid && known) {
            // A grid's section control waits in the grid's section until the grid prints.
            ctl->State.Section = entries.Get(parent).Name;
            ctl->State.ElementName = header.Name;
            // Ownership moves from the factory to the grid but the object stays the same, so the
            // pointer in created_ still serves the second pass.
            grid->AddSection(controls_.Delete(controls_.IndexOf(ctl)));
        }
        if (stream.OpenGroup(false)) CreateGroup(stream, ctl, depth + 1);
    }
}

// Walks the same structure as CreateGroup and must consume exactly the same parts of each element,
// or the reading position drifts.
void TPrintFormInterpr::PropsGroup(TFWStreamR& stream, int depth)
{
    if (depth > kFWMaxNesting) throw Exception(Msg(PrintFormText::OpenError));
    // The entries were used in the first pass; here they are read only to get past them.
    while (!stream.ReadParent().IsEmpty()) {
    }
    while (!stream.CloseGroup()) {
        const TPropHeader header = stream.ReadElement();
        TPFICtl* ctl = created_.value(header.Name);
        if (!ctl) throw Exception(Msg(PrintFormText::OpenError));
        ctl->BeforeProps();
        TFWObjectReader& props = *stream.ObjectReader();
        for (TPropValue value = props.ReadProp(); !value.IsEnd(); value = props.ReadProp()) {
            // A property that fails is reported and the loop goes on with the next one, so one bad
            // value does not cost the form. An abort still ends the whole reading.
            try {
                ctl->SetProp(value);
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ShowError(ExceptionText(e));
            }
        }
        props.SkipProps();
        // The parent number is dropped, but it has to be read before a child group can be opened.
        props.ReadInt();
        if (stream.OpenGroup(false)) PropsGroup(stream, depth + 1);
    }
}

void TPrintFormInterpr::FinishDataFunction() { dataFunction_.Finish(); }

// Safe to call repeatedly: the constant is added to the form's own names once, starting at 0. That
// set owns it afterwards and rowConst_ only points to it.
void TPrintFormInterpr::MakeRowConst()
{
    if (rowConst_) return;
    auto row = std::make_unique<TEvIdConst>(Msg(PrintFormText::RowConst), Msg(PrintFormText::RowsConst),
                                            Number_Value(0.0), QString(), TEvGroup(TEvGroup::Other));
    rowConst_ = row.get();
    ownIds_->AddId(std::move(row));
}

TPrintGridEnv* TPrintFormInterpr::GridEnv()
{
    MakeRowConst();
    // Refilled on every call, so a later SetAliasNames is seen by the next caller. The result
    // points to a member and lives as long as the interpreter.
    gridEnv_ = {&printArrays_, &dataFunction_, rowConst_, aliasNames_};
    return &gridEnv_;
}

// Mode 1 shows the preview and any other mode prints. The last three arguments matter only to a
// Word template.
int TPrintFormInterpr::Print(int mode, bool printAll, const QStringList& documents, bool printNow)
{
    if (!templateFile_.isEmpty()) return PrintWordTemplate(printAll, documents, printNow);
    bool reached = false;
    try {
        MakeRowConst();
        printer_.RefreshPapers();
        printing_ = mode != 1;
        if (mode == 1) {
            if (const auto& preview = PageProcWindows().Preview) {
                preview(&TPrintFormInterpr::PageProc, this, printer_);
                reached = true;
            }
        } else {
            reached = PrintPages(&TPrintFormInterpr::PageProc, this, printer_);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    FinishDataFunction();
    // 1 means the pages were run and no grid source stopped the pass. A missing preview, a failure
    // or an abort leaves the result at 2.
    return reached && !stopped_ ? 1 : 2;
}

int TPrintFormInterpr::PrintWordTemplate(bool printAll, const QStringList& documents, bool printNow)
{
    const TWordTemplateSeam& seam = WordTemplateSeam();
    bool reached = false;
    try {
        if (!seam.Run) {
            InfoBox(ApplicationTitle(), Msg(PrintFormText::WordNotYet));
        } else {
            bool ask = false;
            // One parameter marked to be asked is enough to need the dialog. If it is cancelled,
            // or no dialog is installed, the template is not run and the result is 2.
            for (int i = 0; i < params_.Count(); ++i) ask = ask || params_.Item(i)->GetAsk();
            if (!ask || (seam.AskParams && seam.AskParams(params_, QString()))) {
                // The run borrows the array, evaluator, name sets and parameters by pointer; they
                // remain the property of the interpreter or its caller.
                TWordTemplateRun run;
                run.copies = copies;
                run.array = array_;
                run.evaluator = evaluator_.get();
                run.ownIds = ownIds_;
                run.formName = formName_;
                run.templateFile = templateFile_;
                run.outputFile = loadText_;
                run.aliasNames = aliasNames_;
                run.printAll = printAll;
                run.documents = documents;
                run.markedRows = markedRows;
                run.placeIds = placeIds_;
                run.onDocument = onDocument;
                run.printNow = printNow;
                run.params = &params_;
                run.onDone = onDone;
                run.attachFirst = wordFlag_;
                reached = seam.Run(run);
            }
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    FinishDataFunction();
    return reached ? 1 : 2;
}
