// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG): what may be written to a terminal beside 7-bit ASCII.
#pragma once

// The locale's character set is UTF-8; a locale that is not installed is
// the C locale, whose set is ASCII.
bool LocaleIsUtf8();
