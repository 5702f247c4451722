// A desktop portal's file chooser for the window's tests, on the session
// bus: fake_portal URI LOG answers one OpenFile with URI chosen (or, with
// URI "-", none), writes "ready" to LOG once it has its name, then the
// call's title, and ends.
#include <dbus/dbus.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char Portal[] = "org.freedesktop.portal.Desktop";

// The log is opened and closed for each line, so the line is in the file once Note returns and a
// test that polls the log can see it. A log that cannot be opened is passed over.
void Note(const char* log, const std::string& line) {
  std::FILE* f = std::fopen(log, "a");
  if (!f) return;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
}

// The handle_token of the call's options.
std::string Token(DBusMessage* call, std::string& title) {
  DBusMessageIter arguments, options, entry, variant;
  dbus_message_iter_init(call, &arguments);
  // The arguments are read in the order OpenFile has them: parent window, title, options. The
  // title goes out through the second parameter on the way.
  dbus_message_iter_next(&arguments);  // the parent window
  const char* text = "";
  dbus_message_iter_get_basic(&arguments, &text);
  title = text;
  dbus_message_iter_next(&arguments);
  for (dbus_message_iter_recurse(&arguments, &options);
       dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&options)) {
    dbus_message_iter_recurse(&options, &entry);
    const char* key = "";
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &variant);
    // The value's type is looked at first, since get_basic writes whatever type it finds, and the
    // pointer here only fits a string.
    if (std::strcmp(key, "handle_token") == 0 &&
        dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
      const char* token = "";
      dbus_message_iter_get_basic(&variant, &token);
      return token;
    }
  }
  // Without a token the request path still needs a last element that is not empty.
  return "t";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* uri = argv[1];
  const char* log = argv[2];
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  // Without queueing, a name that is already taken is refused at once. That refusal sets no error
  // message, hence the "no name" below.
  if (!bus || dbus_bus_request_name(bus, Portal, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                  DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "fake_portal: %s\n", error.message ? error.message : "no name");
    return 1;
  }
  Note(log, "ready");
  for (;;) {
    DBusMessage* call = dbus_connection_pop_message(bus);
    if (!call) {
      // Popping only looks at messages already read; this waits without limit for more, and is
      // false once the connection is gone.
      if (!dbus_connection_read_write(bus, -1)) return 1;
      continue;
    }
    if (!dbus_message_is_method_call(call, "org.freedesktop.portal.FileChooser", "OpenFile")) {
      dbus_message_unref(call);
      continue;
    }
    std::string title;
    std::string token = Token(call, title);
    // The unique name without its colon, and with its dots as underscores, is part of the
    // request's path: ":1.42" gives ".../request/1_42/token". A caller can so work out the path
    // and listen there before it calls.
    std::string sender = dbus_message_get_sender(call) + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    const char* handle = path.c_str();
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
    // The reply goes out before the signal, so the caller has the handle when Response comes.
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* response =
        dbus_message_new_signal(handle, "org.freedesktop.portal.Request", "Response");
    DBusMessageIter arguments, results, entry, variant, uris;
    bool chose = std::strcmp(uri, "-") != 0;
    dbus_uint32_t code = chose ? 0 : 1;
    dbus_message_iter_init_append(response, &arguments);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &code);
    // The results are opened even when nothing is chosen: the signal's signature has the
    // dictionary, if an empty one.
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (chose) {
      const char* key = "uris";
      dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
      dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
      dbus_message_iter_close_container(&variant, &uris);
      dbus_message_iter_close_container(&entry, &variant);
      dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&arguments, &results);
    dbus_connection_send(bus, response, nullptr);
    // Sending only queues the message; the program ends just after, and the response could be lost
    // without the flush.
    dbus_connection_flush(bus);
    dbus_message_unref(response);
    dbus_message_unref(call);
    Note(log, "asked: " + title);
    return 0;
  }
}
