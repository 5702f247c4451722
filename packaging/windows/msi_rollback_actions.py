#!/usr/bin/env python3
"""Makes the rollback custom actions of an installer built by wixl what its
source says they are: wixl (0.101) reads a CustomAction's Execute="rollback"
as immediate. This gives each such action, in the installer's CustomAction
table, the in-script and rollback bits (and no-impersonation where the source
says Impersonate="no"), through libmsi, the library wixl writes with. An
action already so marked is left as it is; one the source names and the
installer lacks is an error, and nothing is changed.

Usage: msi_rollback_actions.py INSTALLER.msi SOURCE.wxs"""

import ctypes
import ctypes.util
import sys
import xml.etree.ElementTree as ElementTree

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
IN_SCRIPT = 0x400
ROLLBACK = 0x100
NO_IMPERSONATE = 0x800
TRANSACT = 1 << 2


class GError(ctypes.Structure):
    _fields_ = [("domain", ctypes.c_uint32), ("code", ctypes.c_int), ("message", ctypes.c_char_p)]


def library(name):
    path = ctypes.util.find_library(name)
    if not path:
        sys.exit("lib%s not found (it comes with wixl)" % name)
    return ctypes.CDLL(path)


class Installer:
    """An installer's database, opened to change and then commit."""

    def __init__(self, path):
        self.msi = library("msi")
        self.gobject = library("gobject-2.0")
        for name in ("libmsi_database_new", "libmsi_query_new", "libmsi_record_new"):
            getattr(self.msi, name).restype = ctypes.c_void_p
        self.msi.libmsi_database_new.argtypes = [ctypes.c_char_p, ctypes.c_uint, ctypes.c_char_p,
                                                 ctypes.POINTER(ctypes.POINTER(GError))]
        self.msi.libmsi_query_new.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                              ctypes.POINTER(ctypes.POINTER(GError))]
        self.msi.libmsi_query_execute.argtypes = [ctypes.c_void_p, ctypes.c_void_p,
                                                  ctypes.POINTER(ctypes.POINTER(GError))]
        self.msi.libmsi_query_fetch.restype = ctypes.c_void_p
        self.msi.libmsi_query_fetch.argtypes = [ctypes.c_void_p,
                                                ctypes.POINTER(ctypes.POINTER(GError))]
        self.msi.libmsi_query_close.argtypes = [ctypes.c_void_p,
                                                ctypes.POINTER(ctypes.POINTER(GError))]
        self.msi.libmsi_record_new.argtypes = [ctypes.c_uint]
        self.msi.libmsi_record_set_int.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int]
        self.msi.libmsi_record_set_string.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                      ctypes.c_char_p]
        self.msi.libmsi_record_get_int.argtypes = [ctypes.c_void_p, ctypes.c_uint]
        self.msi.libmsi_database_commit.argtypes = [ctypes.c_void_p,
                                                    ctypes.POINTER(ctypes.POINTER(GError))]
        self.gobject.g_object_unref.argtypes = [ctypes.c_void_p]
        self.path = path
        self.db = self.checked(self.msi.libmsi_database_new, path.encode(), TRANSACT, None)

    def checked(self, function, *args):
        error = ctypes.POINTER(GError)()
        result = function(*args, ctypes.byref(error))
        if error:
            sys.exit("%s: %s" % (self.path, error.contents.message.decode()))
        return result

    def record(self, *fields):
        record = self.msi.libmsi_record_new(len(fields))
        for index, field in enumerate(fields, 1):
            if isinstance(field, int):
                self.msi.libmsi_record_set_int(record, index, field)
            else:
                self.msi.libmsi_record_set_string(record, index, field.encode())
        return record

    def run(self, sql, *fields):
        """Runs a query with its ? fields; the first field of the first row
        it gives as a number, or None where it gives no row."""
        query = self.checked(self.msi.libmsi_query_new, self.db, sql.encode())
        record = self.record(*fields)
        self.checked(self.msi.libmsi_query_execute, query, record)
        self.gobject.g_object_unref(record)
        value = None
        if sql.startswith("SELECT"):
            row = self.checked(self.msi.libmsi_query_fetch, query)
            if row:
                value = self.msi.libmsi_record_get_int(row, 1)
                self.gobject.g_object_unref(row)
        self.checked(self.msi.libmsi_query_close, query)
        self.gobject.g_object_unref(query)
        return value

    def commit(self):
        self.checked(self.msi.libmsi_database_commit, self.db)
        self.gobject.g_object_unref(self.db)


def rollback_actions(source):
    """Each rollback action the source names, with the bits it takes."""
    actions = {}
    for action in ElementTree.parse(source).iter(WIX + "CustomAction"):
        if action.get("Execute") == "rollback":
            bits = IN_SCRIPT | ROLLBACK
            if action.get("Impersonate") == "no":
                bits |= NO_IMPERSONATE
            actions[action.get("Id")] = bits
    return actions


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("Usage: ")[1])
    installer, source = sys.argv[1:]
    actions = rollback_actions(source)
    if not actions:
        return
    database = Installer(installer)
    types = {}
    for action in sorted(actions):
        types[action] = database.run(
            "SELECT `Type` FROM `CustomAction` WHERE `Action` = ?", action)
        if types[action] is None:
            sys.exit("%s: no custom action %s" % (installer, action))
    for action in sorted(actions):
        database.run("UPDATE `CustomAction` SET `Type` = ? WHERE `Action` = ?",
                     types[action] | actions[action], action)
    database.commit()


if __name__ == "__main__":
    main()
