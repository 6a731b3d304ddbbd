// GoogleTest's main in a home folder of the test's own.
#include "tests/support/OwnHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const pixmetra::test::OwnHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
