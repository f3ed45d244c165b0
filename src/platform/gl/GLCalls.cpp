/*
 * Fills the shared call table, entries in GLCallTable's field order.
 */
#include "platform/gl/GLCalls.h"

GLCallTable glCalls = {glDrawArrays, glUseProgram, glDrawElements, glBlendFunc};
