// The build links every library into a test program.
#include <gtest/gtest.h>

#include "components/utilities/mem/qel_mem.h"

TEST(Build, PoolHandsOutMemory)
{
    void *p = qel_malloc(16);
    ASSERT_NE(p, nullptr);
    qel_free(p, __FILE__, __LINE__);
}
