/*
 * Defines the version text that exports and other output print.
 */
#include "app/framework/version.h"

const char* const kQelVersionLine = "Kolvarinthe v3.5.1";
