#!/usr/bin/env python3
"""A stand-in for the XDG desktop portal's remote desktop, on a private session bus, for the keyboard wedge's tests.

It owns org.freedesktop.portal.Desktop, answers CreateSession, SelectDevices and Start through Request objects at the
paths the portal documentation predicts from the caller's name and handle_token, hands out restore tokens, and
records every call in order: the test reads the record with test.codarvine.FakePortal.Calls, counts the sessions
left open with OpenSessions and can end every session as a user revoking it would, with CloseSessions.

Each Response is emitted before the method's reply, as a portal that needs not ask the user may: a client that
subscribes only after the reply misses it.
"""
import argparse
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REMOTE_DESKTOP = "org.freedesktop.portal.RemoteDesktop"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
CONTROL = "test.codarvine.FakePortal"
CONTROL_PATH = "/test/codarvine/FakePortal"
KEYBOARD = 1


def caller_element(sender):
    """The caller's unique name as the portal puts it in object paths: ':1.42' becomes '1_42'."""
    return sender[1:].replace(".", "_")


def failure(text):
    return dbus.exceptions.DBusException(text, name="org.freedesktop.DBus.Error.Failed")


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST)
    def Close(self):
        self.remove_from_connection()


class Session(dbus.service.Object):
    def __init__(self, portal, bus, path, owner):
        super().__init__(bus, path)
        self.portal = portal
        self.path = path
        self.owner = owner
        self.types = 0
        self.persist_mode = 0
        self.started = False

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass

    @dbus.service.method(SESSION)
    def Close(self):
        self.portal.record("Close")
        self.portal.forget(self)


class Portal(dbus.service.Object):
    def __init__(self, bus, options):
        super().__init__(bus, PATH)
        self.bus = bus
        self.options = options
        self.calls = []
        self.sessions = {}
        self.tokens_given = 0

    def record(self, line):
        self.calls.append(line)
        print(line, flush=True)

    def forget(self, session):
        self.sessions.pop(session.path, None)
        session.remove_from_connection()

    def answer(self, sender, options, response, results):
        token = str(options.get("handle_token", "t%d" % len(self.calls)))
        path = "%s/request/%s/%s" % (PATH, caller_element(sender), token)
        request = Request(self.bus, path)
        request.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
        request.remove_from_connection()
        return dbus.ObjectPath(path)

    def session_of(self, handle, sender):
        session = self.sessions.get(str(handle))
        if session is None or session.owner != sender:
            raise failure("No such session: %s" % handle)
        return session

    def check_remote_desktop(self):
        if self.options.without_remote_desktop:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.UnknownMethod")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != REMOTE_DESKTOP or self.options.without_remote_desktop:
            raise dbus.exceptions.DBusException(
                "No such interface “%s”" % interface, name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.Dictionary({"version": dbus.UInt32(self.options.version),
                                "AvailableDeviceTypes": dbus.UInt32(self.options.device_types)}, signature="sv")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        properties = self.GetAll(interface)
        if name not in properties:
            raise dbus.exceptions.DBusException(name, name="org.freedesktop.DBus.Error.InvalidArgs")
        return properties[name]

    @dbus.service.method(REMOTE_DESKTOP, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.check_remote_desktop()
        self.record("CreateSession")
        token = str(options.get("session_handle_token", "s%d" % len(self.calls)))
        path = "%s/session/%s/%s" % (PATH, caller_element(sender), token)
        if path in self.sessions:
            raise failure("Session token used twice: %s" % token)
        self.sessions[path] = Session(self, self.bus, path, sender)
        # The portal gives the handle as a string.
        return self.answer(sender, options, 0, {"session_handle": dbus.String(path)})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectDevices(self, handle, options, sender=None):
        self.check_remote_desktop()
        session = self.session_of(handle, sender)
        session.types = int(options.get("types", 0))
        session.persist_mode = int(options.get("persist_mode", 0))
        self.record("SelectDevices types=%d persist_mode=%s restore_token=%s" % (
            session.types, options.get("persist_mode", ""), options.get("restore_token", "")))
        return self.answer(sender, options, 0, {})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, handle, parent_window, options, sender=None):
        self.check_remote_desktop()
        session = self.session_of(handle, sender)
        self.record("Start parent_window=%s" % parent_window)
        if self.options.start_unanswered:
            # The user still looks at the dialog: the request stays open.
            return dbus.ObjectPath("%s/request/%s/%s" % (PATH, caller_element(sender), options.get("handle_token")))
        response = self.options.start_response
        if response != 0:
            self.forget(session)
            return self.answer(sender, options, response, {})
        session.started = True
        results = {"devices": dbus.UInt32(session.types & self.options.granted_types)}
        if session.persist_mode != 0 and self.options.version >= 2:
            self.tokens_given += 1
            results["restore_token"] = dbus.String("restore-token-%d" % self.tokens_given)
        return self.answer(sender, options, 0, results)

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}iu", sender_keyword="sender")
    def NotifyKeyboardKeysym(self, handle, options, keysym, state, sender=None):
        session = self.sessions.get(str(handle))
        if session is None or session.owner != sender or not session.started or not session.types & KEYBOARD:
            self.record("key on a session not started")
            raise failure("Session not started: %s" % handle)
        self.record("key 0x%x %s" % (keysym, "pressed" if state == 1 else "released" if state == 0 else state))

    def close_sessions(self):
        for session in list(self.sessions.values()):
            self.record("Closed by the user")
            session.Closed(dbus.Dictionary({}, signature="sv"))
            self.forget(session)


class Control(dbus.service.Object):
    """The test's side door, at a path of its own so the portal's object shows only the portal's interfaces."""

    def __init__(self, bus, portal):
        super().__init__(bus, CONTROL_PATH)
        self.portal = portal

    @dbus.service.method(CONTROL, out_signature="as")
    def Calls(self):
        return dbus.Array(self.portal.calls, signature="s")

    @dbus.service.method(CONTROL)
    def CloseSessions(self):
        self.portal.close_sessions()

    @dbus.service.method(CONTROL, out_signature="u")
    def OpenSessions(self):
        return dbus.UInt32(len(self.portal.sessions))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", type=int, default=2, help="the remote desktop interface's version")
    parser.add_argument("--device-types", type=int, default=7, help="AvailableDeviceTypes: 1 keyboard, 2 pointer")
    parser.add_argument("--granted-types", type=int, default=7, help="the devices Start grants of those selected")
    parser.add_argument("--start-response", type=int, default=0, help="1: the user cancels; 2: it ends otherwise")
    parser.add_argument("--start-unanswered", action="store_true", help="the user never answers Start's dialog")
    parser.add_argument("--without-remote-desktop", action="store_true", help="a portal without a remote desktop")
    options = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda _: loop.quit())
    portal = Portal(bus, options)
    Control(bus, portal)
    # Named only once every object is there, so a test that sees the name can call at once.
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    print("fake portal on the bus as %s" % bus.get_unique_name(), flush=True)
    loop.run()
    del name
    return 0


if __name__ == "__main__":
    sys.exit(main())
