// The fields of a description by their logical names, as a run of cards looks them up: the
// place remembered for a name is taken only while the field there still bears it.

#include "fixedassets/oc_field_find.h"
#include "tables/tbl_info.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TTblField* Add(TTblInfo& info, const char* alias)
{
    TTblField* f = info.Fields.Add();
    f->Alias = QString::fromLatin1(alias);
    f->FieldName = QStringLiteral("F_") + f->Alias;
    return f;
}

TEST(OCFieldFind, APlaceRememberedIsLeftWhenTheDescriptionChanges)
{
    TTblInfo info;
    Add(info, "INW");
    TTblField* cod = Add(info, "COD");
    TTblField* sam = Add(info, "SAM");
    // Found, then found again from the place remembered.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(OCDescribedField(info, "COD"), cod);
        EXPECT_EQ(OCDescribedField(info, "SAM"), sam);
        EXPECT_EQ(OCDescribedField(info, "NONE"), nullptr);
    }
    // Moved: found where it now stands, the field now at its old place is not taken for it.
    info.Fields.Move(1, 2);
    EXPECT_EQ(OCDescribedField(info, "COD"), cod);
    EXPECT_EQ(OCDescribedField(info, "SAM"), sam);
    // Renamed: the old name finds nothing, the new one the field.
    cod->Alias = QStringLiteral("KOD");
    EXPECT_EQ(OCDescribedField(info, "COD"), nullptr);
    EXPECT_EQ(OCDescribedField(info, "KOD"), cod);
    // Taken out, and another field of the name added in a new place.
    info.Fields.Delete(info.Fields.IndexOf(sam));
    EXPECT_EQ(OCDescribedField(info, "SAM"), nullptr);
    TTblField* again = Add(info, "SAM");
    EXPECT_EQ(OCDescribedField(info, "SAM"), again);
    // A name written in another case is found as the description finds it, every time.
    EXPECT_EQ(OCDescribedField(info, "inw"), info.FindField(QStringLiteral("inw")));
    EXPECT_EQ(OCDescribedField(info, "inw"), info.FindField(QStringLiteral("inw")));
}

TEST(OCFieldFind, ANameInABufferOfItsOwnIsReadEachTime)
{
    // One buffer holding one name after another: each look-up finds the name it now holds.
    TTblInfo info;
    TTblField* a = Add(info, "SAM_V");
    TTblField* b = Add(info, "SAM_K");
    QByteArray name("SAM_V");
    EXPECT_EQ(OCDescribedField(info, name.constData()), a);
    name[4] = 'K';
    EXPECT_EQ(OCDescribedField(info, name.constData()), b);
    name[4] = 'X';
    EXPECT_EQ(OCDescribedField(info, name.constData()), nullptr);
    // Two descriptions, one name: each its own field.
    TTblInfo other;
    Add(other, "X");
    TTblField* c = Add(other, "SAM_V");
    EXPECT_EQ(OCDescribedField(info, "SAM_V"), a);
    EXPECT_EQ(OCDescribedField(other, "SAM_V"), c);
    EXPECT_EQ(OCDescribedField(info, "SAM_V"), a);
}

}  // namespace
