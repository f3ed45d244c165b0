/*
 * Holds the process's one set of parameters, built on first use.
 */
#include "progress/ServerParameters.h"

ServerParameters& ServerParameters::current()
{
    static ServerParameters parameters;
    return parameters;
}
