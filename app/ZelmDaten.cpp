/*
 * Builds the application object first, then lets Start run the rest.
 */
#include "app/CreateInstances.h"
#include "app/TApplication.h"

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    return application.Start([&application] { CreateInstances(application); });
}
