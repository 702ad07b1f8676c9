// The field-map widget on the offscreen platform: matching shown in the status lines and the
// marks, mapping by Enter, Space and double click, Delete, and Ctrl+Tab between the lists.

#include "../../common/forms/dialog_pictures.h"
#include "tables/forms/field_map_view.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Save(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// The colour in the middle of the mark cell at the left (or the check cell at the right) of a row.
QColor MarkColour(QListView* list, int row, bool right = false)
{
    QApplication::processEvents();
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(right ? r.right() - 12 + 5 : r.left() + 3, r.top() + r.height() / 2);
}

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(w, key, modifiers);
    QApplication::processEvents();
}

}  // namespace

TEST(FieldMapView, MatchingMarksAndTheKeysEditTheMap)
{
    TFieldMapView w;
    w.resize(420, 260);
    w.SetDest({"ID", "NAIM", "SUMMA", "KOD"}, {"", "", "", "SHIFR"});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.DstFieldsLabel->text(), QStringLiteral("Новая структура:"));
    EXPECT_EQ(w.SrcFieldsLabel->text(), QStringLiteral("Старая структура:"));
    EXPECT_EQ(w.DstStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 0"));
    EXPECT_EQ(w.SrcStatusBar->currentMessage(), QString());

    int changes = 0;
    QObject::connect(&w, &TFieldMapView::MapChanged, [&] { ++changes; });
    w.SetSource({"ID", "naim", "SHIFR", "OLD"});
    EXPECT_GT(changes, 0);
    EXPECT_EQ(w.DstStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 3"));
    EXPECT_EQ(w.SrcStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 3"));
    EXPECT_EQ(w.Map().SourceOf(3), 2);
    // The first field is selected with its column; the red mark stands at both, the blue one
    // at the other mapped fields, the check at each used column.
    EXPECT_EQ(w.DstFieldsList->currentIndex().row(), 0);
    EXPECT_EQ(w.CurSrcIndex(), 0);
    EXPECT_EQ(MarkColour(w.DstFieldsList, 0), QColor(Qt::red));
    EXPECT_EQ(MarkColour(w.DstFieldsList, 1), QColor(Qt::blue));
    EXPECT_NE(MarkColour(w.DstFieldsList, 2), QColor(Qt::blue));
    EXPECT_EQ(MarkColour(w.SrcFieldsList, 0), QColor(Qt::red));
    EXPECT_NE(MarkColour(w.SrcFieldsList, 1), QColor(Qt::red));
    Save(w, "field_map_matched");

    // A click on the unmapped SUMMA shows no column; Ctrl+Tab, Down to OLD and Enter map it.
    w.DstFieldsList->setFocus();
    QTest::mouseClick(w.DstFieldsList->viewport(), Qt::LeftButton, {},
                      w.DstFieldsList->visualRect(w.DstFieldsList->model()->index(2, 0)).center());
    EXPECT_EQ(w.CurSrcIndex(), -1);
    Key(w.DstFieldsList, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(w.SrcFieldsList->hasFocus());
    w.SrcFieldsList->setCurrentIndex(w.SrcFieldsList->model()->index(3, 0));
    Key(w.SrcFieldsList, Qt::Key_Return);
    EXPECT_EQ(w.Map().SourceOf(2), 3);
    EXPECT_EQ(w.CurSrcIndex(), 3);
    EXPECT_EQ(w.DstStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 4"));
    EXPECT_EQ(w.SrcStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 4"));
    Save(w, "field_map_by_hand");

    // Space on the mapped column again unmaps it; a double click on ID maps SUMMA to it, so
    // ID serves two fields and keeps its check through Delete of one.
    Key(w.SrcFieldsList, Qt::Key_Space);
    EXPECT_EQ(w.Map().SourceOf(2), -1);
    EXPECT_EQ(w.SrcStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 3"));
    const QPoint id = w.SrcFieldsList->visualRect(w.SrcFieldsList->model()->index(0, 0)).center();
    QTest::mouseClick(w.SrcFieldsList->viewport(), Qt::LeftButton, {}, id);
    QTest::mouseDClick(w.SrcFieldsList->viewport(), Qt::LeftButton, {}, id);
    EXPECT_EQ(w.Map().SourceOf(2), 0);
    EXPECT_EQ(w.Map().UseCount(0), 2);
    Key(w.SrcFieldsList, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(w.DstFieldsList->hasFocus());
    Key(w.DstFieldsList, Qt::Key_Delete);
    EXPECT_EQ(w.Map().SourceOf(2), -1);
    EXPECT_EQ(w.Map().UseCount(0), 1);
    EXPECT_EQ(w.DstStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 3"));
    // Delete on an unmapped field changes nothing.
    Key(w.DstFieldsList, Qt::Key_Delete);
    EXPECT_EQ(w.Map().MappedCount(), 3);
    Save(w, "field_map_deleted");

    w.Reset();
    EXPECT_EQ(w.SrcFieldsList->model()->rowCount(), 0);
    EXPECT_EQ(w.SrcStatusBar->currentMessage(), QString());
    EXPECT_EQ(w.DstStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 0"));
}
