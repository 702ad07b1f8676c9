#include "screenforms/forms/word_prt.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/office/docx_document.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/forms/word_prt_messages.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/word_setup.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace L = WordPrtText;

namespace {

void Tell(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

QString VarName(int number, const char* part) { return QStringLiteral("zsqlFml%1%2").arg(number).arg(QLatin1String(part)); }

QString Short(QString text)
{
    text = text.simplified();
    return text.size() > 60 ? text.left(60) + QStringLiteral("…") : text;
}

}  // namespace

TWordPrt::TWordPrt(const TWizIO::TFormPath& path, bool isNew) : path_(path), doc_(std::make_unique<TDocxDocument>())
{
    (void)isNew;
    setWindowTitle(T(L::Caption) + QStringLiteral(" - ") + path.Alias);
    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    auto* split = new QSplitter(Qt::Vertical, right);
    tree_ = new QTreeWidget(split);
    tree_->setHeaderLabels({T(L::Caption)});
    list_ = new QListWidget(split);
    column->addWidget(split);
    auto* buttons = new QHBoxLayout;
    editBtn_ = new QPushButton(T(L::EditText), right);
    buttons->addWidget(editBtn_);
    buttons->addStretch();
    column->addLayout(buttons);
    FrameLayout()->addWidget(right, 1);
    watcher_ = new QFileSystemWatcher(this);
    connect(editBtn_, &QPushButton::clicked, this, [this] { EditText(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Reload(); });

    const int found = ResolveTemplatePath(path.WordFile, file_);
    if (found != 1) {
        Tell(T(L::FileNotFound) + (file_.isEmpty() ? path.WordFile : file_));
        return;
    }
    if (!work_.isValid()) return;
    const QString copy = WorkingFile();
    if (!QFile::copy(file_, copy)) {
        Tell(T(L::FileNotFound) + file_);
        return;
    }
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        doc_->Open(copy);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    ReadFormulas();
    FillStructure();
    FillFormulas();
    const auto& desktop = TFWordIntrp::Desktop();
    editBtn_->setEnabled(desktop.OpenDocument && (!desktop.HasDocxProgram || desktop.HasDocxProgram()));
    watcher_->addPath(copy);
    Ready = true;
}

TWordPrt::~TWordPrt() { LeaveRegistry(); }

QString TWordPrt::WorkingFile() const { return work_.filePath(QFileInfo(file_).fileName()); }

void TWordPrt::ReadFormulas()
{
    formulas_.clear();
    const int count = doc_->Variable(QStringLiteral("zsqlFmlCount")).toInt();
    for (int i = 1; i <= count; ++i)
        formulas_.emplace_back(doc_->Variable(VarName(i, "Fml")), doc_->Variable(VarName(i, "Name")), QString(),
                               doc_->Variable(VarName(i, "Descr")));
}

void TWordPrt::WriteFormulas()
{
    const int old = doc_->Variable(QStringLiteral("zsqlFmlCount")).toInt();
    for (int i = int(formulas_.size()) + 1; i <= old; ++i)
        for (const char* part : {"Fml", "Name", "Descr"}) doc_->RemoveVariable(VarName(i, part));
    for (size_t i = 0; i < formulas_.size(); ++i) {
        const int n = int(i) + 1;
        doc_->SetVariable(VarName(n, "Name"), formulas_[i].Label);
        doc_->SetVariable(VarName(n, "Fml"), formulas_[i].Formula);
        doc_->SetVariable(VarName(n, "Descr"), formulas_[i].Descr);
    }
    if (formulas_.empty())
        doc_->RemoveVariable(QStringLiteral("zsqlFmlCount"));
    else
        doc_->SetVariable(QStringLiteral("zsqlFmlCount"), QString::number(formulas_.size()));
}

void TWordPrt::FillStructure()
{
    tree_->clear();
    for (const TDocxParagraph& p : doc_->Paragraphs()) {
        auto* item = new QTreeWidgetItem(tree_, {T(L::Paragraph) + QStringLiteral(": ") + Short(p.Text())});
        for (const TDocxFormField& f : doc_->FormFields(p))
            new QTreeWidgetItem(item, {f.Name() + QStringLiteral(" = ") + Short(f.Default())});
        if (TDocxTable t = doc_->TableAfter(p); !t.IsNull()) {
            auto* table = new QTreeWidgetItem(tree_, {T(L::Table) + QStringLiteral(", ") + T(L::Rows) +
                                                      QString::number(t.RowCount())});
            for (int r = 1; r <= t.RowCount(); ++r)
                for (const TDocxFormField& f : doc_->FormFields(t, r))
                    new QTreeWidgetItem(table, {f.Name() + QStringLiteral(" = ") + Short(f.Default())});
        }
    }
    tree_->expandAll();
}

void TWordPrt::FillFormulas()
{
    list_->clear();
    for (const TPrtItem& f : formulas_) list_->addItem(f.Label + QStringLiteral(" = ") + Short(f.Formula));
}

bool TWordPrt::AddFormula(QString label, const QString& formula, const QString& descr)
{
    label = label.trimmed().toUpper();
    if (label.isEmpty()) {
        int largest = 0;
        for (const TPrtItem& f : formulas_)
            if (f.Label.startsWith(QStringLiteral("МЕТКА"))) largest = std::max(largest, f.Label.mid(5).toInt());
        label = QStringLiteral("МЕТКА%1").arg(largest + 1);
    }
    for (const TPrtItem& f : formulas_)
        if (f.Label.compare(label, Qt::CaseInsensitive) == 0) {
            Tell(T(L::DuplicateName));
            return false;
        }
    formulas_.emplace_back(formula, label, QString(), descr);
    FillFormulas();
    SetModified(true);
    return true;
}

void TWordPrt::DeleteFormula(int index)
{
    if (index < 0 || index >= int(formulas_.size())) return;
    formulas_.erase(formulas_.begin() + index);
    FillFormulas();
    SetModified(true);
}

void TWordPrt::EditText()
{
    // The office program edits the copy; what is in memory is written out first.
    WriteFormulas();
    doc_->Save();
    const auto& open = TFWordIntrp::Desktop().OpenDocument;
    if (!open || !open(WorkingFile())) Tell(T(L::OfficeFailed));
}

void TWordPrt::Reload()
{
    const QString copy = WorkingFile();
    if (!QFileInfo::exists(copy)) return;
    // A program that writes by replacing the file drops it from the watch.
    if (!watcher_->files().contains(copy)) watcher_->addPath(copy);
    auto fresh = std::make_unique<TDocxDocument>();
    try {
        fresh->Open(copy);
    } catch (const std::exception&) {
        return;  // half written: the next change reads it
    }
    doc_ = std::move(fresh);
    ReadFormulas();
    FillStructure();
    FillFormulas();
    SetModified(true);
}

bool TWordPrt::Save()
{
    RequireAdministratorRight();
    WriteFormulas();
    doc_->Save();
    // The template is replaced whole, never left half written.
    const QString part = file_ + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(WorkingFile(), part)) throw Exception(T(L::FileNotFound) + file_);
    QFile::remove(file_);
    if (!QFile::rename(part, file_)) {
        QFile::remove(part);
        throw Exception(T(L::FileNotFound) + file_);
    }
    SetModified(false);
    GetTblServices().LogMetaDataChange(T(WizText::AuditChanged) + T(WizText::AuditPrinted) + T(WizText::AuditForm) +
                                       path_.Alias);
    return true;
}

TWizardInfo TWordPrt::GetWizardInfo(bool identityOnly)
{
    TWizardInfo info;
    info.Identify = TWizForms::Printed;
    info.Host = TWizForms::Printed;
    info.Kind = 1;
    if (identityOnly) return info;
    info.Alias = path_.Alias;
    info.StoredAlias = path_.Alias;
    info.Caption = path_.Caption;
    info.DatFile = path_.DatFile;
    return info;
}

void TWordPrt::Properties(int mode)
{
    (void)mode;
    Tell(T(CommonText::CommandNotAvailable) + T(L::Properties));
}

TWordPrt* OpenWordDesigner(int mode, const TWizIO::TFormPath& path)
{
    try {
        RequireAdministratorRight();
    } catch (const Exception& e) {
        Tell(e.Message());
        return nullptr;
    }
    auto* designer = new TWordPrt(path, mode == 3);
    if (!designer->Ready) {
        delete designer;
        return nullptr;
    }
    designer->resize(700, 600);
    designer->ShowInMainWindow();
    return designer;
}

void InstallWordDesigner()
{
    PrintFormWordSteps().DesignerOpen = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<TWordPrt*>(w)) return true;
        return false;
    };
}
