/*
 * Switches LC_CTYPE to the environment's locale just long enough to read its codeset, then
 * restores it.
 */
#include "platform/host/run/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, since a later setlocale may overwrite the string.
  std::string saved = current ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (!std::strcmp(codeset, "UTF-8") || !std::strcmp(codeset, "utf8"));
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}
