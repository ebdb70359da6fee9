// A locale with a decimal comma for the tests of locale-safe printing.
#pragma once
#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A locale with a decimal comma: the installed one, or one compiled into a
// temporary directory when the system has the locale sources.
inline bool HaveCommaLocale(const char* name, std::string* dir) {
  locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0));
  if (!l) {
    char tmpl[] = "/tmp/kolv_locale_XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    *dir = tmpl;
    std::string cmd = "localedef -i de_DE -f UTF-8 " + *dir + "/" + name + " >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0 && !std::filesystem::exists(*dir + "/" + name)) return false;
    setenv("LOCPATH", dir->c_str(), 1);
    l = newlocale(LC_ALL_MASK, name, locale_t(0));
  }
  if (!l) return false;
  freelocale(l);
  return true;
}

