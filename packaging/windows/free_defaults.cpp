// The installer's custom actions for what the viewer holds as a guest under
// the machine's classes: the default program of .nfo and .diz and their
// Explorer thumbnail handler (Claims). Another program may own any of them
// (Windows gives .nfo to System Information), so the viewer takes a claim
// only where it is free, and records that it did under
// Software\quarven\Defaults, with how many keys it made for it. The
// uninstall gives back only what is recorded, and only while it is still the
// viewer's: a value another program set before or after stays, and a key
// made for a claim goes once it is empty.
//
// PlanDefaults (immediate) notes how each claim stands before anything is
// changed, and gives that plan to the deferred actions as their
// CustomActionData. TakeFreeDefaults and GiveBackDefaults act on it; their
// rollback actions both run RestorePlannedDefaults, which puts each claim
// back as the plan saw it wherever the viewer changed it: a failed install or
// uninstall leaves the claims as they were, whether the forward action ran
// or not. The deferred ones run as the installing service.
#include <windows.h>
// windows.h first: msi.h and msiquery.h need its types.
#include <msi.h>
#include <msiquery.h>

#include <cwchar>

namespace {

constexpr const wchar_t* ProgId = L"quarven.nfo";
constexpr const wchar_t* ThumbnailClass = L"{7BF53945-731C-454D-B7A5-6FAEB665136D}";
constexpr const wchar_t* AppKey = L"Software\\quarven";
constexpr const wchar_t* RecordKey = L"Software\\quarven\\Defaults";
constexpr const wchar_t* ClassesKey = L"Software\\Classes";
constexpr REGSAM Wide = KEY_WOW64_64KEY;
constexpr DWORD KeyChars = 160;
constexpr DWORD DataChars = 64;

// A key under the machine's classes and the default value the viewer sets
// there. A key comes after the claims on keys above it, so that a key made
// for one is counted by the first and given back after the deeper ones.
struct Claim {
  const wchar_t* key;
  const wchar_t* data;
};
constexpr Claim Claims[] = {
    {L".nfo", ProgId},
    {L".nfo\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}", ThumbnailClass},
    {L".diz", ProgId},
    {L".diz\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}", ThumbnailClass},
};
constexpr int ClaimCount = sizeof Claims / sizeof Claims[0];

// Who holds a claim's value: nobody (no value, or an empty string), the
// viewer, or another program (any other value, of any type or length).
enum class Holder : wchar_t { Nobody = L'f', Viewer = L'q', Other = L'o' };
constexpr int NoRecord = -1;

// A claim as the plan saw it: its holder, how many keys of its path were
// missing, and the keys made for it as recorded (NoRecord where none is).
struct Standing {
  Holder holder;
  int missing;
  int recorded;
};

// The plan as text, three characters a claim in Claims' order, each after a
// space but the first: the holder ('f', 'q' or 'o'), the missing keys (a
// digit) and the recorded keys (a digit, or '-' for no record); PlanChars
// with the terminating null.
constexpr int PlanChars = ClaimCount * 4;
// The deferred actions given the plan, by their names in the installer.
constexpr const wchar_t* PlannedActions[] = {L"TakeFreeDefaults", L"UndoTakeFreeDefaults",
                                             L"GiveBackDefaults", L"UndoGiveBackDefaults"};

void ClassKeyName(const Claim& claim, wchar_t (&name)[KeyChars]) {
  swprintf(name, KeyChars, L"%ls\\%ls", ClassesKey, claim.key);
}

bool Exists(const wchar_t* key) {
  HKEY opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | Wide, &opened) != ERROR_SUCCESS)
    return false;
  RegCloseKey(opened);
  return true;
}

// Cuts a key's name at its last backslash; false where it has none.
bool ToParent(wchar_t* key) {
  wchar_t* last = wcsrchr(key, L'\\');
  if (last == nullptr) return false;
  *last = L'\0';
  return true;
}

Holder HolderOf(const Claim& claim) {
  wchar_t key[KeyChars], text[DataChars] = {};
  ClassKeyName(claim, key);
  DWORD bytes = sizeof text - sizeof text[0];
  DWORD type = REG_NONE;
  LONG read = RegGetValueW(HKEY_LOCAL_MACHINE, key, nullptr,
                           RRF_RT_ANY | RRF_NOEXPAND | RRF_SUBKEY_WOW6464KEY, &type, text, &bytes);
  if (read == ERROR_FILE_NOT_FOUND) return Holder::Nobody;
  if (read != ERROR_SUCCESS || type != REG_SZ) return Holder::Other;
  if (text[0] == L'\0') return Holder::Nobody;
  return wcscmp(text, claim.data) == 0 ? Holder::Viewer : Holder::Other;
}

// How many keys of a claim's path, from its end, are not there.
int MissingKeys(const Claim& claim) {
  wchar_t key[KeyChars];
  ClassKeyName(claim, key);
  int missing = 0;
  while (!Exists(key) && wcscmp(key, ClassesKey) != 0 && ToParent(key)) missing++;
  return missing;
}

bool SetValue(const Claim& claim) {
  wchar_t key[KeyChars];
  ClassKeyName(claim, key);
  HKEY opened;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE | Wide, nullptr,
                      &opened, nullptr) != ERROR_SUCCESS)
    return false;
  DWORD bytes = (DWORD)((wcslen(claim.data) + 1) * sizeof(wchar_t));
  bool set =
      RegSetValueExW(opened, nullptr, 0, REG_SZ, (const BYTE*)claim.data, bytes) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return set;
}

void MakeKey(const wchar_t* key) {
  HKEY opened;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_QUERY_VALUE | Wide, nullptr,
                      &opened, nullptr) == ERROR_SUCCESS)
    RegCloseKey(opened);
}

void DeleteValue(const wchar_t* key, const wchar_t* value) {
  HKEY opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE | Wide, &opened) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(opened, value);
  RegCloseKey(opened);
}

// Removes a key that holds neither values nor keys; true where it is gone.
bool DeleteIfEmpty(const wchar_t* key) {
  HKEY opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | Wide, &opened) != ERROR_SUCCESS)
    return true;
  DWORD keys = 1, values = 1;
  LONG asked = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                                nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(opened);
  return asked == ERROR_SUCCESS && keys == 0 && values == 0 &&
         RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, Wide, 0) == ERROR_SUCCESS;
}

// Removes the last keys of a claim's path, the deepest first, while empty.
void DeleteMadeKeys(const Claim& claim, int made) {
  wchar_t key[KeyChars];
  ClassKeyName(claim, key);
  for (int i = 0; i < made && DeleteIfEmpty(key) && ToParent(key); i++) {
  }
}

int RecordOf(const Claim& claim) {
  DWORD made = 0, bytes = sizeof made;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, RecordKey, claim.key,
                   RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &made,
                   &bytes) != ERROR_SUCCESS)
    return NoRecord;
  return made > 9 ? 9 : (int)made;
}

void Record(const Claim& claim, int made) {
  HKEY opened;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, RecordKey, 0, nullptr, 0, KEY_SET_VALUE | Wide, nullptr,
                      &opened, nullptr) != ERROR_SUCCESS)
    return;
  DWORD keys = (DWORD)made;
  RegSetValueExW(opened, claim.key, 0, REG_DWORD, (const BYTE*)&keys, sizeof keys);
  RegCloseKey(opened);
}

// The record, and the viewer's own key, once nothing is left in them.
void DeleteEmptyRecord() {
  DeleteIfEmpty(RecordKey);
  DeleteIfEmpty(AppKey);
}

void WritePlan(wchar_t (&plan)[PlanChars]) {
  for (int i = 0; i < ClaimCount; i++) {
    int missing = MissingKeys(Claims[i]), recorded = RecordOf(Claims[i]);
    wchar_t* at = plan + i * 4;
    at[0] = (wchar_t)HolderOf(Claims[i]);
    at[1] = (wchar_t)(L'0' + missing);
    at[2] = recorded == NoRecord ? L'-' : (wchar_t)(L'0' + recorded);
    at[3] = i + 1 < ClaimCount ? L' ' : L'\0';
  }
}

// The plan a deferred action was given; false where it is not one.
bool ReadPlan(MSIHANDLE install, Standing (&standings)[ClaimCount]) {
  wchar_t plan[PlanChars + 1] = {};
  DWORD chars = PlanChars + 1;
  if (MsiGetPropertyW(install, L"CustomActionData", plan, &chars) != ERROR_SUCCESS ||
      chars != PlanChars - 1)
    return false;
  for (int i = 0; i < ClaimCount; i++) {
    const wchar_t* at = plan + i * 4;
    Holder holder = (Holder)at[0];
    if ((holder != Holder::Nobody && holder != Holder::Viewer && holder != Holder::Other) ||
        at[1] < L'0' || at[1] > L'9' || (at[2] != L'-' && (at[2] < L'0' || at[2] > L'9')) ||
        (i + 1 < ClaimCount && at[3] != L' '))
      return false;
    standings[i] = {holder, at[1] - L'0', at[2] == L'-' ? NoRecord : at[2] - L'0'};
  }
  return true;
}

// A recorded claim given back: the value while it is still the viewer's,
// the keys made for it once empty, and its record.
void GiveBack(const Claim& claim, int made) {
  wchar_t key[KeyChars];
  ClassKeyName(claim, key);
  if (HolderOf(claim) == Holder::Viewer) DeleteValue(key, nullptr);
  DeleteMadeKeys(claim, made);
  DeleteValue(RecordKey, claim.key);
}

// A claim put back as the plan saw it, where the viewer changed it since:
// its value set again where the viewer held it and nobody holds it now, or
// removed where the viewer holds it and did not; its keys there again where
// they were, or removed where they were not and are empty; and its record.
void Restore(const Claim& claim, const Standing& planned) {
  wchar_t key[KeyChars];
  ClassKeyName(claim, key);
  Holder now = HolderOf(claim);
  if (planned.holder == Holder::Viewer && now == Holder::Nobody)
    SetValue(claim);
  else if (planned.holder != Holder::Viewer && now == Holder::Viewer)
    DeleteValue(key, nullptr);
  if (planned.missing == 0)
    MakeKey(key);
  else
    DeleteMadeKeys(claim, planned.missing);
  if (planned.recorded == NoRecord)
    DeleteValue(RecordKey, claim.key);
  else
    Record(claim, planned.recorded);
}

}  // namespace

// Before the installer changes anything: the plan, for each deferred action
// that may run (CustomActionData is the property named after the action).
extern "C" __declspec(dllexport) UINT __stdcall PlanDefaults(MSIHANDLE install) {
  wchar_t plan[PlanChars];
  WritePlan(plan);
  for (const wchar_t* action : PlannedActions)
    if (MsiSetPropertyW(install, action, plan) != ERROR_SUCCESS) return ERROR_INSTALL_FAILURE;
  return ERROR_SUCCESS;
}

// On install and repair: the viewer takes each claim that nobody held when
// planned nor holds now, and the record says so.
extern "C" __declspec(dllexport) UINT __stdcall TakeFreeDefaults(MSIHANDLE install) {
  Standing planned[ClaimCount];
  if (!ReadPlan(install, planned)) return ERROR_INSTALL_FAILURE;
  for (int i = 0; i < ClaimCount; i++) {
    if (planned[i].holder != Holder::Nobody || HolderOf(Claims[i]) != Holder::Nobody) continue;
    int made = MissingKeys(Claims[i]);
    if (planned[i].recorded > made) made = planned[i].recorded;
    if (SetValue(Claims[i])) Record(Claims[i], made);
  }
  return ERROR_SUCCESS;
}

// On uninstall, after the installer has removed its own values: each
// recorded claim given back, the deepest keys first, then the record.
extern "C" __declspec(dllexport) UINT __stdcall GiveBackDefaults(MSIHANDLE install) {
  Standing planned[ClaimCount];
  if (!ReadPlan(install, planned)) return ERROR_INSTALL_FAILURE;
  for (int i = ClaimCount - 1; i >= 0; i--)
    if (planned[i].recorded != NoRecord) GiveBack(Claims[i], planned[i].recorded);
  DeleteEmptyRecord();
  return ERROR_SUCCESS;
}

// The rollback of either: every claim as planned, the deepest keys first.
extern "C" __declspec(dllexport) UINT __stdcall RestorePlannedDefaults(MSIHANDLE install) {
  Standing planned[ClaimCount];
  if (!ReadPlan(install, planned)) return ERROR_INSTALL_FAILURE;
  for (int i = ClaimCount - 1; i >= 0; i--) Restore(Claims[i], planned[i]);
  DeleteEmptyRecord();
  return ERROR_SUCCESS;
}
