// The installer's two custom actions for the default program of .nfo and
// .diz. Another program may own either (Windows gives .nfo to System
// Information), so the viewer takes an extension only where no program is set
// as its default, and records that it did under Software\quarven\Defaults. The
// uninstall gives back only what is recorded, and only while the default is
// still the viewer's: a default another program set before or after stays.
//
// Both run deferred, as the installing service, over the machine's classes.
#include <windows.h>
// windows.h first: msi.h needs its types.
#include <msi.h>

#include <cwchar>

namespace {

constexpr const wchar_t* ProgId = L"quarven.nfo";
constexpr const wchar_t* AppKey = L"Software\\quarven";
constexpr const wchar_t* RecordKey = L"Software\\quarven\\Defaults";
constexpr const wchar_t* Extensions[] = {L".nfo", L".diz"};
constexpr REGSAM Wide = KEY_WOW64_64KEY;
constexpr DWORD TextChars = 64;
// What the record says was done: the default value set in a key that was
// there, or the key made for it (removed again once empty).
constexpr const wchar_t* SetValue = L"set the default";
constexpr const wchar_t* MadeKey = L"made the key and set the default";

// The key of an extension under the machine's classes.
void ClassKeyName(const wchar_t* extension, wchar_t (&name)[TextChars]) {
  swprintf(name, TextChars, L"Software\\Classes\\%ls", extension);
}

// A string value, or an empty string where there is none (or another type).
void ReadText(HKEY root, const wchar_t* key, const wchar_t* value, wchar_t (&text)[TextChars]) {
  text[0] = L'\0';
  DWORD bytes = sizeof text - sizeof text[0];
  DWORD type = 0;
  if (RegGetValueW(root, key, value, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, &type, text, &bytes) !=
      ERROR_SUCCESS)
    text[0] = L'\0';
}

bool WriteText(HKEY root, const wchar_t* key, const wchar_t* value, const wchar_t* text) {
  HKEY opened;
  if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE | Wide, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS)
    return false;
  DWORD bytes = (DWORD)((wcslen(text) + 1) * sizeof(wchar_t));
  bool written =
      RegSetValueExW(opened, value, 0, REG_SZ, (const BYTE*)text, bytes) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return written;
}

void DeleteValue(HKEY root, const wchar_t* key, const wchar_t* value) {
  HKEY opened;
  if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE | Wide, &opened) != ERROR_SUCCESS) return;
  RegDeleteValueW(opened, value);
  RegCloseKey(opened);
}

// Removes a key that holds neither values nor keys.
void DeleteIfEmpty(HKEY root, const wchar_t* key) {
  HKEY opened;
  if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE | Wide, &opened) != ERROR_SUCCESS) return;
  DWORD keys = 1, values = 1;
  LONG asked = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                                nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(opened);
  if (asked == ERROR_SUCCESS && keys == 0 && values == 0) RegDeleteKeyExW(root, key, Wide, 0);
}

}  // namespace

// On install and repair: the viewer becomes the default of each extension
// that has none, and the record says so.
extern "C" __declspec(dllexport) UINT __stdcall TakeFreeDefaults(MSIHANDLE) {
  for (const wchar_t* extension : Extensions) {
    wchar_t key[TextChars], owner[TextChars];
    ClassKeyName(extension, key);
    ReadText(HKEY_LOCAL_MACHINE, key, nullptr, owner);
    if (owner[0] != L'\0') continue;  // another program's (or ours, recorded before)
    HKEY there;
    bool existed =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | Wide, &there) == ERROR_SUCCESS;
    if (existed) RegCloseKey(there);
    if (WriteText(HKEY_LOCAL_MACHINE, key, nullptr, ProgId))
      WriteText(HKEY_LOCAL_MACHINE, RecordKey, extension, existed ? SetValue : MadeKey);
  }
  return ERROR_SUCCESS;
}

// On uninstall, after the installer has removed its own values: each recorded
// default that is still the viewer's is removed, the key it made for one
// where nothing else is left in it, then the record.
extern "C" __declspec(dllexport) UINT __stdcall GiveBackDefaults(MSIHANDLE) {
  for (const wchar_t* extension : Extensions) {
    wchar_t key[TextChars], recorded[TextChars], owner[TextChars];
    ReadText(HKEY_LOCAL_MACHINE, RecordKey, extension, recorded);
    if (recorded[0] == L'\0') continue;
    ClassKeyName(extension, key);
    ReadText(HKEY_LOCAL_MACHINE, key, nullptr, owner);
    if (wcscmp(owner, ProgId) == 0) DeleteValue(HKEY_LOCAL_MACHINE, key, nullptr);
    if (wcscmp(recorded, MadeKey) == 0) DeleteIfEmpty(HKEY_LOCAL_MACHINE, key);
    DeleteValue(HKEY_LOCAL_MACHINE, RecordKey, extension);
  }
  DeleteIfEmpty(HKEY_LOCAL_MACHINE, RecordKey);
  DeleteIfEmpty(HKEY_LOCAL_MACHINE, AppKey);
  return ERROR_SUCCESS;
}
