// "Шапка / подвал" of the template editor.

#include "reports/forms/xr_edit_texts.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/db_dataset.h"
#include "queries/query_com.h"
#include "reports/ev_const_man.h"
#include "reports/forms/full_scr_edit.h"
#include "reports/forms/template_dialogs.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_messages.h"
#include "reports/prn_fonts.h"
#include "reports/prt_info.h"
#include "reports/report_formulas.h"
#include "reports/report_texts.h"
#include "reports/xr_info.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace XREditText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The print font of each band.
constexpr TPrFontType kBandFonts[] = {pfReportTitle, pfReportFooter, pfPageHeader, pfPageFooter};
// The tabs in their order, by band.
constexpr int kTabBands[] = {0, 2, 3, 1};
// Parallel to kTabBands: caption 1 belongs to band 2 and caption 3 to band 1, so a tab is moved in
// both tables or in neither.
const char* const kTabCaptions[] = {"Заголовок отчета", "Заголовок страницы", "Подвал страницы", "Подвал отчета"};

// An empty box gives no lines at all, because splitting an empty string would give a list with one
// empty line. In other texts a trailing line break counts: "a" followed by a break gives two
// lines, the second one empty.
QStringList LinesOf(const QPlainTextEdit* box)
{
    const QString text = box->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

// Builds the controls without values; ShowBandTexts fills them and StoreBandTexts reads them back.
// Two numberings meet here: Texts, kBandFonts and the switches go by band, the tab widget goes by
// tab, and kTabBands leads from a tab to its band. Typed texts and options stay in the controls
// until they are stored, while a query chosen in ChooseTitleQuery goes into the template at once.
TXRTextsPage::TXRTextsPage(TXREditForm* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("TextsPage"));
    auto check = [this](const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    chbTitle = check("chbTitle", "есть заголовок отчета");
    chbPageHead = check("chbPageHead", "есть заголовок страницы");
    chbPageFooter = check("chbPageFooter", "есть подвал страницы");
    chbFooter = check("chbFooter", "есть подвал отчета");
    TitleBandPages = new QTabWidget(this);
    TitleBandPages->setObjectName(QStringLiteral("TitleBandPages"));
    // In band order, as Texts is: index 1 names the report footer, although its tab is the last
    // one.
    const char* names[] = {"mmTitle", "mmFooter", "mmPageHead", "mmPageFooter"};
    for (int band = 0; band < 4; ++band) {
        Texts[band] = new QPlainTextEdit(TitleBandPages);
        Texts[band]->setObjectName(QLatin1String(names[band]));
        Texts[band]->setLineWrapMode(QPlainTextEdit::NoWrap);
        // A text box is a scroll area and gets its mouse events through the viewport, so a filter
        // on the box itself would miss the double click that eventFilter waits for.
        Texts[band]->viewport()->installEventFilter(this);
        connect(Texts[band], &QPlainTextEdit::textChanged, editor_, &TXREditForm::MarkChanged);
    }
    for (int tab = 0; tab < 4; ++tab) TitleBandPages->addTab(Texts[kTabBands[tab]], QString::fromUtf8(kTabCaptions[tab]));
    chbTitleSeparate = check("chbTitleSeparate", "печатать заголовок отчета на отдельном листе");
    chbTBeforeH = check("chbTBeforeH", "не печатать заголовок страницы перед заголовком отчета");
    chbPH1fragm = check("chbPH1fragm", "печатать заголовок страницы только на первом фрагменте");
    chbPF1fragm = check("chbPF1fragm", "печатать подвал страницы только на первом фрагменте");
    chbFooterSeparatePage = check("chbFooterSeparatePage", "печатать подвал отчета на отдельной странице");
    chbPageFooterNoLastPage = check("chbPageFooterNoLastPage", "не печатать подвал страницы на последней странице отчета");
    chbPageFooterAfterText = check("chbPageFooterAfterText", "печатать подвал страницы сразу за текстом таблицы");
    edTitlePath = new QLineEdit(this);
    edTitlePath->setObjectName(QStringLiteral("edTitlePath"));
    edTitleQuery = new QLineEdit(this);
    edTitleQuery->setObjectName(QStringLiteral("edTitleQuery"));
    for (QLineEdit* e : {edTitlePath, edTitleQuery}) connect(e, &QLineEdit::textChanged, editor_, &TXREditForm::MarkChanged);
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter would otherwise press one of these buttons while the user types in a
        // line edit.
        b->setAutoDefault(false);
        return b;
    };
    TitleQueryBtn = button("TitleQueryBtn", "Выбрать...");
    InsertFormulaBtn = button("InsertFormulaBtn", "Вставить формулу...");
    CheckTextBtn = button("CheckTextBtn", "Проверить");
    FullEditBtn = button("FullEditBtn", "Редактировать в окне");
    ParamsBtn = button("ParamsBtn", "   Параметры отчета...");

    auto* switches = new QGridLayout;
    switches->addWidget(chbTitle, 0, 0);
    switches->addWidget(chbPageHead, 0, 1);
    switches->addWidget(chbPageFooter, 1, 1);
    switches->addWidget(chbFooter, 1, 0);
    auto* textButtons = new QHBoxLayout;
    for (QPushButton* b : {InsertFormulaBtn, CheckTextBtn, FullEditBtn}) textButtons->addWidget(b);
    textButtons->addStretch(1);
    textButtons->addWidget(ParamsBtn);
    auto* options = new QGroupBox(QStringLiteral(" Параметры печати "), this);
    auto* optionsLayout = new QGridLayout(options);
    const QCheckBox* list[] = {chbTitleSeparate, chbTBeforeH, chbPH1fragm, chbPF1fragm,
                               chbFooterSeparatePage, chbPageFooterNoLastPage, chbPageFooterAfterText};
    // Filled by columns, four to the first and three to the second: option 3 goes to row 3, column
    // 0, and option 5 to row 1, column 1.
    for (int i = 0; i < 7; ++i) optionsLayout->addWidget(const_cast<QCheckBox*>(list[i]), i % 4, i / 4);
    auto* query = new QGridLayout;
    query->addWidget(new QLabel(QStringLiteral("Имя DAT-файла"), this), 0, 0);
    query->addWidget(edTitlePath, 0, 1);
    query->addWidget(new QLabel(QStringLiteral("Псевдоним SQL-запроса для формирования шапки/подвала:"), this), 1, 0);
    query->addWidget(edTitleQuery, 1, 1);
    query->addWidget(TitleQueryBtn, 1, 2);
    auto* page = new QVBoxLayout(this);
    page->addLayout(switches);
    page->addWidget(TitleBandPages, 1);
    page->addLayout(textButtons);
    page->addWidget(options);
    page->addLayout(query);

    // The position in this list is the band number, so the order has to be that of SwitchOf:
    // title, report footer, page header, page footer.
    int band = 0;
    for (QCheckBox* box : {chbTitle, chbFooter, chbPageHead, chbPageFooter}) {
        // Each handler needs a number of its own; the counter itself goes on changing.
        const int b = band++;
        connect(box, &QCheckBox::clicked, this, [this, b] { SwitchClicked(b); });
    }
    // Connected after the buttons exist: the first addTab already changes the current tab, and
    // UpdateTextButtons would then use button pointers that are not set yet.
    connect(TitleBandPages, &QTabWidget::currentChanged, this, &TXRTextsPage::UpdateTextButtons);
    connect(InsertFormulaBtn, &QPushButton::clicked, this, &TXRTextsPage::InsertFormula);
    connect(CheckTextBtn, &QPushButton::clicked, this, &TXRTextsPage::CheckText);
    connect(FullEditBtn, &QPushButton::clicked, this, &TXRTextsPage::EditInWindow);
    connect(TitleQueryBtn, &QPushButton::clicked, this, &TXRTextsPage::ChooseTitleQuery);
    connect(ParamsBtn, &QPushButton::clicked, this, &TXRTextsPage::EditParams);
}

// The reverse of the numbering in the constructor's connections. A number outside 1 to 3 gives the
// title switch, so the result can be used without a null check.
QCheckBox* TXRTextsPage::SwitchOf(int band) const
{
    switch (band) {
    case 1: return chbFooter;
    case 2: return chbPageHead;
    case 3: return chbPageFooter;
    default: return chbTitle;
    }
}

// With no current tab the index is -1 and band 0 is taken. Otherwise the tab is translated: tab 1
// gives band 2, the page header, and tab 3 gives band 1, the report footer.
int TXRTextsPage::CurrentBand() const
{
    const int tab = TitleBandPages->currentIndex();
    return tab >= 0 && tab < 4 ? kTabBands[tab] : 0;
}

// Needs no bounds check, as CurrentBand stays within 0 to 3.
QPlainTextEdit* TXRTextsPage::CurrentText() const { return Texts[CurrentBand()]; }

// The text of a band that is switched off is shown as well, but its box is disabled, so switching
// the band on again brings the text back.
void TXRTextsPage::ShowBandTexts()
{
    const QSignalBlocker blocker(this);
    TXRInfo& info = editor_->Info;
    // In band order, since the loop uses one index for the flag, the switch, the text and the box.
    const quint8 flags[] = {info.HasTitle, info.HasFooter, info.HasPageHeader, info.HasPageFooter};
    for (int band = 0; band < 4; ++band) {
        SwitchOf(band)->setChecked(flags[band]);
        Texts[band]->setPlainText(info.GetText(band).join(u'\n'));
        Texts[band]->setEnabled(flags[band]);
    }
    chbTitleSeparate->setChecked(info.TitleSeparated);
    chbTBeforeH->setChecked(info.NoPageHeaderBeforeTitle);
    chbPH1fragm->setChecked(info.PageHeaderFirstFragmentOnly);
    chbPF1fragm->setChecked(info.PageFooterFirstFragmentOnly);
    chbFooterSeparatePage->setChecked(info.FooterSeparatePage);
    chbPageFooterNoLastPage->setChecked(info.NoPageFooterOnLastPage);
    chbPageFooterAfterText->setChecked(info.PageFooterAfterText);
    edTitlePath->setText(info.TitleQueryDatPath);
    edTitleQuery->setText(info.TitleQueryAlias);
    // The options mark the template changed only once they are shown.
    if (!shown_) {
        // The page can be shown again, and connecting each time would make one toggle call
        // MarkChanged several times.
        shown_ = true;
        for (QCheckBox* box : {chbTitleSeparate, chbTBeforeH, chbPH1fragm, chbPF1fragm, chbFooterSeparatePage,
                               chbPageFooterNoLastPage, chbPageFooterAfterText})
            connect(box, &QCheckBox::toggled, editor_, &TXREditForm::MarkChanged);
    }
    ApplyBandFonts();
    // Comes after the loop above, because the buttons depend on whether the current box is
    // enabled.
    UpdateTextButtons();
}

void TXRTextsPage::ApplyBandFonts()
{
    const TPrtInfo* prt = editor_->Info.PrtInfo.get();
    // Without print settings the boxes keep the fonts they have.
    if (!prt) return;
    for (int band = 0; band < 4; ++band) {
        const TPrnFont& f = prt->Fonts[kBandFonts[band]];
        // Starts from the box's present font, so what is not set below, such as the size, stays as
        // it is on the screen. An empty face name likewise leaves the family alone.
        QFont font = Texts[band]->font();
        const QString face = f.LogFont.Face();
        if (!face.isEmpty()) font.setFamily(face);
        // Bold is a yes or no here: a weight of 700 turns it on and other weights turn it off.
        font.setBold(f.LogFont.Weight == 700);
        font.setItalic(f.LogFont.Italic);
        font.setUnderline(f.LogFont.Underline);
        font.setStrikeOut(f.LogFont.StrikeOut);
        Texts[band]->setFont(font);
    }
}

void TXRTextsPage::StoreBandTexts()
{
    TXRInfo& info = editor_->Info;
    info.HasTitle = chbTitle->isChecked();
    info.HasFooter = chbFooter->isChecked();
    info.HasPageHeader = chbPageHead->isChecked();
    info.HasPageFooter = chbPageFooter->isChecked();
    // The texts are stored whatever the switches say, so a band that is off keeps its text in the
    // template.
    for (int band = 0; band < 4; ++band) info.SetText(band, LinesOf(Texts[band]), true);
    info.TitleSeparated = chbTitleSeparate->isChecked();
    info.NoPageHeaderBeforeTitle = chbTBeforeH->isChecked();
    info.PageHeaderFirstFragmentOnly = chbPH1fragm->isChecked();
    info.PageFooterFirstFragmentOnly = chbPF1fragm->isChecked();
    info.FooterSeparatePage = chbFooterSeparatePage->isChecked();
    info.NoPageFooterOnLastPage = chbPageFooterNoLastPage->isChecked();
    info.PageFooterAfterText = chbPageFooterAfterText->isChecked();
    info.TitleQueryDatPath = edTitlePath->text();
    info.TitleQueryAlias = edTitleQuery->text();
}

// Runs on the user's click; setChecked in ShowBandTexts does not emit clicked, so filling the page
// neither moves the tabs nor takes the focus.
void TXRTextsPage::SwitchClicked(int band)
{
    const bool on = SwitchOf(band)->isChecked();
    // The text itself is left alone, and a band switched off by mistake loses nothing.
    Texts[band]->setEnabled(on);
    if (on) {
        // Looks for the tab that holds the band: for band 1, the report footer, the match is tab
        // 3. The box is brought to the front first, so that the focus lands on something visible.
        for (int tab = 0; tab < 4; ++tab)
            if (kTabBands[tab] == band) TitleBandPages->setCurrentIndex(tab);
        Texts[band]->setFocus();
    }
    UpdateTextButtons();
    editor_->MarkChanged();
}

// The three buttons work on the visible text, so this has to run whenever the current tab, the
// enabled state of a box or the view mode changes.
void TXRTextsPage::UpdateTextButtons()
{
    const bool on = CurrentText()->isEnabled() && !editor_->ViewOnly;
    for (QPushButton* b : {InsertFormulaBtn, CheckTextBtn, FullEditBtn}) b->setEnabled(on);
}

// The boxes become read-only instead of disabled, so their texts can still be scrolled, selected
// and copied.
void TXRTextsPage::MakeViewOnly()
{
    for (QPlainTextEdit* box : Texts) box->setReadOnly(true);
    UpdateTextButtons();
    // The parameters are looked at.
    ParamsBtn->setEnabled(true);
}

bool TXRTextsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, and double clicks in view mode or on a disabled box, go on to the usual
    // handling.
    if (event->type() == QEvent::MouseButtonDblClick && !editor_->ViewOnly)
        for (QPlainTextEdit* box : Texts)
            if (watched == box->viewport() && box->isEnabled()) {
                EditInWindow();
                // The event ends here, so the box does not also select the word under the mouse
                // after the window has closed.
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

// Opens the expression builder on the selected text or on the formula around the caret, and puts
// the result back between the template's formula delimiters. The constants offered depend on the
// band: other bands than the report footer get one fewer, which works as long as REP_LINES is the
// last entry of kReportConsts. An exception on the way is shown in a message and ends the command.
void TXRTextsPage::InsertFormula()
{
    QPlainTextEdit* box = CurrentText();
    if (!box->isEnabled() || editor_->ViewOnly) return;
    TXRInfo& info = editor_->Info;
    try {
        // The data set and the table outlive the evaluator that names them.
        std::unique_ptr<TDBDataSet> title;
        std::unique_ptr<TXTable> fields;
        TEvaluate evaluator;
        TEvConstMan consts(&evaluator, false);
        TMasOb places;
        places.AddStandardPlaces(QString());
        consts.SetPlaces(&places);
        // REP_LINES is the report footer's.
        consts.AddConsts(kReportConsts, CurrentBand() == 1 ? kReportConstCount : kReportConstCount - 1,
                         QStringLiteral("Параметры отчета"));
        // The constructor offers the query's fields from its description: the query is not run.
        TRepQueryInfo* holderB = nullptr;
        const QString alias = edTitleQuery->text().trimmed();
        if (!alias.isEmpty()) {
            // The alias and path come from the line edits, so a query that was typed but not yet
            // stored in the template already offers its fields.
            info.TitleQuery->Reset(alias, edTitlePath->text().trimmed());
            title = info.TitleQuery->OpenQuery(alias, edTitlePath->text().trimmed(), nullptr, nullptr);
            if (!title || !info.TitleQuery->Info) return;
            fields = QueryFieldsTable(*info.TitleQuery->Info, alias);
            holderB = info.TitleQuery.get();
        }
        TRepQueryInfo holderA;
        info.RegisterFormulaIds(consts, true, fields.get(), &holderA, holderB, nullptr, 0, nullptr);
        QTextCursor cursor = box->textCursor();
        // A selection made by the user is taken as it stands. Without one the formula at the caret
        // is looked up, and the caret variable then holds its start; if none is found, the
        // selection stays empty and a new formula is inserted at the caret.
        if (!cursor.hasSelection()) {
            int caret = cursor.position();
            const int length = info.FindFormulaAt(box->toPlainText(), caret);
            if (length > 0) {
                cursor.setPosition(caret);
                cursor.setPosition(caret + length, QTextCursor::KeepAnchor);
            }
        }
        // Qt gives the line breaks of a selection as paragraph separators, which are turned into
        // plain line feeds for the formula.
        QString formula = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
        // The builder gets the bare expression. If the delimiters were [ and ], [A+B] would be
        // offered as A+B, and a result of A+B*2 would go back as [A+B*2]. A selection without
        // delimiters passes unchanged.
        if (formula.startsWith(info.FormulaOpen)) formula.remove(0, 1);
        if (formula.endsWith(info.FormulaClose)) formula.chop(1);
        evaluator.SetText(formula);
        // Cancelling the builder or leaving the expression blank keeps the text as it was.
        if (!ShowExprBuilder(evaluator, 1, QString()) || evaluator.GetText().trimmed().isEmpty()) return;
        // Replaces the selection, so an edited formula takes the place of the old one together
        // with its delimiters.
        cursor.insertText(info.FormulaOpen + evaluator.GetText() + info.FormulaClose);
        box->setTextCursor(cursor);
        box->setFocus();
        editor_->MarkChanged();
    } catch (const std::exception& e) {
        ErrorBox(T(ErrorCaption), T(FormulaBuilderFailed) + QString::fromUtf8(e.what()));
    }
}

// Checks what stands in the box, stored or not. On an error with a position, the caret is put at
// that place.
void TXRTextsPage::CheckText()
{
    QPlainTextEdit* box = CurrentText();
    const QStringList lines = LinesOf(box);
    try {
        BuildTemplateText(&lines, editor_->Info, false);
        GetPrompts().Message(TMsgKind::Information, T(TextCheckCaption), T(TextIsRight), mbOK, mrOk);
    } catch (const EBuildTextError& e) {
        GetPrompts().Message(TMsgKind::Warning, T(TextCheckCaption), e.Message(), mbOK, mrOk);
        box->setFocus();
        // The position counts in the lines joined with CR LF.
        int position = e.FormulaPos - 1, line = 0;
        const QString joined = lines.join(QStringLiteral("\r\n"));
        // Counts the line breaks before the error; each of them is one character longer in the
        // joined text than in the box.
        for (int i = 0; i < position && i < joined.size(); ++i)
            if (joined[i] == u'\n') ++line;
        QTextCursor cursor = box->textCursor();
        // The box has one character per line break. For the lines "ab" and "cd", a FormulaPos of 5
        // gives position 4 with one break before it, and 4 - 1 = 3 is the "c" in the box. The
        // clamp keeps a position outside the text from reaching setCursor's range limits.
        cursor.setPosition(std::clamp(position - line, 0, int(box->toPlainText().size())));
        box->setTextCursor(cursor);
    } catch (const std::exception& e) {
        GetPrompts().Message(TMsgKind::Warning, T(TextCheckCaption), QString::fromUtf8(e.what()), mbOK, mrOk);
    }
}

void TXRTextsPage::EditInWindow()
{
    QPlainTextEdit* box = CurrentText();
    if (!box->isEnabled() || editor_->ViewOnly) return;
    auto window = std::make_unique<TfmFullScrEdit>(editor_);
    // The window works on a copy in the band's own font; the box changes after the window is
    // accepted, and cancelling leaves it alone.
    window->Memo1->setPlainText(box->toPlainText());
    window->Memo1->setFont(box->font());
    window->setWindowTitle(QStringLiteral("Отчет \"") + editor_->Info.Caption + QStringLiteral("\". ") +
                           TitleBandPages->tabText(TitleBandPages->currentIndex()));
    if (window->exec() != QDialog::Accepted) return;
    box->setPlainText(window->Memo1->toPlainText());
    editor_->MarkChanged();
}

void TXRTextsPage::ChooseTitleQuery()
{
    if (editor_->ViewOnly) return;
    const QString path = edTitlePath->text().trimmed();
    QString alias = edTitleQuery->text().trimmed();
    // An empty path stands for the main query store in the chooser, while the path handed on below
    // stays empty as typed. The alias serves both ways: the present one goes in, the chosen one
    // comes out.
    if (!::ChooseQuery(alias, path.isEmpty() ? T(MainQueryStore) : path)) return;
    editor_->Info.TitleQueryAlias = alias;
    edTitleQuery->setText(alias);
    // The query object is reset to the new alias, so it does not go on describing the query chosen
    // before.
    editor_->Info.TitleQuery->Reset(alias, path);
    editor_->QueryStoreChosen(path);
}

void TXRTextsPage::EditParams()
{
    // The dialog gets the template's own parameters, not a copy, and in view mode it is told so.
    auto dialog = std::make_unique<TfmRepPrmsDlg>(editor_, editor_->Info.Params.get(), editor_->ViewOnly);
    dialog->exec();
    // The dialog's own record of changes decides, not the way it was closed.
    if (dialog->Changed()) editor_->MarkChanged();
}
