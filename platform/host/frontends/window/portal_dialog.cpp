/*
 * Asks the desktop portal over the session bus for a file and gives back its path. The OpenFile
 * call returns only a request's object path; the user's answer comes later as a Response signal on
 * it, so that path is worked out and listened on before the call goes out. The signal's first URI
 * is then decoded into a plain path. False means that no answer came and the caller may try
 * another dialog; true with an empty path means that no usable file was chosen. Without
 * QUARVEN_WITH_PORTAL the result is false.
 */
#include "platform/host/frontends/window/portal_dialog.h"

#ifdef QUARVEN_WITH_PORTAL
#include <dbus/dbus.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr char Portal[] = "org.freedesktop.portal.Desktop";
constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char FileChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char Request[] = "org.freedesktop.portal.Request";
constexpr char RequestPaths[] = "/org/freedesktop/portal/desktop/request/";
constexpr char FileScheme[] = "file://";
constexpr dbus_uint32_t Chosen = 0;  // the Response's code when the user chose

// The request's object path as the portal makes it from our bus name and
// the token: ":1.42" becomes "1_42".
std::string RequestPath(const char* uniqueName, const std::string& token) {
  std::string sender = uniqueName[0] == ':' ? uniqueName + 1 : uniqueName;
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return RequestPaths + sender + "/" + token;
}

// Setting bit 0x20 folds capitals into small letters, so 'B' and 'b' both give 11; -1 marks a
// character that is no hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// A file: URI's path, %XX decoded; empty for another scheme or a host
// other than this one.
std::string PathOfUri(const std::string& uri) {
  if (uri.compare(0, std::strlen(FileScheme), FileScheme) != 0) return "";
  std::string rest = uri.substr(std::strlen(FileScheme));
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return "";
  std::string host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return "";
  std::string path;
  for (size_t i = slash; i < rest.size(); ++i) {
    // Both digits must be there and valid, otherwise the percent sign is kept as it stands:
    // "/a%20b" becomes "/a b", while "/a%2" stays unchanged.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      char decoded = (char)(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      // A zero byte would end the path early wherever it is used as a C string, so the whole URI
      // is refused.
      if (decoded == 0) return "";
      path += decoded;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

// Appends one {sv} entry; value points to the value itself, so for a string it is the address of a
// char pointer. The containers are closed innermost first, as libdbus requires.
void AddOption(DBusMessageIter& options, const char* key, int type, const char* signature,
               const void* value) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&options, &entry);
}

DBusMessage* OpenFileCall(const char* title, const std::string& token) {
  DBusMessage* call = dbus_message_new_method_call(Portal, PortalPath, FileChooser, "OpenFile");
  if (!call) return nullptr;
  DBusMessageIter arguments, options;
  const char* parent = "";
  const char* handle = token.c_str();
  // libdbus reads a boolean as a 32-bit dbus_bool_t, so a C++ bool would be too small here.
  dbus_bool_t modal = TRUE;
  dbus_message_iter_init_append(call, &arguments);
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &title);
  dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
  AddOption(options, "handle_token", DBUS_TYPE_STRING, "s", &handle);
  AddOption(options, "modal", DBUS_TYPE_BOOLEAN, "b", &modal);
  dbus_message_iter_close_container(&arguments, &options);
  return call;
}

// The first URI of a Response's results ("uris", an array of strings).
std::string FirstUri(DBusMessage* response) {
  DBusMessageIter arguments, results, entry, variant, uris;
  if (!dbus_message_iter_init(response, &arguments) ||
      dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32) {
    return "";
  }
  dbus_uint32_t code = 1;
  dbus_message_iter_get_basic(&arguments, &code);
  if (code != Chosen || !dbus_message_iter_next(&arguments) ||
      dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY) {
    return "";
  }
  for (dbus_message_iter_recurse(&arguments, &results);
       dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&results)) {
    dbus_message_iter_recurse(&results, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry) ||
        dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
      continue;
    }
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    // The string belongs to the message; returning a std::string copies it before AwaitResponse
    // releases the message.
    return uri ? uri : "";
  }
  return "";
}

void AddResponseMatch(DBusConnection* bus, const std::string& path) {
  std::string rule = std::string("type='signal',interface='") + Request +
                     "',member='Response',path='" + path + "'";
  // With no error to fill in, libdbus sends the rule without waiting for the bus to confirm it.
  // Messages keep their order on the connection, so the rule still reaches the bus ahead of a call
  // sent after it.
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
}

// Waits for the request's Response, which may have come already (while
// the call waited for its reply); false when the bus went away first.
bool AwaitResponse(DBusConnection* bus, const std::string& path, std::string& chosen) {
  for (;;) {
    DBusMessage* message = dbus_connection_pop_message(bus);
    if (!message) {
      // Reached only with the queue empty: blocks without a time limit until there is traffic,
      // then the queue is looked at again.
      if (!dbus_connection_read_write(bus, -1)) return false;
      continue;
    }
    bool response = dbus_message_is_signal(message, Request, "Response") &&
                    dbus_message_get_path(message) && path == dbus_message_get_path(message);
    // A cancelled dialog leaves chosen empty but still counts as answered, so that ChooseFile does
    // not put up a second dialog.
    if (response) chosen = PathOfUri(FirstUri(message));
    dbus_message_unref(message);
    if (response) return true;
  }
}

}  // namespace

bool ChooseFileWithPortal(const char* title, std::string& path) {
  DBusError error;
  dbus_error_init(&error);
  // A private connection may be closed when done, which libdbus forbids for the shared one.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!bus) {
    dbus_error_free(&error);
    return false;
  }
  // By default libdbus ends the process when a bus connection like this one drops; a lost session
  // bus must not take the window with it.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  bool answered = false;
  if (dbus_bus_name_has_owner(bus, Portal, nullptr)) {
    std::string token = "quarven" + std::to_string(getpid());
    std::string request = RequestPath(dbus_bus_get_unique_name(bus), token);
    // Listening before the call, so that a quick answer is not missed.
    AddResponseMatch(bus, request);
    DBusMessage* call = OpenFileCall(title, token);
    // Waits for the reply that names the request, not for the user; signals arriving meanwhile
    // stay queued for AwaitResponse.
    DBusMessage* reply = call ? dbus_connection_send_with_reply_and_block(
                                    bus, call, DBUS_TIMEOUT_USE_DEFAULT, &error)
                              : nullptr;
    if (call) dbus_message_unref(call);
    const char* handle = nullptr;
    if (reply &&
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID)) {
      // A portal older than handle_token names a request of its own.
      if (request != handle) {
        // The handle points into the reply, so it is copied here before the reply is released.
        request = handle;
        AddResponseMatch(bus, request);
      }
      path.clear();
      answered = AwaitResponse(bus, request, path);
    }
    if (reply) dbus_message_unref(reply);
    dbus_error_free(&error);
  }
  // A private connection has to be closed before its last reference is dropped.
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return answered;
}

#else

bool ChooseFileWithPortal(const char*, std::string&) { return false; }

#endif
