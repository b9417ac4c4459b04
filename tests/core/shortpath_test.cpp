#include "core/shortpath.h"

#include <gtest/gtest.h>

namespace tintwell {
namespace {

TEST(ShortPath, WindowsSmoke)
{
    EXPECT_EQ(ShortPath(QStringLiteral("C:\\Program Files\\Bright\\bright.exe"), PathStyle::Windows),
              QStringLiteral("C:\\Progra~1\\Bright\\"));
}

}  // namespace
}  // namespace tintwell
