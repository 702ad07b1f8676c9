// The program's start installs folder by folder, lowest first; where a lower folder's
// registration must stand after a higher one's, the higher folder's install puts it there.

#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_register.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"

#include <gtest/gtest.h>

TEST(StartUpOrder, TheReferenceBooksServeTheirFormsThatTheFixedAssetsAlsoRegister)
{
    InstallProgramServices();
    ASSERT_NE(KorGrpTfCom(), nullptr);
    ASSERT_NE(GetTfOC(), nullptr);
    // The groups of typical operations: the fixed assets register a component for KOR_GRP too,
    // after the reference books; the manager takes the one registered last.
    EXPECT_EQ(GetTfMan()->FindTfCom(QStringLiteral("KOR_GRP"), QStringLiteral("SPR"), false), KorGrpTfCom());
    // The tax-schemes book takes the reference books' handlers when it is registered.
    TTfCom* schemes = GetTfMan()->FindTfCom(QStringLiteral("SPR_NAL"), QString(), false);
    ASSERT_NE(schemes, nullptr);
    EXPECT_TRUE(bool(schemes->OnNewRecord));
    EXPECT_TRUE(bool(schemes->OnCallLookup));
    EXPECT_TRUE(bool(schemes->BeforePost));
}
