// The picture of a screen form bound to a binary place, driven through its menu: loading,
// saving, pasting, copying and clearing, the dialogs it asks and what the place and the form
// get.

#include "screenforms/forms/mas_image.h"

#include "notice_spy.h"

#include "screenforms/forms/place_controls.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// RGB32 carries no alpha, and one colour fills the whole image, so a single pixel is enough to
// recognise the picture after a trip through BMP bytes or the clipboard.
QImage Picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each test starts with one empty blob place, DOC@PIC, shown by a 160 by 120 picture on a visible
// form. The spy sits on the form and collects the notices it gets, so a test can tell a change
// made through the menu from one that only reads the place.
class PlaceImage : public ::testing::Test {
protected:
    PlaceImage()
    {
        array.AddMesto(MakePlace("DOC", "PIC", TMValue().ChangeType(vtBlob), "PIC"));
        array.Form = &form;
        form.resize(260, 200);
        spy = new NoticeSpy(&form);
        image = new TMasImage(&form, &Place(), &array);
        image->setObjectName("imPic");
        image->setGeometry(10, 10, 160, 120);
        // The clipboard belongs to the whole process, so a picture left by an earlier test would
        // enable the paste item here.
        QGuiApplication::clipboard()->clear();
        form.show();
        QApplication::setActiveWindow(&form);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The body runs before the members are destroyed, and the form goes before the array, being
    // declared after it. Resetting the pointer here keeps the array from holding the address of a
    // destroyed form.
    ~PlaceImage() override { array.Form = nullptr; }

    TMesto& Place() { return array.GetMesto(QStringLiteral("DOC@PIC")); }

    // Opens the menu with a click on the picture; its items by text with their enabling.
    QMenu* OpenMenu(Qt::MouseButton button = Qt::RightButton)
    {
        // The popup is looked up right after the click, so this relies on the menu being shown
        // without blocking. With no popup, or one that is not a QMenu, the cast gives null and
        // callers must check for it.
        QTest::mouseClick(image, button, {}, QPoint(20, 20));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    QStringList EnabledItems(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) out << (a->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")) + a->text();
        return out;
    }
    // Goes through a real click on the item, so a disabled item does nothing. Whatever the item
    // asks is asked during that click, hence the answers must be queued in prompts before the
    // call. The text has to match in full, dots included.
    void Choose(const char16_t* item)
    {
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == Q(item)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item";
    }
    QString WriteBmp(const QString& name, const QImage& picture)
    {
        const QString path = dir.File(name);
        EXPECT_TRUE(picture.save(path, "BMP"));
        return path;
    }
    // Decodes the bytes held by the place, not the bitmap held by the widget, so a check through
    // it proves that the value itself was changed.
    QImage PlaceImageNow() { return ImageFromBmpBytes(MValueToBlob(Place().Value).Bytes()); }

    TempFolder dir;
    ScriptedPrompts prompts;
    TMasOb array;
    TPlaceForm form;
    NoticeSpy* spy = nullptr;
    TMasImage* image = nullptr;
};

TEST_F(PlaceImage, MenuItemsFollowThePictureAndTheClipboard)
{
    QMenu* menu = OpenMenu(Qt::LeftButton);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EnabledItems(menu), (QStringList{Q(u"+Загрузить..."), Q(u"-Выгрузить..."), Q(u"-Вставить из буфера"),
                                               Q(u"-Копировать в буфер"), Q(u"-Очистить")}));
    // Five items and two separators, which EnabledItems leaves out.
    EXPECT_EQ(menu->actions().size(), 7);
    // Without this the first menu could still be the active popup when the second one is looked
    // for.
    menu->hide();

    // The clipboard picture is 8 by 8 and the place's is 30 by 20, so the size checked below shows
    // which of them the widget took.
    QGuiApplication::clipboard()->setImage(Picture(8, 8, Qt::red));
    Place().Value = TMValue(Blob(BmpBytesOfImage(Picture(30, 20, Qt::blue))));
    // The value was assigned directly, past the widget. The refresh request makes the widget read
    // it again, and must not raise a notice, as the last check of the test confirms.
    EXPECT_EQ(SendRefreshRequest(image), 1);
    EXPECT_EQ(image->Bitmap().size(), QSize(30, 20));
    menu = OpenMenu();
    EXPECT_EQ(EnabledItems(menu), (QStringList{Q(u"+Загрузить..."), Q(u"+Выгрузить..."), Q(u"+Вставить из буфера"),
                                               Q(u"+Копировать в буфер"), Q(u"+Очистить")}));
    // Kept next to the test program for looking at; the result of saving is not checked.
    menu->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mas_image_menu.png")));
    menu->hide();
    EXPECT_TRUE(spy->notices.isEmpty());
}

TEST_F(PlaceImage, LoadsAFileIntoThePlace)
{
    const QString path = WriteBmp(QStringLiteral("pic.bmp"), Picture(40, 30, Qt::green));
    // The last folder is static, shared by all pictures and kept between tests. A known value set
    // first proves that the dialog starts from it; after the load it must have moved to the folder
    // of the chosen file.
    TMasImage::SetLastFolder(QStringLiteral("/nonexistent-start"));
    prompts.AnswerFile(path);
    Choose(u"Загрузить...");
    ASSERT_EQ(prompts.openFiles.size(), 1u);
    const TOpenFileArgs& args = prompts.openFiles[0];
    EXPECT_EQ(args.Title, Q(u"Загрузить изображение"));
    EXPECT_EQ(args.Filter, Q(u"Bitmap файлы (*.bmp)|*.bmp|Все файлы (*.*)|*.*"));
    EXPECT_EQ(args.DefaultExt, QStringLiteral("bmp"));
    EXPECT_EQ(args.InitialDir, QStringLiteral("/nonexistent-start"));
    EXPECT_FALSE(args.Save);
    EXPECT_EQ(TMasImage::LastFolder(), QFileInfo(path).absolutePath());
    EXPECT_EQ(image->Bitmap().size(), QSize(40, 30));
    EXPECT_EQ(PlaceImageNow().pixelColor(5, 5), QColor(Qt::green));
    // The place holds a complete BMP file, beginning with its "BM" signature, not bare pixels.
    EXPECT_TRUE(QByteArray(MValueToBlob(Place().Value).Bytes()).startsWith("BM"));
    EXPECT_EQ(spy->notices, QStringList{"1:DOC@PIC"});
}

TEST_F(PlaceImage, DamagedFilesAndCancelledDialogsLeaveThePlace)
{
    Place().Value = TMValue(Blob(BmpBytesOfImage(Picture(10, 10, Qt::blue))));
    image->LoadFromValue();
    // The raw bytes are kept, since comparing them later also catches a picture that was merely
    // encoded anew.
    const QByteArray before = MValueToBlob(Place().Value).Bytes();
    const QString damaged = dir.File(QStringLiteral("damaged.bmp"));
    {
        // The inner block closes the file, which flushes it to disk before the menu item reads it.
        // The contents begin like a BMP, but no valid header follows.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM not really a picture");
    }
    // Answers are queued in the order they are asked: first the file dialog, then the message
    // about the unreadable file. The two cancelled dialogs below, one for loading and one for
    // saving, must bring no message.
    prompts.AnswerFile(damaged).Answer(mrOk, Q(u"Не удалось прочитать изображение из файла ") + damaged);
    Choose(u"Загрузить...");
    prompts.AnswerFile(QString());
    Choose(u"Загрузить...");
    prompts.AnswerFile(QString());
    Choose(u"Выгрузить...");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(MValueToBlob(Place().Value).Bytes(), before);
    EXPECT_EQ(image->Bitmap().size(), QSize(10, 10));
    EXPECT_TRUE(spy->notices.isEmpty());
}

TEST_F(PlaceImage, SavesThePictureToAFile)
{
    Place().Value = TMValue(Blob(BmpBytesOfImage(Picture(12, 9, Qt::yellow))));
    image->LoadFromValue();
    const QString path = dir.File(QStringLiteral("out.bmp"));
    prompts.AnswerFile(path);
    Choose(u"Выгрузить...");
    ASSERT_EQ(prompts.openFiles.size(), 1u);
    EXPECT_EQ(prompts.openFiles[0].Title, Q(u"Выгрузить изображение"));
    EXPECT_TRUE(prompts.openFiles[0].Save);
    QImage saved;
    // Naming the format makes the load fail if the file was written as anything but BMP.
    ASSERT_TRUE(saved.load(path, "BMP"));
    EXPECT_EQ(saved.size(), QSize(12, 9));
    EXPECT_EQ(saved.pixelColor(3, 3), QColor(Qt::yellow));

    // A folder that is not there: the message, and no file.
    const QString missing = dir.File(QStringLiteral("no/such/out.bmp"));
    // The expected text stops before the path, while the damaged file's message above is given
    // with it.
    prompts.AnswerFile(missing).Answer(mrOk, Q(u"Не удалось записать изображение в файл "));
    Choose(u"Выгрузить...");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(PlaceImage, PasteAsksOnlyOverAPicture)
{
    QGuiApplication::clipboard()->setImage(Picture(6, 4, Qt::red));
    Choose(u"Вставить из буфера");
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(PlaceImageNow().size(), QSize(6, 4));
    EXPECT_EQ(spy->notices, QStringList{"1:DOC@PIC"});

    // Another size than the first picture, so 6 by 4 after the refusal and 9 by 9 after the
    // consent show which one the place holds.
    QGuiApplication::clipboard()->setImage(Picture(9, 9, Qt::blue));
    prompts.Answer(mrCancel, Q(u"Заменить существующее изображение?"));
    Choose(u"Вставить из буфера");
    EXPECT_EQ(prompts.Captions(), QStringList{Q(u"Вставить из буфера обмена")});
    EXPECT_EQ(PlaceImageNow().size(), QSize(6, 4));
    prompts.Answer(mrOk, Q(u"Заменить существующее изображение?"));
    Choose(u"Вставить из буфера");
    EXPECT_EQ(PlaceImageNow().size(), QSize(9, 9));
    // One notice for the first paste and one for the confirmed replacement; the cancelled one adds
    // none.
    EXPECT_EQ(spy->notices.size(), 2);
}

TEST_F(PlaceImage, CopyAndClear)
{
    Place().Value = TMValue(Blob(BmpBytesOfImage(Picture(7, 5, Qt::magenta))));
    image->LoadFromValue();
    Choose(u"Копировать в буфер");
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(7, 5));
    EXPECT_TRUE(spy->notices.isEmpty());

    Choose(u"Очистить");
    EXPECT_TRUE(image->Bitmap().isNull());
    // Clearing leaves an empty value that is still a blob, so the place keeps its type.
    EXPECT_EQ(Place().Value.Type(), vtBlob);
    EXPECT_TRUE(MValueToBlob(Place().Value).Bytes().isEmpty());
    EXPECT_EQ(spy->notices, QStringList{"1:DOC@PIC"});
}

TEST_F(PlaceImage, PaintsRuledWhenEmptyAndStretchesOnRequest)
{
    QImage shot = image->grab().toImage();
    // With no picture the ground is white with ruled lines: row 5 lies between them, row 10 on
    // one.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(5, 10), QColor(Qt::white));
    EXPECT_FALSE(image->Opaque());

    Place().Value = TMValue(Blob(BmpBytesOfImage(Picture(20, 20, Qt::blue))));
    image->LoadFromValue();
    shot = image->grab().toImage();
    // Unstretched, the 20 by 20 picture covers (5, 5) but not (100, 100). Stretched over the 160
    // by 120 widget it reaches both points.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(100, 100), QColor(Qt::blue));
    image->SetStretch(true);
    shot = image->grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::blue));
    form.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mas_image.png")));

    // Larger than the widget in both directions, and stretching is still on, so nothing behind the
    // picture can show through.
    Place().Value = TMValue(Blob(BmpBytesOfImage(Picture(200, 150, Qt::blue))));
    image->LoadFromValue();
    EXPECT_TRUE(image->Opaque());
}

}  // namespace
