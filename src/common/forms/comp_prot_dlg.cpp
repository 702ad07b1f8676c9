#include "common/forms/comp_prot_dlg.h"

#include "common/app_exception.h"
#include "common/compare_protocol.h"
#include "platform/base/prompts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

bool HasRight(const std::function<void()>& right)
{
    if (!right) return true;
    try {
        right();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QPushButton* Button(const char16_t* caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(Txt(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

[[maybe_unused]] const bool g_installed = (SetCompareProtocolWindow(&RunCompareProtocolWindow), true);

}  // namespace

TComProtDlg::TComProtDlg(QWidget* parent) : TProtocolWindow(parent, false, "ComProtDlg")
{
    setWindowTitle(Txt(CompProtText::Caption));
    FontKey = Txt(CompProtText::FontKey);
    FontCaption = Txt(CompProtText::FontCaption);
    // Long lines wrap in the window's width, as the comparison's lines are read whole.
    WidthGiven = true;
    Protocol->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pUp->hide();
    Date->hide();
    PrintBtn->hide();

    ImportBtn = Button(CompProtText::Import, "ImportBtn", pDown);
    NextBtn = Button(CompProtText::Next, "NextBtn", pDown);
    ExitBtn = Button(CompProtText::Exit, "ExitBtn", pDown);
    CancelBtn->setText(Txt(CompProtText::Cancel));
    CancelBtn->setAutoDefault(false);
    auto* down = static_cast<QHBoxLayout*>(pDown->layout());
    // After the stretch: Импорт, Дальше, then Отмена or Выход in one place.
    const int cancelAt = down->indexOf(CancelBtn);
    down->insertWidget(cancelAt, NextBtn);
    down->insertWidget(cancelAt, ImportBtn);
    down->addWidget(ExitBtn);

    connect(ImportBtn, &QPushButton::clicked, this, &TComProtDlg::ImportBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    resize(404, 379);
    ShowProtocol({}, windowTitle(), 0, QString());
}

void TComProtDlg::ShowProtocol(const QStringList& lines, const QString& caption, int flags, const QString& fileName)
{
    Protocol->setPlainText(lines.join(u'\n'));
    setWindowTitle(caption);
    if (!fileName.isEmpty()) FDefaultFile = fileName;
    const bool series = (flags & CompareWindowFlag::Series) != 0;
    ExitBtn->setVisible(!series);
    NextBtn->setVisible(series);
    CancelBtn->setVisible(series);
    differences_ = (flags & CompareWindowFlag::Differences) != 0;
    ImportBtn->setVisible(differences_ && HasRight(importRight_));
    (series ? NextBtn : ExitBtn)->setDefault(true);
}

void TComProtDlg::SetImportGuard(std::function<void()> right, const QString& details)
{
    importRight_ = std::move(right);
    importDetails_ = details;
    ImportBtn->setVisible(differences_ && HasRight(importRight_));
}

void TComProtDlg::ImportBtnClick()
{
    if (importRight_) {
        try {
            importRight_();
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
    }
    if (!importDetails_.isEmpty()) {
        QMessageBox box(QMessageBox::Question, windowTitle(), Txt(CompProtText::ImportQuestion),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("ImportQuestion"));
        box.setDetailedText(importDetails_);
        box.setDefaultButton(QMessageBox::No);
        // Wide enough for the details' texts and the details button's longer caption.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(box.fontMetrics().averageCharWidth() * 60, 0, QSizePolicy::Minimum,
                                          QSizePolicy::Expanding),
                          grid->rowCount(), 0, 1, grid->columnCount());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        if (box.exec() == QMessageBox::Yes) done(kImportResult);
        return;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, windowTitle(), Txt(CompProtText::ImportQuestion), mbYes | mbNo,
                             mrNo) == mrYes)
        done(kImportResult);
}

QStringList TComProtDlg::FileLines() const { return Protocol->toPlainText().split(u'\n'); }

void TComProtDlg::PrintProtocol()
{
    PrintStrings({FileLines(), windowTitle(), Protocol->font(), Protocol->textCursor().selectedText()});
}

void TComProtDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Выход" in a single comparison and "Отмена" in a series.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (ExitBtn->isVisible()) accept();
        else reject();
        return;
    }
    TProtocolWindow::keyPressEvent(event);
}

int RunCompareProtocolWindow(const TCompareShowArgs& args)
{
    TComProtDlg dialog(QApplication::activeWindow());
    GetPrompts().SetScreenCursor(crArrow);
    dialog.ShowProtocol(args.Lines, args.Caption, args.Flags, args.FileName);
    dialog.SetImportGuard(args.ImportRight, args.ImportDetails);
    const int result = dialog.exec();
    QApplication::processEvents();
    if (result == TComProtDlg::kImportResult) return CompareRunMode::Import;
    return result == QDialog::Rejected ? CompareRunMode::Stopped : CompareRunMode::WentOn;
}
