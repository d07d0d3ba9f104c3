/*
 * Defines the one record that the header declares as extern.
 */
#include "settings/AppSettings.h"

AppSettingsRecord AppSettings;
