/*
 * Passes the arguments to runVornelle and returns its result as exit status.
 */
#include "app/application.h"

int main(int argc, char *argv[])
{
    return runVornelle(argc, argv);
}
