// The application tests run inside the program's own application object, so
// that exceptions reach its handler. Defining main() here keeps the plain one
// of zelm_test_main out of the link.
#include "app/TApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
