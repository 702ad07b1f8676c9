// Renders every box and dialog of the common services with realistic Russian content to PNG
// files in one folder of the build tree, so a reviewer sees what a user sees, and checks on
// each of them that no text is cut off.

#include "common/choice.h"
#include "common/forms/input_value_box.h"
#include "common/forms/kget_form.h"
#include "common/forms/progress_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/forms/qt_translation.h"
#include "common/forms/wait_form.h"
#include "common/message_boxes.h"
#include "common/progress.h"
#include "common/wait_window.h"
#include "dialog_pictures.h"
#include "text_fit.h"
#include "window_prompts_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Saves the window's picture and checks that each of its texts is shown whole.
void Capture(QWidget* window, const QString& name)
{
    // ASSERT returns from this function only. The caller runs on, so CaptureModal has to cope with
    // a null window itself.
    ASSERT_NE(window, nullptr) << name.toStdString();
    SCOPED_TRACE(name.toStdString());
    // Pending layout and paint events are handled first; otherwise the picture and the text
    // measurements could show the window before its final size.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(DialogPicturesFolder() + QLatin1Char('/') + name + ".png"));
    // Hidden and empty labels are skipped, since they have no text that could be cut off. Buttons
    // are checked by position: each visible one must lie inside the window.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) {
            EXPECT_TRUE(ShowsWholeText(l));
        }
    for (QRadioButton* r : window->findChildren<QRadioButton*>())
        if (r->isVisible()) {
            EXPECT_TRUE(ShowsWholeText(r));
        }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible()) {
            EXPECT_TRUE(InsideItsWindow(b));
        }
}

// Captures the modal dialog that `open` shows, then closes it.
void CaptureModal(const QString& name, const std::function<void()>& open)
{
    // The timer has to be queued before open(), which blocks in the dialog's own loop until the
    // dialog closes. The name is captured by value, so the callback does not depend on the
    // caller's string.
    QTimer::singleShot(0, [name] {
        QWidget* w = QApplication::activeModalWidget();
        Capture(w, name);
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        // Covers a modal window that is no QDialog, or one that is still visible after reject().
        // If it stayed open, open() would not return.
        if (w && w->isVisible()) w->close();
    });
    open();
}

// The base fixture brings the window prompts, and the member adds an active main window for the
// length of each test.
struct DialogScreens : WindowPromptsTest {
    ActiveMainWindow main;
};

// Long enough to need wrapping, with quotation marks and a line break of its own, so one text
// tries several ways a message could be cut.
const QString kLongMessage = QStringLiteral(
    "Карточка 10245 \"Здание административного корпуса\" уже участвовала в расчете "
    "амортизации за декабрь 2026 года.\nПересчитать амортизацию заново? Прежние записи "
    "начислений за этот период будут удалены.");

}  // namespace

TEST_F(DialogScreens, MessageBoxes)
{
    CaptureModal("error", [] { ShowError(QStringLiteral("Нет описания таблицы OS_KART")); });
    CaptureModal("warning", [] { ShowWarning(kLongMessage); });
    CaptureModal("question_ync", [] {
        ShowMsgBox(kLongMessage, QStringLiteral("Расчет амортизации"), QStringLiteral("YNC"), 2);
    });
    CaptureModal("error_box", [] { ErrorBox(QString(), QStringLiteral("Файл не найден"), false); });
    CaptureModal("info_box", [] { InfoBox(QString(), QStringLiteral("Перенос остатков завершен")); });
    CaptureModal("check_folder", [] {
        CheckFolderExists(QStringLiteral("/home/buh/Отчеты/2026/Декабрь"), true);
    });
}

TEST_F(DialogScreens, InputDialogs)
{
    for (const auto& [name, prompt] :
         {std::pair<QString, QString>{"input_value", QStringLiteral("Норма амортизации, %")},
          {"input_value_long", kLongMessage}}) {
        TMValue value(12.5);
        // The prompt is copied into `p` because a structured binding cannot be captured directly
        // in C++17. The value is created anew in each round, so an edit in one dialog cannot reach
        // the next.
        CaptureModal(name, [&, p = prompt] { InputValueBox(p, value); });
    }
    QString text = QStringLiteral("Станок токарный");
    CaptureModal("input_text", [&] {
        prompts.InputText(QStringLiteral("Наименование"), QStringLiteral("Наименование объекта:"), text);
    });
    CaptureModal("choose", [&] {
        prompts.Choose(QStringLiteral("Отчет"), QStringLiteral("Выберите отчет:"),
                       {QStringLiteral("Ведомость амортизации"), QStringLiteral("Инвентарная карточка")}, 1);
    });
    // Installed before the folder dialog opens, so that the texts Qt supplies itself appear in
    // Russian in the picture.
    ASSERT_TRUE(InstallQtRussianTranslation());
    QTemporaryDir root;
    // The folders give the dialog something to list. They live in a temporary directory that is
    // removed when the test ends.
    for (const char* folder : {"Отчеты", "Архив 2025", "Выгрузка в банк"})
        QDir(root.path()).mkdir(QString::fromUtf8(folder));
    CaptureModal("select_folder", [&] { SelectFolder(root.path(), QString()); });
    // The translators belong to the application and would otherwise stay in force for later tests.
    // findChildren returns a list of its own, so deleting the objects inside the loop does not
    // disturb it.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

TEST_F(DialogScreens, ChoiceDialogs)
{
    CaptureModal("ask_choice", [] {
        // The items arrive as one string, one per line. The mask 0b1000 has bit 3 set, the
        // position of the last of the four items counted from zero.
        AskChoice(QStringLiteral("Перенос остатков"),
                  QStringLiteral("Остатки за декабрь 2026 года уже перенесены. Что делать с "
                                 "прежними записями?"),
                  QStringLiteral("Оставить прежние записи\nПеренести остатки заново\n"
                                 "Перенести только новые карточки\nОтменить перенос"),
                  2, 0, QString(), QString(), 0b1000);
    });
    // Eight phrases of 42 characters make 336, or 335 after trimming. The prompt is empty here, so
    // the long item has to set the layout without one.
    QString huge;
    for (int i = 0; i < 8; ++i) huge += QStringLiteral("пересчитать амортизацию по всем карточкам ");
    CaptureModal("ask_choice_long_items", [&] {
        AskChoice(QStringLiteral("Расчет"), QString(),
                  QStringLiteral("Пересчитать амортизацию по карточкам, выбранным в таблице\n") +
                      huge.trimmed(),
                  0);
    });
    CaptureModal("ask_print_choice", [] {
        bool document = true;
        AskPrintChoice(QStringLiteral("Печать"), QStringLiteral("Ведомость амортизации за декабрь"),
                       QStringLiteral("Ведомость начисленной амортизации по группам основных "
                                      "средств\nИнвентарная карточка\nАкт приема-передачи"),
                       document, 1, QStringLiteral("MS Word"));
    });
    CaptureModal("not_found", [] { AskNotFound(kLongMessage, true, false); });
}

TEST_F(DialogScreens, OperationWindows)
{
    {
        // These windows do not block, so they are captured directly, without a timer. Each block
        // ends the life of its window before the next one is shown.
        TWaitBox box(QStringLiteral("Расчет амортизации основных средств за декабрь 2026 года"),
                     WaitClick().Handler());
        box.SetText(QStringLiteral("Карточка 10245 \"Здание административного корпуса с "
                                   "пристройкой\", подразделение \"Бухгалтерия\""));
        Capture(prompts.WaitForm(), "wait");
    }
    {
        TProgressDialog d;
        d.SetCaption(QStringLiteral("Перенос остатков"));
        d.SetText(QStringLiteral("Перенос остатков по счету 01.1 \"Основные средства в "
                                 "организации\" за декабрь 2026 года"));
        d.SetMax(5000);
        // The window is made visible before the position is set, and 1800 of 5000 puts the bar at
        // 36 percent in the picture.
        d.SetVisible(true);
        d.SetPosition(1800);
        Capture(ShownWindow("ProgresControlForm"), "progress_dialog");
    }
    // This window and the process message below are opened and hidden by free functions, not by an
    // object's lifetime, so each needs its hide call after the capture.
    ShowSimpleProgress(0, 100, 1, QStringLiteral("Загрузка справочника подразделений"));
    SetSimpleProgress(40, QString());
    Capture(ShownWindow("ProgresSimpleForm"), "simple_progress");
    HideSimpleProgress();
    ShowProcessMessage(QStringLiteral("Чтение таблицы основных средств и их движения за год"));
    Capture(prompts.ProcMsgForm(), "process_message");
    HideProcessMessage();
}
