#include "tables/forms/tbl_load_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/session.h"
#include "tables/forms/tbl_list_messages.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

namespace Text {
inline constexpr char16_t MappingTab[] = u"Соответствие полей";
inline constexpr char16_t SourceTab[] = u"Источник данных";
inline constexpr char16_t DestLabel[] = u"Заполняемая таблица:";
inline constexpr char16_t SourceLabel[] = u"Таблица - источник:";
inline constexpr char16_t AliasLabel[] = u"База данных:";
inline constexpr char16_t TableLabel[] = u"Таблица:";
inline constexpr char16_t UseQuery[] = u"Использовать запрос для выборки данных";
inline constexpr char16_t Where[] = u"Условие отбора ";
inline constexpr char16_t OkBtn[] = u"&Выполнить";
inline constexpr char16_t CancelBtn[] = u"Отменить";
inline constexpr char16_t HelpBtn[] = u"&Справка";
}  // namespace Text

constexpr int kHelpContext = 9;
constexpr int kRowHeight = 17;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Live for the whole run of the program: the next dialog starts from them.
QString& RememberedAlias()
{
    static QString alias;
    return alias;
}
bool& RememberedUseQuery()
{
    static bool use = false;
    return use;
}

// The marks of the two lists: a destination row that has a source shows the blue mark (red
// when selected); a source row shows the red mark when the current destination takes it and
// the check mark at its right edge while any destination takes it.
class TLoadMarks final : public QStyledItemDelegate {
public:
    TLoadMarks(TTblLoadForm& form, bool source) : QStyledItemDelegate(&form), form_(form), source_(source) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), kRowHeight));
        s.setWidth(s.width() + 24);
        return s;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.adjust(11, 0, source_ ? -11 : 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
        const TTblLoad* load = form_.Loader();
        if (!load) return;
        const int row = index.row();
        const QRect left(option.rect.left() + 1, option.rect.top() + 1, 8, option.rect.height() - 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!source_) {
            if (row < int(load->Map.size()) && load->Map[size_t(row)] >= 0) {
                const bool selected = row == form_.DstFieldsList->currentRow();
                painter->fillRect(left, selected ? QColor(Qt::red) : QColor(Qt::blue));
            }
        } else {
            const int dest = form_.DstFieldsList->currentRow();
            if (dest >= 0 && dest < int(load->Map.size()) && load->Map[size_t(dest)] == row)
                painter->fillRect(left, QColor(Qt::red));
            if (row < int(load->UseCounts.size()) && load->UseCounts[size_t(row)] > 0) {
                const QRect r = option.rect;
                QPen pen(QColor(0, 128, 0));
                pen.setWidthF(2);
                painter->setPen(pen);
                const int x = r.right() - 10, y = r.center().y();
                painter->drawPolyline(QPolygon({QPoint(x, y), QPoint(x + 3, y + 3), QPoint(x + 8, y - 4)}));
            }
        }
        painter->restore();
    }

private:
    TTblLoadForm& form_;
    bool source_;
};

}  // namespace

TTblLoadForm::TTblLoadForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TblLoadForm"));
    caption_ = T(TblLoadText::Caption);
    setWindowTitle(caption_);
    auto* top = new QVBoxLayout(this);

    DataSourcePage = Named(new QTabWidget(this), "DataSourcePage");
    auto* sourceSheet = new QWidget;
    auto* sourceForm = new QFormLayout(sourceSheet);
    SrcAliasCmb = Named(new QComboBox(sourceSheet), "SrcAliasCmb");
    SrcTableCmb = Named(new QComboBox(sourceSheet), "SrcTableCmb");
    SrcAliasCmb->setMinimumContentsLength(24);
    SrcTableCmb->setMinimumContentsLength(24);
    sourceForm->addRow(T(Text::AliasLabel), SrcAliasCmb);
    sourceForm->addRow(T(Text::TableLabel), SrcTableCmb);
    cbUseQuery = Named(new QCheckBox(T(Text::UseQuery), sourceSheet), "cbUseQuery");
    sourceForm->addRow(cbUseQuery);
    lbWhere = Named(new QLabel(T(Text::Where), sourceSheet), "lbWhere");
    edWhere = Named(new QLineEdit(sourceSheet), "edWhere");
    lbWhere->setBuddy(edWhere);
    sourceForm->addRow(lbWhere, edWhere);
    DataSourcePage->addTab(sourceSheet, T(Text::SourceTab));
    top->addWidget(DataSourcePage);

    FieldsPage = Named(new QTabWidget(this), "FieldsPage");
    auto* fieldsSheet = new QWidget;
    auto* lists = new QHBoxLayout(fieldsSheet);
    const auto column = [&](const char16_t* label, QListWidget*& list, const char* listName, QLabel*& status,
                            const char* statusName, bool source) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(T(label), fieldsSheet));
        list = Named(new QListWidget(fieldsSheet), listName);
        list->setItemDelegate(new TLoadMarks(*this, source));
        list->setUniformItemSizes(true);
        list->installEventFilter(this);
        box->addWidget(list, 1);
        status = Named(new QLabel(fieldsSheet), statusName);
        status->setFrameShape(QFrame::StyledPanel);
        status->setMinimumWidth(status->fontMetrics().horizontalAdvance(QStringLiteral("Полей: 000   Отмечено: 000")));
        box->addWidget(status);
        lists->addLayout(box);
    };
    column(Text::DestLabel, DstFieldsList, "DstFieldsList", DstStatusBar, "DstStatusBar", false);
    column(Text::SourceLabel, SrcFieldsList, "SrcFieldsList", SrcStatusBar, "SrcStatusBar", true);
    FieldsPage->addTab(fieldsSheet, T(Text::MappingTab));
    top->addWidget(FieldsPage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = Named(new QPushButton(T(Text::OkBtn), this), "OkBtn");
    CancelBtn = Named(new QPushButton(T(Text::CancelBtn), this), "CancelBtn");
    HelpBtn = Named(new QPushButton(T(Text::HelpBtn), this), "HelpBtn");
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    OkBtn->setEnabled(false);
    edWhere->setEnabled(false);
    resize(560, 480);

    connect(SrcAliasCmb, &QComboBox::activated, this, &TTblLoadForm::SelectSrcAlias);
    connect(SrcTableCmb, &QComboBox::activated, this, &TTblLoadForm::SelectSrcTable);
    connect(DstFieldsList, &QListWidget::currentRowChanged, this, &TTblLoadForm::SelectDstField);
    connect(SrcFieldsList, &QListWidget::itemDoubleClicked, this, &TTblLoadForm::SelectSrcField);
    connect(cbUseQuery, &QCheckBox::toggled, this, &TTblLoadForm::cbUseQueryClick);
    connect(OkBtn, &QPushButton::clicked, this, &TTblLoadForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TTblLoadForm::HelpBtnClick);
}

TTblLoadForm::~TTblLoadForm() = default;

bool TTblLoadForm::OpenDestFields(TTblInfo& info)
{
    SetWaitCursor();
    try {
        info_ = &info;
        load_ = std::make_unique<TTblLoad>(info);
        load_->OpenDest();
        DstFieldsList->clear();
        DstFieldsList->addItems(load_->DestFields);
        ResetMapping();
        SrcTableCmb->clear();
        // No source until one is chosen, but the one of the last load.
        SrcAliasCmb->setCurrentIndex(-1);
        const QString remembered = RememberedAlias();
        if (!remembered.isEmpty()) {
            for (int i = 0; i < SrcAliasCmb->count(); ++i) {
                if (SrcAliasCmb->itemText(i) != remembered) continue;
                SrcAliasCmb->setCurrentIndex(i);
                SelectSrcAlias();
                break;
            }
        }
        cbUseQuery->setChecked(RememberedUseQuery());
        cbUseQueryClick();
        setWindowTitle(caption_ + QStringLiteral(": ") + info.Alias);
    } catch (const EAbort&) {
        SetArrowCursor();
        return false;
    } catch (const std::exception& e) {
        SetArrowCursor();
        ErrorBox(QString(), ExceptionText(e));
        return false;
    }
    SetArrowCursor();
    return true;
}

QString TTblLoadForm::DestCaption() const { return info_ ? info_->PhysicalName.trimmed() : QString(); }

void TTblLoadForm::ResetMapping()
{
    if (load_) load_->ClearSource();
    SrcFieldsList->clear();
    OkBtn->setEnabled(false);
    if (DstFieldsList->count() > 0) DstFieldsList->setCurrentRow(0);
    UpdateStatus();
    Repaint();
}

void TTblLoadForm::UpdateStatus()
{
    const QString format = TblString(TblMsg::FieldsMarked);
    const int marked = load_ ? load_->MarkedCount() : 0;
    DstStatusBar->setText(Format(format, {QString::number(DstFieldsList->count()), QString::number(marked)}));
    SrcStatusBar->setText(SrcFieldsList->count() == 0
                              ? QString()
                              : Format(format, {QString::number(SrcFieldsList->count()),
                                                QString::number(load_ ? load_->SourcesInUse() : 0)}));
}

void TTblLoadForm::Repaint()
{
    DstFieldsList->viewport()->update();
    SrcFieldsList->viewport()->update();
}

void TTblLoadForm::SelectSrcAlias()
{
    if (SrcAliasCmb->currentIndex() < 0 || !load_) return;
    SetWaitCursor();
    ResetMapping();
    SrcTableCmb->clear();
    const QString alias = SrcAliasCmb->currentText();
    QStringList tables;
    try {
        tables = TTblLoad::SourceTables(alias);
    } catch (const std::exception&) {
        SetArrowCursor();
        ErrorBox(T(TblLoadText::CannotOpenDb), alias);
        SetWaitCursor();
    }
    SrcTableCmb->addItems(tables);
    SrcTableCmb->setCurrentIndex(-1);
    QString driver;
    try {
        driver = Session().GetAliasDriverName(alias);
    } catch (const std::exception&) {
    }
    const int match = load_->MatchingSourceTable(tables, driver);
    SetArrowCursor();
    if (match >= 0) {
        SrcTableCmb->setCurrentIndex(match);
        SelectSrcTable();
    }
}

void TTblLoadForm::SelectSrcTable()
{
    if (SrcTableCmb->currentIndex() < 0 || !load_) return;
    SetWaitCursor();
    ResetMapping();
    try {
        load_->SetSource(SrcAliasCmb->currentText(), SrcTableCmb->currentText());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        SetArrowCursor();
        ErrorBox(QString(), ExceptionText(e));
        SetWaitCursor();
    }
    SrcFieldsList->addItems(load_->SourceFields);
    if (DstFieldsList->count() > 0) DstFieldsList->setCurrentRow(0);
    SelectDstField();
    OkBtn->setEnabled(load_->MarkedCount() > 0);
    UpdateStatus();
    Repaint();
    SetArrowCursor();
}

void TTblLoadForm::SelectDstField()
{
    const int dest = DstFieldsList->currentRow();
    if (!load_ || dest < 0 || SrcFieldsList->count() == 0) {
        Repaint();
        return;
    }
    const int source = dest < int(load_->Map.size()) ? load_->Map[size_t(dest)] : -1;
    SrcFieldsList->setCurrentRow(-1);
    if (source >= 0) SrcFieldsList->setCurrentRow(source);
    Repaint();
}

void TTblLoadForm::SelectSrcField()
{
    const int dest = DstFieldsList->currentRow();
    const int source = SrcFieldsList->currentRow();
    if (!load_ || dest < 0 || source < 0) return;
    load_->Pair(dest, source);
    OkBtn->setEnabled(load_->MarkedCount() > 0);
    UpdateStatus();
    Repaint();
}

void TTblLoadForm::cbUseQueryClick()
{
    edWhere->setEnabled(cbUseQuery->isChecked());
    lbWhere->setEnabled(cbUseQuery->isChecked());
}

void TTblLoadForm::HelpBtnClick() { ShowHelp(kHelpContext, QString::fromUtf16(TblListText::HelpFile)); }

bool TTblLoadForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == DstFieldsList || watched == SrcFieldsList)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
            (watched == DstFieldsList ? SrcFieldsList : DstFieldsList)->setFocus();
            return true;
        }
        if (watched == SrcFieldsList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                         key->key() == Qt::Key_Space)) {
            SelectSrcField();
            return true;
        }
        if (watched == DstFieldsList && key->key() == Qt::Key_Delete && load_) {
            load_->Release(DstFieldsList->currentRow());
            OkBtn->setEnabled(load_->MarkedCount() > 0);
            UpdateStatus();
            Repaint();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTblLoadForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTblLoadForm::OkBtnClick()
{
    if (!load_ || load_->MarkedCount() == 0) return;
    LoadData();
}

void TTblLoadForm::LoadData()
{
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, DestCaption(), T(TblLoadText::AskDelete),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer != mrYes && answer != mrNo) return;
    TTblLoad::TOptions options;
    options.DeleteOld = answer == mrYes;
    options.UseQuery = cbUseQuery->isChecked();
    options.Condition = edWhere->text();
    TTblLoad::TResult result;
    OkBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    SetWaitCursor();
    try {
        result = load_->Load(options);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // A condition refused before anything was touched.
        result.CopyError = ExceptionText(e);
    }
    SetArrowCursor();
    OkBtn->setEnabled(load_->MarkedCount() > 0);
    CancelBtn->setEnabled(true);
    RememberedAlias() = SrcAliasCmb->currentText();
    RememberedUseQuery() = cbUseQuery->isChecked();
    GetPrompts().Beep();
    if (!result.CopyError.isEmpty()) WarningBox(DestCaption(), result.CopyError);
    if (result.Copied) InfoBox(DestCaption(), TblLoadCountsText(result.Moved, result.KeyViolations));
    if (!result.StepErrors.isEmpty()) WarningBox(DestCaption(), result.StepErrors);
    if (result.Copied) accept();
}

bool RunTblLoad(QWidget* owner, TTblInfo& info, const QStringList& aliases)
{
    TTblLoadForm form(owner);
    form.SrcAliasCmb->addItems(aliases);
    if (!form.OpenDestFields(info)) return false;
    return form.exec() == QDialog::Accepted;
}
