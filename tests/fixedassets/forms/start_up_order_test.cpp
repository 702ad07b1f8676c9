// The program's start installs folder by folder, lowest first; where a lower folder's
// registration must stand after a higher one's, the higher folder's install puts it there.

#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_register.h"
#include "refbooks/spr_handlers.h"
#include "admin/adm_startup.h"
#include "configdb/logon.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_services.h"

#include <gtest/gtest.h>

TEST(StartUpOrder, TheReferenceBooksServeTheirFormsThatTheFixedAssetsAlsoRegister)
{
    InstallProgramServices();
    // The tests after this one build their installations as the program's builder does,
    // before any service of the logon: no audit of table changes, no paths table.
    struct TReset {
        ~TReset()
        {
            SetTblAdminAnswers({});
            AdmStartUpHooks() = {};
            UsePathsTable() = false;
        }
    } reset;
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
